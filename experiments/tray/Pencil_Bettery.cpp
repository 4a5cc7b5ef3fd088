#include "experiments/tray/Pencil_Bettery.h"

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

constexpr int kSwitch = 7;
constexpr int kLed = 8;
constexpr int kLedOverlay = 9;

TrayLevelData levelTable() {
    TrayLevelData d;
    d.tools = {
        {"exp7_pencil", {520, 669}, {512, 216}, 1.0f, 3, false, false},
        {"exp7_pencil", {520, 669}, {512, 282}, 1.0f, 3, true, false},
        {"exp7_bettery", {507, 668}, {593, 300}, 1.0f, 4, true, false},
        {"exp7_black1", {370, 668}, {420, 336}, 1.0f, 5, true, false},
        {"exp7_red1", {635, 648}, {445, 277}, 0.9f, 5, true, false},
        {"exp7_red1_1", {397, 720}, {446, 275}, 1.0f, 5, true, false},
        {"exp7_switch", {530, 670}, {460, 237}, 1.0f, 6, true, false},
        {"exp7_led", {710, 670}, {782, 310}, 0.63f, 2, true, false},
        {"exp7_led1_1", {0, 0}, {785, 312}, 1.0f, 4, false, true},
    };
    d.tableImage = "table1.png";
    d.firstToolZ = 20;
    d.narrationFormat = "exp7_%d.mp3";
    // Narration follows levelCounter, which onPlaced raises after tools 2, 3, 6 and 7, so several
    // parts can share one narration.
    d.narrationCounter = NarrationCounter::Level;
    d.levelDoneDelay = 5;
    d.inputOnAfterPlacement = true;
    return d;
}

} // namespace

std::shared_ptr<Scene> Pencil_Bettery::createScene() {
    return sceneWith<Pencil_Bettery>();
}

std::shared_ptr<Pencil_Bettery> Pencil_Bettery::create() {
    return engine::create<Pencil_Bettery>();
}

Pencil_Bettery::Pencil_Bettery() : TrayExperiment(levelTable()) {}

void Pencil_Bettery::addRoomArt() {
    addDripRoom();
}

void Pencil_Bettery::onPlaced(StepRef placed) {
    const int tool = placed.tool;
    // The LED is the last draggable part, so no tool is readied after it.
    if (tool < kLed) {
        if (tool == 2 || tool == 3 || tool == 6 || tool == 7) {
            ++levelCounter;
            DelaySound(10);
        }
        readyToolAfter(tool);
    }
    switch (tool) {
    case 4:
        shadows[4]->setTexture("exp7_black1_new.png");
        break;
    case 6:
        shadows[6]->setTexture("exp7_red1_1_new.png");
        break;
    case kLed:
        DelayTask(3, placed);
        break;
    default:
        break;
    }
    switch (tool) {
    case 1:
        growTool(2);
        break;
    case 2:
        growTool(3);
        break;
    case 3:
        growTool(4);
        growTool(5);
        break;
    case 5:
        // The last wire, the switch and the LED grow together, so placing tools 6 and 7 grows
        // nothing more.
        for (int n = 6; n <= 8; ++n)
            growTool(n);
        break;
    default:
        break;
    }
    if (tool == kLed) {
        shadows[kLedOverlay]->setVisible(true);
        tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
    }
}

void Pencil_Bettery::onTapAfterPick() {
    Sprite* sw = shadows[kSwitch].get();
    if (!sw->getBoundingBox().containsPoint(touchPoint))
        return;
    // A step count of 8 means every draggable part is placed. The third tap sets the tag, which
    // shuts out a fourth.
    if (!sw->isVisible() || stepCount != kLed || sw->getTag() == placedTag)
        return;
    tapSwitch();
}

void Pencil_Bettery::tapSwitch() {
    tapLampSwitch(shadows[kSwitch].get(), switchTaps, 3, shadows[kLed].get(), toolNames[kLed - 1] + ".png");
}

// Reached on the first and third taps alike; the count keeps the first from ending the level. Tool
// numbers start at 1 and toolNames at 0, hence the - 1.
void Pencil_Bettery::onLevelDone(StepRef) {
    shadows[kLed]->setTexture(toolNames[kLed - 1] + "1.png");
    if (switchTaps == 3)
        finishLevel();
}

// Replaces the base handling without calling it, so task 3 here points at the switch instead of
// readying a tool.
void Pencil_Bettery::levelTask(int n, StepRef) {
    if (n == 3)
        ArrowMove(hands[1].get(), fitted(458, 314), 210, 2);
}
