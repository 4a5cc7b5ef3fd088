#include "desktop/ScriptPlayer.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace desktop {

namespace {
constexpr double kEpsilon = 1e-6;
using Kind = ScriptCommand::Kind;
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) {
    for (auto& c : commands) {
        double end = c.time;
        if (c.kind == Kind::Tap) end += engine::Director::kFrameSeconds;
        if (c.kind == Kind::Drag) end += c.seconds + engine::Director::kFrameSeconds;
        endTime_ = std::max(endTime_, end);
        (c.observes() ? observing_ : acting_).push_back(std::move(c));
    }
}

void ScriptPlayer::beforeFrame(double t, ScriptTarget& target) {
    for (auto it = gestures_.begin(); it != gestures_.end();) {
        double elapsed = t - it->start;
        if (it->tap || elapsed + kEpsilon >= it->seconds) {
            target.touchUp(it->tap ? it->from : it->to);
            it = gestures_.erase(it);
            continue;
        }
        float f = static_cast<float>(elapsed / it->seconds);
        target.touchMove(it->from + (it->to - it->from) * f);
        ++it;
    }
    while (nextActing_ < acting_.size() && acting_[nextActing_].time <= t + kEpsilon) {
        const ScriptCommand& c = acting_[nextActing_++];
        switch (c.kind) {
        case Kind::Down: target.touchDown(c.from); break;
        case Kind::Move: target.touchMove(c.from); break;
        case Kind::Up: target.touchUp(c.from); break;
        case Kind::Tap:
            target.touchDown(c.from);
            gestures_.push_back({c.from, c.from, t, 0, true});
            break;
        case Kind::Drag:
            target.touchDown(c.from);
            gestures_.push_back({c.from, c.to, t, c.seconds, false});
            break;
        case Kind::Key: target.keyBack(); break;
        case Kind::Host: target.hostCall(c.text); break;
        case Kind::Background: target.background(); break;
        case Kind::Foreground: target.foreground(); break;
        case Kind::Online: target.setOnline(true); break;
        case Kind::Offline: target.setOnline(false); break;
        default: break;
        }
    }
}

void ScriptPlayer::afterFrame(double t, ScriptTarget& target) {
    while (nextObserving_ < observing_.size() && observing_[nextObserving_].time <= t + kEpsilon) {
        const ScriptCommand& c = observing_[nextObserving_++];
        switch (c.kind) {
        case Kind::Dump: target.dump(); break;
        case Kind::Screenshot: target.screenshot(c.text); break;
        case Kind::Quit: target.quit(); break;
        default: break;
        }
    }
}

bool ScriptPlayer::done() const {
    return nextActing_ == acting_.size() && nextObserving_ == observing_.size() && gestures_.empty();
}

double ScriptPlayer::endTime() const { return endTime_; }

}  // namespace desktop
