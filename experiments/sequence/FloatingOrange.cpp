/*
 * Builds the scene for five draggable tools, each paired with an outline at its drop place, and
 * the layers that later fill the two glasses. The constructor passes fixed settings to the base
 * class, and addSprites lays out the table, the tray and then the steps in order. Tools, outlines,
 * water, streams and fruit start at scale 0 or opacity 0, and the step code reveals them through
 * the pointers stored here. A tool and its outline share one index, the step number.
 */
#include "experiments/sequence/FloatingOrange.h"

#include <array>

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

struct ToolSpec {
    const char* picture;
    Vec2 tray;
    const char* silhouette;
    Vec2 place;
};

// Index k - 1 is step k; every place is at stage placement.
constexpr std::array<ToolSpec, FloatingOrange::kSteps> kTools{{
    {"exp12_glass_back.png", {376, 666}, "exp12_glass_shadow.png", {383, 312}},
    {"exp12_glass_back.png", {648, 665}, "exp12_glass_shadow.png", {687, 314}},
    {"exp8_water1.png", {512, 666}, "exp8_water1_shadow.png", {902, 462}},
    {"exp12_orange.png", {378, 664}, "exp12_orange_shadow.png", {383, 520}},
    {"exp12_peeled_orange.png", {668, 652}, "exp12_peeled_orange_shadow.png", {688, 507}},
}};

} // namespace

FloatingOrange::FloatingOrange() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> FloatingOrange::createScene() {
    return sceneWith<FloatingOrange>();
}

// The settings are built once, on the first call, and later calls return the same object. The
// anchors 383 and 687 equal the x of the two glass places in kTools.
const SequenceTraits& FloatingOrange::levelTraits() {
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 12;
        t.adCall = SequenceTraits::AdCall::Show;
        t.adManage = false;
        t.anchorX = 383;
        t.anchorX2 = 687;
        t.board = SequenceTraits::BoardOpen::AfterRoom;
        t.buildEnd = {SequenceTraits::BuildPiece::TouchOff1, SequenceTraits::BuildPiece::Sprites};
        t.menuGuard = SequenceTraits::Guard::Board;
        t.soundGuard = SequenceTraits::Guard::Board;
        t.homeGuard = SequenceTraits::Guard::Board;
        t.moreGamesGuard = SequenceTraits::Guard::None;
        t.firstNarration = "exp12_1.mp3";
        t.stopRequest = SequenceTraits::StopRequest::StopAll;
        t.boardTestOnBegan = true;
        return t;
    }();
    return traits;
}

void FloatingOrange::addRoom() {
    addDripRoom();
}

void FloatingOrange::addStep(int k) {
    const ToolSpec& entry = kTools[static_cast<size_t>(k - 1)];
    auto silhouette = addPicture(entry.silhouette, entry.place, fitScale, 0);
    silhouette->setScale(0);
    auto t = addPicture(entry.picture, entry.tray, fitScale, 0);
    // Both slots are filled before addGlassChildren runs, because it fetches the glass through
    // tool(k).
    shadows[static_cast<size_t>(k)] = silhouette;
    tools[static_cast<size_t>(k)] = t;
    if (k <= 2)
        addGlassChildren(k);
    t->setScale(0);
}

// Water, stream, orange and front ride in the glass, in its own unscaled units.
void FloatingOrange::addGlassChildren(int k) {
    Sprite* glass = tool(k);
    const Size size = glass->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    auto child = [glass](const char* file, Vec2 at) {
        auto picture = Sprite::create(file);
        picture->setPosition(at);
        glass->addChild(picture);
        return picture;
    };
    auto water = child("exp12_glass_water.png", centre);
    // The water is hidden by opacity because startPour fades it in, while the stream is switched
    // on and off by scale.
    water->setOpacity(0);
    auto stream = child("exp8_water_ani2.png", Vec2(90, 235));
    stream->setScale(0);
    loopFrames(stream.get(), {"exp8_water_ani1.png", "exp8_water_ani2.png"}, 0.2f);
    if (k == 1) {
        orangeInGlass = child("exp12_orange1.png", centre);
        orangeInGlass->setScale(0);
    } else {
        // Starts 40 units above the centre because placePeeledOrange lowers it by 40: in a glass
        // 300 units high it sinks from y 190 to 150.
        peeledInGlass = child("exp12_peeled_orange1.png", Vec2(centre.x, centre.y + 40));
        peeledInGlass->setScale(0);
    }
    auto front = child("exp12_glass_front.png", centre);
    (k == 1 ? glassWater1 : glassWater2) = water;
    (k == 1 ? glassStream1 : glassStream2) = stream;
    (k == 1 ? glassFront1 : glassFront2) = front;
}

void FloatingOrange::addSprites() {
    reserveSteps(kSteps);
    table = addFullScreen("table1.png");
    table->setPosition(stage(512, 160));
    tray = addFullScreen("grid.png");
    tray->setPosition(stage(512, 671));
    for (int k = 1; k <= kSteps; ++k)
        addStep(k);
    currentStep = 1;
    // The argument counts prompts, not steps: prompt 1 grows both glasses, prompt 2 the jug and
    // prompt 3 both oranges.
    SequnceSet(1);
}
