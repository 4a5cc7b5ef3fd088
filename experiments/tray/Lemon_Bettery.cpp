/*
 * Runs the lemon battery level on top of TrayExperiment: a table of 18 tools says what goes where,
 * and the overrides decide what each placement sets off. Lemons, clips and leads move the level on
 * as soon as they are placed. Nails and copper pieces (tools 5-12) stop in onPlaced, which shows
 * the ring, and go on when a tap reaches pushIn. Each later group of tools is grown when the group
 * before it is finished, and placing the LED sends the tray away and queues the closing task.
 */
#include "experiments/tray/Lemon_Bettery.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {

constexpr int kLed = 18;

TrayLevelData levelTable() {
    TrayLevelData d;
    // Row order gives the tool numbers used below, counted from 1: lemons 1-4, nails 5-8, copper
    // 9-12, clips 13-15, leads 16-17, LED 18. Moving a row means changing kLed, isPushPiece and
    // the step cases with it.
    d.tools = {
        {"exp3_lemon", {270, 668}, {241, 246}, 0.85f, 2, false, false},
        {"exp3_lemon", {433, 668}, {425, 246}, 0.85f, 2, false, false},
        {"exp3_lemon", {595, 668}, {605, 246}, 0.85f, 2, false, false},
        {"exp3_lemon", {752, 668}, {788, 246}, 0.85f, 2, false, false},
        {"exp3_nail", {270, 668}, {208, 286}, 1.0f, 3, true, false},
        {"exp3_nail", {433, 668}, {386, 280}, 1.0f, 3, true, false},
        {"exp3_nail", {595, 668}, {568, 282}, 1.0f, 3, true, false},
        {"exp3_nail", {752, 668}, {770, 280}, 1.0f, 3, true, false},
        {"exp3_copper", {270, 668}, {256, 314}, 1.0f, 4, true, false},
        {"exp3_copper", {433, 668}, {438, 316}, 1.0f, 4, true, false},
        {"exp3_copper", {595, 668}, {638, 319}, 1.0f, 4, true, false},
        {"exp3_copper", {752, 668}, {808, 331}, 1.0f, 4, true, false},
        {"exp3_alligator", {295, 668}, {324, 216}, 1.0f, 5, true, false},
        {"exp3_alligator", {512, 668}, {507, 216}, 1.0f, 5, true, false},
        {"exp3_alligator", {721, 668}, {707, 216}, 1.0f, 5, true, false},
        {"exp3_alligator1", {357, 668}, {660, 322}, 0.85f, 5, true, false},
        {"exp3_alligator2", {674, 668}, {343, 313}, 0.85f, 5, true, false},
        {"exp3_led", {512, 680}, {492, 394}, 1.0f, 4, true, false},
    };
    d.tableImage = "table2.png";
    d.firstToolZ = 30;
    d.spareProbeSpot = {113, 346};
    d.spareProbeFitted = false;
    d.narrationFormat = "exp3_%d.mp3";
    d.narrationCounter = NarrationCounter::Level;
    d.levelDoneDelay = 3;
    d.inputOnAfterPlacement = true;
    return d;
}

ActionPtr captionLoop(const std::string& first, const std::string& second) {
    return act::repeatForever(act::animate(Animation::create({first, second}, 0.2f)));
}

} // namespace

std::shared_ptr<Scene> Lemon_Bettery::createScene() {
    return sceneWith<Lemon_Bettery>();
}

std::shared_ptr<Lemon_Bettery> Lemon_Bettery::create() {
    return engine::create<Lemon_Bettery>();
}

Lemon_Bettery::Lemon_Bettery() : TrayExperiment(levelTable()) {}

void Lemon_Bettery::addRoomArt() {
    addWireRoom();
}

void Lemon_Bettery::addPicturesBeforeBar() {
    pushHint = Sprite::create("round_indication.png");
    // The ring waits hidden and far off to the side; onPlaced moves it to tool 5 after the fourth
    // lemon, and pushIn moves it on from there.
    pushHint->setPosition(stretched(5120, 384));
    pushHint->setScale(fitScale);
    pushHint->setVisible(false);
    addChild(pushHint, 10);
    pushHint->runAction(act::repeatForever(
        act::sequence(act::scaleTo(0.3, 0.7f * fitScale), act::scaleTo(0.3, 0.8f * fitScale))));
}

void Lemon_Bettery::addLevelPictures() {
    const Vec2 pushed[] = {{256, 262}, {438, 264}, {638, 264}, {808, 290}};
    for (int k = 1; k <= 4; ++k)
        pushedTarget[k] = fitted(pushed[k - 1].x, pushed[k - 1].y);

    caption = Sprite::create("bolt_text1.png");
    caption->setPosition(stretched(512, 505));
    caption->setScale(scaleX, scaleY);
    caption->setVisible(false);
    addChild(caption, 0);
    caption->runAction(captionLoop("bolt_text1.png", "bolt_text2.png"));
}

void Lemon_Bettery::narrate() {
    ++levelCounter;
    DelaySound(10);
}

Node* Lemon_Bettery::sparkTarget(StepRef placed) {
    // A nail or copper piece sparks only once it is pushed in.
    if (isPushPiece(placed.step))
        return nullptr;
    return TrayExperiment::sparkTarget(placed);
}

void Lemon_Bettery::onPlaced(StepRef placed) {
    const int step = placed.step;
    if (isPushPiece(step)) {
        // The next tool is not readied here: the early return leaves that to pushIn, so the level
        // waits for the tap.
        pushHint->setVisible(true);
        return;
    }
    if (step == kLed) {
        tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
        shadows[kLed]->runAction(act::sequence(act::delay(0.5), task(1)));
        return;
    }
    if (step == 4 || step == 17)
        narrate();
    readyToolAfter(step);
    switch (step) {
    case 4:
        for (int n = 5; n <= 8; ++n)
            growTool(n);
        pushHint->setPosition(shadows[5]->getPosition());
        break;
    case 15:
        growTool(16);
        growTool(17);
        break;
    case 17:
        growTool(kLed);
        break;
    default:
        break;
    }
}

void Lemon_Bettery::onTapAfterPick() {
    for (int j = 5; j <= 12; ++j) {
        Sprite* piece = shadows[j].get();
        if (!piece->getBoundingBox().containsPoint(touchPoint))
            continue;
        // pushIn hides the ring, so one tap pushes in at most one piece, even where the boxes of
        // two pieces overlap.
        if (!piece->isVisible() || piece->getTag() == placedTag || !pushHint->isVisible())
            continue;
        pushIn(j);
    }
}

void Lemon_Bettery::pushIn(int j) {
    playEffect("whoo_came.mp3");
    shadows[j]->setTag(placedTag);
    shadows[j]->setTexture(toolNames[static_cast<size_t>(j - 1)] + "1.png");
    pushHint->setVisible(false);
    queueSpark(shadows[j].get());
    readyToolAfter(j);
    // For j = 12 the next shadow is the first clip; the ring stays hidden there, because clips are
    // not push pieces.
    pushHint->setPosition(shadows[j + 1]->getPosition());
    // Copper tool 9 uses entry 1 and goes from y 314 in the table to y 262; nails stay where they
    // were placed.
    if (j >= 9)
        shadows[j]->setPosition(pushedTarget[j - 8]);
    if (j == 8) {
        for (int n = 9; n <= 12; ++n)
            growTool(n);
        narrate();
        // Without the stop, the old caption loop would go on beside the new one and both would
        // keep setting the picture.
        caption->stopAllActions();
        caption->runAction(captionLoop("wire_text1.png", "wire_text2.png"));
    } else if (j == 12) {
        narrate();
        for (int n = 13; n <= 15; ++n)
            growTool(n);
    }
}

void Lemon_Bettery::onLevelDone(StepRef at) {
    // The chain was queued for the LED; light the tool it was queued for.
    const int tool = at.tool >= 1 && at.tool <= toolCount() ? at.tool : kLed;
    // toolNames counts from 0, so the LED, tool 18, reads entry 17.
    shadows[kLed]->setTexture(toolNames[static_cast<size_t>(tool - 1)] + "1.png");
    finishLevel();
}
