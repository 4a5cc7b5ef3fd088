/*
 * Runs particle systems loaded from made-up plist files inside a test harness and checks what they
 * parse, emit and draw. Files go into the harness first, then a system is created from one, put
 * under the running scene, and simulated time is advanced before counts, positions or recorded
 * draw calls are read. Expected numbers follow from the shared keys in the plist text: a lifespan
 * of 0.5 s, give or take 0.25 s, and an emission rate that is either given or worked out from the
 * particle limit.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/fx/ParticleSystem.h"
#include "support/Harness.h"
#include "ui/RecordingRenderer.h"

using namespace engine;

namespace {

// A plist as particle editors write it; "extra" is spliced into the dictionary.
std::string plist(const std::string& extra) {
    // The spliced text comes after the shared keys, so a key given in both places appears twice in
    // the dictionary. Tests that override a shared key this way depend on the later value winning.
    // The particle limit, duration and emission rate are not among the shared keys and have to
    // come from the caller.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>angle</key><real>90</real>
    <key>angleVariance</key><real>20</real>
    <key>emitterType</key><integer>0</integer>
    <key>finishColorAlpha</key><real>0</real>
    <key>finishColorBlue</key><real>0.2</real>
    <key>finishColorGreen</key><real>0.4</real>
    <key>finishColorRed</key><real>1</real>
    <key>finishParticleSize</key><real>-1</real>
    <key>gravityx</key><real>0</real>
    <key>gravityy</key><real>-100</real>
    <key>particleLifespan</key><real>0.5</real>
    <key>particleLifespanVariance</key><real>0.25</real>
    <key>sourcePositionVariancex</key><real>8</real>
    <key>sourcePositionVariancey</key><real>4</real>
    <key>speed</key><real>120</real>
    <key>speedVariance</key><real>30</real>
    <key>startColorAlpha</key><real>1</real>
    <key>startColorBlue</key><real>0.5</real>
    <key>startColorGreen</key><real>0.8</real>
    <key>startColorRed</key><real>1</real>
    <key>startColorVarianceAlpha</key><real>0</real>
    <key>startColorVarianceBlue</key><real>0.1</real>
    <key>startColorVarianceGreen</key><real>0</real>
    <key>startColorVarianceRed</key><real>0</real>
    <key>startParticleSize</key><real>16</real>
    <key>startParticleSizeVariance</key><real>4</real>
    <key>textureFileName</key><string>spark.png</string>
)" + extra +
           R"(
</dict>
</plist>
)";
}

// The harness is declared before the scene, so it is built first and destroyed last, and the scene
// is released while the harness still exists.
struct ParticleFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    ParticleFixture() {
        h.addImage("spark.png", 8, 8);
        h.addFile("sparks.plist", plist("<key>maxParticles</key><integer>50</integer>"
                                        "<key>duration</key><real>-1</real>"));
        // This repeats the lifespan variance as 0, over the shared 0.25, so that each particle
        // lives exactly 0.5 s. The counts in the burst test need that: with the variance left in,
        // some particles would be gone before emission ends.
        h.addFile("burst.plist", plist("<key>maxParticles</key><integer>100</integer>"
                                       "<key>duration</key><real>0.5</real>"
                                       "<key>emissionRate</key><real>40</real>"
                                       "<key>particleLifespanVariance</key><real>0</real>"));
        h.run(scene);
    }
    // Puts the system straight into the running scene, so it is simulated from the next step of
    // time. Tests that need it outside the scene first, or under another parent, call create
    // themselves.
    std::shared_ptr<ParticleSystem> add(const std::string& file) {
        auto system = ParticleSystem::create(file);
        scene->addChild(system);
        return system;
    }
};

} // namespace

TEST_F(ParticleFixture, ParsesTheEmitterKeys) {
    auto system = ParticleSystem::create("sparks.plist");
    ASSERT_TRUE(system->isLoaded());
    const ParticleConfig& c = system->config();
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.lifespan, 0.5f);
    EXPECT_FLOAT_EQ(c.lifespanVariance, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVariance, 20);
    EXPECT_FLOAT_EQ(c.speed, 120);
    EXPECT_FLOAT_EQ(c.speedVariance, 30);
    EXPECT_FLOAT_EQ(c.gravityY, -100);
    EXPECT_FLOAT_EQ(c.startSize, 16);
    EXPECT_FLOAT_EQ(c.finishSize, -1);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.startColorVariance.b, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.b, 0.2f);
    EXPECT_FLOAT_EQ(c.sourceVarianceX, 8);
    EXPECT_FLOAT_EQ(c.sourceVarianceY, 4);
    EXPECT_EQ(c.textureFileName, "spark.png");
    // No emission rate in the file: max particles over the lifespan.
    EXPECT_FLOAT_EQ(c.emissionRate, 100);
    // The given rate wins over the derived one, which would have been 100 / 0.5 = 200 here.
    EXPECT_FLOAT_EQ(ParticleSystem::create("burst.plist")->config().emissionRate, 40);
    // The image name is the plist the system was made from, not the texture named inside it.
    EXPECT_EQ(system->imageName(), "sparks.plist");
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleFixture, MissingOrBrokenFilesGiveAnEmptySystemAndOneLogLine) {
    h.addFile("torn.plist", "<plist><dict><key>maxParticles</key><integer>5");
    h.addFile("notplist.plist", "<html><body>hello</body></html>");
    h.addFile("empty.plist", "");
    for (const char* file : {"absent.plist", "torn.plist", "notplist.plist", "empty.plist"}) {
        // Clearing the events for each file makes the count below apply to that file alone,
        // without the lines of earlier passes.
        h.clearEvents();
        auto system = add(file);
        ASSERT_NE(system, nullptr) << file;
        EXPECT_EQ(h.events("log").size(), 1u) << file;
        EXPECT_TRUE(h.logged(file)) << file;
        h.seconds(0.5);
        // A reset normally starts emission again. With nothing loaded it must not, so time is run
        // both before and after it.
        system->resetSystem();
        h.seconds(0.5);
        EXPECT_EQ(system->getParticleCount(), 0u) << file;
        EXPECT_FALSE(system->isActive()) << file;
        EXPECT_TRUE(test::RecordingRenderer::frame().empty()) << file;
        system->removeFromParent();
    }
}

TEST_F(ParticleFixture, HostileValuesAreMadeHarmless) {
    // The speed here comes after the shared 120, so the expected 0 shows that the nan was read and
    // replaced, not that the key was skipped.
    h.addFile("odd.plist", plist("<key>maxParticles</key><integer>99999999</integer>"
                                 "<key>speed</key><real>nan</real>"
                                 "<key>emissionRate</key><string>lots</string>"));
    auto system = add("odd.plist");
    EXPECT_EQ(system->config().maxParticles, ParticleConfig::kMaxParticlesLimit);
    EXPECT_FLOAT_EQ(system->config().speed, 0);
    h.seconds(0.5);
    // One nan in speed would spread through each position derived from it, so the positions are
    // checked as well as the parsed value.
    for (const auto& p : system->particles())
        ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
}

TEST_F(ParticleFixture, AFiniteDurationStopsEmissionAndTheSystemStaysAChild) {
    auto system = add("burst.plist");
    h.seconds(0.5);
    EXPECT_FALSE(system->isActive());
    // 40 a second for half a second, each living 0.5 s.
    size_t emitted = system->getParticleCount();
    // The tolerance of one leaves room for a particle falling on either side of a frame boundary.
    EXPECT_NEAR(static_cast<double>(emitted), 20, 1);
    h.seconds(0.1);
    // Emission is over, and the particles born in the first 0.1 s, about four, have now passed
    // their 0.5 s.
    EXPECT_LT(system->getParticleCount(), emitted);
    h.seconds(1);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), scene.get());

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // Half the duration, so the system is still emitting when it is stopped below. About 40 * 0.25
    // = 10 particles are out by then. Stopping ends emission, and those alive run out within their
    // 0.5 s.
    h.seconds(0.25);
    EXPECT_GT(system->getParticleCount(), 5u);
    system->stopSystem();
    h.seconds(1);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleFixture, NothingIsSimulatedBeforeTheSystemEntersTheRunningScene) {
    // Held by this test alone: the scene runs for half a second without it, and that time must not
    // be caught up once it is added.
    auto system = ParticleSystem::create("sparks.plist");
    h.seconds(0.5);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->addChild(system);
    h.seconds(0.2);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleFixture, EmitsWhileHiddenSoItIsSeenAtOnceWhenShown) {
    auto parent = Node::create();
    scene->addChild(parent);
    parent->setVisible(false);
    auto system = ParticleSystem::create("sparks.plist");
    parent->addChild(system);
    h.seconds(0.3);
    // At 100 a second about 30 have been emitted, and the shortest life is 0.25 s, so few have
    // expired.
    EXPECT_GT(system->getParticleCount(), 10u);
    EXPECT_TRUE(test::RecordingRenderer::frame().empty());
    parent->setVisible(true);
    // No time passes between showing the parent and taking the frame, so these are the particles
    // emitted while hidden, one draw call for each.
    auto calls = test::RecordingRenderer::frame();
    EXPECT_EQ(calls.size(), system->getParticleCount());
    for (const auto& call : calls) {
        ASSERT_NE(call.texture, nullptr);
        EXPECT_EQ(call.texture->key(), "spark.png");
    }
}

TEST(ParticleDeterminism, TheSameRunGivesTheSameParticles) {
    // Each run builds its own harness and tears it down, which is why this is a plain test without
    // the fixture. Random state that survived from the first run into the second would make the
    // samples differ.
    auto runOnce = [] {
        test::Harness h;
        h.addImage("spark.png", 8, 8);
        h.addFile("sparks.plist", plist("<key>maxParticles</key><integer>50</integer>"));
        auto scene = Scene::create();
        auto system = ParticleSystem::create("sparks.plist");
        scene->addChild(system);
        h.run(scene);
        std::vector<std::pair<size_t, std::vector<Vec2>>> samples;
        for (int i = 0; i < 5; ++i) {
            h.seconds(0.2);
            std::vector<Vec2> positions;
            for (const auto& p : system->particles())
                positions.push_back(p.position);
            samples.emplace_back(system->getParticleCount(), positions);
        }
        return samples;
    };
    auto first = runOnce();
    auto second = runOnce();
    // The positions are compared without a tolerance: the runs must agree exactly, not roughly.
    // The count check after it rules out two empty runs passing as equal.
    EXPECT_EQ(first, second);
    EXPECT_GT(first.back().first, 0u);
}

TEST_F(ParticleFixture, ParticlesDrawInTheSystemsSpaceWithTheirColourAndAFlatQuadWithoutTexture) {
    h.addFile("flat.plist", plist("<key>maxParticles</key><integer>10</integer>"
                                  "<key>textureFileName</key><string>nothing.png</string>"));
    auto textured = add("sparks.plist");
    textured->setPosition(300, 200);
    // The textured system is added first and would otherwise be drawn first; the raised global z
    // has to reverse that.
    textured->setGlobalZOrder(1);
    auto flat = add("flat.plist");
    h.seconds(0.2);
    auto calls = test::RecordingRenderer::frame();
    ASSERT_EQ(calls.size(), textured->getParticleCount() + flat->getParticleCount());
    // Global z 1 draws above the rest: the flat quads come first.
    for (size_t i = 0; i < calls.size(); ++i) {
        bool fromFlat = i < flat->getParticleCount();
        EXPECT_EQ(calls[i].texture == nullptr, fromFlat) << i;
    }
    // The first stored particle is matched with the first textured call, so this relies on
    // particles being drawn in the order they are stored.
    const auto& p = textured->particles().front();
    const auto& call = calls[flat->getParticleCount()];
    // A quad is placed by its corner, half a size away from the particle's centre: a size of 16
    // shifts it by 8.
    EXPECT_NEAR(call.world.tx, 300 + p.position.x - p.size / 2, 1e-3);
    EXPECT_NEAR(call.world.ty, 200 + p.position.y - p.size / 2, 1e-3);
    EXPECT_EQ(call.quad, Size(p.size, p.size));
    // Red is 1 at both start and finish with no start variance, so it is 255 whatever the
    // particle's age.
    EXPECT_EQ(call.color.r, 255);
}
