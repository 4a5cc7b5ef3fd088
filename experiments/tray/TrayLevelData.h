#pragma once
// The table a tray level hands to the skeleton: its tools and silhouettes in design points of
// the 1024 x 768 stage, the work table, the probe spot, the narration format and the few
// switches where levels differ in the shared steps.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

// One entry of the tool table. Tool i (from 1) is entry i - 1; its picture is "<name>.png", its
// silhouette "<name>_shadow.png". A silhouette-only entry has no tool: its silhouette shows
// "<name>.png" from the start and nothing is dragged onto it.
struct TrayTool {
    std::string name;
    engine::Vec2 home;   // stretched
    engine::Vec2 target; // fitted
    float scale = 1;     // tray size factor (fitScale x scale)
    int shadowZ = 0;
    bool startsAtZero = false; // waits invisible (scale 0) until the level grows it
    bool silhouetteOnly = false;
};

enum class NarrationCounter { Step, Level };

struct TrayLevelData {
    std::vector<TrayTool> tools; // silhouette-only entries come last
    std::string tableImage = "table1.png";
    int firstToolZ = 20; // tool 1's draw order; each next tool one less

    engine::Vec2 spareProbeSpot{113, 346};
    bool spareProbeFitted = true; // else stretched

    std::string narrationFormat; // "exp2_%d.mp3"
    NarrationCounter narrationCounter = NarrationCounter::Step;
    // The looped sounds the level's DelaySound plays: request 1 "pour_milk.mp3", request 2
    // "add_powder.mp3". A level without them leaves both requests silent.
    bool pourSound = false;
    bool powderSound = false;

    float levelDoneDelay = 3;           // from DelayTask(1) to the conclusion board
    bool inputOnAfterPlacement = false; // touch back on 0.3 s after every hit
    bool readyFirstToolOnBoardClose = true;
    bool stripOnlyWithAds = false; // the house-ad strip is added only while ads are active
};
