#pragma once
// Shrinks an RGBA picture while its rows arrive, top to bottom, so that the full-size picture
// is never held. Each output pixel is the average of the source pixels that fall on it,
// weighted by their alpha so that transparent pixels lend it no colour.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class RowReducer {
  public:
    // 1 <= outWidth <= width, 1 <= outHeight <= height.
    RowReducer(int width, int height, int outWidth, int outHeight);

    // The next source row, width * 4 bytes. Rows past the last are ignored.
    void addRow(const unsigned char* rgba);
    bool done() const { return row_ >= height_; }
    // outWidth * outHeight * 4 bytes; complete once every row was added.
    std::vector<unsigned char>& pixels() { return out_; }

  private:
    void flush();

    int width_, height_, outWidth_, outHeight_;
    int row_ = 0;
    int outRow_ = 0;
    std::vector<int> column_;      // source column -> output column
    std::vector<uint64_t> sums_;   // per output column: alpha, and red, green, blue times alpha
    std::vector<uint32_t> counts_; // source pixels in each output column of the current row
    std::vector<unsigned char> out_;
};

} // namespace engine
