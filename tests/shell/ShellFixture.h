#pragma once
// A clean game for each test: start values, its own list of recorded events, empty queue and
// settings, and a recording host that redacts the ad configuration strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdConfiguration.h"
#include "shell/GameState.h"
#include "shell/ShellHooks.h"
#include "support/EventList.h"

class ShellFixture : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        resetGameState();
        engine::MainQueue::instance().clear();
        engine::SettingsStore::instance().reset();
        auto bridge = shell::makeRecordingHostBridge();
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
        shell::setEndGameHandler([this] { ++endGames; });
        recorded.clear();
    }
    void TearDown() override {
        shell::setEndGameHandler(nullptr);
        engine::HostBridge::set(nullptr);
        engine::MainQueue::instance().clear();
        engine::SettingsStore::instance().reset();
        engine::setLogToStderr(true);
    }

    std::vector<engine::TraceEvent> events(const char* ev) const { return recorded.events(ev); }
    // "method args" of each recorded host call.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> calls;
        for (const auto& e : events("host"))
            calls.push_back(e.str("method") + " " + e.str("args"));
        return calls;
    }

    engine::RecordingHostBridge* host = nullptr;
    int endGames = 0;
};
