// The developer launcher: its labels, the first second's gate and the touch log line.
#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

class Launcher : public SequenceFixture {
  protected:
    TempFile* launcher = nullptr;
    void open() {
        launcher = startScene<TempFile>();
        ASSERT_NE(launcher, nullptr);
    }
    Vec2 labelCentre(int i) const { return test::Harness::worldCenter(launcher->label(i)); }
};

TEST_F(Launcher, EachLabelOpensItsExperimentWithItsLevelNumber) {
    const auto& table = TempFile::entries();
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        if (i == 0)
            open();
        else {
            ScreenManager::ontemp();
            ASSERT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
            launcher = dynamic_cast<TempFile*>(h.scene()->getChildren().front().get());
            ASSERT_NE(launcher, nullptr);
        }
        EXPECT_EQ(launcher->label(static_cast<int>(i))->getString(), table[i].name);
        ASSERT_TRUE(h.until([&] { return launcher->isInputOn(); }, 2));
        LevelNumber = 0;
        h.clearEvents();
        h.tap(labelCentre(static_cast<int>(i)));
        EXPECT_EQ(LevelNumber, table[i].level);
        auto scenes = h.events("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].str("name"), table[i].name);
        ASSERT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
    }
}

TEST_F(Launcher, LabelsSitInThreeColumnsOfRows) {
    open();
    const auto& table = TempFile::entries();
    const float columnX[] = {0, 150, 512, 800};
    for (int i = 0; i < TempFile::kExperimentCount; ++i) {
        const auto& e = table[static_cast<size_t>(i)];
        EXPECT_EQ(launcher->label(i)->getPosition(), Vec2(columnX[e.column], 700.0f - 120.0f * e.row))
            << e.name;
        EXPECT_FLOAT_EQ(launcher->label(i)->getScaleX(), 0.5f);
    }
    // No two labels share a point, so one touch opens one experiment.
    for (int i = 0; i < TempFile::kExperimentCount; ++i)
        for (int j = i + 1; j < TempFile::kExperimentCount; ++j)
            EXPECT_FALSE(
                launcher->label(i)->getBoundingBox().intersectsRect(launcher->label(j)->getBoundingBox()))
                << i << " " << j;
}

TEST_F(Launcher, TouchesInTheFirstSecondDoNothingAndMissesOnlyLog) {
    open();
    h.seconds(0.5);
    h.clearEvents();
    h.tap(labelCentre(14));
    EXPECT_TRUE(h.events("scene").empty());
    EXPECT_FALSE(h.logged("Vec2("));

    ASSERT_TRUE(h.until([&] { return !launcher->isBusy(); }, 1));
    h.tap(Vec2(330, 640));
    EXPECT_TRUE(h.events("scene").empty());
    EXPECT_TRUE(h.logged("Vec2(330.000000,640.000000)"));
}
