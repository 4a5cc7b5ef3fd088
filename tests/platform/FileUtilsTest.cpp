#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "engine/platform/Log.h"
#include "support/EventList.h"

using engine::FileUtils;

namespace {

std::string readText(const std::string& path) {
    auto data = FileUtils::instance().readAll(path);
    return std::string(data.begin(), data.end());
}

// files refers to a singleton that outlives the test, so SetUp has to set the writable root each
// time. The clear comes last so that event counts start after the setup.
class FileUtilsTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        ASSERT_TRUE(files.setWritableRoot(folder.file("data")));
        recorded.clear();
    }
    ScratchFolder folder;
    FileUtils& files = FileUtils::instance();
};

TEST_F(FileUtilsTest, RootsAndAssetPaths) {
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("data")));
    EXPECT_EQ(files.writablePath(), folder.file("data") + "/");
    files.setAssetRoot("/assets/pack");
    EXPECT_EQ(files.assetRoot(), "/assets/pack/");
    EXPECT_EQ(files.fullAssetPath("splash.png"), "/assets/pack/splash.png");
    EXPECT_EQ(files.fullAssetPath("/elsewhere/splash.png"), "/elsewhere/splash.png");
    // The asset root is shared state too; without this, later tests in the process would still see
    // /assets/pack/.
    files.setAssetRoot("");
}

TEST_F(FileUtilsTest, WriteReadSizeAndFileEvent) {
    std::string path = files.writableFile("doc.json");
    EXPECT_FALSE(files.exists(path));
    EXPECT_EQ(files.fileSize(path), -1);
    EXPECT_TRUE(files.readAll(path).empty());

    // The second write replaces the first and is longer, so size 7 and the full text show that
    // nothing of the old content or length remains.
    ASSERT_TRUE(files.writeAtomically(path, "first", 5));
    ASSERT_TRUE(files.writeAtomically(path, "second!", 7));
    EXPECT_TRUE(files.exists(path));
    EXPECT_EQ(files.fileSize(path), 7);
    EXPECT_EQ(readText(path), "second!");
    EXPECT_FALSE(files.exists(files.writablePath())); // folders are not files

    auto events = recorded.events("file");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].str("name"), "doc.json");
    EXPECT_EQ(events[1].num("bytes"), 7);
    // Listing the folder also shows that no temporary file stayed beside the document.
    EXPECT_EQ(folder.names("data"), std::vector<std::string>{"doc.json"});

    // Outside the writable folder: written, but not a writable-folder file.
    ASSERT_TRUE(files.writeAtomically(folder.file("outside.txt"), "x", 1));
    EXPECT_EQ(recorded.events("file").size(), 2u);
}

// A write that dies half-way (the file size limit makes fwrite fail) must leave the old file.
TEST_F(FileUtilsTest, FailedWriteKeepsOldFile) {
    std::string path = files.writableFile("settings.json");
    ASSERT_TRUE(files.writeAtomically(path, "{\"good\":true}", 13));
    recorded.clear();

    std::string big(256 * 1024, 'x');
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write just
    // fails with an error.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = files.writeAtomically(path, big.data(), big.size());
    // Limit and handler are put back before any check, since both apply to the whole process, test
    // output included.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readText(path), "{\"good\":true}");
    EXPECT_TRUE(recorded.events("file").empty());
    EXPECT_EQ(recorded.events("log").size(), 1u);
    EXPECT_EQ(folder.names("data"), std::vector<std::string>{"settings.json"}); // no temporary file left
}

TEST_F(FileUtilsTest, FailedRenameKeepsTargetAndCleansUp) {
    std::string path = files.writableFile("taken");
    // A file cannot be renamed onto a directory, so the data gets written but the last step fails.
    std::filesystem::create_directories(path + "/inner");
    EXPECT_FALSE(files.writeAtomically(path, "data", 4));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inner"));
    EXPECT_EQ(folder.names("data"), std::vector<std::string>{"taken"});
    // A missing folder fails the same quiet way.
    EXPECT_FALSE(files.writeAtomically(folder.file("no/such/folder/file"), "data", 4));
}

TEST_F(FileUtilsTest, NamesFromOutsideStayInTheWritableFolder) {
    // The length passed with "a\0b" keeps the zero byte inside the string. The last name has 256
    // characters, one more than the longest accepted below.
    const std::string unsafe[] = {"",
                                  ".",
                                  "..",
                                  "../settings.json",
                                  "/etc/passwd",
                                  "sub/file.json",
                                  "..\\up.json",
                                  "dir\\file",
                                  std::string("a\0b", 3),
                                  std::string(256, 'n')};
    for (const auto& name : unsafe) {
        recorded.clear();
        EXPECT_FALSE(FileUtils::isSafeWritableName(name)) << name;
        EXPECT_EQ(files.writableFile(name), "") << name;
        // The check and the lookup together leave one log event for each refused name.
        EXPECT_EQ(recorded.events("log").size(), 1u) << name;
    }
    // "..hidden" passes because just the exact names "." and ".." are special; leading dots
    // without a separator cannot leave the folder.
    const std::string safe[] = {"webPoster1.png", "RenderedImage.jpg", "..hidden", "a b.json",
                                std::string(255, 'n')};
    for (const auto& name : safe) {
        EXPECT_TRUE(FileUtils::isSafeWritableName(name)) << name;
        EXPECT_EQ(files.writableFile(name), files.writablePath() + name);
    }
}

TEST_F(FileUtilsTest, OpeningTheFolderRemovesTheTemporariesOfKilledSavesAndNothingElse) {
    // A writer that has ended, as one killed during a save.
    pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());

    const std::string folderPath = folder.file("opened");
    std::filesystem::create_directories(folderPath + "/bannerFile.json.tmp-" + dead + "-4");
    const std::vector<std::string> leftovers = {"settings.json.tmp-" + dead + "-0",
                                                "webPoster2.png.tmp-" + dead + "-17"};
    const std::vector<std::string> kept = {
        "settings.json",
        "settings.json.tmp-" + alive + "-3", // a save of a game still running on the folder
        "notes.tmp",
        "settings.json.tmp-abc-1",
        "settings.json.tmp-" + dead + "-",
        "settings.json.tmp-" + dead + "-1.bak",
        ".tmp-" + dead + "-1",
        "bannerFile.json.tmp-" + dead + "-4", // a folder
        "link.tmp-" + dead + "-2",            // a symbolic link
    };
    for (const auto& name : leftovers)
        std::ofstream(folderPath + "/" + name) << "half a save";
    for (const auto& name : kept)
        if (!std::filesystem::exists(folderPath + "/" + name) && name.rfind("link", 0) != 0)
            std::ofstream(folderPath + "/" + name) << "kept";
    std::filesystem::create_symlink(folderPath + "/settings.json", folderPath + "/link.tmp-" + dead + "-2");

    ASSERT_TRUE(files.setWritableRoot(folderPath));
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names("opened"), expected);
    EXPECT_EQ(readText(folderPath + "/settings.json"), "kept");
    size_t removals = 0;
    for (const auto& e : recorded.events("log"))
        removals += e.str("text").find("left by an interrupted save") != std::string::npos;
    EXPECT_EQ(removals, leftovers.size());
}

} // namespace
