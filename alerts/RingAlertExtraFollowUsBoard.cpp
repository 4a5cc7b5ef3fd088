// The follow-us board (AlertIndexEx 3): three social pages and the privacy policy.
#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"

using namespace engine;

namespace {
// A picture and its place in the board's own coordinates.
struct Icon {
    const char* file;
    Vec2 at;
};
// The order matters: the index of an icon gives its link code in followUsBoardTouch(), and index 3
// is the one that gets the blinking highlight.
constexpr std::array<Icon, 4> kIcons = {{{"BT_facebook.png", {146, 170}},
                                         {"BT_twitter.png", {266, 170}},
                                         {"BT_youtube.png", {386, 170}},
                                         {"privacy.png", {266, 95}}}};
} // namespace

// Builds the board at scale 0 and lets the last action open it, so everything added before then
// stays out of sight.
void RingAlertExtra::buildFollowUsBoard() {
    AudioEngine::instance().playEffect("popup_open.mp3", false, 1.0f, 0.0f, 1.0f);

    board = Sprite::create("social_media_alert.png");
    board->setPosition(512 * scaleX, 384 * scaleY);
    board->setScale(0);
    addChild(board);

    for (size_t i = 0; i < kIcons.size(); ++i) {
        followIcons[i] = Sprite::create(kIcons[i].file);
        board->addChild(followIcons[i]);
    }
    for (size_t i = 0; i < kIcons.size(); ++i)
        followIcons[i]->setPosition(kIcons[i].at);

    auto& privacy = followIcons[3];
    auto highlight = Sprite::create("privacy1.png");
    Size iconSize = privacy->getContentSize();
    highlight->setPosition(iconSize.width / 2, iconSize.height / 2);
    highlight->setVisible(false);
    privacy->addChild(highlight);
    // The blink runs on the highlight, not on the board. An endless action on the board itself
    // would make followUsBoardTouch() ignore every tap.
    highlight->runAction(
        act::repeatForever(act::sequence(act::delay(0.2), act::show(), act::delay(0.2), act::hide())));

    closeButton = addToBoard("web_close.png", Vec2(483, 396));

    // Opening takes 0.2 + 0.5 + 0.3 + 0.3 = 1.3 s. The middle steps squash height, then width, to
    // 95 percent before the board settles at fitScale.
    board->runAction(act::sequence(act::delay(0.2), act::scaleTo(0.5, fitScale, 0.95f * fitScale),
                                   act::scaleTo(0.3, 0.95f * fitScale, fitScale),
                                   act::scaleTo(0.3, fitScale)));
}

void RingAlertExtra::followUsBoardTouch(Vec2 onBoard) {
    // Taps count only while the board is open: not during its opening or its closing.
    if (board->getNumberOfRunningActions() > 0)
        return;

    if (hits(closeButton, onBoard) && closeButton->isVisible()) {
        playClick();
        TouchStatus(false);
        // The close takes 1.9 s: a 0.4 s wait, two squashes of 0.5 s, then 0.5 s for a fade that
        // runs after the board is hidden and so acts as a pause before the closing call.
        board->runAction(act::sequence(act::delay(0.4), act::scaleTo(0.5, 0.95f * fitScale, fitScale),
                                       act::scaleTo(0.5, fitScale, 0.95f * fitScale), act::hide(),
                                       act::fadeTo(0.5, 0), act::call([this] { closeRingAlertDelay(1); })));
        // This pulse lasts 0.4 s and so fits into the wait that opens the board's closing
        // sequence.
        closeButton->runAction(act::sequence(act::scaleTo(0.2, 0.92f), act::scaleTo(0.2, 1.0f)));
        return;
    }
    for (size_t i = 0; i < followIcons.size(); ++i) {
        if (!hits(followIcons[i], onBoard))
            continue;
        playClick();
        // The icon's pulse isn't an action of the board, so the check at the top wouldn't stop a
        // second tap; input is switched off for those 0.5 s instead.
        TouchStatus(false);
        // Icon 0 gives 8 and icon 3 gives 11; the YouTube icon, index 2, gives 10. The code is
        // captured by value because it is used after this function has returned.
        const int code = 8 + static_cast<int>(i);
        followIcons[i]->runAction(act::sequence(act::scaleTo(0.2, 0.9f), act::scaleTo(0.2, 1.0f),
                                                act::delay(0.1), act::call([this] { TouchStatus(true); }),
                                                act::call([this, code] { closeRingAlertDelay(code); })));
        return;
    }
}
