// The title's loading gate against the web pop-ups that give up over the loading overlay:
// whatever board-closed signal arrives, and in whichever frame, no key and no tap acts on the
// title until the bar is full; after it the back key opens one exit board, as always.
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "alerts/RingAlertExtra.h"
#include "engine/platform/MainQueue.h"
#include "screens/Splash.h"
#include "web/WebFixture.h"

namespace {

const char* kBannerPath = "/webservice/api/banner/58";
const char* kMoreGamesPath = "/webservice/api/moregames/58";

enum class Input { BackKey, InfoTap, NewGameTap };

const char* inputName(Input input) {
    switch (input) {
    case Input::BackKey:
        return "BackKey";
    case Input::InfoTap:
        return "InfoTap";
    case Input::NewGameTap:
        return "NewGameTap";
    }
    return "?";
}

struct GateCase {
    std::string row; // the name of a row below
    Input input;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.row << ", " << inputName(c.input);
}

} // namespace

class SplashLoadingGateTest : public WebFixture, public ::testing::WithParamInterface<GateCase> {
  public:
    struct Row {
        const char* name;
        bool posterVisit; // else the host's interstitial: the hidden more-games list alone goes out
        bool preload;     // the hidden more-games list goes out
        std::function<void(SplashLoadingGateTest&)> serve;
        // The list's answer is held until the frame after the poster's signal.
        bool secondSignalNextFrame = false;
    };
    static std::vector<Row> rows();

    // Frames of input from the first signal's frame on.
    static constexpr int kInputFrames = 5;

    void SetUp() override {
        WebFixture::SetUp();
        engine::HttpClient::instance().setTimeouts(1000, 2000);
    }

    // Waits in real time, without stepping a frame, until n responses wait for the next frame,
    // and so does the outcome of every document handed to the file writer (a document's give-up
    // comes with it, a frame after its response).
    static bool responsesWaiting(size_t n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const size_t due = n + engine::FileWriter::instance().pending();
        while (engine::MainQueue::instance().pending() < due) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Routes the list's document through a server whose answer waits for release().
    void holdMoreGamesDocument() {
        held = std::make_unique<LoopbackServer>();
        server.routeAnswer(kMoreGamesPath, "HTTP/1.1 302 Found\r\nLocation: " + held->url("/held") +
                                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    bool inputOn() const { return title->touchListeners().front()->isEnabled(); }
    size_t boards() const {
        return h.findAll([](engine::Node* n) { return n->className() == "RingAlertExtra"; }).size();
    }
    // Nothing the title's input does has happened.
    void expectNothingActed(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(boards(), 0u);
        EXPECT_TRUE(h.events("host", "method", "isAvailAd").empty());
        EXPECT_TRUE(h.events("host", "method", "showMoreApps").empty());
        EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());
        EXPECT_FALSE(inputOn());
    }

    // Queues this frame's input: the key, or the end of the last frame's touch and a new one.
    void press(Input input, engine::Vec2 target, bool first) {
        if (input == Input::BackKey) {
            h.director().keyReleased();
            return;
        }
        if (!first)
            h.director().touchEnded(target);
        h.director().touchBegan(target);
    }

    Splash* title = nullptr;
    std::unique_ptr<LoopbackServer> held;
};

std::vector<SplashLoadingGateTest::Row> SplashLoadingGateTest::rows() {
    auto banner = [](std::function<std::string(SplashLoadingGateTest&)> body, int code = 200) {
        return [body, code](SplashLoadingGateTest& t) { t.serveDocument(kBannerPath, body(t), code); };
    };
    auto text = [](std::string s) { return [s](SplashLoadingGateTest&) { return s; }; };
    auto fromFixture = [](const char* name) {
        return [name](SplashLoadingGateTest& t) { return t.fixture(name); };
    };
    return {
        {"poster: empty banner document", true, false, banner(text(""))},
        {"poster: banner document \"{}\"", true, false, banner(text("{}"))},
        {"poster: unreadable banner document", true, false, banner(fromFixture("not-json.txt"))},
        {"poster: banner document without the turn's array", true, false,
         banner(fromFixture("missing-arrays.json"))},
        {"poster: missing banner document (404)", true, false, banner(text("missing"), 404)},
        {"hidden list: more-games document fails (404)", false, true,
         [](SplashLoadingGateTest& t) { t.serveDocument(kMoreGamesPath, "missing", 404); }},
        {"two signals in consecutive frames: the poster, then the list", true, true,
         [](SplashLoadingGateTest& t) {
             t.serveDocument(kBannerPath, t.fixture("not-json.txt"));
             t.holdMoreGamesDocument();
         },
         true},
    };
}

TEST_P(SplashLoadingGateTest, NoKeyOrTapActsWhileLoadingWhateverSignalArrives) {
    const auto all = rows();
    const auto found =
        std::find_if(all.begin(), all.end(), [](const Row& r) { return r.name == GetParam().row; });
    ASSERT_NE(found, all.end()) << GetParam().row;
    const Row row = *found;
    const Input input = GetParam().input;
    SCOPED_TRACE(row.name);

    isLoadChartBoost = !row.posterVisit;
    isPlayGoogleAccountIndex = row.preload ? 1 : 0;
    // A cached new-game icon is shown (under the overlay) from the build on: a tap target.
    webNewGameTexture = h.director().textureCache().addImage("web_new_game_icon.png");
    isNewGameTextureLoaded = true;
    row.serve(*this);
    engine::MainQueue::instance().clear();
    h.clearEvents();

    h.run(Splash::createScene());
    title = static_cast<Splash*>(h.findByClass("Splash"));
    ASSERT_NE(title, nullptr);
    const engine::Vec2 target = input == Input::InfoTap
                                    ? test::Harness::worldCenter(h.findByImage("BT_Info.png"))
                                    : test::Harness::worldCenter(h.findByImage("web_New_Game_Frame.png"));
    // The pop-ups asked while the title was built; their answers come in its first frames.
    ASSERT_TRUE(responsesWaiting(1));

    for (int frame = 0; frame < kInputFrames; ++frame) {
        if (frame == 1 && row.secondSignalNextFrame) {
            held->release();
            ASSERT_TRUE(responsesWaiting(1));
        } else {
            ASSERT_TRUE(responsesWaiting(0));
        }
        press(input, target, frame == 0);
        h.frames(1);
        expectNothingActed(("input in frame " + std::to_string(frame) + " of the signal").c_str());
        if (HasFailure())
            return; // the first frame that let input through says it all
        if (frame == 0 && row.secondSignalNextFrame) {
            EXPECT_EQ(AlertIndex_MoreGame, 200) << "the list's signal is the next frame's";
        }
    }
    if (input != Input::BackKey)
        h.director().touchEnded(target);
    h.frames(1);
    // Every pop-up that went out has given up and its signal has been taken.
    EXPECT_EQ(h.findByClass("RingAlert"), nullptr);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(RingIndex, 0);
    ASSERT_FALSE(title->isLoadingDone());

    while (!title->isLoadingDone()) {
        h.frames(1);
        ASSERT_EQ(boards(), 0u);
        ASSERT_FALSE(inputOn()) << "also in the frame the bar is full";
    }
    expectNothingActed("the rest of the loading");

    // Once the intro has switched input on, the key opens one exit board, and only one.
    h.seconds(7.0 + engine::Director::kFrameSeconds);
    h.back();
    EXPECT_EQ(boards(), 1u);
    EXPECT_EQ(AlertIndexEx, RingAlertExtra::kExitBoard);
    h.back();
    EXPECT_EQ(boards(), 1u);
}

namespace {

std::vector<GateCase> gateCases() {
    std::vector<GateCase> out;
    for (const auto& row : SplashLoadingGateTest::rows())
        for (Input input : {Input::BackKey, Input::InfoTap, Input::NewGameTap})
            out.push_back({.row = row.name, .input = input});
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Rows, SplashLoadingGateTest, ::testing::ValuesIn(gateCases()), [](const auto& info) {
    return test::caseName(info.param.row) + "_" + inputName(info.param.input);
});
