#include "engine/platform/RowReducer.h"

namespace engine {

RowReducer::RowReducer(int width, int height, int outWidth, int outHeight)
    : width_(width), height_(height), outWidth_(outWidth), outHeight_(outHeight), column_(width),
      sums_(static_cast<size_t>(outWidth) * 4), counts_(outWidth),
      out_(static_cast<size_t>(outWidth) * outHeight * 4) {
    for (int x = 0; x < width; ++x)
        column_[x] = static_cast<int>(static_cast<int64_t>(x) * outWidth / width);
}

void RowReducer::addRow(const unsigned char* rgba) {
    if (done())
        return;
    for (int x = 0; x < width_; ++x) {
        const unsigned char* p = rgba + static_cast<size_t>(x) * 4;
        uint64_t* s = &sums_[static_cast<size_t>(column_[x]) * 4];
        const uint64_t a = p[3];
        s[0] += a;
        s[1] += p[0] * a;
        s[2] += p[1] * a;
        s[3] += p[2] * a;
        ++counts_[column_[x]];
    }
    ++row_;
    const int nextOut =
        done() ? outHeight_ : static_cast<int>(static_cast<int64_t>(row_) * outHeight_ / height_);
    if (nextOut != outRow_)
        flush();
    outRow_ = nextOut;
}

void RowReducer::flush() {
    unsigned char* dst = &out_[static_cast<size_t>(outRow_) * outWidth_ * 4];
    for (int x = 0; x < outWidth_; ++x, dst += 4) {
        uint64_t* s = &sums_[static_cast<size_t>(x) * 4];
        const uint64_t count = counts_[x];
        if (count && s[0]) {
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<unsigned char>((s[c + 1] + s[0] / 2) / s[0]);
            dst[3] = static_cast<unsigned char>((s[0] + count / 2) / count);
        } else {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
        }
        s[0] = s[1] = s[2] = s[3] = 0;
        counts_[x] = 0;
    }
}

} // namespace engine
