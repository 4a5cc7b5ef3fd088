/*
 * Builds the scene for six steps, each a tool and an outline stored under one step number, and
 * holds the route the bud follows while it writes. The wet tip, flame, spark and hidden writing
 * are children of their tools, so they travel with them. They start at scale 0 or opacity 0, and
 * the step code only has to reveal them. addSprites reserves the step slots before filling them
 * and ends by prompting step 1.
 */
#include "experiments/sequence/InvisibleInk.h"

#include <array>

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

struct ToolSpec {
    const char* picture;
    Vec2 tray;
    const char* silhouette;
    Vec2 place; // the lighter's place is centred, the others at stage placement
    bool mirrored;
};

// Index k - 1 is step k. The written paper's silhouette is the sweeping target, a copy of it.
constexpr std::array<ToolSpec, InvisibleInk::kSteps> kTools{{
    {"exp10_paper.png", {524, 666}, "exp10_paper_shadow.png", {434, 250}, false},
    {"exp10_lemon.png", {524, 666}, "exp10_lemon_shadow.png", {850, 284}, false},
    {"exp10_cottonBud.png", {515, 668}, "exp10_cottonBud_shadow.png", {901, 356}, true},
    {"exp10_candle.png", {513, 669}, "exp10_candle_shadow.png", {492, 281}, false},
    {"exp10_lighter.png", {513, 669}, "exp10_lighter_shadow.png", {666, 282}, false},
    {"exp10_paper1.png", {513, 669}, "exp10_paper1.png", {516, 371}, false},
}};

constexpr int kLighter = 5;
// The target uses the same picture as the written paper, so 200 of 255 leaves it slightly
// see-through beside the real sheet.
constexpr int kTargetOpacity = 200;

// write() visits these points in order at half a second each, so the ten take 5 seconds before the
// bud moves off to the right.
constexpr std::array<Vec2, InvisibleInk::kWritingPathPoints> kWritingPath{{
    {221, 314},
    {324, 404},
    {263, 237},
    {365, 371},
    {437, 229},
    {527, 387},
    {580, 211},
    {639, 376},
    {763, 228},
    {720, 307},
}};

} // namespace

InvisibleInk::InvisibleInk() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> InvisibleInk::createScene() {
    return sceneWith<InvisibleInk>();
}

const SequenceTraits& InvisibleInk::levelTraits() {
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 10;
        t.adCall = SequenceTraits::AdCall::Show;
        t.adManage = false;
        t.anchorX = 492;
        t.anchorX2 = 434;
        t.board = SequenceTraits::BoardOpen::AfterRoom;
        t.levelNumberForBoard = 10;
        t.buildEnd = {SequenceTraits::BuildPiece::TouchOff1, SequenceTraits::BuildPiece::Sprites};
        t.menuGuard = SequenceTraits::Guard::Board;
        t.homeGuard = SequenceTraits::Guard::Board;
        t.moreGamesGuard = SequenceTraits::Guard::Board;
        t.keyTestsBackEnable = true;
        t.firstNarration = "exp10_1.mp3";
        t.boardTestOnBegan = true;
        return t;
    }();
    return traits;
}

// Expects i from 0 to kWritingPathPoints - 1. write() steers by this same method, so an outside
// check sees the points the bud really visits.
Vec2 InvisibleInk::writingPoint(int i) const {
    const Vec2 p = kWritingPath[static_cast<size_t>(i)];
    return centred2(p.x, p.y);
}

void InvisibleInk::addRoom() {
    addDripRoom();
}

std::shared_ptr<Sprite> InvisibleInk::addAtCentre(Sprite* parent, const char* file) {
    auto child = Sprite::create(file);
    const Size size = parent->getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
    parent->addChild(child);
    return child;
}

void InvisibleInk::addStep(int k) {
    const ToolSpec& entry = kTools[static_cast<size_t>(k - 1)];
    auto silhouette = addPicture(entry.silhouette, entry.place, 0, 0);
    // lightCandle moves the lighter to its outline's position, so correcting the outline here also
    // sets where the lighter lands.
    if (k == kLighter)
        silhouette->setPosition(centred(entry.place.x, entry.place.y));
    auto tool = addPicture(entry.picture, entry.tray, 0, 0);
    silhouette->setFlippedX(entry.mirrored);
    tool->setFlippedX(entry.mirrored);
    shadows[static_cast<size_t>(k)] = silhouette;
    tools[static_cast<size_t>(k)] = tool;
}

void InvisibleInk::addSprites() {
    reserveSteps(kSteps);
    table = addPicture("table1.png", {512, 160}, 1, 0);
    table->setScale(scaleX, scaleY);
    tray = addPicture("grid.png", {512, 671}, 1, 0);
    tray->setScale(scaleX, scaleY);

    addStep(1);
    addStep(2);

    addStep(kBud);
    wetTip = addAtCentre(tool(kBud), "exp10_cottonBud1.png");
    wetTip->setFlippedX(true);
    // dipBud fades this tip in while it fades the bud out, which works only while the bud's
    // opacity is not passed down to its children.
    wetTip->setOpacity(0);

    addStep(4);
    flame = Sprite::create("exp10_flame1.png");
    flame->setPosition(55, 123);
    flame->setScale(0);
    tool(4)->addChild(flame);
    loopFrames(flame.get(), {"exp10_flame1.png", "exp10_flame2.png", "exp10_flame3.png"}, 0.2f);

    addStep(kLighter);
    spark = Sprite::create("exp10_lighter_spark.png");
    spark->setPosition(2, 111);
    spark->setOpacity(0);
    tool(kLighter)->addChild(spark);

    addStep(kWrittenPaper);
    Sprite* target = shadow(kWrittenPaper);
    target->setOpacity(kTargetOpacity);
    // The target sweeps from the start, unseen at scale 0 until the written paper is taken.
    target->runAction(act::sequence(
        act::delay(0.2),
        act::repeatForever(act::sequence(act::moveTo(1, stage(342, 344)), act::moveTo(1, stage(637, 344))))));
    hiddenWriting = addAtCentre(tool(kWrittenPaper), "exp10_paper_note1.png");
    // warm() adds 1 for each move over the target and the message counts as shown above 245, so
    // starting from 0 it takes 246 such moves.
    hiddenWriting->setOpacity(0);

    // The glow and the revealed paper are not children of the written paper, because showMessage
    // sets that paper to scale 0 at the moment the revealed one appears.
    fireImage = addPicture("exp10_fire_image.png", {494, 347}, 0, 80);
    revealedPaper = addPicture("exp10_paper.png", {516, 240}, 0, 0);
    addAtCentre(revealedPaper.get(), "exp10_paper_note.png");

    currentStep = 1;
    SequnceSet(1);
}
