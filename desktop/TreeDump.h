#pragma once
// The node tree as the trace's "tree" event shows it.
namespace desktop {

// Records "tree" {nodes: [the running scene]} ("[]" with no scene): each node
// {class, tag, z, image, x, y, w, h, visible, opacity, actions, children}, the box in world
// (visible-area) points; children in the order they were added; tag null when untagged.
void recordTree();

} // namespace desktop
