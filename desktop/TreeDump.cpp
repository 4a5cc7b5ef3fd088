/*
 * Records the running scene as a single event. A depth-first walk writes the nodes into a local
 * JSON writer, and the finished text goes to the recorder in one piece.
 */
#include "desktop/TreeDump.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/Recorder.h"

namespace desktop {

namespace {

// Calls itself for each child while the parent's "children" array is still open, so every begin
// needs its end on the way out or the JSON breaks.
void writeNode(engine::JsonWriter& out, const engine::Node& node) {
    engine::Size size = node.getContentSize();
    engine::Rect box = node.nodeToWorldTransform().applyRect(engine::Rect(0, 0, size.width, size.height));
    out.beginObject().key("class").string(node.className()).key("tag");
    if (node.getTag() == engine::Node::kNoTag)
        out.null();
    else
        out.integer(node.getTag());
    out.key("z").integer(node.getLocalZOrder()).key("image").string(node.imageName());
    out.key("x").decimal(box.origin.x, 2).key("y").decimal(box.origin.y, 2);
    out.key("w").decimal(box.size.width, 2).key("h").decimal(box.size.height, 2);
    out.key("visible").boolean(node.isShownInTree());
    out.key("opacity").integer(node.getOpacity());
    out.key("actions").integer(static_cast<long long>(node.getNumberOfRunningActions()));
    out.key("children").beginArray();
    for (const auto& child : node.getChildren())
        writeNode(out, *child);
    out.endArray().endObject();
}

} // namespace

void recordTree() {
    engine::Recorder& recorder = engine::Recorder::instance();
    // The walk visits the whole scene, so it is skipped when nothing listens.
    if (!recorder.listening())
        return;
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    engine::JsonWriter nodes;
    nodes.beginArray();
    if (scene)
        writeNode(nodes, *scene);
    nodes.endArray();
    // The text is JSON already, so it goes in as RawJson and not as an ordinary string.
    recorder.record("tree", {{"nodes", engine::RawJson{nodes.text()}}});
}

} // namespace desktop
