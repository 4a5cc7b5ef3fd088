// Level 13's cap-making board: cap, screwdriver, two straws and glue, taken in order from the
// board's own tray and dropped on their outlines; the glue's chain sends the board away.
#include "engine/actions/Actions.h"
#include "experiments/sequence/TricksWithWater.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {
// The values index the three board arrays, and their order carries a rule: pickUpBoardTool raises
// whatever has an index of kStraw1 or more, so the glue is raised along with the straws while the
// cap and screwdriver keep their draw order.
constexpr int kCap = 0, kScrewdriver = 1, kStraw1 = 2, kStraw2 = 3, kGlue = 4;
} // namespace

// Board pictures are tested in the board's own coordinates against the scene point, as the
// board sits at the origin once it has arrived.
void TricksWithWater::pickUpBoardTool() {
    // One tool per touch: where two ready tools lie under the finger (the straws overlap in
    // the tray), the later one is taken and the other stays in the tray untouched.
    int picked = -1;
    for (int i = 0; i < kBoardTools; ++i) {
        Sprite* t = boardTools[static_cast<size_t>(i)].get();
        // Opacity is the tool's state here. A tool can be taken once a placement or a missed straw
        // has set it to readyOpacity, and no longer once its own placement sets usedBoardOpacity.
        // Visibility is not tested.
        if (t->getOpacity() == readyOpacity && t->getBoundingBox().containsPoint(touchPoint))
            picked = i;
    }
    if (picked < 0)
        return;
    const auto i = static_cast<size_t>(picked);
    TapSound();
    boardToolIndex = picked;
    boardTools[i]->setVisible(false);
    boardDrags[i]->setVisible(true);
    boardShadows[i]->setVisible(true);
    // The start point is the tray picture's, not the dragged copy's, so a miss flies the copy back
    // to the slot where the hidden tray picture reappears.
    dragStartPos = boardTools[i]->getPosition();
    boardDrags[i]->setPosition(touchPoint);
    if (picked >= kStraw1)
        boardDrags[i]->setLocalZOrder(raisedZ);
    isDragging = true;
}

// Any overlap of the two boxes counts, however small; the pieces need not be close to centred on
// each other.
bool TricksWithWater::boardDropHits(int i) const {
    return boardDrag(i)->getBoundingBox().intersectsRect(boardShadow(i)->getBoundingBox());
}

// The handlers called here clear isDragging themselves, on a hit as on a miss, so a new one has to
// do the same or the piece would go on following the finger.
void TricksWithWater::dropBoardTool() {
    const int i = boardToolIndex;
    if (!boardDropHits(i)) {
        missBoardTool(i);
        return;
    }
    switch (i) {
    case kCap:
        placeCap();
        break;
    case kScrewdriver:
        placeScrewdriver();
        break;
    case kStraw1:
    case kStraw2:
        placeStraw(i);
        break;
    case kGlue:
        placeGlue();
        break;
    default:
        break;
    }
}

void TricksWithWater::sparkOnBoard(Vec2 at) {
    SetParticl(capBoard.get(), "ToolCompleteParticle1.plist", at, 5);
}

void TricksWithWater::placeCap() {
    Sprite* drag = boardDrags[kCap].get();
    PutSound1();
    sparkOnBoard(boardShadows[kCap]->getPosition());
    ParticalSound();
    drag->runAction(act::moveTo(0.2, boardShadows[kCap]->getPosition()));
    drag->setOpacity(placedOpacity);
    // Scale 0 hides the outline but leaves its position readable, which the slide to it needs.
    boardShadows[kCap]->setScale(0);
    boardTools[kScrewdriver]->setOpacity(readyOpacity);
    boardTools[kCap]->setOpacity(usedBoardOpacity);
    isDragging = false;
}

// Input goes off here and comes back in the last call of the screwdriver's chain, about 2.9 s
// later: 0.2 s to the outline, 1.7 s of moves over the cap and 1 s to leave on the right. Straw 1
// becomes ready in that same call, so it can't be taken while the screwdriver is still working.
void TricksWithWater::placeScrewdriver() {
    Sprite* drag = boardDrags[kScrewdriver].get();
    TouchStatus(false);
    PutSound1();
    sparkOnBoard(centred2(484, 466));
    ParticalSound();
    drag->runAction(act::sequence(
        act::moveTo(0.2, boardShadows[kScrewdriver]->getPosition()), act::call([this] {
            Sprite* screwdriver = boardDrags[kScrewdriver].get();
            Sprite* cap = boardDrags[kCap].get();
            screwdriver->setOpacity(placedOpacity);
            boardShadows[kScrewdriver]->setScale(0);
            // The cap's own 0.2 s slide began before this one and is over by now, so its position
            // is the resting place. The finished cap and both glue dabs take it from there; the
            // dabs are faded in later by placeGlue.
            finishedCap->setPosition(cap->getPosition());
            finishedCap->setVisible(true);
            playNarration(6);
            glueDab1->setPosition(cap->getPosition());
            glueDab2->setPosition(cap->getPosition());
            // This runs beside the screwdriver's moves and is tied to them by time alone: the
            // picture changes 0.3 s and 1.6 s after the arrival. A change to the move times below
            // needs the same change here.
            cap->runAction(
                act::sequence(act::delay(0.3), act::call([cap] { cap->setTexture("exp13_cap2.png"); }),
                              act::delay(1.3), act::call([cap] { cap->setTexture("exp13_cap3.png"); })));
            boardTools[kScrewdriver]->setOpacity(usedBoardOpacity);
            screwdriver->runAction(
                act::sequence(act::moveTo(0.5, centred2(484, 466)), act::moveTo(0.2, centred2(517, 464)),
                              act::moveTo(0.2, centred2(517, 464)), act::moveTo(0.5, centred2(518, 415)),
                              act::moveTo(0.3, centred2(501, 415)), act::moveBy(1, Vec2(1000 * scaleX, 0)),
                              act::call([this] {
                                  TouchStatus(true);
                                  boardTools[kStraw1]->setOpacity(readyOpacity);
                              })));
        })));
    isDragging = false;
}

void TricksWithWater::placeStraw(int i) {
    const auto k = static_cast<size_t>(i);
    // Straws go in by two stages. They first rest to the right of the cap, then afterStraw slides
    // them left into it, straw 1 from x 634 to 510 and straw 2 from 634 to 456.
    const Vec2 rest = i == kStraw1 ? centred2(634, 436) : centred2(634, 386);
    TouchOff(0.6f);
    if (i == kStraw1) {
        sparkOnBoard(rest);
        ParticalSound();
        PutSound1();
    } else {
        PutSound1();
        sparkOnBoard(rest);
        ParticalSound();
    }
    // Undoes the raisedZ given at pick-up.
    boardDrags[k]->setLocalZOrder(2);
    boardTools[k]->setOpacity(usedBoardOpacity);
    TouchStatus(false);
    boardDrags[k]->runAction(act::sequence(act::moveTo(0.2, rest), act::call([this, i] { afterStraw(i); })));
    isDragging = false;
}

// Straw 1 readies straw 2 only while it still waits, so straws placed out of order (after a
// missed straw 1) never hand a placed straw back to the finger. Straw 2 readies the glue,
// whether straw 1 is in or not.
void TricksWithWater::afterStraw(int i) {
    const auto k = static_cast<size_t>(i);
    boardDrags[k]->setOpacity(placedOpacity);
    boardShadows[k]->setScale(0);
    if (i == kStraw1 && boardTool(kStraw2)->getOpacity() == waitingOpacity)
        boardTool(kStraw2)->setOpacity(readyOpacity);
    const Vec2 onCap = i == kStraw1 ? centred2(510, 443) : centred2(456, 392);
    // The slide takes 1.2 s with its delay, but input returns at once, so the next tool can be
    // picked up while this straw is still moving.
    boardDrags[k]->runAction(act::sequence(act::delay(0.2), act::moveTo(1, onCap)));
    TouchStatus(true);
    if (i == kStraw2) {
        boardTools[kGlue]->setOpacity(readyOpacity);
        playNarration(7);
    }
}

void TricksWithWater::placeGlue() {
    Sprite* glue = boardDrags[kGlue].get();
    sparkOnBoard(centred2(488, 561));
    ParticalSound();
    boardShadows[kGlue]->setScale(0);
    boardTools[kGlue]->setOpacity(usedBoardOpacity);
    PutSound1();
    TouchStatus(false);
    // One dab fades in at each of the glue's two stops, and the 0.3 s delay after it matches the
    // fade. Input stays off through this chain and through the board's departure, until
    // closeCapBoard turns it on again.
    glue->runAction(act::sequence(
        act::moveTo(0.2, centred2(488, 561)), act::call([this] { glueDab1->runAction(act::fadeIn(0.3)); }),
        act::delay(0.3), act::moveTo(0.5, centred2(488, 510)),
        act::call([this] { glueDab2->runAction(act::fadeIn(0.3)); }), act::delay(0.3),
        act::moveBy(1, Vec2(0, 900 * scaleY)), act::call([this] { closeCapBoard(); })));
    isDragging = false;
}

void TricksWithWater::closeCapBoard() {
    popupOpen = false;
    capBoard->runAction(
        act::sequence(act::bounceInOut(act::moveBy(1, Vec2(0, 1000 * scaleY))), act::call([this] {
                          blackScreen->setScale(0);
                          // The step and the prompt have different numbers: step 5 is the jug, and
                          // SequnceSet(3) is the prompt that brings in tool 5.
                          currentStep = 5;
                          SequnceSet(3);
                          TouchStatus(true);
                      })));
}

void TricksWithWater::missBoardTool(int i) {
    const auto k = static_cast<size_t>(i);
    // The 0.6 s outlasts the 0.5 s flight home. Until the flight ends the hidden tray picture
    // still has readyOpacity, so a touch on its slot could take the tool a second time.
    TouchOff(0.6f);
    isDragging = false;
    boardShadows[k]->setVisible(false);
    boardDrags[k]->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::call([this, i] {
                                               boardDrag(i)->setVisible(false);
                                               boardTool(i)->setVisible(true);
                                               // A missed first straw lets either straw go in first.
                                               if (i == kStraw1 &&
                                                   boardTool(kStraw2)->getOpacity() == waitingOpacity)
                                                   boardTool(kStraw2)->setOpacity(readyOpacity);
                                           })));
}
