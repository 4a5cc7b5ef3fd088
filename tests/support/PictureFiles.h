#pragma once
// Picture files made for tests a row at a time, so that a huge picture costs only its small
// file: a top-left quarter of one colour on a field of another (solid when the two are equal).
// PNG files compress such rows about a thousandfold, so 4096 x 4096 takes some 60 KB.
// Beside them, the hostile files a downloaded picture may be: small files that would cost a
// decoder far more than their pixels.
#include <cstddef>
#include <string>
#include <vector>

namespace test {

enum class PictureFormat { Png, InterlacedPng, Jpeg };

struct Rgba {
    unsigned char r, g, b, a;
};

std::string quarteredPicture(PictureFormat format, int width, int height, Rgba corner, Rgba field);
inline std::string solidPicture(PictureFormat format, int width, int height, Rgba colour) {
    return quarteredPicture(format, width, height, colour, colour);
}

// The same picture as a palette PNG of the two colours, their alpha in a transparency chunk.
std::string palettePicture(int width, int height, Rgba corner, Rgba field);

// A chunk to put into a PNG file: its four-letter type and its data (length and CRC are added).
struct PngChunk {
    std::string type;
    std::string data;
};

// The PNG file with the chunks inserted right after its header chunk, where a reader meets them
// before any pixel.
std::string withChunks(const std::string& png, const std::vector<PngChunk>& chunks);
// tEXt: a keyword and its text as they are.
PngChunk plainTextChunk(const std::string& keyword, const std::string& text);
// zTXt: a keyword and textBytes of text, deflated (one repeated letter packs about a
// thousandfold, so 8 MB of text takes some 7.8 KB).
PngChunk compressedTextChunk(const std::string& keyword, size_t textBytes);
// iCCP: a colour profile of profileBytes (at least 132) with a header that passes libpng's
// checks for an RGB picture and no tags, deflated as zTXt is.
PngChunk colourProfileChunk(size_t profileBytes);

// How a JPEG file codes its picture. Progressive and multi-scan files make the decoder keep
// every coefficient of the picture while it reads them.
enum class JpegCoding {
    Baseline,              // one interleaved scan, Huffman
    Progressive,           // Huffman
    Arithmetic,            // one interleaved scan, arithmetic coding
    ArithmeticProgressive, // arithmetic coding
    MultiScan,             // sequential, one scan per component
};
// Its colour components: full resolution, colour at half resolution both ways, grey alone, or
// the four inks of print (CMYK).
enum class JpegSampling { Full, Quarter, Grey, Inks };
std::string codedJpeg(JpegCoding coding, int width, int height, Rgba corner, Rgba field,
                      JpegSampling sampling = JpegSampling::Full);
// A 16 x 16 file of that coding whose frame header claims width x height: a few hundred bytes,
// the rest of the picture missing (a decoder reads it as damaged and goes on).
std::string jpegClaiming(JpegCoding coding, int width, int height);

// The hostile pictures, by a name fit for a file, the bytes, and what they are. The PNG ones
// show a quarter of kHostileCorner on kHostileField.
constexpr Rgba kHostileCorner{200, 40, 40, 255}, kHostileField{40, 40, 200, 255};
struct HostilePicture {
    std::string name;
    std::string bytes;
    std::string what;
};
enum class Hostile {
    TextChunks,      // 100 x 100 PNG, 100 zTXt chunks of 8 MB of text each: some 780 KB
    ManyTextChunks,  // the same with 1,020 chunks: some 7.96 MB, under the 8 MiB download limit
    ColourProfile,   // 100 x 100 PNG with an 8 MB colour profile (iCCP)
    UnknownChunks,   // 100 x 100 PNG with 16 unknown ancillary chunks of 256 KiB
    ProgressiveJpeg, // a few hundred bytes claiming a progressive 4096 x 4096
    ArithmeticJpeg,  // the same, arithmetic-coded
    MultiScanJpeg,   // the same, sequential with one scan per component
    DataPastRows,    // 100 x 100 PNG whose pixel data inflates on to 2 GB past its 30 KB of rows: 2 MB
};
HostilePicture hostilePicture(Hostile kind);
// A 100 x 100 RGB PNG (the quarter of kHostileCorner on kHostileField) whose one deflate stream
// holds its rows and then pastRows zero bytes more (a megabyte packs into about a kilobyte).
std::string pngWithDataPastRows(size_t pastRows, bool interlaced = false);
// Every kind above, in that order.
std::vector<HostilePicture> hostilePictures();

} // namespace test
