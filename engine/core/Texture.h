#pragma once
// A picture's pixels and size. File textures know their size from the file header and
// are decoded only by a backend that draws; in-memory textures carry their pixels. A texture
// may hold fewer pixels than its size (a reduced download) or more (a copy saved at a view's
// scale above 1): its size stays the picture's own, for layout, and drawing stretches the
// pixels over it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PixelBudget.h"

namespace engine {

// Shared so that a recorded drawing (RecordingRenderer) can hold the texture it drew.
class Texture : public std::enable_shared_from_this<Texture> {
  public:
    Texture(std::string key, std::string path, int width, int height)
        : key_(std::move(key)), path_(std::move(path)), width_(width), height_(height), pixelWidth_(width),
          pixelHeight_(height) {}
    // A texture made from decoded pixels (RGBA, width * height * 4 bytes).
    static std::shared_ptr<Texture> fromPixels(std::string key, int width, int height,
                                               std::vector<unsigned char> rgba);
    // A picture of width x height held as pixelWidth x pixelHeight pixels (fewer or more).
    static std::shared_ptr<Texture> fromReducedPixels(std::string key, int width, int height, int pixelWidth,
                                                      int pixelHeight, std::vector<unsigned char> rgba);

    const std::string& key() const { return key_; }
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // The pixels held (equal to the size unless the picture was reduced or saved scaled).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    // RGBA pixels when held in memory (decoded on demand by drawing backends), pixelWidth x
    // pixelHeight.
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    void setPixels(std::vector<unsigned char> rgba) {
        pixels_ = std::move(rgba);
        ++version_;
    }
    bool hasPixels() const { return !pixels_.empty(); }
    unsigned version() const { return version_; }

    // The budget share of the pixels, returned when the texture goes.
    void holdLease(PixelBudget::Lease lease) { lease_ = std::move(lease); }

    // Backend data (for example a window texture), created and owned by the drawing backend.
    std::shared_ptr<void> backendData;
    unsigned backendVersion = 0;

  private:
    std::string key_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<unsigned char> pixels_;
    unsigned version_ = 1;
    PixelBudget::Lease lease_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
