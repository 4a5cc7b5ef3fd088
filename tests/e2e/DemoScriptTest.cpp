// The demo script that scripts/run plays, run through the desktop host headless with a fresh
// writable folder: title, level select, and level 2 played to its conclusion board.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "engine/platform/Log.h"

namespace {

namespace fs = std::filesystem;

// Searches the node and then its children, depth first, and stops at the first match. A node that
// is not visible does not match by itself, but its children are still searched.
bool showsImage(const rapidjson::Value& node, const std::string& image) {
    if (node["visible"].GetBool() && node["image"].GetString() == image)
        return true;
    for (const auto& child : node["children"].GetArray())
        if (showsImage(child, image))
            return true;
    return false;
}

class DemoScript : public testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "kb-demo-XXXXXX").string();
        // mkdtemp writes the real name over the X characters, so it needs the string's own buffer,
        // and the folder name can be taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "data");
        // The script's screenshots have relative names, taken from the working folder.
        previous = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        // Leaves the folder before it is deleted; later tests in this process would otherwise
        // start in a folder that no longer exists.
        fs::current_path(previous);
        // With an error code, a failed delete does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        engine::setLogToStderr(true);
    }

    fs::path dir;
    fs::path previous;
};

TEST_F(DemoScript, ReachesTheBalloonsConclusionBoard) {
    desktop::HostOptions options;
    options.headless = true;
    // The working folder has already changed, so a relative path would be looked up in the
    // temporary folder.
    options.scriptFile = KB_DEMO_SCRIPT_PATH;
    options.traceFile = (dir / "trace.jsonl").string();
    options.dataDir = (dir / "data").string();
    // The host is destroyed at the end of this statement, before the trace is opened.
    ASSERT_EQ(desktop::DesktopHost(options).run(), desktop::kExitOk);

    std::vector<std::string> scenes;
    bool conclusionShown = false;
    std::ifstream trace(dir / "trace.jsonl");
    std::string line;
    while (std::getline(trace, line)) {
        rapidjson::Document e;
        e.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(line.c_str());
        ASSERT_FALSE(e.HasParseError()) << line;
        const std::string ev = e["ev"].GetString();
        if (ev == "scene")
            scenes.push_back(e["name"].GetString());
        // Scene events set the context for the dumps after them, so a dump counts only while level
        // 2 is the latest scene. Both pictures must be visible under the same top-level node, and
        // one such dump is enough.
        if (ev == "tree" && !scenes.empty() && scenes.back() == "Blow_Ballon")
            for (const auto& node : e["nodes"].GetArray())
                if (showsImage(node, "alert_conclusion.png") && showsImage(node, "exp2_conclusion.png"))
                    conclusionShown = true;
    }
    // Comparing the whole list also catches a repeated or extra scene, not just a missing one.
    EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "Splash", "LevelSelect", "Blow_Ballon"}));
    EXPECT_TRUE(conclusionShown) << "no dump in level 2 shows its conclusion board";

    std::vector<std::string> screenshots;
    // Looks at the folder itself, not at the data folder inside it, and skips empty files, so a
    // screenshot that was created but never filled is not counted.
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().extension() == ".png" && f.file_size() > 0)
            screenshots.push_back(f.path().filename().string());
    EXPECT_EQ(screenshots.size(), 10u);
    EXPECT_TRUE(fs::exists(dir / "10-conclusion.png"));
}

} // namespace
