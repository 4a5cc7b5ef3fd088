/*
 * Builds a craft out of placed parts, fills its balloon and lets it glide. onPlaced answers the
 * tools put down, while the pump and the ribbon need a further tap, which onTapAfterPick offers to
 * tapPump and then tapRibbon. The timed work goes through levelTask, where tasks 4, 5 and 6 start
 * one another in a loop of pump strokes. levelCounter serves both halves: it counts strokes while
 * the balloon fills, then names the frame to show while it empties.
 */
#include "experiments/tray/CD_Hovercraft.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

// Positions in levelTable's tool list, counted from 1. onPlaced and showCraft loop over ranges of
// them, kBalloon to kRibbon and kCd to kBalloon, so their order matters too.
constexpr int kCd = 1, kGlue = 2, kCap = 3, kBalloon = 4, kPump = 5, kRibbon = 6;
constexpr int kPumpStrokes = 7;
// Has to stay one above kPumpStrokes: the craft starts on frame 1 and gains one per stroke, so
// seven strokes end on frame 8, where the emptying begins.
constexpr int kFullCraftFrame = 8;

TrayLevelData levelTable() {
    TrayLevelData d;
    d.tools = {
        {"exp15_cd", {329, 673}, {512, 250}, 0.5f, 2, false, false},
        {"exp15_glue", {556, 673}, {603, 355}, 0.7f, 3, false, false},
        {"exp15_cd_cap", {733, 653}, {512, 250}, 0.9f, 4, false, false},
        {"exp15_ballon1", {315, 715}, {511, 440}, 0.7f, 5, true, false},
        {"exp15_pump", {499, 683}, {656, 330}, 0.4f, 1, true, false},
        {"exp15_grid_ribbon", {732, 665}, {525, 325}, 1.0f, 8, true, false},
    };
    d.tableImage = "table2.png";
    d.firstToolZ = 20;
    d.narrationFormat = "exp15_%d.mp3";
    d.narrationCounter = NarrationCounter::Step;
    d.levelDoneDelay = 3;
    return d;
}

// Callers use 1 to 8. Even the longest int gives 34 characters with the terminator, which fits the
// buffer.
std::string craftFrame(int n) {
    char file[48];
    std::snprintf(file, sizeof file, "exp15_ballon_craft%d.png", n);
    return file;
}

} // namespace

std::shared_ptr<Scene> CD_Hovercraft::createScene() {
    return sceneWith<CD_Hovercraft>();
}

std::shared_ptr<CD_Hovercraft> CD_Hovercraft::create() {
    return engine::create<CD_Hovercraft>();
}

CD_Hovercraft::CD_Hovercraft() : TrayExperiment(levelTable()) {}

void CD_Hovercraft::addRoomArt() {
    addWireRoom();
}

void CD_Hovercraft::addLevelPictures() {
    craft = Sprite::create(craftFrame(1));
    craft->setPosition(fitted(512, 386));
    craft->setScale(fitScale);
    craft->setVisible(false);
    addChild(craft, 7);

    craftRibbon = Sprite::create("exp15_ribbon.png");
    const Size size = craft->getContentSize();
    craftRibbon->setPosition(size.width / 2, size.height / 2);
    craftRibbon->setVisible(false);
    craft->addChild(craftRibbon);

    for (int i = 1; i <= 5; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "exp15_cd_glue%d.png", i);
        glueFrames[i] = Sprite::create(file);
        glueFrames[i]->setPosition(fitted(512, 250));
        glueFrames[i]->setScale(fitScale);
        glueFrames[i]->setVisible(false);
        addChild(glueFrames[i], 2);
    }

    // A round trip over the disc: the last point, (603, 355), is also the glue's drop spot in
    // levelTable.
    gluePath[1] = fitted(656, 325);
    gluePath[2] = fitted(628, 308);
    gluePath[3] = fitted(579, 317);
    gluePath[4] = fitted(585, 346);
    gluePath[5] = fitted(603, 355);
}

void CD_Hovercraft::setCraftFrame(int n) {
    craft->setTexture(craftFrame(n));
}

// The pump is asked first, but once tagged it refuses, so later taps fall through to the ribbon.
void CD_Hovercraft::onTapAfterPick() {
    if (!tapPump())
        tapRibbon();
}

// One tap on the placed pump starts all seven strokes.
bool CD_Hovercraft::tapPump() {
    Sprite* pump = shadows[kPump].get();
    if (!pump->getBoundingBox().containsPoint(touchPoint) || !pump->isVisible() ||
        pump->getTag() == placedTag)
        return false;
    DelayTask(4);
    // The tag marks the pump as used. Without it a second tap would start another chain of strokes
    // counting on the same levelCounter.
    pump->setTag(placedTag);
    hands[1]->setVisible(false);
    return true;
}

// The ribbon is the craft's child, so its box is tested in the craft's own space.
bool CD_Hovercraft::tapRibbon() {
    const Vec2 inCraft = craft->convertToNodeSpace(convertToWorldSpace(touchPoint));
    if (!craftRibbon->getBoundingBox().containsPoint(inCraft) || !craftRibbon->isVisible() ||
        craftRibbon->getTag() == placedTag)
        return false;
    craftRibbon->setTag(placedTag);
    hands[1]->setVisible(false);
    craftRibbon->setVisible(false);
    // Task 8 counts down from here: its seven calls show frames 8 to 2 and leave the counter at 1.
    levelCounter = kFullCraftFrame;

    Sprite* pump = shadows[kPump].get();
    pump->runAction(act::moveTo(0.5, Vec2(1500 * scaleX, pump->getPosition().y)));
    // The third leg is placed on the stretched stage, the others on the fitted one.
    craft->runAction(act::sequence(act::moveTo(2, fitted(512, 400)), act::moveTo(3, fitted(312, 400)),
                                   act::moveTo(3, stretched(700, 400)), act::moveTo(3, fitted(512, 400))));
    // The balloon empties a frame at a time while the craft glides.
    std::vector<ActionPtr> deflate;
    // The first call comes at 2 s, as the first leg ends, and shows the full frame once more. Six
    // more, 1.2 s apart, reach frame 2 at 9.2 s. Task 1 follows at once, while the four legs last
    // 2 + 3 + 3 + 3 = 11 s.
    deflate.push_back(act::delay(2));
    deflate.push_back(task(8));
    for (int i = 0; i < 6; ++i) {
        deflate.push_back(act::delay(1.2));
        deflate.push_back(task(8));
    }
    deflate.push_back(task(1));
    runAction(act::sequenceOf(std::move(deflate)));
    return true;
}

void CD_Hovercraft::onPlaced(StepRef placed) {
    switch (placed.tool) {
    case kCd:
        DelaySound(10);
        tools[kGlue]->setOpacity(readyOpacity);
        runAction(act::sequence(act::delay(0.3), touch(true)));
        break;
    case kGlue:
        glue();
        break;
    case kCap:
        DelaySound(10);
        tools[kBalloon]->setOpacity(readyOpacity);
        // The last three tools grow in together, but only the balloon is readied. The pump waits
        // until the balloon is placed, the ribbon until the final stroke.
        for (int i = kBalloon; i <= kRibbon; ++i)
            growTool(i);
        runAction(act::sequence(act::delay(0.2), touch(true)));
        break;
    case kBalloon:
        DelaySound(10);
        tools[kPump]->setOpacity(readyOpacity);
        runAction(act::sequence(act::delay(0.3), touch(true)));
        break;
    case kPump:
        showCraft();
        break;
    case kRibbon:
        fixRibbon();
        break;
    default:
        break;
    }
}

// The bottle travels over the CD while the trail grows behind it, then leaves the stage.
void CD_Hovercraft::glue() {
    // Five legs of 0.5 s and one off the stage make 3 s before task 3 and input. The trail
    // pictures appear from 0.4 to 2.0 s and stay, piling up until showCraft hides them.
    std::vector<ActionPtr> run;
    for (int i = 1; i <= 5; ++i)
        run.push_back(act::moveTo(0.5, gluePath[i]));
    run.push_back(act::moveTo(0.5, stretched(1603, 355)));
    run.push_back(task(3));
    run.push_back(touch(true));
    shadows[kGlue]->runAction(act::sequenceOf(std::move(run)));
    for (int i = 1; i <= 5; ++i)
        glueFrames[i]->runAction(act::sequence(act::delay(0.4 * i), act::show()));
}

// The separate parts give way to the assembled craft.
void CD_Hovercraft::showCraft() {
    // The range stops before the pump, whose picture has to stay visible because tapPump refuses a
    // hidden one.
    for (int i = kCd; i <= kBalloon; ++i)
        shadows[i]->setVisible(false);
    for (int i = 1; i <= 5; ++i)
        glueFrames[i]->setVisible(false);
    craft->setVisible(true);
    runAction(act::sequence(act::delay(0.2), touch(true), act::call([this] { HandIndication(); })));
}

void CD_Hovercraft::fixRibbon() {
    // The loose ribbon gives way to the craft's own. tapRibbon tests that one, so it ignores taps
    // until this step has run.
    shadows[kRibbon]->setVisible(false);
    craftRibbon->setVisible(true);
    tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
    runAction(act::sequence(act::delay(0.5), task(7), touch(true)));
}

void CD_Hovercraft::levelTask(int n, StepRef at) {
    switch (n) {
    case 4: // a stroke down
        shadows[kPump]->setTexture("exp15_pump1.png");
        // A stroke takes 0.5 s: 0.2 s down, 0.1 s up and 0.2 s until the next. The same `at` is
        // handed on all the way, so readyToolAfter still gets the tool the chain began with.
        runAction(act::sequence(act::delay(0.2), task(5, at)));
        playEffect("art_balloon_fill_air.mp3");
        break;
    case 5: // and up
        shadows[kPump]->setTexture("exp15_pump.png");
        runAction(act::sequence(act::delay(0.1), task(6, at)));
        break;
    case 6:
        DelaySound(99);
        ++levelCounter;
        // From a counter of 0, the first stroke shows frame 2 and the seventh frame 8; then 7 < 7
        // fails and the loop ends with input back on.
        setCraftFrame(levelCounter + 1);
        if (levelCounter < kPumpStrokes) {
            runAction(act::sequence(act::delay(0.2), task(4, at)));
        } else {
            readyToolAfter(at.tool);
            TouchStatus(true);
        }
        break;
    case 7:
        ArrowMove(hands[1].get(), fitted(512, 384), 210, 2);
        break;
    case 8:
        // Shows first and counts down after, so the value set by tapRibbon is itself a frame that
        // gets shown.
        setCraftFrame(levelCounter);
        --levelCounter;
        break;
    default:
        TrayExperiment::levelTask(n, at);
        break;
    }
}
