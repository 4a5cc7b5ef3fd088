#pragma once
// Logging in the style of the Android log: a priority, a tag and printf-style text.
// Lines go to stderr and to the recorded output as "log" events {tag, text}.

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// Android-style log call.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The engine's own printf-style debug log (tag "game").
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Quiet stderr (tests keep the recorded events).
void setLogToStderr(bool enabled);

// Lines below this priority are recorded but not printed on stderr (default: all printed).
void setStderrLogLevel(LogPriority lowest);

} // namespace engine
