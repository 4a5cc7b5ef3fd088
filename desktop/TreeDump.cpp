#include "desktop/TreeDump.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Recorder.h"

namespace desktop {

namespace {

void appendNumber(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    // Trailing zeros say nothing: 12.50 -> 12.5, 3.00 -> 3.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    out += s;
}

void appendNode(std::string& out, const engine::Node& node) {
    engine::Size size = node.getContentSize();
    engine::Rect box = node.nodeToWorldTransform().applyRect(engine::Rect(0, 0, size.width, size.height));
    out += "{\"class\":";
    engine::appendJsonString(out, node.className());
    out += ",\"tag\":";
    out += node.getTag() == engine::Node::kNoTag ? "null" : std::to_string(node.getTag());
    out += ",\"z\":" + std::to_string(node.getLocalZOrder());
    out += ",\"image\":";
    engine::appendJsonString(out, node.imageName());
    out += ",\"x\":";
    appendNumber(out, box.origin.x);
    out += ",\"y\":";
    appendNumber(out, box.origin.y);
    out += ",\"w\":";
    appendNumber(out, box.size.width);
    out += ",\"h\":";
    appendNumber(out, box.size.height);
    out += ",\"visible\":";
    out += node.isShownInTree() ? "true" : "false";
    out += ",\"opacity\":" + std::to_string(node.getOpacity());
    out += ",\"actions\":" + std::to_string(node.getNumberOfRunningActions());
    out += ",\"children\":[";
    bool first = true;
    for (const auto& child : node.getChildren()) {
        if (!first)
            out += ',';
        first = false;
        appendNode(out, *child);
    }
    out += "]}";
}

} // namespace

std::string treeJson(const engine::Node& node) {
    std::string out;
    appendNode(out, node);
    return out;
}

void recordTree() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    std::string nodes = "[";
    if (scene)
        nodes += treeJson(*scene);
    nodes += ']';
    engine::Recorder::instance().record("tree", {{"nodes", engine::RawJson{std::move(nodes)}}});
}

} // namespace desktop
