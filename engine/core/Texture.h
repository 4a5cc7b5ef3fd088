#pragma once
// A picture's pixels and size. File textures know their size from the file header and
// are decoded only by a backend that draws; in-memory textures carry their pixels.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
  public:
    Texture(std::string key, std::string path, int width, int height)
        : key_(std::move(key)), path_(std::move(path)), width_(width), height_(height) {}
    // A texture made from decoded pixels (RGBA, width * height * 4 bytes).
    static std::shared_ptr<Texture> fromPixels(std::string key, int width, int height,
                                               std::vector<unsigned char> rgba);

    const std::string& key() const { return key_; }
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // RGBA pixels when held in memory (decoded on demand by drawing backends).
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    void setPixels(std::vector<unsigned char> rgba) {
        pixels_ = std::move(rgba);
        ++version_;
    }
    bool hasPixels() const { return !pixels_.empty(); }
    unsigned version() const { return version_; }

    // Backend data (for example a window texture), created and owned by the drawing backend.
    std::shared_ptr<void> backendData;
    unsigned backendVersion = 0;

  private:
    std::string key_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> pixels_;
    unsigned version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
