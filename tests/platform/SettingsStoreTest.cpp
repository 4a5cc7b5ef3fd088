#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsFile.h"
#include "support/DamagedSettingsFiles.h"
#include "support/EventList.h"

using engine::FileUtils;
using engine::SettingsFile;
using engine::SettingsStore;

namespace {

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// on return. Binary mode keeps them unchanged.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readRaw(const std::string& path) {
    auto data = FileUtils::instance().readAll(path);
    return std::string(data.begin(), data.end());
}

// The scratch folder itself is the writable root here, so set-aside copies and temporary files
// land beside settings.json. The store starts unopened; each test decides when to open it, often
// after placing a file.
class SettingsStoreTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        ASSERT_TRUE(FileUtils::instance().setWritableRoot(folder.path()));
        path = folder.file("settings.json");
        recorded.clear();
    }
    ScratchFolder folder;
    std::string path;
    SettingsStore store;
};

TEST_F(SettingsStoreTest, MissingKeysReadDefaults) {
    store.open(path);
    EXPECT_FALSE(store.getBool("isSound"));
    EXPECT_EQ(store.getInt("getPosterTurnIndex"), 0);
    EXPECT_EQ(store.getFloat("volume"), 0.f);
    EXPECT_EQ(store.getString("webPosterGameLink1"), "");
    // Asking with a default does not store it: has() below still says the key is missing.
    EXPECT_TRUE(store.getBool("isSound", true));
    EXPECT_EQ(store.getInt("x", 7), 7);
    EXPECT_EQ(store.getString("x", "dflt"), "dflt");
    EXPECT_FALSE(store.has("isSound"));
    EXPECT_FALSE(std::filesystem::exists(path)); // a first run writes nothing until a set
    EXPECT_TRUE(recorded.events("log").empty());
}

// Every set is read back at once and recorded with its typed value; the sets since the last
// flush reach the file together, in one write, each keeping its type.
TEST_F(SettingsStoreTest, ValuesRoundTripAcrossReopen) {
    const std::string tricky =
        std::string("say \"hi\"\n\ttab \\ back\\slash, caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac ") +
        std::string("nul\0byte \xff\xfe raw", 15) + "</script>{\"x\":1}";
    store.open(path);
    store.setBool("isSound", true);
    store.setInt("getPosterTurnIndex", -42);
    store.setFloat("volume", 0.1f);
    store.setString("webPosterGameLink1", tricky);
    store.setString("empty", "");
    store.setInt("getPosterTurnIndex", 3); // overwrite
    EXPECT_EQ(store.getInt("getPosterTurnIndex"), 3);
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(std::filesystem::exists(path));
    store.flush();
    store.flush(); // nothing new: nothing written
    EXPECT_FALSE(store.dirty());

    SettingsStore reopened;
    reopened.open(path);
    EXPECT_TRUE(reopened.getBool("isSound"));
    EXPECT_EQ(reopened.getInt("getPosterTurnIndex"), 3);
    EXPECT_EQ(reopened.getFloat("volume"), 0.1f);
    EXPECT_EQ(reopened.getString("webPosterGameLink1"), tricky);
    EXPECT_TRUE(reopened.has("empty"));
    EXPECT_EQ(reopened.getString("empty", "dflt"), "");

    auto sets = recorded.events("setting");
    ASSERT_EQ(sets.size(), 6u);
    EXPECT_EQ(sets[0].str("key"), "isSound");
    EXPECT_TRUE(std::holds_alternative<bool>(*sets[0].find("value")));
    EXPECT_EQ(std::get<long long>(*sets[1].find("value")), -42);
    EXPECT_FLOAT_EQ(static_cast<float>(std::get<double>(*sets[2].find("value"))), 0.1f);
    EXPECT_EQ(sets[3].str("value"), tricky);
    EXPECT_EQ(recorded.events("file").size(), 1u);
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeGivesDefaultAndLogsOnce) {
    store.open(path);
    store.setString("isSound", "yes");
    recorded.clear();
    EXPECT_FALSE(store.getBool("isSound"));
    EXPECT_TRUE(store.getBool("isSound", true));
    EXPECT_EQ(store.getInt("isSound", 5), 5);
    EXPECT_EQ(store.getString("isSound"), "yes");
    // Three reads with the wrong type, two as bool and one as int, share one log line for the key.
    EXPECT_EQ(recorded.events("log").size(), 1u);
}

TEST_F(SettingsStoreTest, RefusesKeysThatAreNotText) {
    store.open(path);
    // Two of these are broken UTF-8: FF FE can appear in no valid text, and "caf\xc3" ends in the
    // middle of a character.
    const std::string bad[] = {"", std::string("a\0b", 3), "\xff\xfe", "caf\xc3"};
    for (const auto& key : bad)
        store.setInt(key, 1);
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(recorded.events("setting").empty());
    // Four refused keys and one refused NaN make five log lines, and with no accepted set the file
    // is not created either.
    EXPECT_EQ(recorded.events("log").size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(store.has("nan"));
}

// Parses the file directly instead of through a store, so the tests see the values as saved.
// EXPECT is used because ASSERT cannot return from a function with a result.
SettingsFile::Values readSaved(const std::string& path) {
    const std::string text = readRaw(path);
    SettingsFile::Values values;
    std::string why;
    EXPECT_TRUE(SettingsFile::read(text.data(), text.size(), values, why)) << why;
    return values;
}

// Sends the expected JSON text through the same parser as the file, so both sides compare as
// values of the same kind. The key is inserted without escaping and must not need any.
SettingsFile::Value member(const std::string& key, const std::string& json) {
    const std::string text = "{\"" + key + "\":" + json + "}";
    SettingsFile::Values values;
    std::string why;
    EXPECT_TRUE(SettingsFile::read(text.data(), text.size(), values, why)) << why;
    return values[key];
}

// Whatever the file, the store opens; a file that is not one object is kept aside byte for
// byte with one log line, and every later save writes a file that parses and holds both what
// was loaded and what was set since.
TEST_F(SettingsStoreTest, DamagedFilesLoadOrAreKeptAsideAndLaterSavesKeepEverything) {
    for (const auto& c : test::damagedSettingsFiles()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path + ".corrupt-1");
        test::placeDamagedSettingsFile(c, path);
        recorded.clear();

        SettingsStore store;
        store.open(path);
        auto logs = recorded.events("log");
        if (c.keptAside) {
            EXPECT_FALSE(store.has("isSound"));
            EXPECT_FALSE(std::filesystem::exists(path));
            if (c.folder)
                EXPECT_TRUE(std::filesystem::is_directory(path + ".corrupt-1/inside"));
            else
                EXPECT_TRUE(readRaw(path + ".corrupt-1") == c.bytes); // not EXPECT_EQ: megabytes of output
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_NE(logs[0].str("text").find("corrupt"), std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
            EXPECT_TRUE(logs.empty());
            EXPECT_FALSE(store.getBool("isSound", true));
        }

        store.setInt("getPosterTurnIndex", 2);
        store.setString("webPosterGameLink1", "market://details?id=x");
        store.setFloat("volume", 0.25f);
        store.flush();
        SettingsFile::Values saved = readSaved(path);
        EXPECT_EQ(saved["getPosterTurnIndex"], SettingsFile::Value(2));
        EXPECT_EQ(saved["webPosterGameLink1"], SettingsFile::Value(std::string("market://details?id=x")));
        EXPECT_EQ(saved["volume"], SettingsFile::Value(0.25f));
        for (const auto& [key, json] : c.keeps)
            EXPECT_TRUE(saved[key] == member(key, json)) << key;
        EXPECT_EQ(saved.size(), 3 + c.keeps.size());
    }
}

// Reading a value the store cannot hold gives the default with one log line; a save writes
// the value back as it stood.
TEST_F(SettingsStoreTest, ValuesBeyondTheirTypeReadAsDefaultAndAreSavedAsWritten) {
    writeRaw(path, "{\"x\": 1e300, \"n\": 2147483648, \"f\": 0.5, \"i\": -7}");
    store.open(path);
    EXPECT_EQ(store.getFloat("x", 2.f), 2.f);
    EXPECT_EQ(store.getFloat("x", 3.f), 3.f);
    EXPECT_EQ(store.getInt("n", 4), 4);
    EXPECT_EQ(store.getFloat("f"), 0.5f);
    EXPECT_EQ(store.getInt("i"), -7);
    EXPECT_TRUE(store.has("x"));
    EXPECT_EQ(recorded.events("log").size(), 2u);

    store.setBool("isSound", false);
    store.flush();
    const std::string saved = readRaw(path);
    EXPECT_NE(saved.find("\"x\": 1e300"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"n\": 2147483648"), std::string::npos) << saved;

    store.setFloat("x", 1.5f); // a set replaces the kept text
    store.flush();
    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getFloat("x"), 1.5f);
    EXPECT_FALSE(reopened.getBool("isSound", true));
}

// The writer refuses rather than leave half a value behind.
TEST(SettingsFile, WriteFailsWholeOnAValueItCannotWrite) {
    const SettingsFile::Values cases[] = {
        {{"a", true}, {"x", std::numeric_limits<float>::infinity()}},
        {{"a", true}, {"x", std::numeric_limits<float>::quiet_NaN()}},
        {{"a", true}, {"x", SettingsFile::Raw{""}}},
    };
    for (const auto& values : cases) {
        // Starting from "old" shows that a failed write empties the output, although "a" alone
        // could have been written. The reason names the key at fault.
        std::string text = "old", why;
        EXPECT_FALSE(SettingsFile::write(values, text, why));
        EXPECT_EQ(text, "");
        EXPECT_NE(why.find("\"x\""), std::string::npos) << why;
    }
}

TEST_F(SettingsStoreTest, EarlierCorruptCopiesAreNeverOverwritten) {
    writeRaw(path + ".corrupt-1", "first");
    std::filesystem::create_directory(path); // unreadable: a folder where the file should be
    store.open(path);
    EXPECT_EQ(readRaw(path + ".corrupt-1"), "first");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".corrupt-2"));
    EXPECT_EQ(recorded.events("log").size(), 1u);
    store.setInt("n", 1);
    store.flush();
    EXPECT_TRUE(FileUtils::instance().exists(path));
}

// A crash between writing the temporary file and renaming it leaves a stray temp file; the
// settings file itself is the last complete one.
TEST_F(SettingsStoreTest, LeftoverTempFileDoesNotReplaceGoodFile) {
    store.open(path);
    store.setInt("getPosterTurnIndex", 2);
    store.flush();
    writeRaw(path + ".tmp-1-0", "{\"getPosterTurnIndex\":");
    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("getPosterTurnIndex"), 2);
    reopened.setInt("getPosterTurnIndex", 3);
    reopened.flush();
    SettingsStore again;
    again.open(path);
    EXPECT_EQ(again.getInt("getPosterTurnIndex"), 3);
}

// What was set and not yet written goes to the file when the store leaves it: for another
// file, or at the process's exit (then without a `file` event: the trace may be gone).
TEST_F(SettingsStoreTest, UnwrittenSetsAreWrittenWhenTheStoreLeavesItsFile) {
    {
        SettingsStore leaving;
        leaving.open(path);
        leaving.setInt("n", 5);
        leaving.open(folder.file("other.json"));
        EXPECT_EQ(recorded.events("file").size(), 1u);
        leaving.setInt("m", 6);
    }
    EXPECT_EQ(recorded.events("file").size(), 1u);
    SettingsStore reopened;
    reopened.open(path);
    EXPECT_EQ(reopened.getInt("n"), 5);
    reopened.open(folder.file("other.json"));
    EXPECT_EQ(reopened.getInt("m"), 6);
}

TEST_F(SettingsStoreTest, ResetDropsValuesAndKeepsFileUnlessAsked) {
    store.open(path);
    store.setInt("n", 1);
    store.reset(); // written first
    EXPECT_FALSE(store.has("n"));
    EXPECT_TRUE(FileUtils::instance().exists(path));
    store.setInt("m", 2); // detached: memory only
    SettingsStore reopened;
    reopened.open(path);
    EXPECT_TRUE(reopened.has("n"));
    EXPECT_FALSE(reopened.has("m"));
    reopened.reset(true);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
