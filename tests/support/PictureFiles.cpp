#include "support/PictureFiles.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace test {

namespace {

void fillRow(std::vector<unsigned char>& row, int width, int height, int y, Rgba corner, Rgba field) {
    for (int x = 0; x < width; ++x) {
        const Rgba& c = (x < width / 2 && y < height / 2) ? corner : field;
        unsigned char* p = &row[static_cast<size_t>(x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
}

void appendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}

enum class PngLayout { Rgba, InterlacedRgba, Palette };

std::string png(int width, int height, PngLayout layout, Rgba corner, Rgba field) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_compression_level(png, 9);
    const bool palette = layout == PngLayout::Palette;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
                 layout == PngLayout::InterlacedRgba ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_color colours[2] = {{corner.r, corner.g, corner.b}, {field.r, field.g, field.b}};
    png_byte alpha[2] = {corner.a, field.a};
    if (palette) {
        png_set_PLTE(png, info, colours, 2);
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (palette) {
                for (int x = 0; x < width; ++x)
                    row[static_cast<size_t>(x)] = (x < width / 2 && y < height / 2) ? 0 : 1;
            } else {
                fillRow(row, width, height, y, corner, field);
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Without a coding: the library's defaults (baseline, 4:2:0).
std::string jpeg(int width, int height, Rgba corner, Rgba field, std::optional<JpegCoding> coding,
                 JpegSampling sampling = JpegSampling::Full) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const bool grey = coding && sampling == JpegSampling::Grey;
    const bool inks = coding && sampling == JpegSampling::Inks;
    info.input_components = grey ? 1 : 4;
    // Inks take the pixel's four bytes as they are.
    info.in_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // One scan per component, each over the whole picture.
    jpeg_scan_info scans[MAX_COMPS_IN_SCAN] = {};
    if (coding) {
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor =
            sampling == JpegSampling::Quarter ? 2 : 1;
        switch (*coding) {
        case JpegCoding::Baseline:
            break;
        case JpegCoding::Arithmetic:
            info.arith_code = TRUE;
            break;
        case JpegCoding::ArithmeticProgressive:
            info.arith_code = TRUE;
            jpeg_simple_progression(&info);
            break;
        case JpegCoding::Progressive:
            jpeg_simple_progression(&info);
            break;
        case JpegCoding::MultiScan:
            for (int i = 0; i < info.num_components; ++i) {
                scans[i].comps_in_scan = 1;
                scans[i].component_index[0] = i;
                scans[i].Se = 63;
            }
            info.scan_info = scans;
            info.num_scans = info.num_components;
            break;
        }
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        fillRow(row, width, height, static_cast<int>(info.next_scanline), corner, field);
        // Grey takes the red of each pixel, in place.
        for (int x = 0; grey && x < width; ++x)
            row[static_cast<size_t>(x)] = row[static_cast<size_t>(x) * 4];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::string deflated(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

void putBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void setBe32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

std::string pngChunk(const PngChunk& chunk) {
    std::string out;
    putBe32(out, static_cast<uint32_t>(chunk.data.size()));
    const std::string body = chunk.type + chunk.data;
    out += body;
    putBe32(out, static_cast<uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

// Under libpng's default of 8,000,000 bytes for one chunk's inflated data, with its keyword.
constexpr size_t kLargestInflatedChunk = 7990000;
constexpr int kHostileSide = 4096;

std::string smallPng() {
    return quarteredPicture(PictureFormat::Png, 100, 100, kHostileCorner, kHostileField);
}

std::string repeated(const PngChunk& chunk, int count) {
    return withChunks(smallPng(), std::vector<PngChunk>(static_cast<size_t>(count), chunk));
}

// What deflate makes of bytes with nothing before them (a full flush first and after), so that
// the piece may be repeated within one stream.
std::string deflatedPiece(z_stream& z, const std::string& bytes, int flush) {
    std::string out;
    std::vector<unsigned char> buffer(64 * 1024);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    do {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        deflate(&z, flush);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    return out;
}

} // namespace

std::string withChunks(const std::string& png, const std::vector<PngChunk>& chunks) {
    constexpr size_t kAfterHeader = 8 + 4 + 4 + 13 + 4; // signature, then IHDR's length, type, data, CRC
    if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0)
        throw std::invalid_argument("not a PNG file with its header first");
    std::string out = png.substr(0, kAfterHeader);
    for (const PngChunk& chunk : chunks)
        out += pngChunk(chunk);
    out += png.substr(kAfterHeader);
    return out;
}

PngChunk plainTextChunk(const std::string& keyword, const std::string& text) {
    return {"tEXt", keyword + std::string(1, '\0') + text};
}

PngChunk compressedTextChunk(const std::string& keyword, size_t textBytes) {
    return {"zTXt", keyword + std::string(2, '\0') + deflated(std::string(textBytes, 'a'))};
}

PngChunk colourProfileChunk(size_t profileBytes) {
    profileBytes = std::max<size_t>(132, profileBytes & ~size_t(3));
    std::string profile(profileBytes, '\0');
    setBe32(profile, 0, static_cast<uint32_t>(profileBytes));
    setBe32(profile, 8, 0x02100000); // version 2.1
    profile.replace(12, 4, "mntr");  // a display's profile
    profile.replace(16, 4, "RGB ");  // of RGB data
    profile.replace(20, 4, "XYZ ");  // against XYZ
    profile.replace(36, 4, "acsp");  // the signature
    const unsigned char d50[12] = {0x00, 0x00, 0xf6, 0xd6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xd3, 0x2d};
    profile.replace(68, 12, reinterpret_cast<const char*>(d50), 12); // illuminant
    // Tag count at 128 stays 0.
    return {"iCCP", std::string("profile") + std::string(2, '\0') + deflated(profile)};
}

std::string palettePicture(int width, int height, Rgba corner, Rgba field) {
    return png(width, height, PngLayout::Palette, corner, field);
}

std::string codedJpeg(JpegCoding coding, int width, int height, Rgba corner, Rgba field,
                      JpegSampling sampling) {
    return jpeg(width, height, corner, field, coding, sampling);
}

std::string jpegClaiming(JpegCoding coding, int width, int height) {
    std::string out = codedJpeg(coding, 16, 16, kHostileCorner, kHostileField);
    // Find the frame header (SOFn: C0-CF but for DHT C4, JPG C8 and DAC CC) among the segments.
    size_t at = 2;
    while (at + 9 <= out.size() && static_cast<unsigned char>(out[at]) == 0xff) {
        const auto marker = static_cast<unsigned char>(out[at + 1]);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            out[at + 5] = static_cast<char>(height >> 8);
            out[at + 6] = static_cast<char>(height & 0xff);
            out[at + 7] = static_cast<char>(width >> 8);
            out[at + 8] = static_cast<char>(width & 0xff);
            return out;
        }
        at += 2 + (static_cast<size_t>(static_cast<unsigned char>(out[at + 2])) << 8) +
              static_cast<unsigned char>(out[at + 3]);
    }
    throw std::runtime_error("no frame header in the coded JPEG");
}

std::string pngWithDataPastRows(size_t pastRows, bool interlaced) {
    constexpr int kSide = 100;
    // Each pass a picture of its own rows, an unfiltered row at a time.
    std::string rows;
    for (int pass = 0; pass < (interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1); ++pass) {
        const int columns = interlaced ? static_cast<int>(PNG_PASS_COLS(kSide, pass)) : kSide;
        const int lines = interlaced ? static_cast<int>(PNG_PASS_ROWS(kSide, pass)) : kSide;
        for (int j = 0; columns > 0 && j < lines; ++j) {
            const int y =
                interlaced ? static_cast<int>(PNG_PASS_START_ROW(pass) + j * PNG_PASS_ROW_OFFSET(pass)) : j;
            rows.push_back('\0');
            for (int i = 0; i < columns; ++i) {
                const int x = interlaced
                                  ? static_cast<int>(PNG_PASS_START_COL(pass) + i * PNG_PASS_COL_OFFSET(pass))
                                  : i;
                const Rgba& c = (x < kSide / 2 && y < kSide / 2) ? kHostileCorner : kHostileField;
                rows += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
            }
        }
    }
    constexpr size_t kPiece = size_t(1) << 20;
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    std::string stream = deflatedPiece(z, rows, Z_FULL_FLUSH);
    const std::string whole = deflatedPiece(z, std::string(kPiece, '\0'), Z_FULL_FLUSH);
    for (size_t i = 0; i < pastRows / kPiece; ++i)
        stream += whole;
    stream += deflatedPiece(z, std::string(pastRows % kPiece, '\0'), Z_FULL_FLUSH);
    stream += deflatedPiece(z, "", Z_FINISH);
    deflateEnd(&z);
    // The checksum deflate wrote saw a single piece: the one of everything inflated goes in its place.
    const uLong zeros = ((pastRows % 65521) << 16) | 1;
    const uLong sum =
        adler32_combine(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()),
                                static_cast<uInt>(rows.size())),
                        zeros, static_cast<z_off_t>(pastRows));
    setBe32(stream, stream.size() - 4, static_cast<uint32_t>(sum));

    std::string header;
    putBe32(header, kSide);
    putBe32(header, kSide);
    header += std::string("\x08\x02\0\0", 4); // 8-bit RGB
    header.push_back(interlaced ? 1 : 0);
    std::string out = "\x89PNG\r\n\x1a\n" + pngChunk({"IHDR", header});
    constexpr size_t kDataChunk = 64 * 1024;
    for (size_t at = 0; at < stream.size(); at += kDataChunk)
        out += pngChunk({"IDAT", stream.substr(at, kDataChunk)});
    return out + pngChunk({"IEND", ""});
}

HostilePicture hostilePicture(Hostile kind) {
    switch (kind) {
    case Hostile::TextChunks:
        return {"png-100-text-chunks.png",
                repeated(compressedTextChunk("Comment", kLargestInflatedChunk), 100),
                "a 100 x 100 PNG with 100 zTXt chunks of 8 MB of text each"};
    case Hostile::ManyTextChunks:
        return {"png-1020-text-chunks.png",
                repeated(compressedTextChunk("Comment", kLargestInflatedChunk), 1020),
                "a 100 x 100 PNG with 1,020 zTXt chunks of 8 MB of text each"};
    case Hostile::ColourProfile:
        return {"png-colour-profile.png", repeated(colourProfileChunk(kLargestInflatedChunk), 1),
                "a 100 x 100 PNG with an 8 MB colour profile"};
    case Hostile::UnknownChunks:
        return {"png-unknown-chunks.png", repeated({"prVt", std::string(256 * 1024, 'u')}, 16),
                "a 100 x 100 PNG with 16 unknown chunks of 256 KiB"};
    case Hostile::ProgressiveJpeg:
        return {"jpeg-progressive-4096.jpg",
                jpegClaiming(JpegCoding::Progressive, kHostileSide, kHostileSide),
                "a small JPEG claiming a progressive 4096 x 4096"};
    case Hostile::ArithmeticJpeg:
        return {"jpeg-arithmetic-4096.jpg",
                jpegClaiming(JpegCoding::ArithmeticProgressive, kHostileSide, kHostileSide),
                "a small JPEG claiming an arithmetic-coded progressive 4096 x 4096"};
    case Hostile::MultiScanJpeg:
        return {"jpeg-multi-scan-4096.jpg", jpegClaiming(JpegCoding::MultiScan, kHostileSide, kHostileSide),
                "a small JPEG claiming a 4096 x 4096 of one scan per component"};
    case Hostile::DataPastRows:
        return {"png-data-past-rows.png", pngWithDataPastRows(size_t(2000) << 20),
                "a 100 x 100 PNG whose pixel data inflates to 2 GB past its rows"};
    }
    return {};
}

std::vector<HostilePicture> hostilePictures() {
    std::vector<HostilePicture> out;
    for (Hostile kind :
         {Hostile::TextChunks, Hostile::ManyTextChunks, Hostile::ColourProfile, Hostile::UnknownChunks,
          Hostile::ProgressiveJpeg, Hostile::ArithmeticJpeg, Hostile::MultiScanJpeg, Hostile::DataPastRows})
        out.push_back(hostilePicture(kind));
    return out;
}

std::string quarteredPicture(PictureFormat format, int width, int height, Rgba corner, Rgba field) {
    switch (format) {
    case PictureFormat::Png:
        return png(width, height, PngLayout::Rgba, corner, field);
    case PictureFormat::InterlacedPng:
        return png(width, height, PngLayout::InterlacedRgba, corner, field);
    case PictureFormat::Jpeg:
        return jpeg(width, height, corner, field, std::nullopt);
    }
    return "";
}

} // namespace test
