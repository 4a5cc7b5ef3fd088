#include "engine/platform/FileWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
    std::promise<void> started, release, produced;
    std::shared_future<void> released = release.get_future().share();
    FileWriter::Produce produce(std::string content) {
        return [this, content](std::vector<unsigned char>& bytes, std::string&) {
            started.set_value();
            released.wait();
            bytes.assign(content.begin(), content.end());
            produced.set_value();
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

    // A later write does not wait behind the one given up, whose bytes are still being made.
    writer.write(files.writableFile("later.txt"), text("later"), note("later"));
    drainUntilDone();
    EXPECT_EQ(outcomes.back(), "later written");
    EXPECT_EQ(readText(files.writableFile("later.txt")), "later");

    // Nor is the one given up written once its bytes are made; the queued one never starts.
    held.release.set_value();
    held.produced.get_future().wait();
    EXPECT_TRUE(writer.finish());
    EXPECT_FALSE(queuedMade);
    EXPECT_FALSE(files.exists(files.writableFile("slow.png")));
    EXPECT_FALSE(files.exists(files.writableFile("queued.png")));
    EXPECT_EQ(outcomes.size(), 3u) << "the given-up write reports once";
}

// The program ends although a write it gave up is still making its bytes, and will never be
// done: nothing at exit waits for it, and its thread touches nothing that exit takes away.
TEST(FileWriterExit, AWriteGivenUpIsNotWaitedForWhenTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(120); // a program that waits for it at exit dies of the alarm, not of old age
            engine::setLogToStderr(false);
            auto started = std::make_shared<std::promise<void>>();
            auto never = std::make_shared<std::promise<void>>();
            FileWriter::instance().write(
                "/nonexistent/never.png",
                [started, never](std::vector<unsigned char>&, std::string&) {
                    started->set_value();
                    never->get_future().wait();
                    return false;
                },
                nullptr);
            started->get_future().wait();
            const bool complete = FileWriter::instance().finish(std::chrono::milliseconds(0));
            std::exit(complete ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
