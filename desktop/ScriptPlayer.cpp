/*
 * Feeds commands to a target around each host frame. next_ walks the list once; beforeFrame
 * advances the gestures in progress and then runs commands, and afterFrame runs the observing ones
 * left over. Taps and drags outlive their command: run only presses and queues a gesture, which
 * later frames move and release.
 */
#include "desktop/ScriptPlayer.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace desktop {

namespace {
// Slack for comparing times, so a frame time that rounding leaves just under a command's time
// still reaches it.
constexpr double kEpsilon = 1e-6;
using Kind = ScriptCommand::Kind;
} // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {
    for (const auto& c : commands_)
        extendEndTime(c);
}

void ScriptPlayer::append(ScriptCommand command) {
    extendEndTime(command);
    commands_.push_back(std::move(command));
}

// A drag at 2 s lasting 0.5 s ends at 2.5 s plus one frame, the margin for its release.
void ScriptPlayer::extendEndTime(const ScriptCommand& c) {
    double end = c.time;
    if (c.kind == Kind::Tap)
        end += engine::Director::kFrameSeconds;
    if (c.kind == Kind::Drag)
        end += c.seconds + engine::Director::kFrameSeconds;
    endTime_ = std::max(endTime_, end);
}

bool ScriptPlayer::due(size_t i, double t) const {
    return !quitted_ && i < commands_.size() && commands_[i].time <= t + kEpsilon;
}

// Looks ahead without moving next_. With dump, tap, dump all due, it is true from the first two
// and false from the third, so beforeFrame runs two and leaves the last to afterFrame.
bool ScriptPlayer::actingDueFrom(size_t i, double t) const {
    for (; due(i, t); ++i)
        if (!commands_[i].observes())
            return true;
    return false;
}

void ScriptPlayer::beforeFrame(double t, ScriptTarget& target) {
    if (quitted_)
        return;
    // Gestures go before new commands, so a tap pressed in this frame is released in the next one
    // and not at once.
    for (auto it = gestures_.begin(); it != gestures_.end();) {
        double elapsed = t - it->start;
        if (it->tap || elapsed + kEpsilon >= it->seconds) {
            // A drag's last move reaches its end point, so what it carries lands where it is let go.
            if (!it->tap)
                target.touchMove(it->to);
            target.touchUp(it->tap ? it->from : it->to);
            it = gestures_.erase(it);
            continue;
        }
        // While t does not run backwards, a zero-length drag has already ended above, so this
        // never divides by zero. 0.1 s into a 0.4 s drag, f is 0.25.
        float f = static_cast<float>(elapsed / it->seconds);
        target.touchMove(it->from + (it->to - it->from) * f);
        ++it;
    }
    // Observing commands that come after the frame's last acting one wait for afterFrame.
    while (actingDueFrom(next_, t))
        run(commands_[next_++], t, target);
}

void ScriptPlayer::afterFrame(double t, ScriptTarget& target) {
    while (due(next_, t) && commands_[next_].observes())
        run(commands_[next_++], t, target);
}

void ScriptPlayer::run(const ScriptCommand& c, double t, ScriptTarget& target) {
    switch (c.kind) {
    case Kind::Down:
        target.touchDown(c.from);
        break;
    case Kind::Move:
        target.touchMove(c.from);
        break;
    case Kind::Up:
        target.touchUp(c.from);
        break;
    case Kind::Tap:
        target.touchDown(c.from);
        gestures_.push_back({c.from, c.from, t, 0, true});
        break;
    case Kind::Drag:
        target.touchDown(c.from);
        // Timed from the frame that played it, not from c.time, so a late start keeps the drag's
        // full length.
        gestures_.push_back({c.from, c.to, t, c.seconds, false});
        break;
    case Kind::Key:
        target.keyBack();
        break;
    case Kind::Host:
        target.hostCall(c.text);
        break;
    case Kind::Background:
        target.background();
        break;
    case Kind::Foreground:
        target.foreground();
        break;
    case Kind::Online:
        target.setOnline(true);
        break;
    case Kind::Offline:
        target.setOnline(false);
        break;
    case Kind::Dump:
        target.dump();
        break;
    case Kind::Screenshot:
        target.screenshot(c.text);
        break;
    case Kind::Quit:
        quitted_ = true;
        // Gestures in progress are dropped without a touchUp, so done() is true from here on.
        gestures_.clear();
        target.quit();
        break;
    }
}

bool ScriptPlayer::done() const {
    return (quitted_ || next_ == commands_.size()) && gestures_.empty();
}

double ScriptPlayer::endTime() const {
    return endTime_;
}

} // namespace desktop
