/*
 * Builds the scene for nine steps: the room, the tools with their outlines, and the layers inside
 * the stove, pan, bowl and strainer that stand for their contents. Pieces needed later are created
 * at once but kept at scale 0 or opacity 0, with their frame loops already running. addSprites
 * works tool by tool, and the pan has to exist before the spoon because the spoon's outline is its
 * child. Two helpers turn a step or the stove's knob into a point to aim at.
 */
#include "experiments/sequence/MilkToPalstic.h"

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

// tray is where a tool waits and place is where its outline lies. The stove has the same point for
// both, since it stands on the table from the start.
struct ToolSpec {
    const char* picture;
    Vec2 tray;
    const char* silhouette;
    Vec2 place; // the spoon's silhouette lies in the pan, at a local point
};

// Index k - 1 is step k.
constexpr std::array<ToolSpec, MilkToPalstic::kSteps> kTools{{
    {"exp5_stove.png", {312, 263}, "exp5_stove_shadow.png", {312, 263}},
    {"exp5_pan_back.png", {369, 665}, "exp5_pan_shadow.png", {310, 366}},
    {"exp5_milk.png", {651, 668}, "exp5_milk_shadow.png", {552, 446}},
    {"exp5_vinegar.png", {369, 665}, "exp5_vinegar_shadow.png", {515, 425}},
    {"exp5_spoon.png", {652, 673}, "exp5_spoon_shadow.png", {199, 161}},
    {"exp5_bowl_back.png", {372, 666}, "exp5_bowl_shadow.png", {719, 276}},
    {"exp5_strainer_back.png", {657, 668}, "exp5_strainer_shadow.png", {719, 338}},
    {"exp5_plate.png", {370, 662}, "exp5_plate1.png", {269, 238}},
    {"exp5_mold_back.png", {657, 668}, "exp5_mold_shadow.png", {267, 280}},
}};

// Steps 4, 8 and 9 have no constant here; addSprites passes their numbers directly, so reordering
// kTools means changing those calls as well.
constexpr int kStove = 1;
constexpr int kPan = 2;
constexpr int kMilk = 3;
constexpr int kSpoon = 5;
constexpr int kBowl = 6;
constexpr int kStrainer = 7;

} // namespace

// Build positions of the drops in the bowl, local to it; index 0 holds nothing.
const std::array<Vec2, MilkToPalstic::kDrops + 1> MilkToPalstic::kDropAt{{
    {0, 0},
    {80, 91},
    {112, 80},
    {139, 81},
    {95, 82},
    {126, 79},
    {152, 82},
    {175, 87},
}};

MilkToPalstic::MilkToPalstic() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> MilkToPalstic::createScene() {
    return sceneWith<MilkToPalstic>();
}

const SequenceTraits& MilkToPalstic::levelTraits() {
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 5;
        t.adCall = SequenceTraits::AdCall::Hide;
        t.adManage = true;
        t.anchorX = 312;
        t.anchorX2 = 719;
        t.board = SequenceTraits::BoardOpen::AfterRoom;
        t.buildEnd = {SequenceTraits::BuildPiece::TouchOff1, SequenceTraits::BuildPiece::Sprites};
        t.menuGuard = SequenceTraits::Guard::Board;
        t.soundGuard = SequenceTraits::Guard::Board;
        t.homeGuard = SequenceTraits::Guard::Board;
        t.moreGamesGuard = SequenceTraits::Guard::Board;
        t.keyTestsBackEnable = false;
        t.firstNarration = "exp5_1.mp3";
        t.stopRequest = SequenceTraits::StopRequest::StopLoopEffect;
        t.boardTestOnBegan = true;
        return t;
    }();
    return traits;
}

// Only the three listed steps have a circle. Any other step gets stage(0, 0), which is an ordinary
// point and not a signal, so a caller has to know beforehand that its step has one.
Vec2 MilkToPalstic::circleOf(int step) const {
    switch (step) {
    case kSpoon:
        return stage(375, 421);
    case kPanPourStep:
        return stage(646, 397);
    case kMouldFillStep:
        return stage(391, 401);
    default:
        return stage(0, 0);
    }
}

// The knob's position is local to the stove, so it is converted through the stove to follow its
// place and scale. With the stove at scale 0.5 under unscaled parents, the knob's (160, 26) lies
// 80 right and 13 up from the stove's lower left corner. The stove and knob must already be built.
Vec2 MilkToPalstic::knobPoint() const {
    return tool(kStove)->convertToWorldSpace(stoveKnob->getPosition());
}

void MilkToPalstic::addRoom() {
    background = addFullScreen("bg.png");
    backdropShade = addFullScreen("black_screen.png");
    backdropShade->setOpacity(100);
}

std::shared_ptr<Sprite> MilkToPalstic::addInto(Sprite* parent, const char* file, int z) {
    const Size size = parent->getContentSize();
    return addAt(parent, file, Vec2(size.width / 2, size.height / 2), z);
}

// local is in the parent's own unscaled units, and z orders the child only among its siblings.
std::shared_ptr<Sprite> MilkToPalstic::addAt(Sprite* parent, const char* file, Vec2 local, int z) {
    auto child = Sprite::create(file);
    child->setPosition(local);
    parent->addChild(child, z);
    return child;
}

// With a silhouetteParent the outline becomes its child and moves with it. That outline's
// getPosition() is then local to the parent and must be converted before it is compared with a
// scene point. The tool itself is placed through addPicture in both cases.
void MilkToPalstic::addStep(int k, Node* silhouetteParent) {
    const ToolSpec& entry = kTools[static_cast<size_t>(k - 1)];
    if (silhouetteParent) {
        auto silhouette = Sprite::create(entry.silhouette);
        silhouette->setPosition(entry.place);
        silhouette->setScale(0);
        silhouetteParent->addChild(silhouette, 0);
        shadows[static_cast<size_t>(k)] = silhouette;
    } else {
        shadows[static_cast<size_t>(k)] = addPicture(entry.silhouette, entry.place, 0, 0);
    }
    tools[static_cast<size_t>(k)] = addPicture(entry.picture, entry.tray, 0, 0);
}

void MilkToPalstic::addSprites() {
    reserveSteps(kSteps);
    table = addPicture("table.png", {512, 199}, 1, 0);
    table->setScale(scaleX, scaleY);
    tray = addPicture("grid.png", {512, 671}, 1, 0);
    tray->setScale(scaleX, scaleY);

    addStep(kStove);
    Sprite* stove = tool(kStove);
    // addStep leaves both pictures at scale 0, so the stove and its outline are brought to full
    // size here, without waiting for a prompt.
    stove->setScale(fitScale);
    shadow(kStove)->setScale(fitScale);
    // The negative z puts the wire behind the stove, and the negative x starts it beyond the
    // stove's left edge.
    stoveWire = addAt(stove, "exp5_stove_wire.png", Vec2(-427, 140), -1);
    stoveWire->setFlippedX(true);
    stoveFlame = addInto(stove, "exp5_stove2.png");
    stoveFlame->setOpacity(0);
    loopFrames(stoveFlame.get(), {"exp5_stove1.png", "exp5_stove2.png"}, 0.1f);
    stoveFront = addInto(stove, "exp5_stove3.png");
    stoveKnob = addAt(stove, "btn_off.png", Vec2(160, 26));

    addStep(kPan);
    Sprite* pan = tool(kPan);
    milkStream = addAt(pan, "milk_ani1.png", Vec2(153, 160));
    milkStream->setScale(0);
    loopFrames(milkStream.get(), {"milk_ani2.png", "milk_ani1.png"}, 0.4f);
    vinegarStream = addAt(pan, "vinegar_ani2.png", Vec2(153, 160), 2);
    vinegarStream->setScale(0);
    loopFrames(vinegarStream.get(), {"vinegar_ani1.png", "vinegar_ani2.png"}, 0.4f);
    panMilk = addInto(pan, "exp5_pan_milk.png");
    panMilk->setOpacity(0);
    panCurd = addInto(pan, "exp5_pan_ani1.png");
    panCurd->setOpacity(0);
    steamEmitter = ParticleSystem::create("steam.plist");
    // The level still builds without steam when the emitter cannot be created; steamEmitter then
    // stays null, so its users need the same test.
    if (steamEmitter) {
        const Size size = pan->getContentSize();
        steamEmitter->setPosition(size.width / 2, size.height / 2);
        steamEmitter->setScale(0.8f);
        steamEmitter->stopSystem();
        pan->addChild(steamEmitter);
    }
    // z 3 keeps the pan's front wall above the vinegar stream at z 2 and the spoon's outline at z
    // 0, so both appear to be inside the pan.
    panFront = addInto(pan, "exp5_pan_front.png", 3);

    addStep(kMilk);
    tool(kMilk)->setOpacity(waitingOpacity);
    addStep(4);

    addStep(kSpoon, pan);
    panSpoon = addAt(pan, "exp5_spoon1.png", Vec2(193, 140));
    panSpoon->setScale(0);

    addStep(kBowl);
    // Counting starts at 1 to match kDropAt, whose entry 0 is a filler; bowlDrops uses the same
    // numbering.
    for (int i = 1; i <= kDrops; ++i) {
        bowlDrops[static_cast<size_t>(i)] =
            addAt(tool(kBowl), "exp5_liquid1.png", kDropAt[static_cast<size_t>(i)]);
        bowlDrops[static_cast<size_t>(i)]->setScale(0);
    }
    bowlMilk = addInto(tool(kBowl), "exp5_bowl_milk.png");
    bowlMilk->setOpacity(0);
    bowlFront = addInto(tool(kBowl), "exp5_bowl_front.png");

    addStep(kStrainer);
    strainerPlastic = addAt(tool(kStrainer), "plastic_ani1.png", Vec2(100, 112), 2);
    // The mirroring lives in the horizontal scale, so a later setScale(1) would undo it. The
    // plastic is therefore hidden by opacity and not by scale 0.
    strainerPlastic->setScaleX(-1);
    strainerPlastic->setOpacity(0);
    loopFrames(strainerPlastic.get(), {"plastic_ani2.png", "plastic_ani1.png"}, 0.2f);
    strainerMilk = addInto(tool(kStrainer), "exp5_strainer_milk1.png");
    strainerMilk->setOpacity(0);
    strainerFront = addInto(tool(kStrainer), "exp5_strainer_front.png", 5);

    addStep(8);
    addStep(9);
    // The mould's filling and front are separate pictures, not children of tool 9. They line up
    // with it only once it stands at its place (267, 280), so they must stay hidden until then.
    moldPlastic = addPicture("exp5_mold_plastic.png", {269, 281}, 0, 0);
    moldFront = addPicture("exp5_mold_front.png", {267, 280}, 0, 0);

    captionShade = addFullScreen("black_screen.png", 50);
    captionShade->setOpacity(150);
    // The caption text is a child of this shade, so the one scale hides or shows both.
    captionShade->setScale(0);
    captionText = addInto(captionShade.get(), "exp5_text1.png");
    loopFrames(captionText.get(), {"exp5_text1.png", "exp5_text2.png"}, 0.2f);

    // Step 1 is prompted by the first close of the materials board.
    currentStep = kKnobStep;
}

void MilkToPalstic::onFirstSignal() {
    pointAt(308, 226);
    // The base version still has to run after the pointer is set near the stove, or the shared
    // handling of the first signal would be lost.
    SequenceScene::onFirstSignal();
}
