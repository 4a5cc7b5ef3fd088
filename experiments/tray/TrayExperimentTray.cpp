// The tray skeleton's tools: building the tray, picking up, dragging and the drop test.
#include "engine/actions/Actions.h"
#include "engine/platform/Log.h"
#include "experiments/tray/TrayExperiment.h"

using namespace engine;

// Builds the stage from the level's table. The layout arrays are filled first, since the sprite
// loops read them. Silhouette-only entries must come last, because the tool loop takes the first
// toolCount() entries without testing that flag.
void TrayExperiment::AddSprite() {
    dropProbe = Sprite::create("detectDiff.png");
    dropProbe->setPosition(stretched(200, 250));
    dropProbe->setScale(scaleX, scaleY);
    // Never shown, but its bounding box is what the drop test measures.
    dropProbe->setVisible(false);
    addChild(dropProbe, 50);

    table = Sprite::create(data_.tableImage);
    table->setPosition(stretched(512, 160));
    table->setScale(scaleX, scaleY);
    addChild(table, 0);

    tray = Sprite::create("grid.png");
    tray->setPosition(stretched(512, 671));
    tray->setScale(scaleX, scaleY);
    addChild(tray, 0);

    toolNames.clear();
    for (const auto& entry : data_.tools)
        toolNames.push_back(entry.name);
    for (int i = 1; i <= shadowCount(); ++i) {
        // The arrays count from 1 and the table from 0, so tool 3 reads entry 2.
        const TrayTool& entry = data_.tools[static_cast<size_t>(i - 1)];
        toolHome[i] = stretched(entry.home.x, entry.home.y);
        toolTarget[i] = fitted(entry.target.x, entry.target.y);
        toolScale[i] = entry.scale;
        shadowZ[i] = entry.shadowZ;
    }

    for (int i = 1; i <= toolCount(); ++i) {
        const TrayTool& entry = data_.tools[static_cast<size_t>(i - 1)];
        tools[i] = Sprite::create(entry.name + ".png");
        tools[i]->setPosition(toolHome[i]);
        tools[i]->setScale(fitScale * toolScale[i]);
        // Overrides the scale just set; growTool later brings the tool up to its tray size.
        if (entry.startsAtZero)
            tools[i]->setScale(0, 0);
        // A tool can't be picked up at this opacity; readyToolAfter changes it when its turn
        // comes.
        tools[i]->setOpacity(waitingOpacity);
        // Earlier tools lie on top: with firstToolZ at 20, tool 1 gets 20 and tool 3 gets 18.
        addChild(tools[i], data_.firstToolZ - (i - 1));
    }
    for (int i = 1; i <= shadowCount(); ++i) {
        const TrayTool& entry = data_.tools[static_cast<size_t>(i - 1)];
        shadows[i] = Sprite::create(entry.name + (entry.silhouetteOnly ? ".png" : "_shadow.png"));
        shadows[i]->setPosition(toolTarget[i]);
        shadows[i]->setScale(fitScale);
        shadows[i]->setVisible(false);
        addChild(shadows[i], shadowZ[i]);
    }

    addLevelPictures();

    for (int i = 1; i <= 2; ++i) {
        spareProbes[i] = Sprite::create("detectDiff.png");
        // Both probes start beyond the right edge of the 1024-wide stage. Only the first is then
        // moved to the level's spot.
        spareProbes[i]->setPosition(stretched(2000, 250));
        spareProbes[i]->setScale(fitScale);
        spareProbes[i]->setVisible(false);
        addChild(spareProbes[i], 50);
    }
    const Vec2 spot = data_.spareProbeSpot;
    spareProbes[1]->setPosition(data_.spareProbeFitted ? fitted(spot.x, spot.y) : stretched(spot.x, spot.y));
}

// Resets both counters that narration can use, so its numbering starts again at 1 and the tap hint
// returns to its first spot.
void TrayExperiment::ToolEntry() {
    ++toolEntryCount;
    stepCount = 0;
    levelCounter = 0;
}

// Only the first touch counts. One point is kept in this layer's coordinates and one in those of
// the level's local node, or the same point twice if it names no node.
void TrayExperiment::updateTouch(const Touches& touches) {
    if (touches.empty())
        return;
    const Vec2 location = touches.front().getLocation();
    touchPoint = convertToNodeSpace(location);
    Node* space = localSpaceNode();
    localTouchPoint = space ? space->convertToNodeSpace(location) : touchPoint;
}

void TrayExperiment::onTouchesBegan(const Touches& touches) {
    if (touches.empty())
        return;
    updateTouch(touches);
    // Every ready tool under the finger clicks and shows its silhouette; the last one is taken.
    for (int i = 1; i <= toolCount(); ++i) {
        Sprite* tool = tools[i].get();
        if (!tool->getBoundingBox().containsPoint(touchPoint))
            continue;
        // The tag test is needed because a placed tool is only hidden: its opacity still says
        // ready and its box can still contain the finger.
        if (tool->getOpacity() != readyOpacity || tool->getTag() == placedTag)
            continue;
        playClick();
        isDragging = 1;
        shadows[i]->setVisible(true);
        // The tool leaves its tray size for the scale its silhouette has; returnTool undoes this.
        tool->setScale(fitScale);
        selectedTool = i;
    }
    onTapAfterPick();
}

void TrayExperiment::onTouchesMoved(const Touches& touches) {
    if (touches.empty())
        return;
    updateTouch(touches);
    if (isDragging != 1)
        return;
    // A true result means the level has dealt with the move, so no tool or probe follows the
    // finger.
    if (onLevelDrag())
        return;
    if (selectedTool < 1 || selectedTool > toolCount())
        return;
    tools[selectedTool]->setPosition(touchPoint);
    // The probe travels with the tool, so that the release tests the place where the tool was
    // dropped.
    dropProbe->setPosition(touchPoint);
}

void TrayExperiment::onTouchesEnded(const Touches& touches) {
    if (touches.empty())
        return;
    updateTouch(touches);
    logPrint(LogPriority::Debug, "game", "Move: X= %f  and  Y=%f", touchPoint.x, touchPoint.y);
    logPrint(LogPriority::Debug, "game", "TempLoc: X= %f  and  Y=%f", localTouchPoint.x, localTouchPoint.y);
    ++touchEndCount;
    if (isDragging != 1)
        return;
    isDragging = 0;
    // Input goes off while the drop is settled, and each way out has to see to its return.
    // returnTool does so after its animation, placeTool only if inputOnAfterPlacement is set. When
    // onLevelRelease returns true, input is still off here.
    TouchStatus(false);
    if (onLevelRelease())
        return;
    if (selectedTool < 1 || selectedTool > toolCount()) {
        // Only a level's own pick can leave no tool selected; it has nothing to drop.
        logPrint(LogPriority::Warn, "game", "tray: a drag ended with no tool selected");
        TouchStatus(true);
        return;
    }
    // The probe stays where the last move left it, so a tap without a move tests that place.
    if (dropProbe->getBoundingBox().intersectsRect(shadows[selectedTool]->getBoundingBox()))
        placeTool();
    else
        returnTool();
}

// The tool itself never lands: it is hidden, and its silhouette takes on the full picture at the
// target.
void TrayExperiment::placeTool() {
    const int tool = selectedTool;
    playEffect("common_put.mp3");
    shadows[tool]->setTexture(toolNames[static_cast<size_t>(tool - 1)] + ".png");
    tools[tool]->setVisible(false);
    tools[tool]->setTag(placedTag);
    if (data_.inputOnAfterPlacement)
        runAction(act::sequence(act::delay(0.3), touch(true)));
    // Raised before the StepRef is made, so steps count from 1: if tool 2 is the first one placed,
    // the level gets {1, 2}.
    ++stepCount;
    const StepRef placed{stepCount, tool};
    if (Node* target = sparkTarget(placed))
        queueSpark(target);
    onPlaced(placed);
}

// Sends the tool home and back to its tray size. Input returns last in the sequence, after 0.5 +
// 0.1 s, so the tool can't be caught in flight. Its opacity stays ready, so it can be tried again.
void TrayExperiment::returnTool() {
    const int tool = selectedTool;
    shadows[tool]->setVisible(false);
    tools[tool]->runAction(act::sequence(act::moveTo(0.5, toolHome[tool]),
                                         act::scaleTo(0.1, fitScale * toolScale[tool]), touch(true)));
}
