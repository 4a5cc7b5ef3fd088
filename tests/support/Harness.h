#pragma once
// The test harness: a headless engine with a temporary asset folder and writable folder,
// frame stepping, touch and key injection, node look-ups and the recorded output.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Recorder.h"
#include "support/CaseName.h"
#include "support/EventList.h"

namespace test {

class Harness {
  public:
    explicit Harness(engine::Size visible = {1024, 768}, const std::string& assetDir = "");
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    const std::string& assetDir() const { return assetDir_; }
    const std::string& dataDir() const { return dataDir_; }
    engine::Director& director() { return engine::Director::instance(); }

    // Files in the temporary asset folder (a real PNG of the given size).
    void addImage(const std::string& name, int width, int height);
    void addFile(const std::string& name, const std::string& bytes);
    // A 16-bit mono WAV of the given length (sound lengths are read from it).
    void addSound(const std::string& name, double seconds);

    // Time.
    void frames(int n = 1);
    void seconds(double s);
    // Steps frames until pred holds or the game-time limit runs out; true when it held.
    bool until(const std::function<bool()>& pred, double maxSeconds = 30);
    double now() const { return engine::Director::instance().getGameTime(); }

    // Input, delivered in the next frame (each helper steps the frames it needs).
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds = 0.3);
    void back();

    // Scenes.
    void run(const std::shared_ptr<engine::Scene>& scene);
    engine::Scene* scene() const { return engine::Director::instance().getRunningScene(); }

    // Look-ups in the running scene (depth-first, in order of addition).
    engine::Node* findByImage(const std::string& image, engine::Node* root = nullptr) const;
    std::vector<engine::Node*> findAllByImage(const std::string& image, engine::Node* root = nullptr) const;
    engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
    engine::Node* findByClass(const std::string& cls, engine::Node* root = nullptr) const;
    std::vector<engine::Node*> findAll(const std::function<bool(engine::Node*)>& pred,
                                       engine::Node* root = nullptr) const;
    // Centre of a node's box in visible-area points.
    static engine::Vec2 worldCenter(const engine::Node* node);
    static engine::Rect worldBox(const engine::Node* node);

    // Recorded output since the harness started (or since clearEvents).
    std::vector<engine::TraceEvent> events() const { return recorded_.events(); }
    std::vector<engine::TraceEvent> events(const std::string& ev) const { return recorded_.events(ev); }
    // Events of one kind whose field `key` has the text `value`.
    std::vector<engine::TraceEvent> events(const std::string& ev, const std::string& key,
                                           const std::string& value) const;
    bool logged(const std::string& textPart) const;
    void clearEvents() { recorded_.clear(); }
    // Every log, effect and music event since the harness started, kept through clearEvents
    // (what a run asked of the asset folder).
    std::vector<engine::TraceEvent> assetEvents() const;

  private:
    // First member: it listens before the runtime starts and until the harness is gone.
    EventList recorded_;
    std::string root_;
    int sink_ = 0;
    mutable std::mutex assetMutex_;
    std::vector<engine::TraceEvent> assetEvents_;
    std::string assetDir_;
    std::string dataDir_;
};

} // namespace test
