// The experiment board (AlertIndexEx 31): the materials board at an experiment's start, the
// conclusion board at its end (isLevelDone).
#include <cstdio>
#include <string>

#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "shell/GameState.h"
#include "shell/Levels.h"
#include "shell/ScreenManager.h"

using namespace engine;

namespace {

// Fills the level number into a file name. The pattern must hold exactly one %d, and a name longer
// than 63 characters would be cut short.
std::string levelFile(const char* pattern, int level) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, level);
    return name;
}

} // namespace

std::optional<float> RingAlertExtra::vocalLength(int level) {
    const levels::Level* row = levels::find(level);
    if (!row)
        return std::nullopt;
    return row->vocalSeconds;
}

void RingAlertExtra::buildExperimentBoard() {
    // The board waits by these, not by the sound file.
    for (const levels::Level& level : levels::kAll)
        vocalLengths[static_cast<size_t>(level.number - 1)] = level.vocalSeconds;
    const bool conclusion = isLevelDone;

    board = Sprite::create("alert.png");
    board->setPosition(512 * scaleX, 1200 * scaleY);
    board->setScale(0.9f * fitScale);
    addChild(board);
    Size boardSize = board->getContentSize();
    Vec2 centre(boardSize.width / 2, boardSize.height / 2);
    auto title = addToBoard("alert_materials.png", centre);
    auto levelPicture = addToBoard(levelFile("exp%d_materials.png", LevelNumber).c_str(), centre);
    conclusionCloseButton = addToBoard("BT_Close.png", Vec2(695, 507));
    conclusionCloseButton->setVisible(false);

    isKeyBackEnable = true;

    const Vec2 rest(512 * scaleX, 374 * scaleY);
    auto drop = [&] {
        return act::sequence(act::delay(1), act::call([this] { DelaySound(1); }), act::moveTo(1, rest),
                             act::moveTo(0.5, Vec2(rest.x, 384 * scaleY)), act::moveTo(0.5, rest),
                             act::moveTo(0.5, Vec2(rest.x, 384 * scaleY)),
                             act::scaleTo(0.2, 0.9f * fitScale));
    };

    if (conclusion) {
        auto sparkle = ParticleSystem::create("full_clean.plist");
        if (sparkle) {
            sparkle->setPosition(512, 384);
            dimmer->addChild(sparkle);
        }
        isLevelDone = false;
        title->setTexture("alert_conclusion.png");
        levelPicture->setTexture(levelFile("exp%d_conclusion.png", LevelNumber));
        logPrint(LogPriority::Debug, "game", "done sound %d", LevelNumber);

        float wait = 0;
        if (auto length = vocalLength(LevelNumber)) {
            wait = *length;
        } else {
            logPrint(LogPriority::Warn, "game",
                     "RingAlertExtra: no voice-over length for level %d, waiting 0 s", LevelNumber);
        }
        board->runAction(act::sequence(drop(), act::call([this] { DelaySound(3); }), act::delay(wait + 1.0),
                                       act::call([this] { DelaySound(6); }),
                                       act::call([this] { DelayTask(1); })));
    } else {
        board->runAction(act::sequence(drop(), act::delay(2), act::call([this] { DelaySound(1); }),
                                       act::moveTo(0.5, Vec2(512 * scaleX, 975 * scaleY)),
                                       act::call([this] { closeRingAlertDelay(1); })));
    }
}

void RingAlertExtra::DelaySound(int n) {
    auto& audio = AudioEngine::instance();
    switch (n) {
    case 1:
        audio.playEffect("pop_up_close.mp3", false, 1.0f, 0.0f, 1.0f);
        break;
    case 3:
        // The voice-over plays as background music without looping, which is why code 6 has to
        // start the looped track again.
        audio.playBackgroundMusic(levelFile("exp%d_vocal.mp3", LevelNumber), false);
        logPrint(LogPriority::Debug, "game", "method call %d", LevelNumber);
        break;
    // The looped music comes back after the voice-over whatever "isSound" holds.
    case 6:
        audio.playBackgroundMusic("bg_Zorbine.mp3", true);
        break;
    default:
        break;
    }
}

void RingAlertExtra::DelayTask(int n) {
    if (n == 1 && conclusionCloseButton)
        conclusionCloseButton->setVisible(true);
}

// A tap counts only once the close button is visible, so the voice-over can't be skipped by
// tapping the place where the button will appear.
void RingAlertExtra::experimentBoardTouch(Vec2 onBoard) {
    if (!hits(conclusionCloseButton, onBoard) || !conclusionCloseButton->isVisible())
        return;
    playClick();
    // Input goes off before the level screen is requested, so that a second tap doesn't ask for it
    // again.
    TouchStatus(false);
    isKeyBackEnable = false;
    ScreenManager::onLevelSelect();
}
