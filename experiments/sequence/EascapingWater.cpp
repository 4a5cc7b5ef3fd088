/*
 * Sets up the level's traits, its room and the pictures that the step code later moves, fades and
 * swaps. Each row of kTools describes one step, and addStep turns it into a tool and a silhouette
 * stored under the step number. addSprites creates the pieces of all steps up front, keeps them
 * out of sight by scale, opacity or visibility, and finishes by starting step 1. foldBox is read
 * during the fold phase and moves with foldCount.
 */
#include "experiments/sequence/EascapingWater.h"

#include <array>

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

// One step's art: the picture waiting in the tray and the silhouette marking its target. Each spot
// carries its own flag, because either one may be mapped by centred or by stage.
struct ToolSpec {
    const char* picture;
    Vec2 tray;
    bool trayCentred;
    const char* silhouette;
    Vec2 place;
    bool placeCentred;
};

// Index k - 1 is step k.
constexpr std::array<ToolSpec, EascapingWater::kSteps> kTools{{
    {"exp11_tissue1.png", {516, 663}, false, "exp11_tissue_shadow.png", {434, 250}, false},
    {"exp11_beaker_back.png", {296, 669}, false, "exp11_beaker_shadow.png", {297, 333}, true},
    {"exp11_beaker_back.png", {513, 669}, false, "exp11_beaker_shadow.png", {501, 333}, false},
    {"exp11_beaker_back.png", {728, 668}, false, "exp11_beaker_shadow.png", {698, 333}, true},
    {"exp8_water1.png", {513, 663}, false, "exp8_water1_shadow.png", {902, 445}, false},
    {"exp11_red_color.png", {339, 669}, true, "exp11_red_color_shadow.png", {152, 506}, true},
    {"exp9_spoon_2.png", {646, 663}, true, "exp9_spoon_shadow.png", {346, 412}, true},
    {"exp11_green_color.png", {339, 669}, true, "exp11_green_color_shadow.png", {877, 478}, true},
    {"exp9_spoon_2.png", {646, 663}, true, "exp9_spoon_shadow.png", {746, 419}, true},
    {"exp11_tissue_band.png", {340, 673}, true, "exp11_tissue_band_shadow.png", {400, 367}, true},
    {"exp11_tissue_band.png", {644, 667}, true, "exp11_tissue_band_shadow.png", {593, 365}, true},
}};

} // namespace

EascapingWater::EascapingWater() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> EascapingWater::createScene() {
    return sceneWith<EascapingWater>();
}

const SequenceTraits& EascapingWater::levelTraits() {
    // Built on the first call and kept. Being static, it can be handed to the base constructor
    // before this object's own members exist.
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 11;
        t.adCall = SequenceTraits::AdCall::Show;
        t.adManage = false;
        t.anchorX = 501;
        t.anchorX2 = 501;
        t.board = SequenceTraits::BoardOpen::AfterRoom;
        t.buildEnd = {SequenceTraits::BuildPiece::TouchOff1, SequenceTraits::BuildPiece::Sprites,
                      SequenceTraits::BuildPiece::TapHand};
        t.menuGuard = SequenceTraits::Guard::Board;
        t.soundGuard = SequenceTraits::Guard::Board;
        t.homeGuard = SequenceTraits::Guard::Board;
        t.moreGamesGuard = SequenceTraits::Guard::Board;
        t.firstNarration = "exp11_1.mp3";
        t.stopRequest = SequenceTraits::StopRequest::StopAll;
        t.boardTestOnBegan = true;
        t.boardTestOnMoveEnd = true;
        return t;
    }();
    return traits;
}

void EascapingWater::addRoom() {
    addDripRoom();
}

// The position is in the parent's coordinates, so the child moves and scales with its parent.
// joinFront has to set both again once a beaker front stands on the scene.
std::shared_ptr<Sprite> EascapingWater::addChildAtCentre(Sprite* parent, const char* file) {
    auto child = Sprite::create(file);
    Size size = parent->getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
    parent->addChild(child);
    return child;
}

void EascapingWater::addStep(int k) {
    // Steps count from 1 and the table from 0, while shadows and tools are indexed by the step
    // itself: step 5 reads kTools[4] and fills tools[5].
    const ToolSpec& entry = kTools[static_cast<size_t>(k - 1)];
    auto silhouette = addPicture(entry.silhouette, {0, 0}, fitScale, 0);
    silhouette->setPosition(entry.placeCentred ? centred(entry.place.x, entry.place.y)
                                               : stage(entry.place.x, entry.place.y));
    silhouette->setScale(0);
    auto t = addPicture(entry.picture, {0, 0}, fitScale, 0);
    t->setPosition(entry.trayCentred ? centred(entry.tray.x, entry.tray.y)
                                     : stage(entry.tray.x, entry.tray.y));
    // Scale zero hides the tool until SequnceSet grows it.
    t->setScale(0);
    shadows[static_cast<size_t>(k)] = silhouette;
    tools[static_cast<size_t>(k)] = t;
}

void EascapingWater::addSprites() {
    // Comes before the first addStep, which writes its slots by index and adds none itself.
    reserveSteps(kSteps);
    table = addFullScreen("table1.png");
    table->setPosition(stage(512, 160));
    tray = addFullScreen("grid.png");
    tray->setPosition(stage(512, 671));

    // The scale argument multiplies fitScale: 1 gives the normal size, and 0 makes the drops that
    // dropColour pops up later.
    auto centredPicture = [this](const char* file, float x, float y, float scale, int z) {
        auto p = addPicture(file, {0, 0}, fitScale * scale, z);
        p->setPosition(centred(x, y));
        return p;
    };

    addStep(1);
    addStep(2);
    // The front hangs on the back, so it can only be made once addStep has created tool 2.
    leftBeakerFront = addChildAtCentre(tool(2), "exp11_beaker_front.png");
    addStep(3);
    middleBeakerFront = addChildAtCentre(tool(3), "exp11_beaker_front.png");
    addStep(4);
    rightBeakerFront = addChildAtCentre(tool(4), "exp11_beaker_front.png");
    addStep(5);
    pourStream = Sprite::create("exp8_water_ani2.png");
    // Spot and angle are relative to the jug, so the stream tilts along with it. Its frames loop
    // from here on, and fill shows or hides it through the scale alone.
    pourStream->setPosition(-35, 243);
    pourStream->setRotation(95);
    pourStream->setScale(0);
    tool(5)->addChild(pourStream);
    loopFrames(pourStream.get(), {"exp8_water_ani1.png", "exp8_water_ani2.png"}, 0.2f);

    waterLeft = centredPicture("exp11_beaker_water.png", 297, 333, 1, 0);
    redWater = centredPicture("exp11_beaker_red_wave.png", 297, 333, 1, 0);
    // The "Over" pictures sit at order 2 and the plain ones at 0, which leaves order 1 for
    // whatever goes into a beaker.
    redWaterOver = centredPicture("exp11_beaker_red0_1.png", 297, 333, 1, 2);
    mixWater = centredPicture("exp11_beaker_mix1.png", 501, 333, 1, 0);
    mixWaterOver = centredPicture("exp11_beaker_mix1_1.png", 501, 333, 1, 2);
    waterRight = centredPicture("exp11_beaker_water.png", 698, 333, 1, 0);
    greenWater = centredPicture("exp11_beaker_green_wave.png", 698, 333, 1, 0);
    greenWaterOver = centredPicture("exp11_beaker_green0_1.png", 698, 333, 1, 2);
    // These are hidden by opacity, not scale, because fill and stir bring them in with fades and
    // climb sets the mix pictures to 255.
    for (auto* water : {waterLeft.get(), redWater.get(), redWaterOver.get(), mixWater.get(),
                        mixWaterOver.get(), waterRight.get(), greenWater.get(), greenWaterOver.get()})
        water->setOpacity(0);

    addStep(6);
    redDrop1 = centredPicture("exp11_red_drop.png", 291, 508, 0, 0);
    redDrop2 = centredPicture("exp11_red_drop.png", 291, 508, 0, 0);
    addStep(7);
    addStep(8);
    greenDrop1 = centredPicture("exp11_green_drop.png", 705, 502, 0, 0);
    greenDrop2 = centredPicture("exp11_green_drop.png", 705, 502, 0, 0);
    addStep(9);
    // One stirring spoon serves both steps 7 and 9; pickUpSpoon makes it visible.
    stirSpoon = centredPicture("exp9_spoon.png", 646, 663, 1, 0);
    stirSpoon->setVisible(false);
    addStep(10);
    // The coloured layer is a child of the band, so it follows the band to its place and climb
    // only has to fade it in.
    bandRed = addChildAtCentre(tool(10), "exp11_tissue_band_red.png");
    bandRed->setOpacity(0);
    addStep(11);
    bandGreen = addChildAtCentre(tool(11), "exp11_tissue_band_green.png");
    bandGreen->setOpacity(0);

    currentStep = 1;
    // Runs last, since it grows tool 1 and the later prompts count on every tool being there.
    SequnceSet(1);
}

// The fold rows are laid out on the tissue itself: from the tissue's spot and at its scale, so
// both folds land on the tissue whatever the shape of the view (on a tall view the stage rows
// would climb above it). On 4:3 this is the stage box at (432, foldCount x 170 + 188).
Rect EascapingWater::foldBox() const {
    const Vec2 design = kTools[0].place;
    const Vec2 spot = stage(design.x, design.y);
    // The tissue rests at (434, 250). Before the first fold the row is 188, so the box starts 62
    // units below that spot; after one fold the row is 358, 108 units above it. Both offsets are
    // scaled by fitScale.
    const float row = static_cast<float>(foldCount) * 170 + 188;
    return Rect(spot.x + (432 - design.x) * fitScale, spot.y + (row - design.y) * fitScale, 15 * fitScale,
                15 * fitScale);
}
