#include "engine/platform/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>

#include "engine/platform/RowReducer.h"

namespace engine {

namespace {

// The chunks still read (header, palette, transparency, pixels) need no buffer of their own;
// this caps any other that libpng might allocate for.
constexpr png_alloc_size_t kLargestChunkBytes = 64 * 1024;
// Compressed pixel data is read a thousandth of the pixels' bytes at a time (within these
// bounds; libpng's own is the larger), so that what is left unread when the last row is done
// inflates to no more than the pixels: deflate packs at most about a thousandfold.
constexpr size_t kLeastDataRead = 256, kMostDataRead = 8192;

// Everything a row-by-row read touches lives here, outside the frames that libpng's errors
// jump across.
struct RowRead {
    const unsigned char* data = nullptr;
    size_t size = 0, at = 0;
    std::string message;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    // Rows that carry pixels (an interlaced file's over all its passes), and those made so far.
    size_t dataRows = 0, rowsMade = 0;
    int pass = 0; // the row being read
    png_uint_32 y = 0;
    bool rowsDone() const { return dataRows > 0 && rowsMade >= dataRows; }
    std::vector<unsigned char> row;
    std::vector<png_bytep> rows;              // whole pictures: each output row
    std::optional<RowReducer> reducer;        // progressive files
    std::vector<int> sampleRow, sampleColumn; // interlaced files: output row and column -> source
    std::vector<int> rowTarget;               // source row -> output row, or -1
    std::vector<unsigned char> sampled;
};

void readBytes(png_structp png, png_bytep out, size_t count) {
    auto* r = static_cast<RowRead*>(png_get_io_ptr(png));
    // libpng would inflate the rest of the pixel data to see that it ends, however far it goes
    // on: the read ends here instead, and the pixels are whole.
    if (r->rowsDone())
        png_error(png, "rows done");
    if (count > r->size - r->at)
        png_error(png, "file ends early");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

[[noreturn]] void rowError(png_structp png, png_const_charp message) {
    static_cast<RowRead*>(png_get_error_ptr(png))->message = message ? message : "damaged file";
    png_longjmp(png, 1);
}

void rowWarning(png_structp, png_const_charp) {}

// Called for every row that carries pixels, once it is made and before libpng goes on.
void countRow(png_structp png, png_row_infop, png_bytep) {
    ++static_cast<RowRead*>(png_get_io_ptr(png))->rowsMade;
}

size_t rowsWithPixels(png_uint_32 width, png_uint_32 height, bool interlaced) {
    if (!interlaced)
        return height;
    size_t rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass)
        if (PNG_PASS_COLS(width, pass) > 0)
            rows += PNG_PASS_ROWS(height, pass);
    return rows;
}

// Header and the transforms that turn every kind of PNG into 8-bit RGBA rows. Every chunk the
// pixels do not need (text, colour profiles and other colour hints, unknown ones) is passed
// over unread: a small file may hold thousands that inflate to megabytes each.
bool readHeader(RowRead& r, int maxSide) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &r, readBytes);
    png_set_user_limits(r.png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1); // all but PLTE and tRNS
    png_set_chunk_malloc_max(r.png, kLargestChunkBytes);
    png_read_info(r.png, r.info);
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &r.width, &r.height, &depth, &colorType, &interlace, nullptr, nullptr);
    png_set_compression_buffer_size(
        r.png, std::clamp(static_cast<size_t>(r.width) * r.height * 4 / 1024, kLeastDataRead, kMostDataRead));
    r.interlaced = interlace != PNG_INTERLACE_NONE;
    r.dataRows = rowsWithPixels(r.width, r.height, r.interlaced);
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_set_read_user_transform_fn(r.png, countRow);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != static_cast<size_t>(r.width) * 4) {
        r.message = "unexpected row layout";
        return false;
    }
    return true;
}

// What follows the pixels is not needed, so neither read leaves through png_read_end, and
// both end once the last row is made (readBytes).
bool readWhole(RowRead& r) {
    if (setjmp(png_jmpbuf(r.png)))
        return r.rowsDone();
    png_read_image(r.png, r.rows.data());
    return true;
}

// The row png_read_row has just made in r.row, at row y of the pass (0 when not interlaced).
void takeRow(RowRead& r, int pass, png_uint_32 y) {
    if (!r.interlaced) {
        r.reducer->addRow(r.row.data());
        return;
    }
    // Each pass writes only its own pixels into the row.
    const int target = r.rowTarget[y];
    if (target < 0 || !PNG_ROW_IN_INTERLACE_PASS(y, pass))
        return;
    const int outWidth = static_cast<int>(r.sampleColumn.size());
    unsigned char* out = &r.sampled[static_cast<size_t>(target) * outWidth * 4];
    for (int x = 0; x < outWidth; ++x) {
        const int from = r.sampleColumn[x];
        if (PNG_COL_IN_INTERLACE_PASS(from, pass))
            std::memcpy(out + static_cast<size_t>(x) * 4, &r.row[static_cast<size_t>(from) * 4], 4);
    }
}

bool readRows(RowRead& r) {
    if (setjmp(png_jmpbuf(r.png))) {
        // The read that ended at the last row did so inside png_read_row, once its row was made.
        if (!r.rowsDone())
            return false;
        takeRow(r, r.pass, r.y);
        return true;
    }
    const int passes = r.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (r.pass = 0; r.pass < passes; ++r.pass) {
        for (r.y = 0; r.y < r.height; ++r.y) {
            png_read_row(r.png, r.row.data(), nullptr);
            takeRow(r, r.pass, r.y);
        }
    }
    return true;
}

// The header read into r, then read(r) for the pixels; why says what failed.
template <class Read>
bool withReader(const void* data, size_t size, int maxSide, std::string& why, Read read) {
    if (!PngDecoder::looksLikePng(data, size)) {
        why = "no PNG header";
        return false;
    }
    RowRead r;
    r.data = static_cast<const unsigned char*>(data);
    r.size = size;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, rowError, rowWarning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        why = "out of memory";
        return false;
    }
    const bool ok = readHeader(r, maxSide) && read(r);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    if (!ok)
        why = r.message.empty() ? "damaged file" : r.message;
    return ok;
}

// The source index whose pixel centre lies nearest the centre of each of `out` pixels.
std::vector<int> centres(int source, int out) {
    std::vector<int> at(out);
    for (int i = 0; i < out; ++i)
        at[i] =
            static_cast<int>((static_cast<int64_t>(2 * i + 1) * source) / (2 * static_cast<int64_t>(out)));
    return at;
}

} // namespace

bool PngDecoder::looksLikePng(const void* data, size_t size) {
    return data && size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

bool PngDecoder::readSize(const void* data, size_t size, int& width, int& height, std::string& why) {
    // The first chunk must be IHDR; libpng's reader would want the file up to its pixel data.
    const auto* b = static_cast<const unsigned char*>(data);
    // The signature takes 8 bytes, then come the chunk length (4), its type at 12, the width at 16
    // and the height at 20, hence at least 24 bytes. looksLikePng goes first because it rejects
    // null data before b is read.
    if (!looksLikePng(data, size) || size < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) {
        why = "no PNG header";
        return false;
    }
    const png_uint_32 w = png_get_uint_32(b + 16), h = png_get_uint_32(b + 20);
    // Dimensions up to PNG_UINT_31_MAX also fit the int results.
    if (w == 0 || h == 0 || w > PNG_UINT_31_MAX || h > PNG_UINT_31_MAX) {
        why = "size " + std::to_string(w) + "x" + std::to_string(h) + " in the header";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PngDecoder::decode(const void* data, size_t size, int maxSide, int& width, int& height,
                        std::vector<unsigned char>& rgba, std::string& why) {
    rgba.clear();
    const bool ok = withReader(data, size, maxSide, why, [&](RowRead& r) {
        rgba.assign(static_cast<size_t>(r.width) * r.height * 4, 0);
        r.rows.resize(r.height);
        for (png_uint_32 y = 0; y < r.height; ++y)
            r.rows[y] = &rgba[static_cast<size_t>(y) * r.width * 4];
        if (!readWhole(r))
            return false;
        width = static_cast<int>(r.width);
        height = static_cast<int>(r.height);
        return true;
    });
    if (!ok)
        rgba.clear();
    return ok;
}

bool PngDecoder::decodeReduced(const void* data, size_t size, int maxSide, int outWidth, int outHeight,
                               std::vector<unsigned char>& rgba, std::string& why) {
    rgba.clear();
    return withReader(data, size, maxSide, why, [&](RowRead& r) {
        if (outWidth < 1 || outHeight < 1 || static_cast<png_uint_32>(outWidth) > r.width ||
            static_cast<png_uint_32>(outHeight) > r.height) {
            r.message = "reduced size " + std::to_string(outWidth) + "x" + std::to_string(outHeight) +
                        " outside the picture's " + std::to_string(r.width) + "x" + std::to_string(r.height);
            return false;
        }
        r.row.assign(static_cast<size_t>(r.width) * 4, 0);
        if (r.interlaced) {
            r.sampleRow = centres(static_cast<int>(r.height), outHeight);
            r.sampleColumn = centres(static_cast<int>(r.width), outWidth);
            r.rowTarget.assign(r.height, -1);
            for (int y = 0; y < outHeight; ++y)
                r.rowTarget[r.sampleRow[y]] = y;
            r.sampled.assign(static_cast<size_t>(outWidth) * outHeight * 4, 0);
        } else {
            r.reducer.emplace(static_cast<int>(r.width), static_cast<int>(r.height), outWidth, outHeight);
        }
        if (!readRows(r))
            return false;
        rgba = r.interlaced ? std::move(r.sampled) : std::move(r.reducer->pixels());
        return true;
    });
}

} // namespace engine
