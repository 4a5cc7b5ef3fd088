// The step machine of the sequence skeleton: pick-up, drag, drop test, hit and miss.
#include "engine/actions/Actions.h"
#include "engine/platform/Log.h"
#include "experiments/sequence/SequenceScene.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

// Index 0 is refused because steps count from 1. An index outside the list is logged as a warning;
// an in-range slot that holds no picture gives null without a log line.
Sprite* pictureAt(const std::vector<std::shared_ptr<Sprite>>& pictures, int k, const char* what) {
    if (k < 1 || k >= static_cast<int>(pictures.size())) {
        logPrint(LogPriority::Warn, "game", "no %s for step %d", what, k);
        return nullptr;
    }
    return pictures[static_cast<size_t>(k)].get();
}

} // namespace

Sprite* SequenceScene::tool(int k) const {
    return pictureAt(tools, k, "tool");
}

Sprite* SequenceScene::shadow(int k) const {
    return pictureAt(shadows, k, "silhouette");
}

bool SequenceScene::storeTouch(const Touches& touches) {
    if (touches.empty())
        return false;
    touchPoint = convertToNodeSpace(touches.front().getLocation());
    return true;
}

void SequenceScene::onTouchBegan(const Touches& touches) {
    if (!storeTouch(touches))
        return;
    if (isBusy())
        return;
    if (traits_.boardTestOnBegan && isBoardUp())
        return;
    if (touchBeganPhase())
        return;
    if (currentStep == -1 || currentStep == 0)
        return;
    Sprite* t = tool(currentStep);
    if (!t || !canPickUp(currentStep))
        return;
    TapSound();
    // Position and scale are saved before the tool is enlarged, since onMiss sends it back to
    // exactly these values.
    dragStartPos = t->getPosition();
    dragStartScale = t->getScale();
    t->setScale(fitScale);
    // The silhouette waits at scale 0 and needs its size back here, or dropHits would compare
    // against an empty box.
    if (auto* s = shadow(currentStep))
        s->setScale(fitScale);
    isDragging = true;
    onPickedUp(currentStep);
}

void SequenceScene::onTouchMoved(const Touches& touches) {
    if (!storeTouch(touches))
        return;
    if (isBusy())
        return;
    if (traits_.boardTestOnMoveEnd && isBoardUp())
        return;
    if (touchMovedPhase())
        return;
    if (currentStep == -1 || !isDragging)
        return;
    if (auto* t = tool(currentStep))
        t->setPosition(touchPoint);
}

void SequenceScene::onTouchEnded(const Touches& touches) {
    if (!storeTouch(touches))
        return;
    if (isBusy())
        return;
    if (traits_.boardTestOnMoveEnd && isBoardUp())
        return;
    logPrint(LogPriority::Debug, "game", "Vec2(%2.0f,%2.0f)", touchPoint.x, touchPoint.y);
    if (touchEndedPhase())
        return;
    if (currentStep == -1 || !isDragging)
        return;
    const int k = currentStep;
    // With either picture missing the drag just ends: neither onHit nor onMiss runs, and
    // currentStep stays.
    if (!tool(k) || !shadow(k)) {
        isDragging = false;
        return;
    }
    if (dropHits(k))
        onHit(k);
    else
        onMiss(k);
}

bool SequenceScene::canPickUp(int k) {
    Sprite* t = tool(k);
    // Only exactly 255 passes, so a waiting tool (150) is refused, and so is a placed one (254),
    // though it looks fully opaque.
    if (!t || t->getOpacity() != readyOpacity)
        return false;
    Node* parent = t->getParent();
    // The bounding box is in the parent's coordinates, so the scene point goes through world space
    // first.
    Vec2 p = parent ? parent->convertToNodeSpace(convertToWorldSpace(touchPoint)) : touchPoint;
    return t->getBoundingBox().containsPoint(p);
}

bool SequenceScene::dropHits(int k) {
    Sprite* t = tool(k);
    Sprite* s = shadow(k);
    return t && s && t->getBoundingBox().intersectsRect(s->getBoundingBox());
}

void SequenceScene::onMiss(int k) {
    // The default 0.6 s of blocked input equals the return flight below: 0.5 s of moving plus 0.1
    // s of scaling. A longer flight needs a larger missSeconds.
    TouchOff(missSeconds(k));
    isDragging = false;
    if (auto* s = shadow(k))
        s->setScale(0);
    if (auto* t = tool(k))
        t->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale)));
}
