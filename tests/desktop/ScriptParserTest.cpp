/*
 * Checks the text input of the desktop host: single script lines through parseLine, whole scripts
 * through parse, and command lines through parseHostOptions and hostMain. Tables of good and bad
 * lines fix the grammar from both sides; a good line is compared field by field, a bad one needs a
 * refusal and a reason. The hostMain tests run the host inside this process by way of runMain and
 * capture what it prints, with a fresh ScratchDir for their files.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScratchDir.h"
#include "desktop/DesktopHost.h"
#include "desktop/ScriptParser.h"

namespace {

using desktop::ScriptCommand;
using desktop::ScriptParser;
using Kind = ScriptCommand::Kind;

// One accepted line and the command it must give. Fields that a command does not use hold what an
// untouched one has: default points, 0.3 seconds, an empty arg. A drag without a length therefore
// expects 0.3 too, while the row ending in 1.25 shows a given length replacing it.
struct GoodLine {
    const char* text;
    Kind kind;
    double time;
    engine::Vec2 from, to;
    double seconds;
    const char* arg;
};

TEST(ScriptParser, ReadsEveryCommand) {
    const GoodLine cases[] = {
        {"at 0 down 10 20", Kind::Down, 0, {10, 20}, {}, 0.3, ""},
        {"at 1.5 move -3.5 7", Kind::Move, 1.5, {-3.5f, 7}, {}, 0.3, ""},
        {"  at 2 up 1 2   # lifted", Kind::Up, 2, {1, 2}, {}, 0.3, ""},
        {"at 3 tap 512 384", Kind::Tap, 3, {512, 384}, {}, 0.3, ""},
        {"at 4 drag 1 2 3 4", Kind::Drag, 4, {1, 2}, {3, 4}, 0.3, ""},
        {"at 4 drag 1 2 3 4 1.25", Kind::Drag, 4, {1, 2}, {3, 4}, 1.25, ""},
        {"at 5 key back", Kind::Key, 5, {}, {}, 0.3, ""},
        {"at 6 host myCppFunction", Kind::Host, 6, {}, {}, 0.3, "myCppFunction"},
        {"at 6 host endGame", Kind::Host, 6, {}, {}, 0.3, "endGame"},
        {"at 7 background", Kind::Background, 7, {}, {}, 0.3, ""},
        {"at 8 foreground", Kind::Foreground, 8, {}, {}, 0.3, ""},
        {"at 9 online", Kind::Online, 9, {}, {}, 0.3, ""},
        {"at 9 offline", Kind::Offline, 9, {}, {}, 0.3, ""},
        {"at 10 dump", Kind::Dump, 10, {}, {}, 0.3, ""},
        {"at 11 screenshot out/title.png", Kind::Screenshot, 11, {}, {}, 0.3, "out/title.png"},
        {"at 12\tquit", Kind::Quit, 12, {}, {}, 0.3, ""},
        {"at 007.50 dump", Kind::Dump, 7.5, {}, {}, 0.3, ""},
        {"at 1 tap +5 -0.25", Kind::Tap, 1, {5, -0.25f}, {}, 0.3, ""},
        {"at 1 tap 10 20 #x", Kind::Tap, 1, {10, 20}, {}, 0.3, ""}, // '#' after whitespace: comment
        {"at 1 screenshot a#b.png", Kind::Screenshot, 1, {}, {}, 0.3, "a#b.png"}, // inside a word: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ScriptCommand> cmd;
        std::string why;
        // The 4 is an arbitrary line number, which must come back unchanged in the command.
        ASSERT_TRUE(ScriptParser::parseLine(c.text, 4, cmd, why)) << why;
        // parseLine also returns true for a line with nothing in it and leaves cmd empty, so cmd
        // is checked before it is dereferenced.
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->kind, c.kind);
        EXPECT_DOUBLE_EQ(cmd->time, c.time);
        EXPECT_EQ(cmd->from, c.from);
        EXPECT_EQ(cmd->to, c.to);
        EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds);
        EXPECT_EQ(cmd->text, c.arg);
        EXPECT_EQ(cmd->line, 4);
    }
}

// A line without a command is a success with no result, distinct from both a command and an error.
TEST(ScriptParser, BlankAndCommentLinesAreNothing) {
    for (const char* text : {"", "   ", "# a comment", "   # indented comment", "\t"}) {
        std::optional<ScriptCommand> cmd;
        std::string why;
        EXPECT_TRUE(ScriptParser::parseLine(text, 1, cmd, why)) << text;
        EXPECT_FALSE(cmd) << text;
    }
}

// The wording of why is left open: a row fails if the line is accepted or if no reason is given.
// Some rows would pass a library number parser, since strtod reads 0x10, 1e3 and inf, so the
// parser needs a stricter check of its own.
TEST(ScriptParser, RefusesBadLines) {
    const char* cases[] = {
        "tap 1 2",                     // no "at"
        "at",                          // nothing after at
        "at 1",                        // no command
        "at x tap 1 2",                // time not a number
        "at -1 tap 1 2",               // negative time
        "at inf tap 1 2",              // not finite
        "at 1s tap 1 2",               // trailing garbage in the time
        "at 1 jump 1 2",               // unknown command
        "at 1 tap 1",                  // missing coordinate
        "at 1 tap 1 2 3",              // one too many
        "at 1 tap one 2",              // coordinate not a number
        "at 1 down 1 nan",             // not finite
        "at 1 drag 1 2 3",             // drag without its end point
        "at 1 drag 1 2 3 4 -0.5",      // negative drag length
        "at 1 drag 1 2 3 4 0.5 9",     // extra argument
        "at 1 key home",               // only the back key
        "at 1 key",                    // key without a name
        "at 1 host",                   // host without a method
        "at 1 host showAd",            // not a native method
        "at 1 screenshot",             // no file
        "at 1 screenshot a.png b.png", // two files
        "at 1 quit now",               // quit takes nothing
        "AT 1 quit",                   // keywords are lower case
        // Only plain decimals: no hex, exponents, inf or nan, no sign on times and lengths.
        "at 0x1 quit",
        "at 1e3 quit",
        "at nan quit",
        "at +1 quit",
        "at -0 quit",
        "at 1. quit",
        "at .5 quit",
        "at 1 tap 0x10 2",
        "at 1 tap 1e1 2",
        "at 1 tap -inf 2",
        "at 1 tap - 2",
        "at 1 drag 1 2 3 4 +0.5",
        "at 1 tap 10 20#x", // '#' inside a word is not a comment
        // A coordinate beyond float's range (it would reach the game as infinity).
        "at 1 tap 1000000000000000000000000000000000000000000000000000 2",
        "at 1 drag 1 2 3 -1000000000000000000000000000000000000000000000000000",
    };
    for (const char* text : cases) {
        std::optional<ScriptCommand> cmd;
        std::string why;
        EXPECT_FALSE(ScriptParser::parseLine(text, 1, cmd, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(ScriptParser, NamesTheFirstBadLineAndKeepsEqualTimesInFileOrder) {
    auto bad = ScriptParser::parse("# header\nat 1 dump\n\nat 2 wobble\nat 3 quit\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errorLine, 4);
    EXPECT_EQ(bad.error.rfind("line 4: ", 0), 0u) << bad.error;
    EXPECT_TRUE(bad.commands.empty());

    auto good = ScriptParser::parse("at 2 quit\r\nat 1 host AvailAd\nat 1 dump\nat 0.5 tap 1 1\n");
    ASSERT_TRUE(good.ok) << good.error;
    ASSERT_EQ(good.commands.size(), 4u);
    EXPECT_EQ(good.commands[0].kind, Kind::Tap);
    EXPECT_EQ(good.commands[1].kind, Kind::Host);
    EXPECT_EQ(good.commands[2].kind, Kind::Dump);
    EXPECT_EQ(good.commands[3].kind, Kind::Quit);
    EXPECT_EQ(good.commands[3].line, 1);
}

// Calls hostMain as a real main would, with a program name in argv[0]. The name is inserted before
// the pointers are collected, because the insertion can move the strings; args then keeps them
// alive until hostMain returns.
int runMain(std::vector<std::string> args) {
    args.insert(args.begin(), "kettlebrook");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return desktop::hostMain(static_cast<int>(argv.size()), argv.data());
}

TEST(HostMain, BadInputEndsWithExitCodeTwo) {
    desktoptest::ScratchDir dir;
    for (const char* script : {"at 0 dump\nat 1 fly 2 3\n", "at 0 dump\nat 0x1 quit\n"}) {
        std::ofstream(dir.file("bad.script")) << script;
        testing::internal::CaptureStderr();
        EXPECT_EQ(runMain({"--headless", "--script", dir.file("bad.script"), "--data", dir.path()}), 2)
            << script;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("line 2"), std::string::npos) << said;
    }

    // The rows mix malformed options with well-formed ones that name a script, asset folder or
    // trace path that does not exist. Both kinds must end with code 2 and a message, and the
    // scratch folder guarantees that the missing names are missing.
    const std::vector<std::vector<std::string>> badOptions = {
        {"--bogus"},
        {"--size", "800"},
        {"--size", "0x600"},
        {"--size", "99999x10"},
        {"--until", "soon"},
        {"--until", "-1"},
        {"--until", "0x10"},
        {"--until", "1e3"},
        {"--until", "inf"},
        {"--script"},
        {"--web-base", "ftp://example.com"},
        {"--headless", "--script", dir.file("missing.script"), "--data", dir.path()},
        {"--headless", "--assets", dir.file("no-such-folder"), "--data", dir.path()},
        {"--headless", "--trace", dir.file("no-such-folder/trace.jsonl"), "--data", dir.path()},
    };
    for (const auto& args : badOptions) {
        testing::internal::CaptureStderr();
        int code = runMain(args);
        std::string text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << args[0];
        EXPECT_NE(text.find("kettlebrook: "), std::string::npos) << args[0];
    }
}

TEST(HostMain, MissingScriptIsNamedOnce) {
    desktoptest::ScratchDir dir;
    const std::string missing = dir.file("missing.script");
    testing::internal::CaptureStderr();
    EXPECT_EQ(runMain({"--headless", "--script", missing, "--data", dir.path()}), 2);
    std::string said = testing::internal::GetCapturedStderr();
    // The second search starts one character past the first hit, so a message that repeats the
    // path is caught.
    size_t first = said.find(missing);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(missing, first + 1), std::string::npos) << said;
}

TEST(HostMain, HelpNamesEveryOptionAndScriptCommand) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(runMain({"--headless", "--help"}), 0);
    std::string help = testing::internal::GetCapturedStdout();
    // Script words carry a leading space so that an option cannot stand in for them: "--online"
    // contains "online", but with a dash before it.
    for (const char* word :
         {"--headless",  "--size",    "--assets",   "--data",  "--script",     "--trace", "--until",
          "--online",    "--offline", "--web-base", "--stats", "--verbose",    "--help",  " down ",
          " move ",      " up ",      " tap ",      " drag ",  " key back",    " host ",  " background",
          " foreground", " online",   " offline",   " dump",   " screenshot ", " quit"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(HostOptions, ReadsEveryOption) {
    desktop::HostOptions o;
    std::string error;
    ASSERT_TRUE(desktop::parseHostOptions({"--headless", "--size", "640x480", "--assets", "A", "--data", "D",
                                           "--script", "S", "--trace", "-", "--until", "2.5", "--online",
                                           "--web-base", "http://127.0.0.1:9000", "--stats", "--verbose"},
                                          o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.assetDir, "A");
    EXPECT_EQ(o.dataDir, "D");
    EXPECT_EQ(o.scriptFile, "S");
    EXPECT_EQ(o.traceFile, "-");
    ASSERT_TRUE(o.until);
    EXPECT_DOUBLE_EQ(*o.until, 2.5);
    EXPECT_TRUE(o.online);
    EXPECT_EQ(o.webBase, "http://127.0.0.1:9000");
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.verbose);

    // Of two contradicting options the later one wins. No other option is given, so this object
    // also shows the defaults: a window, not headless, of 1024 x 768.
    desktop::HostOptions later;
    ASSERT_TRUE(desktop::parseHostOptions({"--online", "--offline"}, later, error));
    EXPECT_FALSE(later.online);
    EXPECT_FALSE(later.headless);
    EXPECT_EQ(later.width, 1024);
    EXPECT_EQ(later.height, 768);
}

} // namespace
