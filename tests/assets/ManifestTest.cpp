/*
 * Checks the reading of the asset list at two levels. Single lines go through ManifestLine::parse,
 * with tables of good, blank and bad lines; whole texts go through Manifest, which adds the checks
 * that need more than one line, such as names listed twice and textures that have to be listed
 * pictures. Problems are expected as error texts with line numbers, and the tests compare those
 * texts, so a change of wording shows up here.
 */
#include "assets/generator/Manifest.h"
#include "assets/generator/ManifestLine.h"

#include <gtest/gtest.h>

using assetpack::AssetKind;
using assetpack::Manifest;
using assetpack::ManifestLine;

namespace {

// One line of the manifest and the entry it has to give. Width and height are 0 for anything but a
// picture, and the options include defaults the parser fills in, such as the texture of a burst
// that names none.
struct GoodLine {
    const char* text;
    const char* name;
    AssetKind kind;
    int width, height;
    std::map<std::string, std::string> options;
};

TEST(ManifestLineTest, ParsesNamesSizesAndOptions) {
    // Several names look like other parts of a line. In "bg 2x2.jpg 1024x768" the first size
    // belongs to the name, the # in "C#note.png" starts no comment, and the two spaces inside "my
    // cup shadow.png" are kept. A carriage return at the end is dropped.
    const GoodLine cases[] = {
        {"BT_Home.png 90x90", "BT_Home.png", AssetKind::Picture, 90, 90, {}},
        {"lighter (3).png 50x60", "lighter (3).png", AssetKind::Picture, 50, 60, {}},
        {"  my  cup shadow.png\t40x30 style=silhouette  # the cup's outline",
         "my  cup shadow.png",
         AssetKind::Picture,
         40,
         30,
         {{"style", "silhouette"}}},
        {"probe.png 4x4 style=clear\r", "probe.png", AssetKind::Picture, 4, 4, {{"style", "clear"}}},
        {"bg 2x2.jpg 1024x768 color=a0B0c0",
         "bg 2x2.jpg",
         AssetKind::Picture,
         1024,
         768,
         {{"color", "a0B0c0"}}},
        {"C#note.png 10x10", "C#note.png", AssetKind::Picture, 10, 10, {}},
        {"fire.plist kind=flame texture=dot.png",
         "fire.plist",
         AssetKind::Particle,
         0,
         0,
         {{"kind", "flame"}, {"texture", "dot.png"}}},
        {"spark.plist kind=burst",
         "spark.plist",
         AssetKind::Particle,
         0,
         0,
         {{"kind", "burst"}, {"texture", "particle_texture.png"}}},
        {"exp4_1.mp3 kind=voice secs=2.5",
         "exp4_1.mp3",
         AssetKind::Sound,
         0,
         0,
         {{"kind", "voice"}, {"secs", "2.5"}}},
        {"Arial_Rounded_MT_Bold.ttf kind=font",
         "Arial_Rounded_MT_Bold.ttf",
         AssetKind::Font,
         0,
         0,
         {{"kind", "font"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 7 is an arbitrary line number that has to come back in the entry.
        ManifestLine line = ManifestLine::parse(c.text, 7);
        // Checked before the fields, so a line that was refused prints its reason instead of a row
        // of mismatches.
        ASSERT_EQ(line.status, ManifestLine::Status::Entry) << line.error;
        EXPECT_EQ(line.entry.name, c.name);
        EXPECT_EQ(line.entry.kind, c.kind);
        EXPECT_EQ(line.entry.width, c.width);
        EXPECT_EQ(line.entry.height, c.height);
        EXPECT_EQ(line.entry.options, c.options);
        EXPECT_EQ(line.entry.lineNumber, 7);
    }
}

TEST(ManifestLineTest, BlankAndCommentLinesGiveNoEntry) {
    // Text after the # is not read, even when it looks like a size or an option. A lone carriage
    // return is what an empty line in a file with Windows line ends leaves behind.
    for (const char* text : {"", "   ", "# comment", "\t# indented 10x10 kind=x", "\r"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ManifestLine::parse(text).status, ManifestLine::Status::Blank);
    }
}

TEST(ManifestLineTest, RejectsBadLinesWithAReason) {
    // Each bad line stands with a part of the reason it must give. Options are checked against the
    // file type, so kind=voice is fine for a sound but unknown for a font, and a size is refused
    // for anything but a picture.
    const std::pair<const char*, const char*> cases[] = {
        {"BT_Home.png", "needs a size"},
        {"90x90", "no file name"},
        {"kind=click", "no file name"},
        {"a.png 90x90 80x80", "second size"},
        {"a.png 0x10", "out of range"},
        {"a.png 5000x10", "out of range"},
        {"a.png 10x10 style=glossy", "unknown style"},
        {"a.png 10x10 shade=1", "unknown option"},
        {"a.png 10x10 junk", "unexpected 'junk'"},
        {"a.png 10x10 color=12345G", "RRGGBB"},
        {"a.png 10x10 color=FF0000 color=00FF00", "given twice"},
        {"a.plist kind=smoke", "unknown kind"},
        {"a.plist", "missing kind"},
        {"a.plist 10x10 kind=burst", "only pictures"},
        {"a.plist kind=burst texture=dot.mp3", "texture must be"},
        {"fire.plist kind=flame texture=dot (2).png", "unexpected '(2).png'"}, // option values have no spaces
        {"a.mp3 kind=voice secs=0", "secs"},
        {"a.mp3 kind=voice secs=abc", "secs"},
        {"a.mp3 secs=2", "missing kind"},
        {"a.ttf kind=voice", "unknown kind"},
        {"a.wav kind=click", "unknown file type"},
        {"sub/a.png 10x10", "path separator"},
        {"sub\\a.png 10x10", "path separator"},
        {".hidden.png 10x10", "start with '.'"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        ManifestLine line = ManifestLine::parse(text);
        ASSERT_EQ(line.status, ManifestLine::Status::Error);
        // Only a fragment has to match, so the words around it can change freely.
        EXPECT_NE(line.error.find(reason), std::string::npos) << line.error;
    }
}

TEST(ManifestTest, ReportsEveryBadLineWithItsNumber) {
    Manifest m = Manifest::parse("# header\n"
                                 "cup.png 40x40\r\n"
                                 "cup.png 50x50\n"
                                 "\n"
                                 "cup.png\n"
                                 "fire.plist kind=flame texture=missing.png\n"
                                 "smoke.plist kind=glow texture=hiss.mp3\n"
                                 "hiss.mp3 kind=loop\n"
                                 "spark.plist kind=burst\n");
    EXPECT_FALSE(m.ok());
    const std::vector<std::string> expected = {
        "line 3: cup.png already listed on line 2",
        "line 5: picture cup.png needs a size WxH",
        "line 6: texture missing.png of fire.plist is not a picture in the manifest",
        "line 7: texture must be a .png or .jpg picture for smoke.plist",
        "line 9: texture particle_texture.png of spark.plist is not a picture in the manifest",
    };
    // Compares the whole list, so an extra error or a different order fails as well.
    EXPECT_EQ(m.errors(), expected);
    ASSERT_NE(m.find("cup.png"), nullptr);
    EXPECT_EQ(m.find("cup.png")->width, 40); // the first listing wins
}

TEST(ManifestTest, FindsListedNamesAndReportsMissingOnes) {
    Manifest m =
        Manifest::parse("lighter (3).png 50x60\nparticle_texture.png 16x16\nspark.plist kind=burst\n");
    ASSERT_TRUE(m.ok()) << m.errors().front();
    EXPECT_EQ(m.entries().size(), 3u);
    EXPECT_TRUE(m.contains("lighter (3).png"));
    // Names are compared with regard to case and as a whole: "lighter.png" below is missing
    // although "lighter (3).png" is listed.
    EXPECT_FALSE(m.contains("lighter (3).PNG"));
    EXPECT_EQ(m.missing({"spark.plist", "exp4_1.mp3", "lighter (3).png", "lighter.png"}),
              (std::vector<std::string>{"exp4_1.mp3", "lighter.png"}));
}

TEST(ManifestTest, UnreadableFileIsAnError) {
    Manifest m = Manifest::load("/nonexistent/manifest");
    // A file that cannot be read gives a manifest with one error. The count is asserted first
    // because the next line indexes the list.
    ASSERT_EQ(m.errors().size(), 1u);
    EXPECT_NE(m.errors()[0].find("cannot read manifest"), std::string::npos);
}

} // namespace
