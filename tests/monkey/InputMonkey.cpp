#include "InputMonkey.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/ScriptParser.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "screens/LevelSelect.h"

namespace monkey {

namespace {

constexpr double kFrame = engine::Director::kFrameSeconds;

const char* const kNativeMethods[] = {"myCppFunction",     "myInternetMessage", "AvailAd",     "NotAvailAd",
                                      "initGameViaNative", "ShowBannerAd",      "HideBannerAd"};

// Script times are written rounded down, so the line is due in the very frame it was made for.
std::string timeText(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", std::floor(t * 10000 + 1e-7) / 10000);
    return buf;
}

// The first visible picture of that name, and its box in the view (not clipped to it).
engine::Node* findPicture(engine::Node& node, const std::string& image, engine::Rect& box) {
    if (!node.isVisible())
        return nullptr;
    if (node.imageName() == image) {
        engine::Size size = node.getContentSize();
        box = node.nodeToWorldTransform().applyRect(engine::Rect(0, 0, size.width, size.height));
        if (box.size.width > 0 && box.size.height > 0)
            return &node;
    }
    for (const auto& child : node.getChildren())
        if (engine::Node* found = findPicture(*child, image, box))
            return found;
    return nullptr;
}

std::string cardImage(int card) {
    return "BT_select" + std::to_string(card) + ".png";
}

} // namespace

InputMonkey::InputMonkey(const SessionPlan& plan, std::FILE* script)
    : plan_(plan), script_(script), random_(plan.seed ^ 0x1b873593ull) {}

std::vector<desktop::ScriptCommand> InputMonkey::next(double t) {
    std::vector<desktop::ScriptCommand> out;
    if (quitted_)
        return out;
    if (t + 1e-9 >= plan_.seconds) {
        quitted_ = true;
        emit(t, "quit", out);
        return out;
    }
    if (background_ && t + 1e-9 >= foregroundAt_) {
        background_ = false;
        emit(t, "foreground", out);
    }
    if (t + 1e-9 < nextAt_)
        return out;
    std::string words = make(t);
    if (!words.empty())
        emit(t, words, out);
    // Mostly brisk; now and then a pause long enough for an animation or a board to come.
    nextAt_ = t + (random_.chance(0.08) ? random_.real(2, 9) : random_.real(kFrame, 0.9));
    return out;
}

void InputMonkey::emit(double t, const std::string& words, std::vector<desktop::ScriptCommand>& out) {
    std::string text = "at " + timeText(t) + " " + words;
    if (script_) {
        std::fprintf(script_, "%s\n", text.c_str());
        std::fflush(script_);
    }
    // Played as the parser reads the line, so the session and its script cannot differ.
    std::optional<desktop::ScriptCommand> command;
    std::string why;
    if (desktop::ScriptParser::parseLine(text, ++line_, command, why) && command)
        out.push_back(*command);
    else
        std::fprintf(stderr, "monkey: made a line the parser refuses (%s): %s\n", why.c_str(), text.c_str());
}

std::string InputMonkey::make(double t) {
    // In the background only the host and the network still reach the game.
    if (background_) {
        if (random_.chance(0.5))
            return hostCall();
        return random_.chance(0.5) ? "online" : "offline";
    }
    // Mostly straight on to the target card; the rest is noise as everywhere.
    if (plan_.targetCard && !steered_ && !fingerDown_ && t >= touchFreeAt_ && random_.chance(0.75))
        if (std::optional<std::string> words = steer(t))
            return *words;
    enum { Touch, Back, Host, Background, Connectivity, Dump, Screenshot };
    size_t what = random_.weighted({75, 3, 7, 3, 5, 1, 0.15});
    switch (what) {
    case Touch:
        return touch(t);
    case Back:
        return "key back";
    case Host:
        return hostCall();
    case Background:
        background_ = true;
        // Now and then the game stays away for the rest of the session.
        foregroundAt_ = random_.chance(0.9) ? t + random_.real(kFrame, 6) : plan_.seconds + 1;
        return "background";
    case Connectivity:
        return random_.chance(0.5) ? "online" : "offline";
    case Dump:
        return "dump";
    default:
        return "screenshot monkey-shot.png";
    }
}

std::string InputMonkey::hostCall() {
    // Ending the game ends the session early; rare.
    if (random_.chance(0.01))
        return "host endGame";
    return std::string("host ") + kNativeMethods[random_.below(std::size(kNativeMethods))];
}

std::optional<std::string> InputMonkey::steer(double t) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene)
        return std::nullopt;
    engine::Rect box;
    auto tapCentre = [&](const engine::Rect& r) {
        touchFreeAt_ = t + 2 * kFrame;
        return "tap " + point({r.getMidX(), r.getMidY()});
    };
    if (findPicture(*scene, "play.png", box))
        return tapCentre(box);
    // The centred card is the one over the middle of the view; none while the carousel slides.
    engine::Vec2 middle(plan_.width / 2.f, plan_.height / 2.f);
    int centred = 0;
    bool carousel = false;
    for (int card = 1; card <= LevelSelect::kCardCount; ++card) {
        if (!findPicture(*scene, cardImage(card), box))
            continue;
        carousel = true;
        if (box.containsPoint(middle)) {
            centred = card;
            break;
        }
    }
    if (!carousel) {
        // Away from the title and level select after a tap on the card: its experiment is on.
        if (t - cardTappedAt_ < 10)
            steered_ = true;
        return std::nullopt;
    }
    if (!centred)
        return "";
    if (centred == plan_.targetCard) {
        // The card opens its experiment two seconds after the tap; a tap that was not taken
        // (a board in front) is made again after that.
        if (t - cardTappedAt_ < 3)
            return "";
        findPicture(*scene, cardImage(centred), box);
        cardTappedAt_ = t;
        return tapCentre(box);
    }
    if (!findPicture(*scene, centred < plan_.targetCard ? "BT_select_next.png" : "BT_select_back.png", box))
        return std::nullopt;
    return tapCentre(box);
}

std::string InputMonkey::touch(double t) {
    if (fingerDown_) {
        fingerDown_ = random_.chance(0.3);
        return (fingerDown_ ? "move " : "up ") + point(random_.chance(0.7) ? aimedPoint() : anyPoint());
    }
    // Mostly one gesture at a time, as a finger would.
    if (t < touchFreeAt_ && random_.chance(0.9))
        return "";
    size_t kind = random_.weighted({60, 30, 4});
    if (kind == 0) {
        touchFreeAt_ = t + 2 * kFrame;
        // The same spot again, some sessions more than others: arrows and carousels move one
        // step a tap.
        if (!lastTap_.empty() && random_.chance(plan_.persistence))
            return lastTap_;
        lastTap_ = "tap " + point(random_.chance(0.85) ? aimedPoint() : anyPoint());
        return lastTap_;
    }
    if (kind == 1) {
        double seconds = random_.real(0.05, 1.2);
        touchFreeAt_ = t + seconds + 2 * kFrame;
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.3f", seconds);
        return "drag " + point(aimedPoint()) + " " + point(random_.chance(0.8) ? aimedPoint() : anyPoint()) +
               buf;
    }
    fingerDown_ = true;
    return "down " + point(aimedPoint());
}

void InputMonkey::collect(engine::Node& node, std::vector<Target>& out) const {
    if (!node.isVisible())
        return;
    engine::Size size = node.getContentSize();
    if (size.width > 0 && size.height > 0) {
        engine::Rect box = node.nodeToWorldTransform().applyRect(engine::Rect(0, 0, size.width, size.height));
        float x0 = std::max(box.getMinX(), 0.f), y0 = std::max(box.getMinY(), 0.f);
        float x1 = std::min(box.getMaxX(), static_cast<float>(plan_.width));
        float y1 = std::min(box.getMaxY(), static_cast<float>(plan_.height));
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) && x1 >= x0 &&
            y1 >= y0) {
            // Small pictures are what a child pokes at: buttons, cards, tools. Whole-screen
            // backgrounds and unseen pictures get a little, and what claims touches the most.
            double share = (x1 - x0) * (y1 - y0) / (static_cast<double>(plan_.width) * plan_.height);
            double weight = share > 0.5 ? 0.3 : share > 0.1 ? 1 : 3;
            if (node.asTouchClaimer())
                weight *= 2;
            if (node.getOpacity() == 0)
                weight *= 0.3;
            // What the session has not poked at yet draws it more: every screen gets explored.
            std::string name = node.className() + " " + node.imageName();
            auto poked = poked_.find(name);
            if (poked != poked_.end())
                weight /= 1 + 0.25 * poked->second;
            out.push_back({engine::Rect(x0, y0, x1 - x0, y1 - y0), weight, std::move(name)});
        }
    }
    for (const auto& child : node.getChildren())
        collect(*child, out);
}

engine::Vec2 InputMonkey::aimedPoint() {
    std::vector<Target> targets;
    if (engine::Scene* scene = engine::Director::instance().getRunningScene())
        collect(*scene, targets);
    if (targets.empty())
        return anyPoint();
    std::vector<double> weights;
    for (const auto& target : targets)
        weights.push_back(target.weight);
    const Target& target = targets[random_.weighted(weights)];
    ++poked_[target.name];
    const engine::Rect& box = target.box;
    return {static_cast<float>(box.getMinX() + random_.unit() * box.size.width),
            static_cast<float>(box.getMinY() + random_.unit() * box.size.height)};
}

engine::Vec2 InputMonkey::anyPoint() {
    // A little beyond the edges as well: a finger that slides off the screen.
    double margin = random_.chance(0.1) ? 40 : 0;
    return {static_cast<float>(random_.real(-margin, plan_.width + margin)),
            static_cast<float>(random_.real(-margin, plan_.height + margin))};
}

std::string InputMonkey::point(engine::Vec2 p) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

} // namespace monkey
