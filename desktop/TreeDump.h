#pragma once
// The node tree as the trace's "tree" event shows it.
#include <string>

namespace engine {
class Node;
}

namespace desktop {

// JSON object for node and its subtree: {class, tag, z, image, x, y, w, h, visible,
// opacity, actions, children}, the box in world (visible-area) points; children in the
// order they were added. tag is null for an untagged node.
std::string treeJson(const engine::Node& node);

// Records "tree" {nodes: [the running scene]} ("[]" with no scene).
void recordTree();

} // namespace desktop
