/*
 * Builds the pictures for a six-step assembly and for a separate board with five tools of its own.
 * addSprites directs the build: it reserves the step slots, adds the tool and silhouette pairs
 * with the parts that ride on them, then the liquids, the stand and the cap board. Whatever
 * belongs to a later moment is created now but kept out of sight by scale 0, opacity 0,
 * invisibility or a place above the stage. Parents must exist before their parts, and the first
 * step starts only when everything is built.
 */
#include "experiments/sequence/TricksWithWater.h"

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

// The two positions follow different rules: home goes through stage() and target through
// centred(), so their design numbers can't be swapped or compared directly.
struct ToolSpec {
    const char* picture;
    Vec2 home; // stage placement
    const char* silhouette;
    Vec2 target; // object rule
    int z;       // tool and silhouette
};

// Index k - 1 is step k.
constexpr ToolSpec kTools[TricksWithWater::kSteps] = {
    {"exp13_table.png", {513, 665}, "exp13_table_shadow.png", {287, 196}, 0},
    {"exp13_beaker_back.png", {296, 669}, "exp13_beaker_shadow.png", {283, 309}, 0},
    {"exp13_beaker_back.png", {513, 669}, "exp13_beaker_shadow.png", {539, 238}, 0},
    {"exp13_bottle_back.png", {728, 668}, "exp13_bottle_shadow.png", {791, 259}, 0},
    {"exp8_water1.png", {513, 663}, "exp8_water1_shadow.png", {930, 443}, 0},
    {"exp13_bottle_cap1.png", {527, 681}, "exp13_bottle_cap_shadow.png", {714, 513}, 6},
};

// One board tool is three pictures: one in the tray, one for dragging and one outline. The same
// index finds them in boardTools, boardDrags and boardShadows.
struct BoardToolSpec {
    const char* trayPicture;
    Vec2 tray; // stage placement
    const char* dragPicture;
    const char* outlinePicture;
    Vec2 outline; // board rule
};

constexpr BoardToolSpec kBoardSpecs[TricksWithWater::kBoardTools] = {
    {"exp13_cap.png", {252, 215}, "exp13_cap1.png", "exp13_cap_shadow.png", {354, 439}},
    {"exp13_skrewdriver.png",
     {409, 213},
     "exp13_skrewdriver.png",
     "exp13_skrewdriver_shadow.png",
     {557, 467}},
    {"exp13_table_straw.png", {612, 214}, "exp13_starw.png", "exp13_table_straw_shadow.png", {659, 433}},
    {"exp13_table_straw.png", {614, 194}, "exp13_starw.png", "exp13_table_straw_shadow.png", {641, 379}},
    {"exp15_glue.png", {779, 235}, "exp15_glue.png", "exp15_glue_shadow.png", {501, 559}},
};

} // namespace

TricksWithWater::TricksWithWater() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> TricksWithWater::createScene() {
    return sceneWith<TricksWithWater>();
}

const SequenceTraits& TricksWithWater::levelTraits() {
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 13;
        t.adCall = SequenceTraits::AdCall::Hide;
        t.adManage = true;
        t.anchorX = 539;
        t.anchorX2 = 354;
        t.board = SequenceTraits::BoardOpen::AfterInputOff;
        // TapHand comes first because addSprites ends by starting step 1, and the hand is then
        // already there for the prompt.
        t.buildEnd = {SequenceTraits::BuildPiece::TapHand, SequenceTraits::BuildPiece::Sprites};
        t.menuGuard = SequenceTraits::Guard::Popup;
        t.soundGuard = SequenceTraits::Guard::Popup;
        t.homeGuard = SequenceTraits::Guard::Popup;
        t.moreGamesGuard = SequenceTraits::Guard::Popup;
        t.keyTestsBackEnable = true;
        t.firstNarration = "exp13_1.mp3";
        t.stopRequest = SequenceTraits::StopRequest::StopAll;
        return t;
    }();
    return traits;
}

void TricksWithWater::addRoom() {
    addDripRoom();
}

// Board tools count from 0, unlike the steps' tool(k), which counts from 1. Outside the range the
// result is null, with no log line.
Sprite* TricksWithWater::boardTool(int i) const {
    return i >= 0 && i < kBoardTools ? boardTools[static_cast<size_t>(i)].get() : nullptr;
}

Sprite* TricksWithWater::boardDrag(int i) const {
    return i >= 0 && i < kBoardTools ? boardDrags[static_cast<size_t>(i)].get() : nullptr;
}

Sprite* TricksWithWater::boardShadow(int i) const {
    return i >= 0 && i < kBoardTools ? boardShadows[static_cast<size_t>(i)].get() : nullptr;
}

// The corner follows the centred rule, while width and height stretch with the stage. With scales
// of 1 and no margin the box covers x 775 to 845 and y 365 to 415.
Rect TricksWithWater::capTapBox() const {
    const Vec2 corner = centred(775, 365);
    return Rect(corner.x, corner.y, 70 * scaleX, 50 * scaleY);
}

// The centre comes from the parent's unscaled content size, so the part fits even while the parent
// is at scale 0, and it then moves, scales and turns with the parent.
std::shared_ptr<Sprite> TricksWithWater::addAtCentre(Sprite* parent, const char* file) {
    auto picture = Sprite::create(file);
    const Size size = parent->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    parent->addChild(picture);
    return picture;
}

// A picture at the object rule, size 1.
std::shared_ptr<Sprite> TricksWithWater::addObject(const char* file, Vec2 design, int z) {
    auto picture = Sprite::create(file);
    picture->setPosition(centred(design.x, design.y));
    picture->setScale(fitScale);
    addChild(picture, z);
    return picture;
}

// Steps count from 1, and reserveSteps must have run, because the slots are written by index and
// not appended.
void TricksWithWater::addStep(int k) {
    const ToolSpec& entry = kTools[k - 1];
    auto silhouette = addObject(entry.silhouette, entry.target, entry.z);
    // Stays at 0 until onTouchBegan enlarges it when its tool is picked up.
    silhouette->setScale(0);
    shadows[static_cast<size_t>(k)] = silhouette;
    // Hidden at scale 0 until the step prompt grows it.
    auto t = addPicture(entry.picture, entry.home, 0, entry.z);
    tools[static_cast<size_t>(k)] = t;
    if (k == 6)
        t->setRotation(90);
}

// The liquids sit at or within a unit of the design targets of steps 2, 3 and 4. Each beaker has a
// back layer at z 0 and a front layer at z 2. They have full size but opacity 0, so raising the
// opacity is enough to show them.
void TricksWithWater::addWater() {
    beaker1Water = addObject("exp13_beaker_water0.png", {283, 309}, 0);
    beaker1WaterFront = addObject("exp13_beaker_water0_1.png", {283, 309}, 2);
    beaker2Water = addPicture("exp13_beaker1_water1.png", {540, 237}, fitScale, 0);
    beaker2WaterFront = addPicture("exp13_beaker1_water1_1.png", {540, 237}, fitScale, 2);
    bottleWater = addObject("exp13_bottle_water.png", {792, 258}, 0);
    for (auto* water : {beaker1Water.get(), beaker1WaterFront.get(), beaker2Water.get(),
                        beaker2WaterFront.get(), bottleWater.get()})
        water->setOpacity(0);
}

void TricksWithWater::addStand() {
    readyBottle = addObject("exp13_bottle_ready.png", {724, 426}, 0);
    readyBottle->setScale(0);
    standShadow = addObject("exp13_bottle1_shadow.png", {432, 498}, 0);
    standShadow->setScale(0);
    // Shares its spot with standShadow. Its water, front and cap are children, so the scale 0 set
    // at the end hides all four together.
    standBottle = addObject("exp13_bottle1_back.png", {432, 498}, 0);
    standBottleWater = addAtCentre(standBottle.get(), "exp13_bottle1_waterDone.png");
    standBottleFront = addAtCentre(standBottle.get(), "exp13_bottle1_front.png");
    standBottleCap = addAtCentre(standBottle.get(), "exp13_bottle1_cap.png");
    standBottle->setScale(0);
}

void TricksWithWater::addCapBoard() {
    capBoard = Layer::create();
    // Lifts the whole layer by 1000 design units, so the board picture centred at 384 starts at
    // 1384, above the stage. Moving this one layer brings all its pictures along.
    capBoard->setPosition(0, 1000 * scaleY);
    addChild(capBoard, capBoardZ);

    // Added to the scene and not to capBoard, so it doesn't travel with the board.
    blackScreen = addFullScreen("black_screen.png", shadeZ);
    blackScreen->setOpacity(150);
    blackScreen->setScale(0);

    Node* board = capBoard.get();
    capBoardPicture = addPicture("alert_level.png", {512, 384}, 1, 0, board);
    // Replaces the uniform scale from addPicture, so that the board stretches with the screen on
    // each axis.
    capBoardPicture->setScale(scaleX, scaleY);
    for (int i = 0; i < kBoardTools; ++i) {
        auto t = addPicture(kBoardSpecs[i].trayPicture, {728, 668}, fitScale * 0.6f, 0, board);
        // Overrides the position just passed to addPicture; the tray spot from the table is the
        // one that counts.
        t->setPosition(stage(kBoardSpecs[i].tray.x, kBoardSpecs[i].tray.y));
        // Only the first tool starts at readyOpacity; the other four wait at 150.
        t->setOpacity(i == 0 ? readyOpacity : waitingOpacity);
        boardTools[static_cast<size_t>(i)] = t;
    }
    for (int i = 0; i < kBoardTools; ++i) {
        auto d = addPicture(kBoardSpecs[i].dragPicture, {728, 668}, fitScale, 2, board);
        // Hidden by visibility, so position and scale are already set when it is shown.
        d->setVisible(false);
        boardDrags[static_cast<size_t>(i)] = d;
    }
    for (int i = 0; i < kBoardTools; ++i) {
        auto s = addPicture(kBoardSpecs[i].outlinePicture, {0, 0}, fitScale, 0, board);
        // Outlines use the second margin, apart from the one that addObject applies to the scene's
        // own objects.
        s->setPosition(centred2(kBoardSpecs[i].outline.x, kBoardSpecs[i].outline.y));
        s->setVisible(false);
        boardShadows[static_cast<size_t>(i)] = s;
    }
    // Needs the drag pictures from the loop above. The finished cap and both glue dabs start where
    // the first drag picture was created, at z 5 over the drag pictures' 2.
    const Vec2 cap = boardDrags[0]->getPosition();
    auto atCap = [&](const char* file) {
        auto picture = addPicture(file, {0, 0}, fitScale, 5, board);
        picture->setPosition(cap);
        return picture;
    };
    finishedCap = atCap("exp13_cap4.png");
    finishedCap->setVisible(false);
    glueDab1 = atCap("exp13_glue1.png");
    glueDab1->setOpacity(0);
    glueDab2 = atCap("exp13_glue2.png");
    glueDab2->setOpacity(0);
}

void TricksWithWater::addSprites() {
    // Must come before any addStep, which writes slots 1 to 6 directly.
    reserveSteps(kSteps);
    table = addFullScreen("table1.png");
    table->setPosition(stage(512, 120));
    tray = addFullScreen("grid.png");
    tray->setPosition(stage(512, 671));

    for (int k = 1; k <= 4; ++k) {
        addStep(k);
        // The front glass is a child of the beaker, so it can only be added once addStep has made
        // that tool.
        if (k == 2)
            beaker1Front = addAtCentre(tool(2), "exp13_beaker_front.png");
        if (k == 3)
            beaker2Front = addAtCentre(tool(3), "exp13_beaker_front.png");
    }
    bottleFront = addAtCentre(tool(4), "exp13_bottle_front.png");
    bottleCap = addAtCentre(tool(4), "exp13_bottle_cap.png");
    addWater();

    addStep(5);
    waterStream = Sprite::create("exp8_water_ani2.png");
    // These are tool 5's own coordinates, so the stream follows the tool and needs no stage
    // scaling.
    waterStream->setPosition(-35, 243);
    waterStream->setRotation(95);
    waterStream->setScale(0);
    tool(5)->addChild(waterStream);
    // The frames already alternate every 0.2 s while the stream is at scale 0; showing it takes
    // only a change of scale.
    loopFrames(waterStream.get(), {"exp8_water_ani1.png", "exp8_water_ani2.png"}, 0.2f);

    addStep(6);
    addStand();
    addCapBoard();

    // Leaves step 0, at which onTouchBegan ignores tools. It comes last so that the prompt finds
    // every picture in place.
    currentStep = 1;
    SequnceSet(1);
}
