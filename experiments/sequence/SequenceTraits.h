#pragma once
// What differs between the seven sequence scenes. The frame (SequenceScene) reads only this
// table; every other behaviour is shared.
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"

struct SequenceTraits {
    enum class AdCall { Show, Hide };
    // When the experiment board is opened during the build.
    enum class BoardOpen { AfterRoom, AfterInputOff, Never };
    // The pieces that end the build, in the class's order.
    enum class BuildPiece { TouchOff1, Sprites, TapHand };
    // Which test a bar button makes before it acts.
    enum class Guard { None, Board, Popup };
    // What sound request 99 stops.
    enum class StopRequest { StopAll, StopAllLogged, StopLoopEffect };

    // Where the bar's buttons sit, in design units.
    struct BarLayout {
        float y = 671;
        engine::Vec2 moreGames{956, 671};
        float homeOpenX = 168;
        float soundOpenX = 268;
    };

    int level = 0; // 0: the developer launcher (no narrations)
    AdCall adCall = AdCall::Show;
    std::optional<bool> adManage; // unset: AdManage is left as it is
    bool houseAdStrip = true;
    float anchorX = 0;
    std::optional<float> anchorX2;
    BoardOpen board = BoardOpen::AfterRoom;
    int levelNumberForBoard = 0; // nonzero: LevelNumber is set to it just before the board opens
    std::vector<BuildPiece> buildEnd;
    BarLayout bar;
    Guard menuGuard = Guard::None;
    Guard soundGuard = Guard::None;
    Guard homeGuard = Guard::None;
    Guard moreGamesGuard = Guard::None;
    bool keyTestsBackEnable = true;
    const char* firstNarration = nullptr; // played once at the first board-closed signal
    StopRequest stopRequest = StopRequest::StopAll;
    bool touchOffWholeSeconds = false;
    // The pick-up ignores touches while the experiment board is up (levels 5, 10, 11, 12);
    // level 11 also tests it when a touch moves or ends.
    bool boardTestOnBegan = false;
    bool boardTestOnMoveEnd = false;
};
