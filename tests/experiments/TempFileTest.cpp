// The developer launcher: its labels, the first second's gate and the touch log line.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "SequenceFixture.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// The launcher's list as the game started with it: label text, the level it starts, and its
// place on the 1024 x 768 stage (columns at x 150, 512 and 800, rows from y 700 down by 120).
// A level added later follows at the next place.
struct LauncherEntry {
    // The text is what the label shows and also the name the started scene reports, so each
    // spelling has to match the class exactly.
    const char* text;
    int level;
    float x, y;
};
const LauncherEntry kLauncher[] = {
    {"Lemon_Bettery", 3, 150, 700},   {"Pencil_Bettery", 7, 150, 580},   {"Megnet_Lamp", 8, 150, 460},
    {"Mix_OilWater", 9, 150, 340},    {"CD_Hovercraft", 15, 150, 220},   {"Glass_Candle", 1, 150, 100},
    {"Blow_Ballon", 2, 512, 700},     {"Object_Density", 14, 512, 580},  {"Ice_Magic", 6, 512, 460},
    {"MilkToPalstic", 5, 512, 340},   {"InvisibleInk", 10, 512, 220},    {"FloatingOrange", 12, 512, 100},
    {"EascapingWater", 11, 800, 700}, {"TricksWithWater", 13, 800, 580}, {"volcano", 4, 800, 460},
};
constexpr int kListed = static_cast<int>(std::size(kLauncher));
static_assert(kListed <= TempFile::kExperimentCount);

} // namespace

class Launcher : public SequenceFixture {
  protected:
    explicit Launcher(engine::Size visible = {1024, 768}) : SequenceFixture(visible) {}
    TempFile* launcher = nullptr;
    // launcher is null until this has run, so call it before labelCentre().
    void open() {
        launcher = startScene<TempFile>();
        ASSERT_NE(launcher, nullptr);
    }
    Vec2 labelCentre(int i) const { return test::Harness::worldCenter(launcher->label(i)); }
};

TEST_F(Launcher, EachLabelOpensItsExperimentWithItsLevelNumber) {
    for (int i = 0; i < kListed; ++i) {
        const LauncherEntry& e = kLauncher[i];
        SCOPED_TRACE(e.text);
        if (i == 0)
            open();
        else {
            ScreenManager::ontemp();
            ASSERT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
            launcher = dynamic_cast<TempFile*>(h.scene()->getChildren().front().get());
            ASSERT_NE(launcher, nullptr);
        }
        EXPECT_EQ(launcher->label(i)->getString(), e.text);
        ASSERT_TRUE(h.until([&] { return launcher->isInputOn(); }, 2));
        LevelNumber = 0;
        h.clearEvents();
        h.tap(labelCentre(i));
        EXPECT_EQ(LevelNumber, e.level);
        auto scenes = h.events("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].str("name"), e.text); // the label is the scene's class name
        ASSERT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
    }
}

namespace {

// The expected factors are the view over 1024 x 768: 2048 / 1024 = 2 and 1152 / 768 = 1.5.
struct LauncherView {
    engine::Size view;
    float scaleX, scaleY;
};

void PrintTo(const LauncherView& v, std::ostream* os) {
    *os << test::sizeName(v.view);
}

} // namespace

class LauncherLayout : public Launcher, public ::testing::WithParamInterface<LauncherView> {
  protected:
    LauncherLayout() : Launcher(GetParam().view) {}
};

TEST_P(LauncherLayout, LabelsSitInThreeColumnsOfRows) {
    const LauncherView& v = GetParam();
    open();
    for (int i = 0; i < kListed; ++i) {
        const LauncherEntry& e = kLauncher[i];
        EXPECT_EQ(launcher->label(i)->getPosition(), Vec2(e.x * v.scaleX, e.y * v.scaleY)) << e.text;
        EXPECT_FLOAT_EQ(launcher->label(i)->getScaleX(), 0.5f * v.scaleX) << e.text;
        EXPECT_FLOAT_EQ(launcher->label(i)->getScaleY(), 0.5f * v.scaleY) << e.text;
    }
    // No two labels share a point, so one touch opens one experiment.
    for (int i = 0; i < TempFile::kExperimentCount; ++i)
        for (int j = i + 1; j < TempFile::kExperimentCount; ++j)
            EXPECT_FALSE(
                launcher->label(i)->getBoundingBox().intersectsRect(launcher->label(j)->getBoundingBox()))
                << launcher->label(i)->getString() << " " << launcher->label(j)->getString();
}

INSTANTIATE_TEST_SUITE_P(Views, LauncherLayout,
                         ::testing::Values(LauncherView{{1024, 768}, 1, 1},
                                           LauncherView{{2048, 1152}, 2, 1.5f}),
                         [](const auto& info) { return test::sizeName(info.param.view); });

TEST_F(Launcher, TouchesInTheFirstSecondDoNothingAndMissesOnlyLog) {
    open();
    h.seconds(0.5);
    h.clearEvents();
    h.tap(labelCentre(14));
    EXPECT_TRUE(h.events("scene").empty());
    // No log line either: the gate drops the touch before it is even logged as a miss.
    EXPECT_FALSE(h.logged("Vec2("));

    ASSERT_TRUE(h.until([&] { return !launcher->isBusy(); }, 1));
    // Between the columns at 150 and 512 and the rows at 700 and 580, so no label is hit.
    h.tap(Vec2(330, 640));
    EXPECT_TRUE(h.events("scene").empty());
    EXPECT_TRUE(h.logged("Vec2(330.000000,640.000000)"));
}
