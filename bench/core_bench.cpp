// One frame of a busy tree, and a sweep of box intersections.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"

using namespace engine;

// Each of the 1000 nodes runs its own endless sequence of a 0.3 s move, a callback and a 0.3 s
// move back, so every measured step advances 1000 independent actions. The callbacks hold a
// reference to calls, which must therefore outlive every stepFrame.
static void BM_FrameWithThousandSequences(benchmark::State& state) {
    setLogToStderr(false);
    Director& d = Director::instance();
    // The director is one shared instance, so it is reset here and again at the end to keep one
    // benchmark's scene out of another.
    d.reset();
    auto scene = Scene::create();
    int calls = 0;
    for (int i = 0; i < 1000; ++i) {
        auto n = Node::create();
        n->setContentSize(Size(20, 20));
        scene->addChild(n);
        n->runAction(act::repeatForever(act::sequence(
            act::moveBy(0.3, Vec2(5, 0)), act::call([&calls] { ++calls; }), act::moveBy(0.3, Vec2(-5, 0)))));
    }
    d.runWithScene(scene);
    for (auto _ : state)
        d.stepFrame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(calls);
    d.reset();
}
BENCHMARK(BM_FrameWithThousandSequences);

static void BM_BoxIntersectionSweep(benchmark::State& state) {
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 1000; ++i) {
        auto n = Node::create();
        n->setContentSize(Size(30, 30));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The multipliers scatter the nodes the same way on every run: i = 30 lands at 1110 % 1024
        // = 86 and 2730 % 768 = 426.
        n->setPosition(static_cast<float>((i * 37) % 1024), static_cast<float>((i * 91) % 768));
        n->setRotation(static_cast<float>(i % 90));
        nodes.push_back(n);
    }
    for (auto _ : state) {
        int hits = 0;
        // Every tenth node is a probe tested against all 1000, itself included: 100 * 1000 =
        // 100,000 tests an iteration, each asking for the other node's box afresh.
        for (size_t i = 0; i < nodes.size(); i += 10) {
            Rect probe = nodes[i]->getBoundingBox();
            for (auto& n : nodes)
                hits += probe.intersectsRect(n->getBoundingBox());
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BoxIntersectionSweep);
