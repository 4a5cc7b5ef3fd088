// Level 4's steps: prompts, drop tests, the placement chains, the tap phase, the two pours
// and the eruption.
#include <array>

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "engine/platform/Log.h"
#include "experiments/sequence/volcano.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

struct Prompt {
    float size;    // tray size, x fitScale
    int narration; // "exp4_<n>.mp3", 0 for none
};

// Index k - 1 is step k (1 to 10); step 11 brings soda and vinegar together.
constexpr std::array<Prompt, 10> kPrompts{{
    {0.6f, 0},
    {0.4f, 2},
    {0.4f, 3},
    {0.7f, 0},
    {0.7f, 0},
    {0.4f, 4},
    {0.4f, 0},
    {0.4f, 0},
    {0.4f, 0},
    {0.3f, 5},
}};

enum class Corner { Centre, LowerLeft, UpperRight };

// Gives the point of a box that a drop is judged by; Centre leaves the switch and takes the last
// line.
Vec2 cornerOf(const Rect& r, Corner c) {
    switch (c) {
    case Corner::LowerLeft:
        return {r.getMinX(), r.getMinY()};
    case Corner::UpperRight:
        return {r.getMaxX(), r.getMaxY()};
    case Corner::Centre:
        break;
    }
    return {r.getMidX(), r.getMidY()};
}

// With fullBoxes set, the other two fields are ignored. Otherwise toolOffset shifts the tool's
// point but not the silhouette's, which moves the ideal drop spot the opposite way: with -30 in
// step 6, a strip lying 30 units to the right of its silhouette counts as exact.
struct DropTest {
    bool fullBoxes;
    Corner corner;
    Vec2 toolOffset; // design units, x scaleX / scaleY
};

// Index k - 1 is step k.
constexpr std::array<DropTest, volcano::kSteps> kDropTests{{
    {true, Corner::Centre, {0, 0}},
    {false, Corner::Centre, {0, 0}},
    {false, Corner::LowerLeft, {0, 0}},
    {false, Corner::Centre, {0, 0}},
    {false, Corner::UpperRight, {0, 0}},
    {false, Corner::Centre, {-30, 0}},
    {false, Corner::Centre, {30, 0}},
    {false, Corner::Centre, {0, 50}},
    {false, Corner::Centre, {0, -50}},
    {false, Corner::Centre, {0, 0}},
    {true, Corner::Centre, {0, 0}},
    {true, Corner::Centre, {0, 0}},
}};

constexpr int kSoda = 11;
constexpr int kVinegar = 12;

} // namespace

// Prompts match steps up to 10, and 11 brings in both soda and vinegar. Steps 12 and kTapPhase
// have no prompt here; the code that enters them sets currentStep directly.
void volcano::SequnceSet(int k) {
    if (k >= 1 && k <= 10) {
        const Prompt& p = kPrompts[static_cast<size_t>(k - 1)];
        growTool(k, p.size);
        if (p.narration)
            playNarration(p.narration);
        return;
    }
    if (k == kSoda) {
        growTool(kSoda, 0.6f);
        growTool(kVinegar, 0.6f);
        // Shown with the soda, but only takeable once the soda has been poured.
        if (auto* vinegar = tool(kVinegar))
            vinegar->setOpacity(waitingOpacity);
    }
}

bool volcano::touchBeganPhase() {
    if (currentStep != kTapPhase)
        return false;
    if (tapBox().containsPoint(touchPoint))
        tapVolcano();
    return true;
}

void volcano::tapVolcano() {
    Sprite* cover = tool(10);
    if (!cover)
        return;
    TapSound();
    // The cover's tag remembers the first tap. Without the tag the cover gets it, along with a new
    // picture, and the phase goes on; a tap that finds the tag reveals the finished volcano and
    // moves on to the soda.
    if (cover->getTag() != kCoverTapTag) {
        cover->setTag(kCoverTapTag);
        tapHand->setPosition(stage(505, 421));
        tapHand->setVisible(true);
        cover->setTexture("exp4_volcano1new.png");
        return;
    }
    tapHand->setVisible(false);
    cover->setTexture("exp4_volcano2.png");
    finishedVolcano->setScale(fitScale);
    currentStep = kSoda;
    SequnceSet(kSoda);
}

// Any tool of the step is taken by its box alone: no opacity state counts in this level.
bool volcano::canPickUp(int k) {
    // The vinegar's waitingOpacity is therefore just for the eye. What holds it back is the step
    // number, which pourSoda raises to 12 when the soda has gone.
    Sprite* t = tool(k);
    return t && t->getBoundingBox().containsPoint(touchPoint);
}

void volcano::onPickedUp(int k) {
    Sprite* t = tool(k);
    t->setRotation(0);
    // The box stays under the later parts while it is carried.
    if (k != 1)
        t->setLocalZOrder(50);
}

bool volcano::dropHits(int k) {
    // kTapPhase is 100, so a step number outside the table has to be turned away before it is used
    // as an index.
    if (k < 1 || k > kSteps)
        return false;
    Rect a = tool(k)->getBoundingBox();
    Rect s = shadow(k)->getBoundingBox();
    const DropTest& test = kDropTests[static_cast<size_t>(k - 1)];
    if (test.fullBoxes)
        return a.intersectsRect(s);
    Vec2 offset(test.toolOffset.x * scaleX, test.toolOffset.y * scaleY);
    // Two boxes of 70 units are set at matching points of tool and silhouette, so a hit means that
    // these points are less than about 70 units apart both across and up. Both boxes grow from
    // their lower-left corner, so that shift cancels out.
    return box70(cornerOf(a, test.corner) + offset).intersectsRect(box70(cornerOf(s, test.corner)));
}

void volcano::onHit(int k) {
    if (k <= 10)
        hitPlacement(k);
    else if (k == kSoda)
        pourSoda();
    else if (k == kVinegar)
        pourVinegar();
}

void volcano::hitPlacement(int k) {
    TouchStatus(false);
    // Lowers the part from the carrying order of 50 to 1, between the box at 0 and its front wall,
    // which afterPlacement puts at 2. The box itself was never raised.
    if (Sprite* t = tool(k); t && k >= 2)
        t->setLocalZOrder(1);
    placeOnShadow(k, [this, k] { afterPlacement(k); });
}

void volcano::afterPlacement(int k) {
    if (k == 1) {
        // The front wall goes on the scene above the box, so the parts placed at draw order 1
        // stand inside the box.
        if (Sprite* s = shadow(1); s && boxFront) {
            // The wall's position and scale were relative to the box, so they are set again for
            // the scene.
            addChild(boxFront, tool(1)->getLocalZOrder() + 2);
            boxFront->setPosition(s->getPosition());
            boxFront->setScale(fitScale);
        }
    }
    if (k < 10) {
        currentStep = k + 1;
        SequnceSet(k + 1);
        TouchStatus(true);
        return;
    }
    TouchStatus(true);
    // After the cover, taps take over from dragging: touchBeganPhase claims the touches from here
    // until the second tap inside the box.
    currentStep = kTapPhase;
    tapHand->setPosition(stage(505, 421));
    tapHand->setVisible(true);
}

void volcano::pourSoda() {
    Sprite* soda = tool(kSoda);
    Sprite* s = shadow(kSoda);
    PutSound1();
    sparkAtShadow(kSoda);
    TouchStatus(false);
    const Vec2 pour(fitScale * 605 + marginX, scaleY * 631);
    // Input is off for the whole chain, about 5.2 s: 0.2 s to the silhouette, 1 s to lift and
    // tilt, 3 s of pouring and 1 s to leave. The last call opens step 12 without a prompt, as the
    // vinegar has been on show since step 11.
    soda->runAction(act::sequence(act::moveTo(0.2, s->getPosition()),
                                  act::spawn(act::moveTo(1, pour), act::rotateTo(1, -65)), act::call([this] {
                                      if (saltParticle)
                                          saltParticle->resetSystem();
                                      DelaySound(2);
                                  }),
                                  act::delay(3), act::call([this] {
                                      if (saltParticle)
                                          saltParticle->stopSystem();
                                      DelaySound(99);
                                  }),
                                  act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
                                      currentStep = kVinegar;
                                      TouchStatus(true);
                                      if (auto* vinegar = tool(kVinegar))
                                          vinegar->setOpacity(readyOpacity);
                                  })));
    settleTool(kSoda);
}

void volcano::pourVinegar() {
    Sprite* vinegar = tool(kVinegar);
    Sprite* s = shadow(kVinegar);
    PutSound1();
    sparkAtShadow(kVinegar);
    // Hidden by scale, so the position read for the move below is unaffected.
    s->setScale(0);
    TouchStatus(false);
    const Vec2 pour(fitScale * 624 + marginX, scaleY * 681);
    vinegar->runAction(act::sequence(
        act::moveTo(0.2, s->getPosition()), act::spawn(act::moveTo(1, pour), act::rotateTo(1, -95)),
        act::call([this, vinegar] {
            // The fade lasts as long as the 3 s pour, so the first eruption picture is fully
            // visible when the stream stops. The animation at the end of the chain then goes on
            // from picture 2.
            eruption->runAction(act::fadeIn(3));
            vinegarStream->setScale(1);
            DelaySound(1);
            vinegar->setTexture("exp4_vinegar2.png");
        }),
        act::delay(3), act::call([this, vinegar] {
            vinegarStream->setScale(0);
            DelaySound(99);
            vinegar->setTexture("exp4_vinegar1.png");
        }),
        act::rotateTo(0.2, 0), act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
            logPrint(LogPriority::Debug, "game", "View Done");
            TouchStatus(true);
            eruption->runAction(act::sequence(
                act::animate(Animation::createWithPattern("exp4_volcano_ani%d.png", 2, 11, 0.4f)),
                act::call([this] { DelayTask(1); })));
        })));
    // Runs as soon as the chain has started, not when it ends, so the finger lets go of the
    // vinegar before the chain moves it.
    isDragging = false;
}
