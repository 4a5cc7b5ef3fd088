/*
 * Builds the scene for level 4 and supplies the traits its base class is constructed with.
 * Pictures and positions come from one table, which addStep turns into a tool and a silhouette per
 * step, both at scale 0 until a prompt grows them. addSprites also adds the extras that the steps
 * reveal later: the box's front wall, the finished volcano, the eruption, the salt and the vinegar
 * stream. It ends by starting step 1, so everything the steps use has to exist before that call.
 */
#include "experiments/sequence/volcano.h"

#include <array>

using namespace engine;

namespace {

// The tool starts at tray and belongs at place, where its silhouette is. Steps 2 to 10 share one
// place, so those parts stack on the same spot; soda and vinegar share another.
struct ToolSpec {
    const char* picture;
    Vec2 tray;
    const char* silhouette;
    Vec2 place;
    int z; // tool and silhouette
};

// Index k - 1 is step k.
constexpr std::array<ToolSpec, volcano::kSteps> kTools{{
    {"exp4_box1.png", {513, 665}, "exp4_box_shadow.png", {515, 222}, 0},
    {"exp4_bottle.png", {513, 665}, "exp4_bottle_shadow.png", {507, 354}, 0},
    {"exp4_paper1.png", {513, 685}, "exp4_paper1_shadow.png", {507, 354}, 2},
    {"exp4_paper2.png", {513, 665}, "exp4_paper2_shadow.png", {507, 354}, 2},
    {"exp4_paper3.png", {513, 600}, "exp4_paper3_shadow.png", {507, 354}, 2},
    {"exp4_paper_tap1.png", {513, 665}, "exp4_paper_tap1_shadow.png", {507, 354}, 2},
    {"exp4_paper_tap2.png", {513, 665}, "exp4_paper_tap2_shadow.png", {507, 354}, 2},
    {"exp4_paper_tap3.png", {513, 685}, "exp4_paper_tap3_shadow.png", {507, 354}, 2},
    {"exp4_paper_tap4.png", {513, 665}, "exp4_paper_tap4_shadow.png", {507, 354}, 2},
    {"exp4_volcano.png", {513, 665}, "exp4_volcano_shadow.png", {507, 354}, 2},
    {"exp4_soda.png", {362, 660}, "exp4_soda_shadow.png", {711, 485}, 2},
    {"exp4_vinegar.png", {652, 665}, "exp4_vinegar_shadow.png", {711, 485}, 2},
}};

} // namespace

volcano::volcano() : SequenceScene(levelTraits()) {}

std::shared_ptr<Scene> volcano::createScene() {
    return sceneWith<volcano>();
}

const SequenceTraits& volcano::levelTraits() {
    // Built on the first call and kept, so the reference handed to the base constructor stays
    // valid.
    static const SequenceTraits traits = [] {
        SequenceTraits t;
        t.level = 4;
        t.adCall = SequenceTraits::AdCall::Show;
        t.adManage = false;
        t.anchorX = 515;
        t.board = SequenceTraits::BoardOpen::AfterInputOff;
        t.buildEnd = {SequenceTraits::BuildPiece::Sprites, SequenceTraits::BuildPiece::TapHand};
        t.firstNarration = "exp4_1.mp3";
        t.stopRequest = SequenceTraits::StopRequest::StopAllLogged;
        return t;
    }();
    return traits;
}

void volcano::addRoom() {
    addWireRoom();
}

void volcano::addStep(int k) {
    // The table counts from 0, while tools and shadows are indexed by the step number itself.
    const ToolSpec& entry = kTools[static_cast<size_t>(k - 1)];
    shadows[static_cast<size_t>(k)] = addPicture(entry.silhouette, entry.place, 0, entry.z);
    tools[static_cast<size_t>(k)] = addPicture(entry.picture, entry.tray, 0, entry.z);
}

void volcano::addSprites() {
    reserveSteps(kSteps);
    table = addPicture("table2.png", {512, 160}, 1, 0);
    table->setScale(scaleX, scaleY);
    tray = addPicture("grid.png", {512, 671}, 1, 0);
    tray->setScale(scaleX, scaleY);

    addStep(1);
    Sprite* box = tool(1);
    boxFront = Sprite::create("exp4_box2.png");
    Size boxSize = box->getContentSize();
    // A child's position is measured from its parent's lower-left corner, so half the box's size
    // centres the front wall on it. As a child it travels with the box until afterPlacement moves
    // it to the scene.
    boxFront->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(boxFront);

    // Step 2 is written out rather than left to addStep so that the finished volcano goes in
    // between the silhouette and the bottle, all three at draw order 0.
    shadows[2] = addPicture(kTools[1].silhouette, kTools[1].place, 0, kTools[1].z);
    finishedVolcano = addPicture("exp4_volcano1.png", {507, 354}, 0, 0);
    tools[2] = addPicture(kTools[1].picture, kTools[1].tray, 0, kTools[1].z);

    for (int k = 3; k <= 10; ++k) {
        addStep(k);
        if (k == 6) {
            spareTape = addPicture("exp4_paper_tap.png", {513, 665}, fitScale, 2);
            spareTape->setVisible(false);
        }
    }

    // Draw order 55 keeps it above a carried tool, which is at 50.
    eruption = addPicture("exp4_volcano_ani1.png", {512, 356}, fitScale, 55);
    eruption->setOpacity(0);

    addStep(11);
    saltParticle = ParticleSystem::create("sw_salt_d1.plist");
    if (saltParticle) {
        saltParticle->setPosition(30, 187);
        saltParticle->setScale(0.5f);
        saltParticle->setRotation(85);
        saltParticle->stopSystem();
        tool(11)->addChild(saltParticle);
    }

    addStep(12);
    vinegarStream = Sprite::create("red_vinegar_ani1.png");
    vinegarStream->setPosition(-1, 235);
    vinegarStream->setScale(0);
    // Cancels the vinegar's tilt: the bottle turns to -95 when it pours, and -95 + 95 leaves the
    // stream unturned on screen.
    vinegarStream->setRotation(95);
    tool(12)->addChild(vinegarStream);
    loopFrames(vinegarStream.get(), {"red_vinegar_ani1.png", "red_vinegar_ani2.png"}, 0.2f);

    currentStep = 1;
    SequnceSet(1);
}

Rect volcano::box70(Vec2 p) const {
    return Rect(p.x, p.y, 70 * scaleX, 70 * scaleY);
}

Rect volcano::tapBox() const {
    return Rect(463 * scaleX, 446 * scaleY, 200 * scaleX, 200 * scaleY);
}
