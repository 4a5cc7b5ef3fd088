/*
 * Puts a grid of text labels on the sequence frame and turns a touch on one into a scene change.
 * One static table drives both halves: afterInputOff makes a label per entry at the same index,
 * and onTouchBegan walks the table and labels together to find what was hit. The touch handlers
 * replace the step machine's, so currentStep and dragging play no part here. Storing the touch and
 * the busy gate still come from the base class.
 */
#include "experiments/sequence/TempFile.h"

#include "engine/platform/Log.h"
#include "shell/GameState.h"
#include "shell/ScreenManager.h"

using namespace engine;

namespace {

// Indexed by an entry's column; the table uses 1 to 3.
constexpr float kColumnX[] = {0, 150, 512, 800};

} // namespace

// The level number is independent of the place in the list: volcano comes last but is level 4.
// Column and row only set where the label goes.
const std::array<TempFile::Entry, TempFile::kExperimentCount>& TempFile::entries() {
    static const std::array<Entry, kExperimentCount> table{{
        {"Lemon_Bettery", 3, &ScreenManager::onLemon_Bettery, 1, 0},
        {"Pencil_Bettery", 7, &ScreenManager::onPencil_Bettery, 1, 1},
        {"Megnet_Lamp", 8, &ScreenManager::onMegnet_Lamp, 1, 2},
        {"Mix_OilWater", 9, &ScreenManager::onMix_OilWater, 1, 3},
        {"CD_Hovercraft", 15, &ScreenManager::onCD_Hovercraft, 1, 4},
        {"Glass_Candle", 1, &ScreenManager::onGlass_Candle, 1, 5},
        {"Blow_Ballon", 2, &ScreenManager::onBlow_Ballon, 2, 0},
        {"Object_Density", 14, &ScreenManager::onObject_Density, 2, 1},
        {"Ice_Magic", 6, &ScreenManager::onIce_Magic, 2, 2},
        {"MilkToPalstic", 5, &ScreenManager::onMilkToPalstic, 2, 3},
        {"InvisibleInk", 10, &ScreenManager::onInvisibleInk, 2, 4},
        {"FloatingOrange", 12, &ScreenManager::onFloatingOrange, 2, 5},
        {"EascapingWater", 11, &ScreenManager::onEascapingWater, 3, 0},
        {"TricksWithWater", 13, &ScreenManager::onTricksWithWater, 3, 1},
        {"volcano", 4, &ScreenManager::onvolcano, 3, 2},
    }};
    return table;
}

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
    const auto& table = entries();
    for (const auto& entry : table)
        experimentNames.emplace_back(entry.name);
    // Names and table share their order, so index i picks the text, the grid cell and the label
    // slot alike.
    for (size_t i = 0; i < experimentNames.size() && i < nameLabels.size(); ++i) {
        auto label = Label::createWithTTF(experimentNames[i], "Arial_Rounded_MT_Bold.ttf", 50);
        // Rows run downwards in steps of 120 design units: Object_Density, at column 2 and row 1,
        // lands at (512, 580), and row 5 is at 100.
        label->setPosition(
            stage(kColumnX[table[i].column], 700.0f - 120.0f * static_cast<float>(table[i].row)));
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
    const auto& table = entries();
    for (size_t i = 0; i < table.size(); ++i) {
        // Labels are direct children of the scene, so their boxes can be tested against touchPoint
        // without conversion. An empty slot is skipped.
        if (!nameLabels[i] || !nameLabels[i]->getBoundingBox().containsPoint(touchPoint))
            continue;
        // Set before open() runs, so code reached from there already sees the chosen level.
        LevelNumber = table[i].level;
        table[i].open();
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
