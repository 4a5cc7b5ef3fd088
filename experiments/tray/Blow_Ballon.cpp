/*
 * Plays a funnel, soda, vinegar and balloon experiment as chains of timed animations. onPlaced
 * picks the chain for the step just put down, and the chains hand numbered tasks to levelTask,
 * which swaps pictures or passes the number on to TrayExperiment. addLevelPictures has to run
 * first, since the step methods drive the sprites it creates. Chains on different nodes run side
 * by side and are held together only by their delays, so a changed time in one usually has to be
 * carried over to the others.
 */
#include "experiments/tray/Blow_Ballon.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {

TrayLevelData levelTable() {
    TrayLevelData d;
    // Rows count from 1 in tools and shadows: funnel 1, soda 2, vinegar 3, balloon 4. The step
    // methods rely on this order, as step 2 tips shadows[2] and step 3 tips shadows[3]. The
    // funnel's spot (550, 286) is repeated for its two halves in addLevelPictures, so the places
    // change together.
    d.tools = {
        {"exp2_funnel", {318, 668}, {550, 286}, 0.5f, 1, false, false},
        {"exp2_soda", {525, 668}, {645, 464}, 0.5f, 3, false, false},
        {"exp2_vineger", {709, 668}, {665, 464}, 0.5f, 3, false, false},
        {"exp2_balloon", {512, 677}, {624, 454}, 0.7f, 5, true, false},
    };
    d.tableImage = "table2.png";
    d.firstToolZ = 20;
    d.spareProbeSpot = {113, 346};
    d.spareProbeFitted = true;
    d.narrationFormat = "exp2_%d.mp3";
    d.narrationCounter = NarrationCounter::Step;
    d.pourSound = true;
    d.powderSound = true;
    return d;
}

// Each frame lasts 0.1 s, so 1 to 5 takes 0.5 s and 2 to 9 takes 0.8 s; the delays in the chains
// count on this.
ActionPtr frames(const std::string& pattern, int first, int last) {
    return act::animate(Animation::createWithPattern(pattern, first, last, 0.1f));
}

} // namespace

std::shared_ptr<Scene> Blow_Ballon::createScene() {
    return sceneWith<Blow_Ballon>();
}

std::shared_ptr<Blow_Ballon> Blow_Ballon::create() {
    return engine::create<Blow_Ballon>();
}

Blow_Ballon::Blow_Ballon() : TrayExperiment(levelTable()) {}

void Blow_Ballon::addRoomArt() {
    addWireRoom();
}

void Blow_Ballon::addLevelPictures() {
    // The funnel is split in two, the back at 2 and the front at 4. Soda and vinegar are children
    // of the back half, which keeps them behind the front wall.
    funnelBack = Sprite::create("exp2_funnel_back.png");
    funnelBack->setPosition(fitted(550, 286));
    funnelBack->setScale(fitScale);
    funnelBack->setVisible(false);
    addChild(funnelBack, 2);

    funnelFront = Sprite::create("exp2_funnel_front.png");
    funnelFront->setPosition(fitted(550, 286));
    funnelFront->setScale(fitScale);
    funnelFront->setVisible(false);
    addChild(funnelFront, 4);

    funnelSoda = Sprite::create("exp2_funnel_soda.png");
    funnelSoda->setPosition(centreOf(*funnelBack));
    funnelSoda->setOpacity(0);
    funnelBack->addChild(funnelSoda);

    vinegarLevel = Sprite::create("exp2_vinegar1.png");
    vinegarLevel->setPosition(centreOf(*funnelBack));
    vinegarLevel->setVisible(false);
    funnelBack->addChild(vinegarLevel);

    vinegarSurface = Sprite::create("exp2_vinegar1_1.png");
    vinegarSurface->setPosition(centreOf(*vinegarLevel));
    vinegarLevel->addChild(vinegarSurface);

    balloon = Sprite::create("exp2_balloon1.png");
    balloon->setPosition(80, 360);
    balloon->setVisible(false);
    funnelFront->addChild(balloon);

    vinegarStream = Sprite::create("vinegar1_ani1.png");
    vinegarStream->setPosition(-86, 167);
    // The stream hangs on the bottle, which pourVinegar tips to -75 degrees; 75 - 75 leaves it at
    // 0 while it pours. Change the two angles together.
    vinegarStream->setRotation(75);
    vinegarStream->setVisible(false);
    shadows[3]->addChild(vinegarStream);
    // The two frames loop from the start while the stream is hidden; pourVinegar only has to show
    // and hide it.
    vinegarStream->runAction(act::repeatForever(
        act::animate(Animation::create({"vinegar1_ani1.png", "vinegar1_ani2.png"}, 0.1f))));

    sodaParticles = ParticleSystem::create("sw_salt_d1.plist");
    sodaParticles->setPosition(20, 185);
    sodaParticles->setRotation(100);
    sodaParticles->setVisible(false);
    shadows[2]->addChild(sodaParticles);
}

void Blow_Ballon::onPlaced(StepRef placed) {
    switch (placed.step) {
    case 1:
        placeFunnel();
        break;
    case 2:
        pourSoda();
        break;
    case 3:
        pourVinegar();
        break;
    case 4:
        putBalloon();
        break;
    default:
        break;
    }
}

// Unlike the pours, this step sends no numbered task, so it readies the soda itself and brings
// input back after 0.3 s.
void Blow_Ballon::placeFunnel() {
    DelaySound(10);
    tools[2]->setOpacity(readyOpacity);
    tools[1]->setVisible(false);
    funnelBack->setVisible(true);
    funnelFront->setVisible(true);
    runAction(act::sequence(act::delay(0.3), touch(true)));
}

// The powder falls and the soda in the funnel fades in from 0.5 to 3.5 s. The bottle starts back
// at 3.7 s and is upright at 3.9 s. Input returns at 3.5 s, so the next bottle may be dropped
// before task 5 arrives.
void Blow_Ballon::pourSoda() {
    shadows[2]->runAction(act::sequence(act::rotateTo(0.2, -75), task(4), act::delay(3.5),
                                        act::rotateTo(0.2, 0), task(5),
                                        act::moveTo(0.5, stretched(1709, 668))));
    sodaParticles->runAction(act::sequence(act::delay(0.5), act::show(), sound(2), act::delay(3), act::hide(),
                                           sound(99), touch(true), task(3)));
    funnelSoda->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 255)));
}

void Blow_Ballon::pourVinegar() {
    shadows[3]->runAction(act::sequence(act::rotateTo(0.2, -75), task(4), act::delay(3.3),
                                        act::rotateTo(0.2, 0), task(5),
                                        act::moveTo(0.5, stretched(1709, 668))));
    vinegarStream->runAction(act::sequence(act::delay(0.5), act::show(), sound(1), act::delay(3), act::hide(),
                                           sound(99), touch(true), task(3), task(6)));
    // The level climbs five frames from 0.5 to 1.0 s, holds for 3 s and sends task 7 at 4.0 s. The
    // surface waits the same 0.5 s so that both climb in step.
    vinegarLevel->runAction(act::sequence(act::delay(0.5), act::show(), frames("exp2_vinegar%d.png", 1, 5),
                                          act::delay(3), task(7)));
    vinegarSurface->runAction(act::sequence(act::delay(0.5), frames("exp2_vinegar%d_1.png", 1, 5)));
    funnelSoda->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 0)));
}

// The tray needs 0.5 s to leave, and the balloon starts to fill only then. Nothing in this chain
// turns input back on.
void Blow_Ballon::putBalloon() {
    tools[4]->setVisible(false);
    shadows[4]->setVisible(false);
    balloon->setVisible(true);
    tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
    runAction(act::sequence(act::delay(0.5), task(8)));
}

void Blow_Ballon::levelTask(int n, StepRef at) {
    switch (n) {
    case 4: // the bottle tips
        // The step comes with the task. Testing the live step instead could leave a bottle's
        // picture tipped once the next tool is down.
        if (at.step == 2)
            shadows[2]->setTexture("exp2_soda2.png");
        if (at.step == 3)
            shadows[3]->setTexture("exp2_vineger2.png");
        break;
    case 5: // and stands up again
        if (at.step == 2)
            shadows[2]->setTexture("exp2_soda.png");
        if (at.step == 3)
            shadows[3]->setTexture("exp2_vineger.png");
        break;
    case 6:
        if (at.step == 3) {
            DelaySound(10);
            tools[4]->runAction(act::scaleTo(0.2, fitScale * toolScale[4]));
        }
        break;
    case 7: // the vinegar level falls back
        // The surface plays its three frames in 0.3 s and hides before the level starts to fall at
        // 0.4 s; the level is back at frame 1 by 0.9 s.
        vinegarLevel->runAction(act::sequence(
            act::delay(0.4),
            act::animate(Animation::create({"exp2_vinegar5.png", "exp2_vinegar4.png", "exp2_vinegar3.png",
                                            "exp2_vinegar2.png", "exp2_vinegar1.png"},
                                           0.1f))));
        vinegarSurface->runAction(
            act::sequence(act::animate(Animation::create(
                              {"exp2_vinegar5_2.png", "exp2_vinegar5_3.png", "exp2_vinegar5_4.png"}, 0.1f)),
                          act::hide()));
        break;
    case 8: // the balloon inflates
        // The sprite already shows frame 1, so filling starts at 2. Task 1 waits for the last
        // frame, 0.8 s later.
        balloon->runAction(act::sequence(frames("exp2_balloon%d.png", 2, 9), task(1)));
        break;
    default:
        // Tasks 1 and 3 from the chains above end up here; without this call they would do
        // nothing.
        TrayExperiment::levelTask(n, at);
        break;
    }
}
