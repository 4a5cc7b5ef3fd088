#pragma once
// Frames of a flip-book animation: one texture per frame and a delay per frame. The
// animation holds its textures, so they survive "remove unused textures" while it exists.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

namespace engine {

class Animation {
  public:
    Animation(std::vector<TexturePtr> frames, float delayPerFrame);

    // One frame per file, in order. Missing files give empty (0 x 0) frames.
    static std::shared_ptr<Animation> create(const std::vector<std::string>& files, float delayPerFrame);
    // Files named by a pattern with one integer conversion ("%d", "%02d") over first..last,
    // both included. A pattern without exactly one such conversion gives no frames.
    static std::shared_ptr<Animation> createWithPattern(const std::string& pattern, int first, int last,
                                                        float delayPerFrame);

    const std::vector<TexturePtr>& frames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }
    float delayPerFrame() const { return static_cast<float>(delay_); }
    double duration() const { return delay_ * static_cast<double>(frames_.size()); }

    // The file name for index under pattern, or "" when the pattern is not usable.
    static std::string formatFrameName(const std::string& pattern, int index);

  private:
    std::vector<TexturePtr> frames_;
    double delay_;
};

using AnimationPtr = std::shared_ptr<Animation>;

} // namespace engine
