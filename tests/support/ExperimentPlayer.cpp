#include "support/ExperimentPlayer.h"

#include <algorithm>
#include <cmath>

namespace test {

namespace {

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "exp2_funnel.png" -> "exp2_funnel"
std::string baseName(const std::string& image) {
    auto dot = image.rfind('.');
    return dot == std::string::npos ? image : image.substr(0, dot);
}

float distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

ExperimentPlayer::ExperimentPlayer(Harness& harness) : ExperimentPlayer(harness, Rules{}) {}

ExperimentPlayer::ExperimentPlayer(Harness& harness, Rules rules) : h_(harness), rules_(std::move(rules)) {}

void ExperimentPlayer::noteSilhouettes() {
    // The set holds raw node pointers, which mean nothing in another scene, so a scene change
    // empties it.
    if (h_.scene() != scene_) {
        scene_ = h_.scene();
        silhouettes_.clear();
    }
    for (engine::Node* n :
         h_.findAll([&](engine::Node* n) { return endsWith(n->imageName(), rules_.silhouetteSuffix); }))
        silhouettes_.insert(n);
}

// A node once seen as an outline still counts as one after its picture changes, which keeps a
// filled outline from being taken for a tool.
bool ExperimentPlayer::isSilhouette(engine::Node* node) const {
    return endsWith(node->imageName(), rules_.silhouetteSuffix) || silhouettes_.count(node) != 0;
}

bool ExperimentPlayer::isTool(engine::Node* node) {
    const std::string image = node->imageName();
    if (image.empty() || isSilhouette(node))
        return false;
    // A picture is a tool when an outline with the same base name exists in the scene, shown or
    // not.
    return h_.findByImage(baseName(image) + rules_.silhouetteSuffix) != nullptr;
}

std::vector<engine::Node*> ExperimentPlayer::readyTools() {
    noteSilhouettes();
    return h_.findAll([&](engine::Node* n) {
        // A custom isReady replaces all the default tests below except the exclusion of outlines.
        if (rules_.isReady)
            return !isSilhouette(n) && rules_.isReady(n);
        if (!isTool(n))
            return false;
        // A node scaled to zero has no invertible transform, so a touch point could not be mapped
        // into it.
        return n->isShownInTree() && n->hasInvertibleWorldTransform() &&
               n->getOpacity() == rules_.readyOpacity && n->getTag() != rules_.placedTag;
    });
}

engine::Node* ExperimentPlayer::readyTool() {
    auto all = readyTools();
    return all.empty() ? nullptr : all.front();
}

bool ExperimentPlayer::waitForReadyTool(double maxSeconds) {
    return h_.until([&] { return readyTool() != nullptr; }, maxSeconds);
}

std::set<engine::Node*> ExperimentPlayer::shownSilhouettes(const std::string& image) {
    std::set<engine::Node*> out;
    for (engine::Node* n : h_.findAllByImage(image))
        if (n->isShownInTree())
            out.insert(n);
    return out;
}

// Picks the outline nearest to the tool in two passes: first among those absent from shownBefore,
// then among all that are shown. Returns null when neither pass finds one.
engine::Node* ExperimentPlayer::shownSilhouetteFor(engine::Node* tool,
                                                   const std::set<engine::Node*>& shownBefore) {
    const std::string image = baseName(tool->imageName()) + rules_.silhouetteSuffix;
    engine::Node* best = nullptr;
    float bestDistance = 0;
    // Prefer outlines the press revealed; an outline that was already up still counts.
    for (bool onlyNew : {true, false}) {
        for (engine::Node* n : shownSilhouettes(image)) {
            if (onlyNew && shownBefore.count(n))
                continue;
            float d = distance(Harness::worldCenter(n), Harness::worldCenter(tool));
            if (!best || d < bestDistance)
                best = n, bestDistance = d;
        }
        if (best)
            return best;
    }
    return nullptr;
}

void ExperimentPlayer::release(Placement& p, engine::Node* tool, engine::Vec2 at) {
    h_.up(at);
    p.releasedAt = h_.now();
    // Read straight after the release, so the tool node must still exist then. Being hidden or
    // carrying the placed tag counts as success.
    p.placed = !tool->isShownInTree() || tool->getTag() == rules_.placedTag;
}

ExperimentPlayer::Placement ExperimentPlayer::dragTool(engine::Node* tool, engine::Vec2 to) {
    Placement p;
    p.tool = tool->imageName();
    const engine::Vec2 from = Harness::worldCenter(tool);
    h_.down(from);
    p.pressedAt = h_.now();
    // Sixty moves for each second, so 0.5 s gives 30. At least one is made, which avoids a
    // division by zero and still carries the tool to its goal.
    const int steps = std::max(1, static_cast<int>(rules_.dragSeconds * 60));
    for (int i = 1; i <= steps; ++i)
        h_.move(from + (to - from) * (static_cast<float>(i) / steps));
    release(p, tool, to);
    return p;
}

std::optional<ExperimentPlayer::Placement> ExperimentPlayer::placeReadyTool() {
    engine::Node* tool = readyTool();
    if (!tool)
        return std::nullopt;
    const std::string image = baseName(tool->imageName()) + rules_.silhouetteSuffix;
    // Taken before the press, or outlines that the press reveals could not be told from older
    // ones.
    const auto shownBefore = shownSilhouettes(image);

    Placement p;
    p.tool = tool->imageName();
    const engine::Vec2 from = Harness::worldCenter(tool);
    h_.down(from);
    p.pressedAt = h_.now();
    // Chosen while the tool is held, because the press may be what brings its outline up.
    engine::Node* target = rules_.targetOf ? rules_.targetOf(tool) : shownSilhouetteFor(tool, shownBefore);
    if (!target) {
        // Lets go where the press began, so no touch stays down; the caller sees no placement and
        // may try again.
        h_.up(from);
        return std::nullopt;
    }
    const engine::Vec2 to = Harness::worldCenter(target);
    const int steps = std::max(1, static_cast<int>(rules_.dragSeconds * 60));
    for (int i = 1; i <= steps; ++i)
        h_.move(from + (to - from) * (static_cast<float>(i) / steps));
    release(p, tool, to);
    return p;
}

bool ExperimentPlayer::conclusionShown() const {
    for (engine::Node* n : h_.findAllByImage(rules_.conclusionImage))
        if (n->isShownInTree())
            return true;
    return false;
}

bool ExperimentPlayer::waitForConclusion(double maxSeconds) {
    return h_.until([&] { return conclusionShown(); }, maxSeconds);
}

bool ExperimentPlayer::closeConclusion(double maxSeconds) {
    engine::Node* close = nullptr;
    bool up = h_.until(
        [&] {
            // Cleared on each poll, so a button found in an earlier frame is not reused. If
            // several are shown, the last one found is tapped.
            close = nullptr;
            if (!conclusionShown())
                return false;
            for (engine::Node* n : h_.findAllByImage(rules_.closeButtonImage))
                if (n->isShownInTree())
                    close = n;
            return close != nullptr;
        },
        maxSeconds);
    if (!up)
        return false;
    h_.tap(Harness::worldCenter(close));
    return true;
}

std::vector<ExperimentPlayer::Placement>
ExperimentPlayer::playToConclusion(double maxSeconds, const std::function<void(const Placement&)>& after) {
    return playUntil([this] { return conclusionShown(); }, maxSeconds, after);
}

std::vector<ExperimentPlayer::Placement>
ExperimentPlayer::playUntil(const std::function<bool()>& stop, double maxSeconds,
                            const std::function<void(const Placement&)>& after) {
    std::vector<Placement> done;
    const double end = h_.now() + maxSeconds;
    while (h_.now() < end && !stop()) {
        if (readyTool()) {
            // A press while input is still off shows no outline: try again next frame.
            if (auto p = placeReadyTool()) {
                done.push_back(*p);
                if (after)
                    after(*p);
                continue;
            }
        } else if (rules_.otherMove && rules_.otherMove()) {
            continue;
        }
        h_.frames(1);
    }
    return done;
}

} // namespace test
