/*
 * Formats printf-style log text once and hands it to two outputs: stderr, and the Recorder as a
 * "log" event. Both public calls wrap their arguments in a va_list and meet in emit, which decides
 * per line whether either output wants it. The two stderr settings are atomics, so they can be
 * changed while other threads are logging.
 */
#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/platform/Recorder.h"

namespace engine {

namespace {
std::atomic<bool> toStderr{true};
std::atomic<int> lowestPrinted{static_cast<int>(LogPriority::Verbose)};

void emit(LogPriority priority, const char* tag, const char* format, va_list args) {
    const bool print = toStderr.load() && static_cast<int>(priority) >= lowestPrinted.load();
    Recorder& recorder = Recorder::instance();
    // The game logs on every touch move: nothing is formatted for a line that goes nowhere.
    if (!print && !recorder.listening())
        return;
    // Longer text is cut to 2047 bytes plus the terminator, for both outputs.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, format ? format : "", args);
    if (print) {
        // Indexed by the priority's number: Warn is 5 and gives 'W'; a value outside 2..6 prints
        // '?'.
        static const char letters[] = "??VDIWE";
        int p = static_cast<int>(priority);
        std::fprintf(stderr, "%c/%s: %s\n", (p >= 2 && p <= 6) ? letters[p] : '?', tag, buf);
    }
    recorder.record("log", {{"tag", tag ? tag : ""}, {"text", std::string(buf)}});
}
} // namespace

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag ? tag : "", format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogPriority::Debug, "game", format, args);
    va_end(args);
}

void setLogToStderr(bool enabled) {
    toStderr.store(enabled);
}

void setStderrLogLevel(LogPriority lowest) {
    lowestPrinted.store(static_cast<int>(lowest));
}

} // namespace engine
