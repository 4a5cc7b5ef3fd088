// The kettlebrook program's exit status and what it says on stderr: every failure ends in a
// status other than 0 and one line that names it, and a stop signal ends a run as cleanly in a
// window as headless.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "TraceFile.h"
#include "engine/core/Runtime.h"

namespace {

using desktoptest::ChildProcess;
using desktoptest::readText;
namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Each file and folder under root by its relative name, with a file's content ("/" for a folder).
std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).string()] = e.is_directory() ? "/" : readText(e.path().string());
    return out;
}

// A window without a display server, and no sound device unless a row names one.
ChildProcess::Environment dummyWindow() {
    return {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
}

struct Failure {
    const char* name;
    // Arguments after the program's name; the data folder is given unless noData.
    std::function<std::vector<std::string>(const desktoptest::ScratchDir&)> args;
    ChildProcess::Environment env = {};
    int code;
    const char* said; // in exactly one line of stderr
    size_t lines;     // on stderr in all
    bool noData = false;
    bool stdoutClosed = false;
};

TEST(Program, EachFailureEndsWithItsStatusAndOneLine) {
    const Failure rows[] = {
        {.name = "a folder as script",
         .args =
             [](auto& d) {
                 return std::vector<std::string>{"--headless", "--script", d.path()};
             },
         .code = 2,
         .said = "cannot read the script",
         .lines = 1},
        {.name = "a trace on a full disk",
         .args =
             [](auto&) {
                 return std::vector<std::string>{"--headless", "--until", "0.5", "--trace", "/dev/full"};
             },
         .code = 1,
         .said = "cannot write the trace \"/dev/full\": No space left on device",
         .lines = 1},
        {.name = "a trace to a closed standard output",
         .args =
             [](auto&) {
                 return std::vector<std::string>{"--headless", "--until", "0.5", "--trace", "-"};
             },
         .code = 2,
         .said = "cannot write the trace to standard output",
         .lines = 1,
         .stdoutClosed = true},
        {.name = "a screenshot that cannot be written",
         .args =
             [](auto& d) {
                 std::ofstream(d.file("shot.script"))
                     << "at 0.2 screenshot " << d.file("missing/shot.png") << "\n";
                 return std::vector<std::string>{"--headless", "--script", d.file("shot.script")};
             },
         .code = 1,
         .said = "kettlebrook: screenshot: cannot write",
         .lines = 1},
        {.name = "an asset folder without the game's files",
         .args =
             [](auto& d) {
                 return std::vector<std::string>{"--headless", "--until", "0.5", "--assets", d.path()};
             },
         .code = 0,
         .said = "of the game's",
         .lines = 1},
        {.name = "a value that is an option",
         .args =
             [](auto&) {
                 return std::vector<std::string>{"--headless", "--trace", "--stats"};
             },
         .code = 2,
         .said = "--trace needs a value, not the option \"--stats\"; see kettlebrook --help",
         .lines = 1},
        // /proc's files cannot be made even by root, whom the folder's permissions let through; the
        // trace named before it is neither emptied nor made.
        {.name = "a data folder that cannot be made, and a trace file from before",
         .args =
             [](auto& d) {
                 std::ofstream(d.file("old.jsonl")) << "{\"t\":0,\"ev\":\"end\",\"why\":\"quit\"}\n";
                 return std::vector<std::string>{"--headless",       "--until",       "0.5",
                                                 "--data",           "/proc/kb-nope", "--trace",
                                                 d.file("old.jsonl")};
             },
         .code = 2,
         .said = "--data: cannot make the folder \"/proc/kb-nope\"",
         .lines = 1,
         .noData = true},
        {.name = "a data folder that cannot be made, and a new trace file",
         .args =
             [](auto& d) {
                 return std::vector<std::string>{"--headless",       "--until",       "0.5",
                                                 "--data",           "/proc/kb-nope", "--trace",
                                                 d.file("new.jsonl")};
             },
         .code = 2,
         .said = "--data: cannot make the folder \"/proc/kb-nope\"",
         .lines = 1,
         .noData = true},
        {.name = "no data folder to be found",
         .args =
             [](auto&) {
                 return std::vector<std::string>{"--headless", "--until", "0.5"};
             },
         .env = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}},
         .code = 2,
         .said = "neither XDG_DATA_HOME nor HOME is set",
         .lines = 1,
         .noData = true},
        // The sound library has lines of its own to print; the program says one.
        {.name = "a window without a sound device",
         .args =
             [](auto& d) {
                 std::ofstream(d.file("music.script")) << "at 3.5 quit\n"; // the title's music starts at 3
                 return std::vector<std::string>{"--script", d.file("music.script")};
             },
         .env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "nosuchdevice"}},
         .code = 0,
         .said = "audio",
         .lines = 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        desktoptest::ScratchDir dir;
        std::vector<std::string> argv = {KB_PROGRAM_PATH};
        for (auto& a : row.args(dir))
            argv.push_back(a);
        const std::string data = dir.file("data");
        if (!row.noData) {
            argv.push_back("--data");
            argv.push_back(data);
        }
        const auto before = filesUnder(dir.path());
        ChildProcess program;
        ASSERT_TRUE(program.start(argv, row.env, row.stdoutClosed ? "" : dir.file("out"), dir.file("err")));
        std::optional<int> code = program.wait(60);
        ASSERT_TRUE(code) << "still running after 60 s, or killed by a signal";
        EXPECT_EQ(*code, row.code);
        std::vector<std::string> said = linesOf(readText(dir.file("err")));
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [&](const std::string& l) { return l.find(row.said) != std::string::npos; }),
                  1)
            << readText(dir.file("err"));
        EXPECT_EQ(said.size(), row.lines) << readText(dir.file("err"));
        // A run refused before the game starts makes nothing (no data folder, no trace file) and
        // leaves every file as it was.
        if (row.code == 2) {
            auto after = filesUnder(dir.path());
            after.erase("out");
            after.erase("err");
            EXPECT_EQ(after, before);
        }
    }
}

struct Stop {
    const char* mode;
    int signal;
};

TEST(Program, StopSignalEndsARunCleanlyInAWindowAndHeadless) {
    const Stop rows[] = {
        {"headless", SIGINT}, {"headless", SIGTERM}, {"window", SIGINT}, {"window", SIGTERM}};
    for (const auto& row : rows) {
        const bool headless = std::string(row.mode) == "headless";
        SCOPED_TRACE(std::string(row.mode) + " " + strsignal(row.signal));
        desktoptest::ScratchDir dir;
        const std::string trace = dir.file("trace.jsonl");
        std::vector<std::string> argv = {KB_PROGRAM_PATH, "--trace",        trace,
                                         "--data",        dir.file("data"), "--stats"};
        if (headless)
            argv.insert(argv.end(), {"--headless", "--until", "100000"});
        ChildProcess program;
        ASSERT_TRUE(program.start(argv, dummyWindow(), dir.file("out"), dir.file("err")));
        // The trace reaches its file while the run goes on, headless (busy) or in a window (a few
        // lines a second, kept back until their second is up).
        bool seen = false;
        for (int i = 0; i < 2000 && !seen; ++i) {
            seen = readText(trace).find('\n') != std::string::npos;
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(seen) << "nothing of the trace reached its file in 20 s";
        ASSERT_TRUE(program.signal(row.signal));
        std::optional<int> code = program.wait(60);
        ASSERT_TRUE(code) << "did not end after the signal, or died of it";
        EXPECT_EQ(*code, 128 + row.signal);

        std::string bad;
        auto lines = desktoptest::readTrace(trace, bad);
        EXPECT_EQ(bad, "") << "a trace line is not a JSON event";
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back().ev(), "end");
        EXPECT_EQ(std::string(lines.back()["why"].GetString()), "signal");
        EXPECT_EQ(lines.back()["signal"].GetInt(), row.signal);
        EXPECT_EQ(desktoptest::only(lines, "end").size(), 1u);
        EXPECT_NE(readText(dir.file("err")).find("{\"frames\""), std::string::npos) << "no stats line";
        rapidjson::Document settings;
        settings.Parse(readText(dir.file("data/") + engine::kSettingsFileName).c_str());
        ASSERT_TRUE(settings.IsObject()) << "the settings file is gone";
        EXPECT_TRUE(settings.HasMember("isFirstTime") && settings["isFirstTime"].IsTrue());
        // Every setting the run made holds its last value.
        std::map<std::string, const rapidjson::Value*> last;
        for (const auto& set : desktoptest::only(lines, "setting"))
            last[set["key"].GetString()] = &set["value"];
        for (const auto& [key, value] : last)
            EXPECT_TRUE(settings.HasMember(key.c_str()) && settings[key.c_str()] == *value) << key;
    }
}

} // namespace
