#include "LevelMoves.h"

#include <stdexcept>

#include "experiments/sequence/EascapingWater.h"
#include "experiments/sequence/FloatingOrange.h"
#include "experiments/sequence/InvisibleInk.h"
#include "experiments/sequence/MilkToPalstic.h"
#include "experiments/sequence/TricksWithWater.h"
#include "experiments/sequence/volcano.h"
#include "experiments/tray/Blow_Ballon.h"
#include "experiments/tray/CD_Hovercraft.h"
#include "experiments/tray/Glass_Candle.h"
#include "experiments/tray/Ice_Magic.h"
#include "experiments/tray/Lemon_Bettery.h"
#include "experiments/tray/Megnet_Lamp.h"
#include "experiments/tray/Mix_OilWater.h"
#include "experiments/tray/Object_Density.h"
#include "experiments/tray/Pencil_Bettery.h"

namespace test {

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using Rules = ExperimentPlayer::Rules;
using LayerOf = std::function<Node*()>;

const LevelInfo& levelInfo(int number) {
    if (const LevelInfo* level = levels::find(number))
        return *level;
    throw std::out_of_range("no level " + std::to_string(number));
}

std::string levelCaseName(const ::testing::TestParamInfo<LevelInfo>& info) {
    return info.param.name;
}

// A layer belongs to one of two skeletons, each with its own input query. A null layer fails both
// casts and counts as input off.
bool levelInputOn(const Node* layer) {
    if (auto* tray = dynamic_cast<const TrayExperiment*>(layer))
        return tray->isTouchOn();
    if (auto* sequence = dynamic_cast<const SequenceScene*>(layer))
        return sequence->isInputOn();
    return false;
}

namespace {

// Calls `layer` each time instead of keeping a pointer, and turns a null or a layer of another
// class into null, which callers test before use.
template <class T> T* as(const LayerOf& layer) {
    return dynamic_cast<T*>(layer());
}

void tapOn(Harness& h, const Node* node) {
    h.tap(Harness::worldCenter(node));
}

// A press on `node`, a move every frame for `steps` frames, a release on `to`.
void carry(Harness& h, const Node* node, Vec2 to, int steps = 12) {
    // The start is read once, before the press, because the node may follow the touch and would
    // otherwise bend the path. With 12 steps, move 6 is half way and move 12 is already on `to`,
    // so the release adds no jump. The cast keeps the fraction from being cut to zero by integer
    // division.
    const Vec2 from = Harness::worldCenter(node);
    h.down(from);
    for (int i = 1; i <= steps; ++i)
        h.move(from + (to - from) * (static_cast<float>(i) / steps));
    h.up(to);
}

// The sequence levels whose outlines have other names than their tools: the step's own tool
// once its prompt has grown it, dropped on the step's own outline.
template <class T> Rules currentStepTool(const LayerOf& layer, int steps) {
    Rules rules;
    rules.isReady = [layer, steps](Node* n) {
        T* level = as<T>(layer);
        if (!level || !level->isInputOn() || level->isBusy() || level->isBoardUp())
            return false;
        // Steps count from 1. Outside 1 to `steps` there is no tool to drag, so the level is not
        // asked for one.
        const int k = level->getCurrentStep();
        if (k < 1 || k > steps)
            return false;
        Sprite* t = level->tool(k);
        // A tool that is still at scale zero, still animating or not at the ready opacity is
        // refused, so the press meets a tool that has finished appearing.
        return n == t && t->isShownInTree() && t->getScale() > 0 && t->getNumberOfRunningActions() == 0 &&
               t->getOpacity() == SequenceScene::readyOpacity;
    };
    // The target follows the level's current step and ignores the node passed in, so it must be
    // asked for before the drop moves the step on.
    rules.targetOf = [layer](Node*) -> Node* {
        T* level = as<T>(layer);
        return level ? level->shadow(level->getCurrentStep()) : nullptr;
    };
    return rules;
}

// Level 3: the push-in tap on the ring, which stands on the piece waiting for it.
Rules lemonMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    // The ring is looked up by its picture at each call. Without a ring on show, or with input
    // off, nothing is pressed and false tells the player that no move was made.
    r.otherMove = [&h, layer] {
        auto* lemon = as<Lemon_Bettery>(layer);
        Node* ring = h.findByImage("round_indication.png");
        if (!lemon || !lemon->isTouchOn() || !ring || !ring->isShownInTree())
            return false;
        tapOn(h, ring);
        return true;
    };
    return r;
}

// Level 4: the step's own tool once grown, whatever its opacity (no opacity counts in this
// level, the box's outline has a name of its own, and input is off while its board is up);
// two taps on the volcano in its tap phase.
Rules volcanoMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.isReady = [layer](Node* n) {
        auto* level = as<volcano>(layer);
        if (!level || !level->isInputOn() || level->isBusy())
            return false;
        const int k = level->getCurrentStep();
        // Outside the tool steps `t` stays null, and the check for null below comes before the
        // comparison, so a null node cannot pass for a ready tool.
        Sprite* t = k >= 1 && k <= volcano::kSteps ? level->tool(k) : nullptr;
        return t && n == t && t->isShownInTree() && t->getScale() > 0 && t->getNumberOfRunningActions() == 0;
    };
    r.targetOf = [layer](Node*) -> Node* {
        auto* level = as<volcano>(layer);
        return level ? level->shadow(level->getCurrentStep()) : nullptr;
    };
    r.otherMove = [&h, layer] {
        auto* level = as<volcano>(layer);
        // Each call gives one tap. The second tap of the phase needs another call, which declines
        // while the level is busy with the first.
        if (!level || level->getCurrentStep() != volcano::kTapPhase || !level->isInputOn() || level->isBusy())
            return false;
        engine::Rect box = level->tapBox();
        h.tap(Vec2(box.getMidX(), box.getMidY()));
        return true;
    };
    return r;
}

// Level 5: the tool of the current drag step once its prompt has grown it; the knob and mould
// taps and the carries of placed tools to their circles.
Rules milkMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    // Includes the null check, so code that runs after it has passed may use the layer directly.
    auto canTouch = [layer] {
        auto* milk = as<MilkToPalstic>(layer);
        return milk && milk->isInputOn() && !milk->isBusy();
    };
    r.isReady = [layer, canTouch](Node* n) {
        auto* milk = as<MilkToPalstic>(layer);
        if (!canTouch())
            return false;
        const int k = milk->getCurrentStep();
        // Step 1 is not offered as a drag here, and the range test comes before `tool(k)`, so no
        // tool is fetched for a step outside 2 to kSteps.
        if (k < 2 || k > MilkToPalstic::kSteps || n != milk->tool(k))
            return false;
        return n->getOpacity() == SequenceScene::readyOpacity && n->getScale() > 0 &&
               n->getNumberOfRunningActions() == 0;
    };
    r.targetOf = [layer](Node*) -> Node* {
        auto* milk = as<MilkToPalstic>(layer);
        return milk ? milk->shadow(milk->getCurrentStep()) : nullptr;
    };
    r.otherMove = [&h, layer, canTouch] {
        if (!canTouch())
            return false;
        auto* milk = as<MilkToPalstic>(layer);
        switch (milk->getCurrentStep()) {
        // The knob's opacity is the cue: until it reaches the ready value the tap is held back, so
        // the player tries again later.
        case MilkToPalstic::kKnobStep:
            if (milk->getKnob()->getOpacity() != SequenceScene::readyOpacity)
                return false;
            h.tap(milk->knobPoint());
            return true;
        case MilkToPalstic::kPanPourStep:
            // Tool 2 is carried again here, this time to a circle and not to its outline. The
            // temporary player has no rules of its own and serves only for the drag. True means
            // that a drag was made, not that it landed.
            ExperimentPlayer(h).dragTool(milk->tool(2), milk->circleOf(MilkToPalstic::kPanPourStep));
            return true;
        case MilkToPalstic::kMouldFillStep:
            ExperimentPlayer(h).dragTool(milk->tool(7), milk->circleOf(MilkToPalstic::kMouldFillStep));
            return true;
        case MilkToPalstic::kMouldTapStep:
            tapOn(h, milk->getMoldFront());
            return true;
        default:
            return false;
        }
    };
    return r;
}

// Level 6: the cube from the bowl onto the plate's spot, then the lift of the thread.
Rules iceMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.otherMove = [&h, layer] {
        auto* ice = as<Ice_Magic>(layer);
        if (!ice || !ice->isTouchOn())
            return false;
        // Once shadow 2 carries tag 10 this branch stops matching, so the cube is not dragged a
        // second time while the step count is still 2.
        if (ice->stepCount == 2 && ice->shadows[2]->isVisible() && ice->shadows[2]->getTag() != 10) {
            h.drag(Harness::worldCenter(ice->shadows[2].get()),
                   Harness::worldCenter(ice->spareProbes[1].get()), 0.2);
            return true;
        }
        if (ice->stepCount == 4 && ice->shadows[3]->isVisible()) {
            // The lift has no target node: the release point is the thread's own centre plus 150
            // in y, with x unchanged.
            const Vec2 from = Harness::worldCenter(ice->shadows[3].get());
            h.drag(from, from + Vec2(0, 150), 0.2);
            return true;
        }
        return false;
    };
    return r;
}

// Level 7: the switch tap, on the switch the hand points at, once input is on.
Rules pencilMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.otherMove = [&h, layer] {
        auto* pencil = as<Pencil_Bettery>(layer);
        // A hand on show is the cue that the level wants a tap. Without one the switch is left
        // alone, even when it is visible and input is on.
        auto shownHands =
            h.findAll([](Node* n) { return n->imageName() == "Indication_Hand.png" && n->isShownInTree(); });
        if (!pencil || !pencil->isTouchOn() || shownHands.empty())
            return false;
        // The switch can wear either picture. Hidden nodes with the same picture are passed over,
        // and the first one shown takes the tap.
        for (const char* image : {"exp7_switch.png", "exp7_switch1.png"})
            for (Node* n : h.findAllByImage(image))
                if (n->isShownInTree()) {
                    tapOn(h, n);
                    return true;
                }
        return false;
    };
    return r;
}

// Level 8: the two wires carried to the glass, the two wire ends and the switch tapped.
Rules lampMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.otherMove = [&h, layer] {
        auto* lamp = as<Megnet_Lamp>(layer);
        if (!lamp || !lamp->isTouchOn())
            return false;
        if (lamp->stepCount == 8) {
            // Wire 6 goes first, then wire 8. With neither placed this gives 6, and with 6 placed
            // it gives 8. With both placed it still gives 8, whose tag makes the next test
            // decline.
            const int wire = lamp->shadows[6]->getTag() != Megnet_Lamp::placedTag ? 6 : 8;
            if (lamp->shadows[wire]->getTag() == Megnet_Lamp::placedTag)
                return false;
            // Both wires are carried to the same probe, number 1.
            carry(h, lamp->shadows[wire].get(), Harness::worldCenter(lamp->wireProbes[1].get()));
            return true;
        }
        // The order matters: wire end 1, wire end 2, then the switch, since the level ignores a
        // tap that comes before its turn. The switch is tapped once per call until it carries
        // placedTag.
        if (lamp->stepCount == 11) {
            for (int n = 1; n <= 2; ++n)
                if (lamp->wireProbes[n]->getTag() != Megnet_Lamp::placedTag) {
                    tapOn(h, lamp->wireProbes[n].get());
                    return true;
                }
            if (lamp->shadows[9]->getTag() != Megnet_Lamp::placedTag) {
                tapOn(h, lamp->shadows[9].get());
                return true;
            }
        }
        return false;
    };
    return r;
}

// Level 10: writing with the bud and warming the written paper have no outline named after
// their tool.
Rules inkMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.otherMove = [&h, layer] {
        auto* ink = as<InvisibleInk>(layer);
        if (!ink || !ink->isInputOn() || ink->isBusy())
            return false;
        if (ink->getCurrentStep() == InvisibleInk::kWritingPhase) {
            ExperimentPlayer(h).dragTool(ink->tool(InvisibleInk::kBud), ink->writingStart());
            return true;
        }
        Sprite* paper = ink->tool(InvisibleInk::kWrittenPaper);
        // kWrittenPaper serves both as the tool's index and as the step's number. The paper is
        // left alone until it has grown and come to rest.
        if (ink->getCurrentStep() != InvisibleInk::kWrittenPaper || paper->getScale() == 0 ||
            paper->getNumberOfRunningActions() > 0)
            return false;
        // Carried to and fro over the candle until it has warmed.
        h.down(Harness::worldCenter(paper));
        // The point over the candle is given in stage units and scaled to the view; at a scale of
        // 1 it is simply (490, 344).
        const Vec2 s = ink->stageScale();
        const Vec2 centre(490 * s.x, 344 * s.y);
        // The x offset alternates between 0 and 1 (490, 491, 490 at scale 1), so successive moves
        // differ while the paper stays over the spot. The loop ends when the step moves on, and
        // the cap of 400 moves keeps it from running for ever if that does not happen.
        for (int made = 0; made < 400 && ink->getCurrentStep() == InvisibleInk::kWrittenPaper; ++made)
            h.move(centre + Vec2(static_cast<float>(made % 2), 0));
        // The press ends wherever the paper is now, whether the step moved on or the cap was
        // reached, so no touch is left down for the next move.
        h.up(Harness::worldCenter(paper));
        return true;
    };
    return r;
}

// Level 11: the tissue, the beakers and the spoons have outlines of other names; the fold
// phase takes taps.
Rules waterMoves(Harness& h, const LayerOf& layer) {
    // Dragging comes from the shared step rules; only the fold phase, where tool 1 is tapped once
    // per call, is added on top.
    Rules r = currentStepTool<EascapingWater>(layer, EascapingWater::kSteps);
    r.otherMove = [&h, layer] {
        auto* level = as<EascapingWater>(layer);
        if (!level || level->getCurrentStep() != EascapingWater::kFoldPhase || !level->isInputOn() ||
            level->isBusy())
            return false;
        tapOn(h, level->tool(1));
        return true;
    };
    return r;
}

// The lowest index at the ready opacity wins. With none ready it returns -1, which the caller must
// test before asking for a tool.
int nextBoardTool(TricksWithWater* level) {
    for (int i = 0; i < TricksWithWater::kBoardTools; ++i)
        if (level->boardTool(i)->getOpacity() == SequenceScene::readyOpacity)
            return i;
    return -1;
}

// Level 13: most outlines have other names than their tools, and the board tools are pressed
// in the board's tray but dragged as other pictures; the cap takes a tap.
Rules tricksMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.isReady = [layer](Node* n) {
        auto* level = as<TricksWithWater>(layer);
        if (!level || !level->isInputOn() || level->isBusy() || level->isBoardUp())
            return false;
        if (level->isPopupOpen()) {
            // While the popup is open only board tools can be ready. The board must have stopped
            // at (0, 0) first, because a tool on a sliding board would have moved away from the
            // point pressed.
            Node* board = level->getCapBoard();
            if (board->getNumberOfRunningActions() > 0 || board->getPosition() != Vec2(0, 0))
                return false;
            const int i = nextBoardTool(level);
            return i >= 0 && n == level->boardTool(i);
        }
        const int k = level->getCurrentStep();
        // The bottle step is tested before the range of ordinary steps, so its separate node wins
        // over `tool(k)`.
        Sprite* t = k == TricksWithWater::kBottleStep        ? level->getReadyBottle()
                    : k >= 1 && k <= TricksWithWater::kSteps ? level->tool(k)
                                                             : nullptr;
        return t && n == t && t->isShownInTree() && t->getScale() > 0 &&
               t->getNumberOfRunningActions() == 0 && t->getOpacity() == SequenceScene::readyOpacity;
    };
    r.targetOf = [layer](Node* n) -> Node* {
        auto* level = as<TricksWithWater>(layer);
        if (!level)
            return nullptr;
        // Board tools and the bottle are matched by node, since the step number alone does not
        // tell which of them is being dragged. Everything else falls through to the current step's
        // outline.
        for (int i = 0; i < TricksWithWater::kBoardTools; ++i)
            if (n == level->boardTool(i))
                return level->boardShadow(i);
        if (n == level->getReadyBottle())
            return level->getStandShadow();
        return level->shadow(level->getCurrentStep());
    };
    r.otherMove = [&h, layer] {
        auto* level = as<TricksWithWater>(layer);
        if (!level || level->getCurrentStep() != TricksWithWater::kCapTapPhase || !level->isInputOn())
            return false;
        engine::Rect box = level->capTapBox();
        h.tap(Vec2(box.getMidX(), box.getMidY()));
        return true;
    };
    return r;
}

// Level 15: the pump tapped once it is placed, then the ribbon.
Rules craftMoves(Harness& h, const LayerOf& layer) {
    Rules r;
    r.otherMove = [&h, layer] {
        auto* craft = as<CD_Hovercraft>(layer);
        if (!craft || !craft->isTouchOn())
            return false;
        auto* pump = craft->shadows[5].get();
        // The pump's tag shuts this branch once it reads 10, which lets the same callback go on to
        // the ribbon. The ribbon has no step test: being shown and not yet tagged 10 is enough.
        if (craft->stepCount == 5 && pump->isVisible() && pump->getTag() != 10) {
            tapOn(h, pump);
            return true;
        }
        auto* ribbon = craft->craftRibbon.get();
        if (ribbon->isShownInTree() && ribbon->getTag() != 10) {
            tapOn(h, ribbon);
            return true;
        }
        return false;
    };
    return r;
}

} // namespace

// A number with no case of its own, even one outside 1 to 15, gets default Rules and no exception,
// unlike levelInfo.
Rules levelMoves(int number, Harness& h, std::function<Node*()> layer) {
    switch (number) {
    case 3:
        return lemonMoves(h, layer);
    case 4:
        return volcanoMoves(h, layer);
    case 5:
        return milkMoves(h, layer);
    case 6:
        return iceMoves(h, layer);
    case 7:
        return pencilMoves(h, layer);
    case 8:
        return lampMoves(h, layer);
    case 10:
        return inkMoves(h, layer);
    case 11:
        return waterMoves(h, layer);
    case 12:
        return currentStepTool<FloatingOrange>(layer, FloatingOrange::kSteps);
    case 13:
        return tricksMoves(h, layer);
    case 15:
        return craftMoves(h, layer);
    default: // levels 1, 2, 9 and 14: every tool goes onto the outline of its name
        return {};
    }
}

} // namespace test

namespace levels {

void PrintTo(const Level& level, std::ostream* os) {
    *os << level.name;
}

} // namespace levels
