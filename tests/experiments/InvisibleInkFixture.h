#pragma once
// Level 10 on the built asset pack: started, played step by step or by the shared player.
#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "experiments/sequence/InvisibleInk.h"

class InvisibleInkFixture : public SequenceFixture {
  protected:
    explicit InvisibleInkFixture(engine::Size visible = {1024, 768}) : SequenceFixture(visible) {}

    void startInk() {
        ink = startScene<InvisibleInk>();
        ASSERT_NE(ink, nullptr);
    }
    void startInkPlaying() {
        ASSERT_NO_FATAL_FAILURE(startInk());
        waitForBoardClose([&] { return ink->isInputOn(); });
    }
    bool canTouch() const { return ink->isInputOn() && !ink->isBusy(); }
    // Waits until tool k is the takeable tool, grown to its tray size, and drags it to `to`.
    void dragStep(int k, engine::Vec2 to) {
        engine::Sprite* t = ink->tool(k);
        ASSERT_TRUE(h.until(
            [&] {
                return ink->getCurrentStep() == k && t->getScale() > 0 &&
                       t->getNumberOfRunningActions() == 0 && canTouch();
            },
            15))
            << "step " << k;
        player.dragTool(t, to);
    }
    void placeStep(int k) { dragStep(k, test::Harness::worldCenter(ink->shadow(k))); }
    // The bud carried from its place onto the writing start.
    void writeWithBud() {
        ASSERT_TRUE(
            h.until([&] { return ink->getCurrentStep() == InvisibleInk::kWritingPhase && canTouch(); }, 10));
        player.dragTool(ink->tool(InvisibleInk::kBud), ink->writingStart());
    }
    // Plays until step k can be taken (k up to 6; 30 is the writing phase).
    void advanceTo(int k) {
        const int order[] = {1, 2, 3, InvisibleInk::kWritingPhase, 4, 5, 6};
        for (int step : order) {
            if (step == k)
                break;
            if (step == InvisibleInk::kWritingPhase)
                writeWithBud();
            else
                placeStep(step);
        }
        ASSERT_TRUE(h.until([&] { return ink->getCurrentStep() == k && canTouch(); }, 15));
    }
    // Step 6: waits for the written paper to have come in, presses it and carries it over the
    // sweeping target.
    void takeWrittenPaper() {
        engine::Sprite* paper = ink->tool(InvisibleInk::kWrittenPaper);
        ASSERT_TRUE(h.until(
            [&] { return paper->getNumberOfRunningActions() == 0 && paper->getScale() > 0 && canTouch(); },
            10));
        h.down(test::Harness::worldCenter(paper));
        ASSERT_TRUE(ink->isDraggingTool());
    }
    // One warming move a frame over the target's sweep; gives the number of moves made.
    int warmMoves(int count) {
        const engine::Vec2 s = ink->stageScale();
        const engine::Vec2 centre(490 * s.x, 344 * s.y);
        int made = 0;
        for (; made < count && ink->getCurrentStep() == InvisibleInk::kWrittenPaper; ++made)
            h.move(centre + engine::Vec2(static_cast<float>(made % 2), 0));
        return made;
    }

    InvisibleInk* ink = nullptr;
};
