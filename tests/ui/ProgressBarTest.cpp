/*
 * Checks that a progress bar keeps its percentage within 0..100 and draws that share of its
 * picture from the left edge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ProgressBar.h"
#include "support/Harness.h"
#include "ui/RecordingRenderer.h"

using namespace engine;

TEST(ProgressBar, ClampsThePercentageAndDrawsTheLeftPartOfItsPicture) {
    test::Harness h;
    h.addImage("bar.png", 200, 40);
    auto scene = Scene::create();
    auto bar = ProgressBar::create("bar.png");
    bar->setPosition(300, 100);
    scene->addChild(bar);
    h.run(scene);
    EXPECT_EQ(bar->getContentSize(), Size(200, 40));
    EXPECT_EQ(bar->getPercentage(), 0);
    EXPECT_EQ(bar->imageName(), "bar.png");

    struct Case {
        // The width is the share of a 200-wide picture: 42.5 % gives 85. NaN counts as 0.
        float set, get, drawnWidth;
    } cases[] = {{25, 25, 50}, {100, 100, 200}, {150, 100, 200}, {-5, 0, 0}, {NAN, 0, 0}, {42.5f, 42.5f, 85}};
    for (const auto& c : cases) {
        bar->setPercentage(c.set);
        EXPECT_EQ(bar->getPercentage(), c.get) << c.set;
        auto calls = test::RecordingRenderer::frame();
        // An empty bar makes no draw call at all, so there is no calls[0] to compare.
        if (c.drawnWidth == 0) {
            EXPECT_TRUE(calls.empty()) << c.set;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.set;
        EXPECT_EQ(calls[0].src, Rect(0, 0, c.drawnWidth, 40)) << c.set;
        EXPECT_EQ(calls[0].quad, Size(c.drawnWidth, 40)) << c.set;
        // Filled from the left edge of the bar's box.
        EXPECT_FLOAT_EQ(calls[0].world.tx, 200) << c.set;
    }
}
