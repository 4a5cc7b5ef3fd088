#pragma once
// Plays an experiment the way a child would, reading only the node tree: it waits for a tool
// that can be taken, presses it, drags it onto the outline the press revealed and lets go,
// until the conclusion board is up; then it can press the board's close button.
//
// By default a tool is a picture "<name>.png" for which a silhouette "<name>_shadow.png"
// exists in the scene, and it is ready when shown, not at scale 0, at readyOpacity and not
// tagged placedTag. A test may pass its own readiness predicate instead, which then alone
// decides (for skeletons whose tools are found another way). Pictures that ever showed a
// silhouette image are silhouettes for good and never taken for tools.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/Harness.h"

namespace test {

class ExperimentPlayer {
  public:
    struct Rules {
        int readyOpacity = 255;
        int placedTag = 10;
        std::string silhouetteSuffix = "_shadow.png";
        // Replaces the default rule: true for a picture that can be taken now.
        std::function<bool(engine::Node*)> isReady;
        // The drop target of a pressed tool; default: the silhouette of its name that the
        // press has just shown (the nearest one if several are shown).
        std::function<engine::Node*(engine::Node* tool)> targetOf;
        // A level's own move when no tool is ready (a tap on a placed piece, a switch...):
        // true when it did something. Used by playToConclusion.
        std::function<bool()> otherMove;
        double dragSeconds = 0.2;
        // Pictures of the board's close button on the conclusion board.
        std::string closeButtonImage = "BT_Close.png";
        std::string conclusionImage = "alert_conclusion.png";
    };

    struct Placement {
        std::string tool;      // picture of the tool
        double pressedAt = 0;  // game time of the press frame
        double releasedAt = 0; // game time of the release frame
        bool placed = false;   // the tool went away and its outline took its picture
    };

    explicit ExperimentPlayer(Harness& harness);
    ExperimentPlayer(Harness& harness, Rules rules);

    // Tools that can be taken now, in order of addition.
    std::vector<engine::Node*> readyTools();
    engine::Node* readyTool();
    bool waitForReadyTool(double maxSeconds = 30);

    // Presses the ready tool, drags it onto its outline and lets go. Empty when no tool is
    // ready or the press showed no outline (the finger is lifted again then).
    std::optional<Placement> placeReadyTool();
    // Presses tool, drags it to `to` in world points and lets go.
    Placement dragTool(engine::Node* tool, engine::Vec2 to);

    // Boards.
    bool conclusionShown() const;
    bool waitForConclusion(double maxSeconds = 30);
    // Waits for the conclusion board's close button and presses it.
    bool closeConclusion(double maxSeconds = 60);

    // Places ready tools (or makes the other move) until the conclusion board shows; `after`
    // runs after each release.
    // Gives the placements made; stops after maxSeconds of game time.
    std::vector<Placement> playToConclusion(double maxSeconds = 120,
                                            const std::function<void(const Placement&)>& after = {});
    // The same until `stop` holds (it is asked before every move and every frame).
    std::vector<Placement> playUntil(const std::function<bool()>& stop, double maxSeconds = 120,
                                     const std::function<void(const Placement&)>& after = {});

  private:
    bool isSilhouette(engine::Node* node) const;
    bool isTool(engine::Node* node);
    void noteSilhouettes();
    engine::Node* shownSilhouetteFor(engine::Node* tool, const std::set<engine::Node*>& shownBefore);
    std::set<engine::Node*> shownSilhouettes(const std::string& image);
    void release(Placement& p, engine::Node* tool, engine::Vec2 at);

    Harness& h_;
    Rules rules_;
    engine::Scene* scene_ = nullptr; // silhouettes_ belong to this scene
    std::set<const engine::Node*> silhouettes_;
};

} // namespace test
