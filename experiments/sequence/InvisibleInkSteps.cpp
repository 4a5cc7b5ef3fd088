// Level 10's steps: prompts, the placements, the dipping and writing of the bud, the lighting
// of the candle and the warming of the written paper until its message shows.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "experiments/sequence/InvisibleInk.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

struct Prompt {
    float size;    // tray size, x fitScale
    int narration; // "exp10_<n>.mp3", 0 for none
};

// Index k - 1 is step k.
constexpr std::array<Prompt, InvisibleInk::kSteps> kPrompts{{
    {0.4f, 0},
    {0.7f, 2},
    {0.7f, 0},
    {1.0f, 3},
    {1.0f, 0},
    {0.7f, 0},
}};

constexpr int kPaperSheet = 1;
constexpr int kLemon = 2;
constexpr int kCandle = 4;
constexpr int kLighter = 5;
constexpr int kGlowMax = 210;
constexpr int kGlowStep = 10;

} // namespace

void InvisibleInk::SequnceSet(int k) {
    if (k < 1 || k > kSteps)
        return;
    const Prompt& p = kPrompts[static_cast<size_t>(k - 1)];
    if (k == kWrittenPaper) {
        // The written paper slides in from the left while it grows.
        if (Sprite* paper = tool(kWrittenPaper)) {
            paper->setPosition(-600, 489);
            paper->runAction(act::bounceInOut(act::moveTo(1.2, stage(513, 489))));
        }
    }
    growTool(k, p.size);
    if (p.narration)
        playNarration(p.narration);
}

// --- touches ---

bool InvisibleInk::touchBeganPhase() {
    if (currentStep != kWritingPhase)
        return false;
    Sprite* bud = tool(kBud);
    if (!bud || !bud->getBoundingBox().containsPoint(touchPoint))
        return true;
    TapSound();
    dragStartPos = bud->getPosition();
    dragStartScale = bud->getScale();
    bud->setScale(fitScale);
    ArrowMove(hands[1].get(), stage(425, 364), 210, 2);
    isDragging = true;
    return true;
}

void InvisibleInk::onPickedUp(int k) {
    // The tray growth or the paper's entrance would otherwise go on moving the tool under the
    // finger.
    if (Sprite* t = tool(k)) {
        t->stopAllActions();
        t->setScale(fitScale);
    }
}

bool InvisibleInk::touchMovedPhase() {
    if (currentStep == kWritingPhase) {
        // The bud follows any touch in this phase, whether or not it began on the bud.
        if (Sprite* bud = tool(kBud))
            bud->setPosition(touchPoint);
        return true;
    }
    if (currentStep == kWrittenPaper) {
        if (Sprite* paper = tool(kWrittenPaper)) {
            paper->setPosition(touchPoint);
            warm();
        }
        return true;
    }
    return false;
}

bool InvisibleInk::touchEndedPhase() {
    if (currentStep != kWritingPhase && currentStep != kWrittenPaper)
        return false;
    // A touch that did not pick the bud or the paper leaves it where the finger left it.
    if (!isDragging)
        return true;
    if (currentStep == kWritingPhase) {
        if (budMeetsWritingStart())
            write();
        else
            missWriting();
    } else {
        releasePaper();
    }
    return true;
}

bool InvisibleInk::budMeetsWritingStart() const {
    Sprite* bud = tool(kBud);
    if (!bud)
        return false;
    return bud->getBoundingBox().intersectsCircle(writingStart(), kWritingStartRadius);
}

// --- hits ---

void InvisibleInk::onHit(int k) {
    switch (k) {
    case kPaperSheet:
    case kLemon:
    case kCandle:
        placeSimple(k);
        break;
    case kBud:
        dipBud();
        break;
    case kLighter:
        lightCandle();
        break;
    default:
        isDragging = false;
        break;
    }
}

// Paper sheet, lemon and candle: placed, and the next tool is prompted at once with input on.
void InvisibleInk::placeSimple(int k) {
    placeOnShadow(k);
    currentStep = k + 1;
    SequnceSet(k + 1);
}

void InvisibleInk::pointAtBud() {
    Sprite* bud = tool(kBud);
    ArrowMove(hands[1].get(), bud->getPosition() + Vec2(0, 100 * scaleY), 210, 2);
}

void InvisibleInk::dipBud() {
    Sprite* bud = tool(kBud);
    const Vec2 place = shadow(kBud)->getPosition();
    PutSound1();
    TouchStatus(false);
    sparkAtShadow(kBud);
    bud->runAction(act::sequence(act::moveTo(0.2, place), act::call([this, bud] {
                                     // The dry bud gives way to the wet one (its child).
                                     wetTip->runAction(act::fadeIn(1.5));
                                     bud->runAction(act::fadeOut(1.8));
                                 }),
                                 act::jumpBy(2, Vec2(0, 0), 80, 2), act::call([this] {
                                     pointAtBud();
                                     TouchStatus(true);
                                 })));
    settleTool(kBud);
    currentStep = kWritingPhase;
}

void InvisibleInk::write() {
    Sprite* bud = tool(kBud);
    PutSound1();
    currentStep = -1;
    isDragging = false;
    TouchStatus(false);
    hands[1]->setVisible(false);
    SetParticl(this, "ToolCompleteParticle1.plist", bud->getPosition(), bud->getLocalZOrder() + 5);
    ParticalSound();
    std::vector<ActionPtr> path;
    for (int i = 0; i < kWritingPathPoints; ++i)
        path.push_back(act::moveTo(0.5, writingPoint(i)));
    path.push_back(act::moveBy(0.5, Vec2(890 * scaleX, 0)));
    path.push_back(act::call([this] {
        tool(kLemon)->runAction(act::sequence(act::delay(0.2), act::moveBy(1, Vec2(800 * scaleX, 0))));
        tool(kPaperSheet)->runAction(act::sequence(act::delay(0.2), act::moveBy(1, Vec2(-800 * scaleX, 0))));
        TouchStatus(true);
        currentStep = kCandle;
        SequnceSet(kCandle);
    }));
    bud->runAction(act::sequenceOf(std::move(path)));
}

void InvisibleInk::missWriting() {
    Sprite* bud = tool(kBud);
    TouchOff(0.6f);
    isDragging = false;
    hands[1]->setVisible(false);
    shadow(kBud)->setScale(0);
    bud->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale),
                                 act::call([this] { pointAtBud(); })));
}

void InvisibleInk::lightCandle() {
    Sprite* lighter = tool(kLighter);
    PutSound1();
    lighter->runAction(act::moveTo(0.2, shadow(kLighter)->getPosition()));
    sparkAtShadow(kLighter);
    tray->runAction(act::sequence(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300 * scaleY))),
                                  act::call([this] { SequnceSet(kWrittenPaper); })));
    settleTool(kLighter);
    spark->runAction(act::sequence(
        act::delay(0.5),
        act::call([] { AudioEngine::instance().playEffect("lighter (3).mp3", false, 1.0f, 0.0f, 1.0f); }),
        act::fadeIn(0.1), act::fadeOut(0.1), act::call([this, lighter] {
            flame->setScale(1);
            lighter->runAction(act::sequence(act::delay(0.2), act::moveBy(1, Vec2(800 * scaleX, 0))));
        })));
    currentStep = kWrittenPaper;
}

// --- the warming of the written paper ---

// One warming move: over the target the message darkens by one and the glow shows; elsewhere
// the glow goes.
void InvisibleInk::warm() {
    Sprite* paper = tool(kWrittenPaper);
    Sprite* target = shadow(kWrittenPaper);
    if (!paper->getBoundingBox().intersectsRect(target->getBoundingBox())) {
        fireImage->setScale(0);
        return;
    }
    target->setScale(0);
    hiddenWriting->setOpacity(hiddenWriting->getOpacity() + 1);
    fireImage->setScale(fitScale);
    if (fireImage->getOpacity() < kGlowMax)
        fireImage->setOpacity(fireImage->getOpacity() + kGlowStep);
    if (hiddenWriting->getOpacity() > kShownAbove)
        showMessage();
}

void InvisibleInk::showMessage() {
    Sprite* paper = tool(kWrittenPaper);
    currentStep = -1;
    isDragging = false;
    fireImage->setScale(0);
    paper->setScale(0);
    revealedPaper->setScale(fitScale);
    SetParticl(this, "ToolCompleteParticle1.plist", paper->getPosition(), paper->getLocalZOrder() + 5);
    ParticalSound();
    // Input stays on: with the step closed and the board up no touch has an effect.
    paper->runAction(act::sequence(act::delay(1.5), act::call([this] { openConclusionBoard(); })));
}

void InvisibleInk::releasePaper() {
    Sprite* paper = tool(kWrittenPaper);
    fireImage->runAction(act::fadeOut(1));
    TouchOff(0.6f);
    fireImage->setScale(0);
    isDragging = false;
    shadow(kWrittenPaper)->setScale(0);
    paper->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale)));
}
