#pragma once
// Render-to-file: draws a node's subtree into an RGBA image and saves it in the writable
// folder, synchronously. A cached texture of that file is dropped, so the next load reads
// the new picture.
#include <string>

namespace engine {

class Node;

enum class ImageFormat { Png, Jpeg };

// Sizes are whole pixels, 1..ImageCodec::kMaxImageSide per side; fileName a plain name in
// the writable folder. A null node renders the running scene. False (after a log line)
// when nothing was saved.
bool renderNodeToFile(Node* node, int width, int height, const std::string& fileName,
                      ImageFormat format = ImageFormat::Png);

} // namespace engine
