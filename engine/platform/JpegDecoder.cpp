#include "engine/platform/JpegDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/platform/ByteText.h"
#include "engine/platform/MemoryRelease.h"
#include "engine/platform/RowReducer.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <jerror.h>

namespace engine {

namespace {

// A progressive file can ask for any number of scans, each a pass over the whole image;
// real pictures use about ten.
constexpr int kMaxScans = 100;
// What libjpeg allocates before its whole-picture buffers (tables, row buffers: some 120 KB
// at 4096 pixels wide), allowed beside them in its own memory limit.
constexpr size_t kRowsAllowance = size_t(1) << 20;
// A Huffman-coded scan spends at least a bit on each block it codes (its DC difference, or in a
// sequential scan that and its end of block), and every block is coded by some scan; a block's
// coefficients take 128 bytes. So a file of n bytes holds the coefficients of at most 8n blocks,
// 1024n bytes: twice that leaves room for the blocks a component is padded with, and
// kRowsAllowance for the rounding of small pictures. Arithmetic coding may spend less on a flat
// block, but the progressions encoders use refine every block's DC at a bit, which keeps their
// files within the same bound.
constexpr size_t kCoefficientBytesPerFileByte = 2048;

struct Session {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    size_t fileBytes = 0;
    bool wholePicture = false; // the decoder was let allocate its whole-picture buffers
};

Session& sessionOf(j_common_ptr common) {
    return *static_cast<Session*>(common->client_data);
}

[[noreturn]] void failed(j_common_ptr common) {
    Session& s = sessionOf(common);
    if (common->err->msg_code == JERR_NO_BACKING_STORE)
        std::snprintf(s.message, sizeof s.message, "decoding it takes more memory than it may take");
    else if (common->err->msg_code == JERR_BAD_PRECISION)
        std::snprintf(s.message, sizeof s.message, "a %d-bit JPEG: only 8-bit samples are decoded",
                      common->err->msg_parm.i[0]);
    else
        common->err->format_message(common, s.message);
    std::longjmp(s.jump, 1);
}

void quiet(j_common_ptr) {}

void countScans(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    // Scan 101 is the first to be refused. The cast above is valid only for a decompressor, hence
    // the first test.
    if (info->is_decompressor && info->input_scan_number > kMaxScans) {
        Session& s = sessionOf(common);
        std::snprintf(s.message, sizeof s.message, "more than %d scans", kMaxScans);
        std::longjmp(s.jump, 1);
    }
}

void begin(Session& s, const void* data, size_t size) {
    s.info.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = failed;
    s.errors.output_message = quiet; // damaged data is reported as warnings and decoded as far as it goes
    s.info.client_data = &s;
    jpeg_create_decompress(&s.info);
    s.progress.progress_monitor = countScans;
    s.info.progress = &s.progress;
    s.fileBytes = size;
    jpeg_mem_src(&s.info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&s.info, TRUE);
}

void end(Session& s) {
    jpeg_destroy_decompress(&s.info);
    // The whole-picture buffers (tens of megabytes) go back to the system.
    if (s.wholePicture)
        releaseFreedMemory();
}

// Runs after setjmp: may leave through failed() or countScans().
void readPixels(Session& s, std::vector<unsigned char>& rgba) {
    // Must come after the header is read, which picks a default colour space, and before
    // decompression starts. libjpeg-turbo fills the alpha byte with 255.
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    const size_t stride = size_t(s.info.output_width) * 4;
    rgba.assign(stride * s.info.output_height, 0);
    // jpeg_read_scanlines() advances output_scanline, which drives the loop. For a picture 3
    // pixels wide the stride is 12, so row 2 starts at byte 24.
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = rgba.data() + stride * s.info.output_scanline;
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
}

// The coefficient buffers a file with more than one scan (progressive, or one scan per
// component) is decoded through: every block of every component, whatever the output scale,
// rounded up as libjpeg rounds them. After the header.
size_t wholePictureBytes(const Session& s) {
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&s.info)))
        return 0;
    size_t bytes = 0;
    for (int c = 0; c < s.info.num_components; ++c) {
        const jpeg_component_info& k = s.info.comp_info[c];
        const auto roundUp = [](size_t n, size_t step) { return (n + step - 1) / step * step; };
        bytes += roundUp(k.width_in_blocks, size_t(k.h_samp_factor)) *
                 roundUp(k.height_in_blocks, size_t(k.v_samp_factor)) * sizeof(JBLOCK);
    }
    return bytes;
}

// Whether the file's colours turn into RGBA, and a file of more than one scan could hold the
// scans its header declares: one that cannot is refused before any coefficient memory is
// taken (a few hundred bytes claiming 4096 x 4096 would be given 96 MiB). After the header.
bool decodable(const Session& s, std::string& why) {
    const J_COLOR_SPACE colours = s.info.jpeg_color_space;
    if (colours != JCS_GRAYSCALE && colours != JCS_YCbCr && colours != JCS_RGB) {
        why = colours == JCS_CMYK || colours == JCS_YCCK
                  ? "a CMYK JPEG: only grey and colour (RGB, YCbCr) ones are decoded"
                  : "a JPEG of " + std::to_string(s.info.num_components) +
                        " components in no colour space it names: only grey and colour ones are decoded";
        return false;
    }
    const size_t needed = wholePictureBytes(s);
    const size_t room =
        kRowsAllowance + (s.fileBytes > (SIZE_MAX - kRowsAllowance) / kCoefficientBytesPerFileByte
                              ? SIZE_MAX - kRowsAllowance
                              : s.fileBytes * kCoefficientBytesPerFileByte);
    if (needed > room) {
        why = "its " + byteText(s.fileBytes) + " cannot hold the scans of the " +
              std::to_string(s.info.image_width) + "x" + std::to_string(s.info.image_height) +
              " picture its header declares (" + byteText(needed) + " of coefficients)";
        return false;
    }
    return true;
}

// Holds libjpeg to maxWorkingBytes for its whole-picture buffers: refused here with the sizes
// when they are known to be over it, and by libjpeg itself should it ask for more (it has no
// backing store to spill to, so going over its limit is an error).
bool workingAllowed(Session& s, size_t maxWorkingBytes, std::string& why) {
    if (!decodable(s, why))
        return false;
    const size_t needed = wholePictureBytes(s);
    if (needed > maxWorkingBytes) {
        why = "decoding it takes " + byteText(needed) + " beside its pixels, over the " +
              byteText(maxWorkingBytes) + " it may take";
        return false;
    }
    if (maxWorkingBytes <= static_cast<size_t>(std::numeric_limits<long>::max()) - kRowsAllowance)
        s.info.mem->max_memory_to_use = static_cast<long>(maxWorkingBytes + kRowsAllowance);
    s.wholePicture = needed > 0;
    return true;
}

// Whether the header's size is one the decoders take; says why not.
bool sizeAllowed(const Session& s, int maxSide, std::string& why) {
    if (s.info.image_width == 0 || s.info.image_height == 0 || s.info.image_width > unsigned(maxSide) ||
        s.info.image_height > unsigned(maxSide)) {
        why = "size " + std::to_string(s.info.image_width) + "x" + std::to_string(s.info.image_height) +
              " outside 1.." + std::to_string(maxSide);
        return false;
    }
    return true;
}

// What a reduced read allocates, kept outside the frames that the decoder's errors jump across.
struct ReducedRead {
    std::vector<unsigned char> row;
    std::optional<RowReducer> reducer;
};

// Runs after setjmp: may leave through failed() or countScans().
void readReduced(Session& s, int outWidth, int outHeight, ReducedRead& r) {
    s.info.out_color_space = JCS_EXT_RGBA;
    s.info.scale_denom = 8;
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
        s.info.scale_num = eighths;
        jpeg_calc_output_dimensions(&s.info);
        if (s.info.output_width >= unsigned(outWidth) && s.info.output_height >= unsigned(outHeight))
            break;
    }
    jpeg_start_decompress(&s.info);
    const int width = static_cast<int>(s.info.output_width), height = static_cast<int>(s.info.output_height);
    r.row.assign(static_cast<size_t>(width) * 4, 0);
    r.reducer.emplace(width, height, std::min(outWidth, width), std::min(outHeight, height));
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = r.row.data();
        jpeg_read_scanlines(&s.info, &row, 1);
        r.reducer->addRow(row);
    }
    jpeg_finish_decompress(&s.info);
}

// The header, then read(), under one error jump; read may leave through failed() or
// countScans(), so everything it fills must live outside.
template <class Read> bool withSession(const void* data, size_t size, std::string& why, Read read) {
    Session s;
    if (setjmp(s.jump)) {
        end(s);
        why = s.message;
        return false;
    }
    begin(s, data, size);
    const bool ok = read(s);
    end(s);
    return ok;
}

} // namespace

bool JpegDecoder::looksLikeJpeg(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    return data && size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool JpegDecoder::readSize(const void* data, size_t size, int& width, int& height, std::string& why) {
    return withSession(data, size, why, [&](Session& s) {
        width = static_cast<int>(s.info.image_width);
        height = static_cast<int>(s.info.image_height);
        return true;
    });
}

bool JpegDecoder::workingBytes(const void* data, size_t size, size_t& bytes, std::string& why) {
    return withSession(data, size, why, [&](Session& s) {
        if (!decodable(s, why))
            return false;
        bytes = wholePictureBytes(s);
        return true;
    });
}

bool JpegDecoder::decode(const void* data, size_t size, int maxSide, size_t maxWorkingBytes, int& width,
                         int& height, std::vector<unsigned char>& rgba, std::string& why) {
    const bool ok = withSession(data, size, why, [&](Session& s) {
        if (!sizeAllowed(s, maxSide, why) || !workingAllowed(s, maxWorkingBytes, why))
            return false;
        readPixels(s, rgba);
        width = static_cast<int>(s.info.output_width);
        height = static_cast<int>(s.info.output_height);
        return true;
    });
    if (!ok)
        rgba.clear();
    return ok;
}

bool JpegDecoder::decodeReduced(const void* data, size_t size, int maxSide, size_t maxWorkingBytes,
                                int outWidth, int outHeight, std::vector<unsigned char>& rgba,
                                std::string& why) {
    rgba.clear();
    ReducedRead r;
    const bool ok = withSession(data, size, why, [&](Session& s) {
        if (!sizeAllowed(s, maxSide, why) || !workingAllowed(s, maxWorkingBytes, why))
            return false;
        if (outWidth < 1 || outHeight < 1 || unsigned(outWidth) > s.info.image_width ||
            unsigned(outHeight) > s.info.image_height) {
            why = "reduced size " + std::to_string(outWidth) + "x" + std::to_string(outHeight) +
                  " outside the picture's size";
            return false;
        }
        readReduced(s, outWidth, outHeight, r);
        return true;
    });
    if (!ok)
        return false;
    if (r.reducer->pixels().size() != static_cast<size_t>(outWidth) * outHeight * 4) {
        why = "the decoder gave fewer pixels than asked";
        return false;
    }
    rgba = std::move(r.reducer->pixels());
    return true;
}

} // namespace engine
