#include "engine/platform/FileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "ScratchFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "support/EventList.h"

using engine::FileUtils;
using engine::FileWriter;

namespace {

std::string readText(const std::string& path) {
    auto data = FileUtils::instance().readAll(path);
    return std::string(data.begin(), data.end());
}

FileWriter::Produce text(std::string content) {
    return [content](std::vector<unsigned char>& bytes, std::string&) {
        bytes.assign(content.begin(), content.end());
        return true;
    };
}

// A write whose bytes are made only once the test lets it, so that it is under way at a
// moment the test chooses.
struct HeldWrite {
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    FileWriter::Produce produce(std::string content) {
        return [this, content](std::vector<unsigned char>& bytes, std::string&) {
            started.set_value();
            released.wait();
            bytes.assign(content.begin(), content.end());
            return true;
        };
    }
};

class FileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        ASSERT_TRUE(files.setWritableRoot(folder.file("data")));
        recorded.clear();
    }
    void TearDown() override {
        writer.finish();
        engine::MainQueue::instance().clear();
    }
    // Runs the main-thread queue until every outcome is in, for at most a few seconds.
    void drainUntilDone() {
        for (int i = 0; i < 5000 && writer.pending() > 0; ++i) {
            engine::MainQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::MainQueue::instance().drain();
    }
    FileWriter::Done note(const std::string& name) {
        return [this, name](bool written) {
            outcomes.push_back(name + (written ? " written" : " failed"));
            doneOnMain = doneOnMain && std::this_thread::get_id() == mainThread;
        };
    }
    ScratchFolder folder;
    FileUtils& files = FileUtils::instance();
    FileWriter& writer = FileWriter::instance();
    test::EventList recorded;
    std::vector<std::string> outcomes;
    std::thread::id mainThread = std::this_thread::get_id();
    bool doneOnMain = true;
};

} // namespace

TEST_F(FileWriterTest, WritesOffTheMainThreadAndReportsOnItInTheOrderAsked) {
    std::thread::id producedOn;
    writer.write(
        files.writableFile("a.txt"),
        [&](std::vector<unsigned char>& bytes, std::string&) {
            producedOn = std::this_thread::get_id();
            bytes.assign({'A'});
            return true;
        },
        note("a"));
    writer.write(files.writableFile("b.txt"), text("BB"), note("b"));
    EXPECT_TRUE(outcomes.empty()) << "nothing is reported before the main thread takes it";

    drainUntilDone();
    EXPECT_NE(producedOn, mainThread);
    EXPECT_TRUE(doneOnMain);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a written", "b written"}));
    EXPECT_EQ(readText(files.writableFile("b.txt")), "BB");
    auto written = recorded.events("file");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].str("name"), "a.txt");
    EXPECT_EQ(written[1].str("name"), "b.txt");
    EXPECT_EQ(written[1].num("bytes"), 2);
}

TEST_F(FileWriterTest, AWriteThatCannotBeMadeIsLoggedAndReportedAndLeavesNothingBehind) {
    // A folder in the way of the file, and bytes that cannot be made.
    std::filesystem::create_directories(files.writableFile("taken") + "/inner");
    writer.write(files.writableFile("taken"), text("data"), note("taken"));
    writer.write(
        files.writableFile("unmade.png"),
        [](std::vector<unsigned char>&, std::string& why) {
            why = "could not encode";
            return false;
        },
        note("unmade"));
    writer.write(
        files.writableFile("huge.png"),
        [](std::vector<unsigned char>&, std::string&) -> bool { throw std::bad_alloc(); }, note("huge"));
    drainUntilDone();

    EXPECT_EQ(outcomes, (std::vector<std::string>{"taken failed", "unmade failed", "huge failed"}));
    EXPECT_TRUE(recorded.events("file").empty());
    auto logs = recorded.events("log");
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[1].str("text").find("unmade.png: could not encode"), std::string::npos);
    EXPECT_EQ(folder.names("data"), std::vector<std::string>{"taken"}) << "no temporary file left";
}

TEST_F(FileWriterTest, TheEndWaitsForAWriteUnderWayAndReportsItThere) {
    HeldWrite held;
    writer.write(files.writableFile("copy.png"), held.produce("whole picture"), note("copy"));
    writer.write(files.writableFile("next.png"), text("next"), note("next"));
    held.started.get_future().wait();
    std::thread letGo([&] { held.release.set_value(); });

    EXPECT_TRUE(writer.finish());
    letGo.join();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"copy written", "next written"}));
    EXPECT_EQ(readText(files.writableFile("copy.png")), "whole picture");
    EXPECT_EQ(recorded.events("file").size(), 2u);
    EXPECT_EQ(writer.pending(), 0u);
}

TEST_F(FileWriterTest, TheEndGivesUpWhatIsNotDoneWithinItsBound) {
    HeldWrite held;
    writer.write(files.writableFile("slow.png"), held.produce("slow"), note("slow"));
    bool queuedMade = false;
    writer.write(
        files.writableFile("queued.png"),
        [&](std::vector<unsigned char>& bytes, std::string&) {
            queuedMade = true;
            bytes.assign({'q'});
            return true;
        },
        note("queued"));
    held.started.get_future().wait();

    EXPECT_FALSE(writer.finish(std::chrono::milliseconds(50)));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"slow failed", "queued failed"}));
    auto logs = recorded.events("log");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].str("text").find("slow.png not written: the game ended first"), std::string::npos);
    EXPECT_EQ(writer.pending(), 0u);
    EXPECT_TRUE(writer.finish(std::chrono::milliseconds(0))) << "what was given up is not waited for again";

    // The write given up while its bytes were being made is not made once they are; the
    // queued one never starts. A later write runs as usual.
    held.release.set_value();
    writer.write(files.writableFile("later.txt"), text("later"), note("later"));
    drainUntilDone();
    EXPECT_EQ(outcomes.back(), "later written");
    EXPECT_FALSE(queuedMade);
    EXPECT_FALSE(files.exists(files.writableFile("slow.png")));
    EXPECT_FALSE(files.exists(files.writableFile("queued.png")));
    EXPECT_EQ(outcomes.size(), 3u) << "the given-up write reports once";
}
