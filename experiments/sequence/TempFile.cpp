#include "experiments/sequence/TempFile.h"

#include "engine/platform/Log.h"
#include "shell/GameState.h"

using namespace engine;

namespace {

constexpr float kColumnX[] = {150, 512, 800};
constexpr int kRows = 6;

} // namespace

TempFile::TempFile() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> TempFile::createScene() {
    return sceneWith<TempFile>();
}

// Static, because the constructor passes the result to the base class before this object's own
// members exist.
const SequenceTraits& TempFile::levelTraits() {
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 0;
        t.adCall = SequenceTraits::AdCall::Hide;
        t.houseAdStrip = false;
        t.board = SequenceTraits::BoardOpen::Never;
        // No Sprites or TapHand piece, so the build ends with the one-second input block alone.
        t.buildEnd = {SequenceTraits::BuildPiece::TouchOff1};
        // Above the top edge of the stage: out of sight and out of reach.
        t.bar.y = 950;
        t.bar.moreGames = {710, 950};
        t.bar.homeOpenX = 178;
        t.bar.soundOpenX = 288;
        t.keyTestsBackEnable = false;
        t.touchOffWholeSeconds = true;
        return t;
    }();
    return traits;
}

void TempFile::addRoom() {
    // Never drawn; it only carries the busy gate.
    background = Sprite::create();
    background->setPosition(stage(384, 512));
    background->setScale(scaleX, scaleY);
    addChild(background);
}

void TempFile::afterInputOff() {
    for (int place = 0; place < kExperimentCount; ++place)
        experimentNames.emplace_back(levels::atLauncherPlace(place)->name);
    for (size_t i = 0; i < experimentNames.size() && i < nameLabels.size(); ++i) {
        auto label = Label::createWithTTF(experimentNames[i], "Arial_Rounded_MT_Bold.ttf", 50);
        // Down the first column, then the next.
        const int column = static_cast<int>(i) / kRows;
        const int row = static_cast<int>(i) % kRows;
        label->setPosition(stage(kColumnX[column], 700.0f - 120.0f * static_cast<float>(row)));
        label->setScale(0.5f * scaleX, 0.5f * scaleY);
        addChild(label, 0);
        nameLabels[i] = label;
    }
}

Label* TempFile::label(int i) const {
    if (i < 0 || i >= kExperimentCount)
        return nullptr;
    return nameLabels[static_cast<size_t>(i)].get();
}

void TempFile::onTouchBegan(const Touches& touches) {
    if (!storeTouch(touches) || isBusy())
        return;
    for (size_t i = 0; i < nameLabels.size(); ++i) {
        if (!nameLabels[i] || !nameLabels[i]->getBoundingBox().containsPoint(touchPoint))
            continue;
        const levels::Level* level = levels::atLauncherPlace(static_cast<int>(i));
        LevelNumber = level->number;
        level->open();
    }
}

void TempFile::onTouchMoved(const Touches& touches) {
    storeTouch(touches);
}

void TempFile::onTouchEnded(const Touches& touches) {
    if (!storeTouch(touches) || isBusy())
        return;
    logPrint(LogPriority::Debug, "game", "Vec2(%f,%f)", touchPoint.x, touchPoint.y);
}
