#pragma once
// Render-to-file: draws a node's subtree into an RGBA image and saves it in the writable
// folder, either at once or in the background. A cached texture of that file is dropped once
// it is written, so the next load reads the new picture.
#include <functional>
#include <string>

namespace engine {

class Node;

enum class ImageFormat { Png, Jpeg };

// Sizes are whole pixels, 1..ImageCodec::kMaxImageSide per side; fileName a plain name in
// the writable folder. A null node renders the running scene. False (after a log line)
// when nothing was saved.
bool renderNodeToFile(Node* node, int width, int height, const std::string& fileName,
                      ImageFormat format = ImageFormat::Png);

// The same picture, of which this frame only records the draws: the rasterising (where the
// drawing backend offers it off the main thread), the encoding and the write run on the file
// writer's thread (FileWriter). False (after a log line) when nothing could be asked for, and
// done never runs; else done runs on the main thread once the file is written (true), or its
// drawing, encoding or write failed or was given up at the game's end (false).
bool renderNodeToFileInBackground(Node* node, int width, int height, const std::string& fileName,
                                  ImageFormat format, std::function<void(bool written)> done);

} // namespace engine
