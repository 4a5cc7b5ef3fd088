#pragma once
// The cross-promotion pop-ups against a real HTTP server on loopback, over a stand-in screen
// that follows the pop-up protocol, on the built asset pack.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "alerts/CrossPromoWebClient.h"
#include "engine/AssetPackPath.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/SettingsStore.h"
#include "net/LoopbackServer.h"
#include "shell/GameState.h"
#include "support/Harness.h"

// Takes the board-closed signal like every screen does, and counts how often it did.
class StandInScreen : public engine::Layer {
  public:
    bool init() override {
        input = addTouchListener();
        scheduleUpdate([this](float) {
            if (RingIndex == 20) {
                RingIndex = 0;
                ++signals;
                input->setEnabled(true);
            }
        });
        return true;
    }
    // The opener's half of the protocol; null when the pop-up built nothing to add.
    template <class Popup> Popup* open(int* selector, int value, int z, int tag) {
        input->setEnabled(false);
        *selector = value;
        auto popup = Popup::create();
        if (!popup)
            return nullptr;
        addChild(popup, z, tag);
        return popup.get();
    }
    engine::TouchListener* input = nullptr;
    int signals = 0;
};

class WebFixture : public ::testing::Test {
  public: // the failure table's rows reach the helpers through a reference
    WebFixture() : h({1024, 768}, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        deviceOrientation = 1;
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        host = bridge.get();
        host->setConnected(true);
        engine::HostBridge::set(std::move(bridge));
        CrossPromoWebClient::setBaseUrl(server.url(""));
        freshScreen();
    }
    void TearDown() override {
        engine::HttpClient::instance().shutdown();
        engine::HttpClient::instance().setTimeouts(10000, 30000);
        CrossPromoWebClient::setBaseUrl("");
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    void freshScreen(float fade = 0) {
        auto scene = engine::Scene::create();
        auto layer = engine::create<StandInScreen>();
        screen = layer.get();
        scene->addChild(layer);
        if (h.scene())
            h.director().replaceScene(scene, fade);
        else
            h.run(scene);
        h.frames(1);
    }

    static std::string fixturePath(const std::string& name) {
        return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
    }
    // A fixture document with "{base}" replaced by the server's address.
    std::string fixture(const std::string& name) const {
        std::ifstream in(fixturePath(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        const std::string base = server.url("");
        for (size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}", at))
            text.replace(at, 6, base);
        return text;
    }
    void serveDocument(const std::string& path, const std::string& body, int code = 200) {
        server.route(path, code, body, "application/json");
    }
    // A solid picture of the given size, PNG or JPEG.
    std::string serveImage(const std::string& path, int w, int h, bool jpeg = false) {
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 180);
        auto bytes = jpeg ? engine::ImageCodec::encodeJpeg(image) : engine::ImageCodec::encodePng(image);
        server.route(path, 200, std::string(bytes.begin(), bytes.end()), jpeg ? "image/jpeg" : "image/png");
        return server.url(path);
    }

    // Steps frames until pred holds, for at most a few seconds of real time (the server is real).
    bool waitFor(const std::function<bool()>& pred, double realSeconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < until) {
            h.frames(1);
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // The background writes (the poster's saved copy) done and their outcomes taken, as frames go on
    // (a large copy takes seconds to encode under the sanitizers).
    bool writesDone() {
        return waitFor([] { return engine::FileWriter::instance().pending() == 0; }, 60);
    }
    // Lets every exchange in flight finish (or time out) and be delivered.
    void settle(double realSeconds = 0.3) {
        waitFor([] { return false; }, realSeconds);
    }

    std::string savedFile(const std::string& name) const {
        std::ifstream in(h.dataDir() + "/" + name, std::ios::binary);
        if (!in)
            return "<missing>";
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void writeSaved(const std::string& name, const std::string& bytes) const {
        std::ofstream(h.dataDir() + "/" + name, std::ios::binary) << bytes;
    }
    int requestsTo(const std::string& url) const {
        return static_cast<int>(h.events("http", "url", url).size());
    }
    std::vector<std::string> hostLinks() const {
        std::vector<std::string> links;
        for (const auto& e : h.events("host", "method", "showMoreApps"))
            links.push_back(e.str("args"));
        return links;
    }
    engine::SettingsStore& settings() { return engine::SettingsStore::instance(); }

    // A view of the given shape, with the orientation the game gives it, for the next screen.
    void viewOf(engine::Size view) {
        h.director().setView(view);
        deviceOrientation = view.width > view.height ? 1 : 2;
    }
    // inner lies within outer, give or take slack points on each side.
    static void expectWithin(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.01f) {
        EXPECT_GE(inner.getMinX(), outer.getMinX() - slack);
        EXPECT_GE(inner.getMinY(), outer.getMinY() - slack);
        EXPECT_LE(inner.getMaxX(), outer.getMaxX() + slack);
        EXPECT_LE(inner.getMaxY(), outer.getMaxY() + slack);
    }

    test::Harness h;
    LoopbackServer server;
    engine::RecordingHostBridge* host = nullptr;
    StandInScreen* screen = nullptr;
};
