// The game started headless on each damaged settings file: it reaches the title screen, keeps a
// corrupt file aside unchanged, and leaves a settings file that parses and holds the last value
// of every setting the run wrote, besides what it loaded.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "desktop/ScratchDir.h"
#include "desktop/TraceFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsFile.h"
#include "support/CaseName.h"
#include "support/DamagedSettingsFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsFile;

// Binary mode keeps the bytes exact for the comparison with the damaged original; a file that
// cannot be opened reads as empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A parse failure is recorded but does not stop the test, and whatever was read is still returned.
SettingsFile::Values parseSettings(const std::string& text) {
    SettingsFile::Values values;
    std::string why;
    EXPECT_TRUE(SettingsFile::read(text.data(), text.size(), values, why)) << why;
    return values;
}

// A traced setting value as the store holds it.
SettingsFile::Value traced(const rapidjson::Value& v) {
    if (v.IsBool())
        return v.GetBool();
    // Must come before the IsNumber check, since an integer is a number too: 3 stays an int, while
    // 3.5 becomes a float.
    if (v.IsInt())
        return v.GetInt();
    if (v.IsNumber())
        return static_cast<float>(v.GetDouble());
    // Passing the length keeps text after an embedded zero character.
    return std::string(v.GetString(), v.GetStringLength());
}

class DamagedSettings : public testing::TestWithParam<test::DamagedSettingsFile> {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { engine::setLogToStderr(true); }
    desktoptest::ScratchDir scratch;
    // Initialised from scratch, so it has to be declared after it.
    fs::path dir = scratch.path();
};

TEST_P(DamagedSettings, GameStartsAndKeepsEverySetting) {
    const test::DamagedSettingsFile& c = GetParam();
    const fs::path file = dir / "data" / "settings.json";
    test::placeDamagedSettingsFile(c, file.string());

    // The reward-video call saves two settings once the title shows.
    std::ofstream(dir / "run.script") << "at 4 host myCppFunction\n";
    desktop::HostOptions options;
    options.headless = true;
    options.scriptFile = (dir / "run.script").string();
    options.until = 4.5; // past the loading screen into the title
    options.traceFile = (dir / "trace.jsonl").string();
    options.dataDir = (dir / "data").string();
    ASSERT_EQ(desktop::DesktopHost(options).run(), desktop::kExitOk);

    std::string bad;
    std::vector<std::string> scenes;
    std::map<std::string, SettingsFile::Value> lastWritten;
    for (const auto& e : desktoptest::readTrace((dir / "trace.jsonl").string(), bad)) {
        if (e.ev() == "scene")
            scenes.push_back(e["name"].GetString());
        if (e.ev() == "setting")
            lastWritten.insert_or_assign(e["key"].GetString(), traced(e["value"]));
    }
    EXPECT_EQ(bad, "");
    EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "Splash"}));

    const fs::path aside = file.string() + ".corrupt-1";
    if (c.keptAside) {
        if (c.folder)
            EXPECT_TRUE(fs::is_directory(aside / "inside"));
        else
            EXPECT_TRUE(readFile(aside) == c.bytes); // not EXPECT_EQ: megabytes of output
    } else {
        EXPECT_FALSE(fs::exists(aside));
    }

    SettingsFile::Values saved = parseSettings(readFile(file));
    EXPECT_TRUE(lastWritten.count("V4VC_VideoAdd"));
    for (const auto& [key, value] : lastWritten)
        EXPECT_TRUE(saved[key] == value) << key;
    for (const auto& [key, json] : c.keeps) {
        SettingsFile::Values expected = parseSettings("{\"" + key + "\":" + json + "}");
        EXPECT_TRUE(saved[key] == expected[key]) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSettings, testing::ValuesIn(test::damagedSettingsFiles()),
                         [](const auto& info) { return test::caseName(info.param.name); });

} // namespace
