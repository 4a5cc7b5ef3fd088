// The tray skeleton's step driver: DelayTask, the sound and particle requests, the hints and
// the chain steps that bind what they act on.
#include <cstdio>

#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "experiments/tray/TrayExperiment.h"
#include "shell/GameState.h"

using namespace engine;

// Binds the task to the step that is current at the moment of the call.
void TrayExperiment::DelayTask(int n) {
    DelayTask(n, current());
}

// Tasks 1 and 2 belong to the end of a level, and 3 upwards go to levelTask. Zero and negative
// numbers do nothing.
void TrayExperiment::DelayTask(int n, StepRef at) {
    switch (n) {
    case 1:
        onLevelDone(at);
        break;
    case 2:
        openExperimentBoard();
        break;
    default:
        if (n >= 3)
            levelTask(n, at);
        break;
    }
}

void TrayExperiment::onLevelDone(StepRef) {
    finishLevel();
}

void TrayExperiment::levelTask(int n, StepRef at) {
    if (n == 3)
        readyNextTool(at);
}

void TrayExperiment::finishLevel() {
    // Pop-ups closing one after another can let a lamp switch's third tap in before the first
    // tap's chain has lit the lamp, which then finds three taps as well: the level ends once.
    if (levelFinished_)
        return;
    levelFinished_ = true;
    isLevelDone = true;
    runAction(act::sequence(act::delay(data_.levelDoneDelay), task(2)));
}

void TrayExperiment::openExperimentBoard() {
    TouchStatus(false);
    // The board is chosen before create(), so the choice is in place when the board is built.
    AlertIndexEx = RingAlertExtra::kExperimentBoard;
    if (auto board = RingAlertExtra::create()) {
        addChild(board, 55, boardTag);
        return;
    }
    logPrint(LogPriority::Warn, "game", "experiment board could not be built");
    // Without a board nothing would be there to give the input back, so it is restored here.
    TouchStatus(true);
}

void TrayExperiment::readyNextTool(StepRef at, bool narrate) {
    if (narrate)
        DelaySound(10);
    readyToolAfter(at.tool);
}

// Tools count from 1, so passing 0 readies the first tool and passing the last one only logs a
// warning. The opacity is more than a look: onTouchesBegan picks up a tool only if it equals
// readyOpacity.
void TrayExperiment::readyToolAfter(int tool) {
    const int next = tool + 1;
    if (next < 1 || next > toolCount() || !tools[next]) {
        logPrint(LogPriority::Warn, "game", "tray: no tool after tool %d to make ready", tool);
        return;
    }
    tools[next]->setOpacity(readyOpacity);
}

void TrayExperiment::growTool(int n) {
    if (n < 1 || n > toolCount())
        return;
    tools[n]->runAction(act::scaleTo(0.2, fitScale * toolScale[n]));
}

void TrayExperiment::tapLampSwitch(Sprite* lampSwitch, int& taps, int handTask, Sprite* lamp,
                                   const std::string& darkLamp) {
    playEffect("light_on.mp3");
    hands[1]->setVisible(false);
    TouchStatus(false);
    switch (++taps) {
    case 1:
        lampSwitch->setTexture("exp7_switch1.png");
        runAction(act::sequence(act::delay(0.3), task(1), act::delay(1.5), task(handTask), touch(true)));
        break;
    case 2:
        lampSwitch->setTexture("exp7_switch.png");
        lamp->setTexture(darkLamp);
        runAction(act::sequence(act::delay(1.5), task(handTask), touch(true)));
        break;
    default:
        lampSwitch->setTexture("exp7_switch1.png");
        lampSwitch->setTag(placedTag);
        runAction(act::sequence(act::delay(0.3), task(1)));
        break;
    }
}

void TrayExperiment::DelaySound(int n) {
    switch (n) {
    case 10: {
        // Counters start at 0 and files at 1: with "exp2_%d.mp3" and a counter of 0 the file is
        // "exp2_1.mp3". The format must take exactly one int, and a name beyond 63 characters is
        // cut.
        const int counter = data_.narrationCounter == NarrationCounter::Step ? stepCount : levelCounter;
        char file[64];
        std::snprintf(file, sizeof file, data_.narrationFormat.c_str(), counter + 1);
        playEffect(file);
        break;
    }
    case 99:
        AudioEngine::instance().stopAllEffects();
        break;
    default:
        levelSound(n);
        break;
    }
}

// Both sounds loop, so they run on until something stops them, such as request 99, which silences
// the other effects as well.
void TrayExperiment::levelSound(int n) {
    if (n == 1 && data_.pourSound)
        playEffect("pour_milk.mp3", true);
    if (n == 2 && data_.powderSound)
        playEffect("add_powder.mp3", true);
}

// The point is in the node's own coordinates, because the spark becomes its child.
void TrayExperiment::DelayParticle(int n, Node* node, Vec2 point) {
    if (n != 1 || !node)
        return;
    playEffect("particle.mp3");
    auto spark = ParticleSystem::create("ToolCompleteParticle1.plist");
    if (!spark)
        return;
    spark->setPosition(point);
    node->addChild(spark);
    spark->setGlobalZOrder(1);
}

// Null means there is no silhouette to spark on, and placeTool then skips the effect.
Node* TrayExperiment::sparkTarget(StepRef placed) {
    if (placed.tool < 1 || placed.tool > shadowCount())
        return nullptr;
    return shadows[placed.tool].get();
}

void TrayExperiment::queueSpark(Node* node) {
    if (background && node)
        background->runAction(sparkOn(node));
}

void TrayExperiment::ToolTapCommon() {
    playClick();
    // This flag lets the later move and release through; without it onTouchesMoved and
    // onTouchesEnded return early.
    isDragging = 1;
    hands[1]->setVisible(false);
    ArrowMove(hands[1].get(), toolTapSpot(), 210, 2);
}

void TrayExperiment::HandIndication() {
    runAction(touch(true));
    ArrowMove(hands[1].get(), handIndicationSpot(), 210, 2);
}

Vec2 TrayExperiment::toolTapSpot() {
    // The first spot holds until a tool has been placed, the second from then on.
    return stepCount != 0 ? stretched(698, 344) : stretched(580, 432);
}

Vec2 TrayExperiment::handIndicationSpot() {
    return fitted(727, 456);
}

ActionPtr TrayExperiment::task(int n) {
    return task(n, current());
}

// The step is captured by value, so a task queued for one tool still acts on that tool if another
// step has become current by the time it runs.
ActionPtr TrayExperiment::task(int n, StepRef at) {
    return act::call([this, n, at] { DelayTask(n, at); });
}

ActionPtr TrayExperiment::sound(int n) {
    return act::call([this, n] { DelaySound(n); });
}

ActionPtr TrayExperiment::touch(bool on) {
    return act::call([this, on] { TouchStatus(on); });
}

ActionPtr TrayExperiment::sparkOn(Node* node) {
    // The node may be gone when the action runs. A weak pointer neither keeps it alive nor
    // dangles: the lock fails and no spark appears. The node passed in must not be null.
    std::weak_ptr<Node> target = node->self();
    return act::call([this, target] {
        if (auto n = target.lock()) {
            Size size = n->getContentSize();
            // The centre comes from the unscaled content size: a 100 x 60 picture gives (50, 30).
            DelayParticle(1, n.get(), Vec2(size.width / 2, size.height / 2));
        }
    });
}
