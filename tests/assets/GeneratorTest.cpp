// The generator run on small manifests of its own.
#include "PackFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and runs the generator there as a separate program. A
// test calls generate() with a manifest text, then looks at the exit code, at the output kept in
// log_ and at the files that file() points to. The process id and the test name in the folder name
// keep test runs that go on side by side apart.
class GeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) /
                ("asset_generator_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run under the same name may have left; the counts of written
        // files are right only when the first run starts from nothing.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the generator on the manifest text into `out`; returns its exit code, output in `log_`.
    int generate(const std::string& manifestText, const std::string& out = "pack") {
        { std::ofstream(root_ / "manifest") << manifestText; }
        // The inner block above has closed the manifest stream, so the text is on disk before the
        // generator reads it. The single quotes let the paths hold spaces. The state file lies
        // beside the output folder, not in it, so each output name has its own state and a listing
        // of the folder shows pack files only.
        std::string command = std::string("'") + KB_ASSET_GENERATOR_PATH + "' --manifest '" +
                              (root_ / "manifest").string() + "' --out '" + (root_ / out).string() +
                              "' --state '" + (root_ / (out + ".state")).string() + "' --font '" +
                              KB_ASSET_FONT_PATH + "' > '" + (root_ / "log").string() + "' 2>&1";
        int status = std::system(command.c_str());
        std::stringstream log;
        log << std::ifstream(root_ / "log").rdbuf();
        log_ = log.str();
        // An exit status lies between 0 and 255, so -1 matches no expected code when the command
        // did not end by a normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const std::string& name, const std::string& out = "pack") const {
        return (root_ / out / name).string();
    }

    fs::path root_;
    std::string log_;
};

// Hue in degrees from 0 up to 360, saturation and value from 0 to 1.
struct Hsv {
    float h, s, v;
};

// Reads three colour bytes and ignores alpha. The largest channel picks the sector of the hue, and
// the + 6 keeps a hue just below red positive: for (128, 0, 64), (g - b) / d is -0.5, which
// becomes 5.5 and gives 330 degrees. Greys have no hue and get 0, which also avoids dividing by
// zero.
Hsv hsv(const uint8_t* p) {
    float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
    float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0;
    if (d > 0) {
        if (mx == r)
            h = 60 * std::fmod((g - b) / d + 6, 6.0f);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}

// An exact match of all four bytes, alpha included.
bool sameColour(const uint8_t* a, const uint8_t* b) {
    return std::equal(a, a + 4, b);
}

// Nine pictures shared by several tests: a tool with its silhouette, two styles, a fixed colour,
// names with spaces, one too small for text and one JPEG. The determinism test counts these
// entries, so a new line here changes its total.
const char* kPictures = "cup.png 60x60\n"
                        "cup_shadow.png 60x60\n"
                        "frame.png 80x60 style=frame\n"
                        "probe.png 30x30 style=clear\n"
                        "red.png 40x40 color=FF0000\n"
                        "lighter (3).png 50x60\n"
                        "label board.png 200x100\n"
                        "tiny.png 12x12\n"
                        "photo.jpg 64x48\n";

TEST_F(GeneratorTest, SilhouetteIsADarkerTranslucentCupOfTheSameHue) {
    ASSERT_EQ(generate(kPictures), 0) << log_;
    packfiles::Picture cup = packfiles::loadPicture(file("cup.png"));
    packfiles::Picture shadow = packfiles::loadPicture(file("cup_shadow.png"));
    ASSERT_EQ(cup.width, 60);
    ASSERT_EQ(shadow.width, 60);
    // Row 2 lies inside the edge and above the name.
    const uint8_t* c = cup.at(30, 2);
    const uint8_t* s = shadow.at(30, 2);
    EXPECT_EQ(c[3], 255);
    // A silhouette is see-through, with an alpha of about 200, while the cup itself is opaque.
    EXPECT_NEAR(s[3], 200, 2);
    Hsv ch = hsv(c), sh = hsv(s);
    // The silhouette keeps the cup's hue to within 6 degrees but has less than 60 % of its
    // brightness.
    EXPECT_LT(sh.v, ch.v * 0.6f);
    EXPECT_NEAR(sh.h, ch.h, 6.0f);
    EXPECT_GT(ch.s, 0.45f); // saturated, not too dark
    EXPECT_GT(ch.v, 0.75f);
    // A 1-px darker edge, and transparent rounded corners.
    EXPECT_LT(hsv(cup.at(30, 0)).v, ch.v);
    EXPECT_EQ(cup.at(0, 0)[3], 0);
}

TEST_F(GeneratorTest, StylesAndColourOverride) {
    ASSERT_EQ(generate(kPictures), 0) << log_;
    packfiles::Picture frame = packfiles::loadPicture(file("frame.png"));
    ASSERT_EQ(frame.width, 80);
    EXPECT_EQ(frame.at(40, 2)[3], 255);
    EXPECT_EQ(frame.at(10, 30)[3], 0); // centre, left of the name

    packfiles::Picture probe = packfiles::loadPicture(file("probe.png"));
    ASSERT_EQ(probe.width, 30);
    // Starts at the first alpha byte and moves on by one pixel of four bytes, so only alpha is
    // looked at.
    for (size_t i = 3; i < probe.rgba.size(); i += 4)
        ASSERT_EQ(probe.rgba[i], 0);

    packfiles::Picture red = packfiles::loadPicture(file("red.png"));
    ASSERT_EQ(red.width, 40);
    const uint8_t expected[4] = {255, 0, 0, 255};
    // Row 2 again, clear of the darker edge and of the name, so the colour asked for must be there
    // unchanged.
    EXPECT_TRUE(sameColour(red.at(20, 2), expected));

    packfiles::Picture photo = packfiles::loadPicture(file("photo.jpg"));
    EXPECT_EQ(photo.width, 64);
    EXPECT_EQ(photo.height, 48);
    // stb_image goes by the contents and not by the extension, so loading the file does not show
    // which format it has. The first byte does: 0xFF for JPEG, 0x89 for PNG.
    EXPECT_EQ(packfiles::readBytes(file("photo.jpg"))[0], 0xFF); // JPEG data, not PNG
}

TEST_F(GeneratorTest, NameIsWrittenOnPicturesLargeEnoughForIt) {
    ASSERT_EQ(generate(kPictures), 0) << log_;
    // Takes the pixel in the middle of row 2 as the fill colour and counts the pixels that differ
    // from it, leaving out a 3-px margin so that the edge and the corners do not count as text.
    // This relies on the fill being one flat colour. For the 12x12 picture 6x6 pixels remain, and
    // none may differ.
    auto textPixels = [](const packfiles::Picture& p) {
        const uint8_t* fill = p.at(p.width / 2, 2);
        int count = 0;
        for (int y = 3; y < p.height - 3; ++y)
            for (int x = 3; x < p.width - 3; ++x)
                count += !sameColour(p.at(x, y), fill);
        return count;
    };
    // Lower bounds are enough to show that a name is there, without tying the test to the exact
    // shape of the letters.
    EXPECT_GT(textPixels(packfiles::loadPicture(file("label board.png"))), 150);
    EXPECT_GT(textPixels(packfiles::loadPicture(file("lighter (3).png"))), 50);
    EXPECT_EQ(textPixels(packfiles::loadPicture(file("tiny.png"))), 0);
}

TEST_F(GeneratorTest, ParticleFilesSuitTheirKind) {
    // One file for each of the five kinds. dot.png is listed as well because a texture has to be a
    // picture in the same manifest.
    ASSERT_EQ(generate("dot.png 16x16\n"
                       "spark.plist kind=burst texture=dot.png\n"
                       "milk.plist kind=stream texture=dot.png\n"
                       "fire.plist kind=flame texture=dot.png\n"
                       "halo.plist kind=glow texture=dot.png\n"
                       "twinkle.plist kind=sparkle texture=dot.png\n"),
              0)
        << log_;
    // Each kind has to write all of these keys; their values are checked further down, and only
    // where the kind decides them.
    const char* keys[] = {"maxParticles",
                          "duration",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "angle",
                          "angleVariance",
                          "speed",
                          "speedVariance",
                          "gravityx",
                          "gravityy",
                          "startParticleSize",
                          "startParticleSizeVariance",
                          "finishParticleSize",
                          "startColorRed",
                          "startColorGreen",
                          "startColorBlue",
                          "startColorAlpha",
                          "startColorVarianceRed",
                          "startColorVarianceAlpha",
                          "finishColorRed",
                          "finishColorAlpha",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "emitterType",
                          "textureFileName",
                          "blendFuncSource",
                          "blendFuncDestination"};
    // Kept after the loop so that the values of the different kinds can be checked below.
    std::map<std::string, packfiles::Plist> plists;
    for (const char* name : {"spark", "milk", "fire", "halo", "twinkle"}) {
        SCOPED_TRACE(name);
        packfiles::Plist p = packfiles::readPlist(file(std::string(name) + ".plist"));
        ASSERT_TRUE(p.ok);
        for (const char* key : keys)
            EXPECT_TRUE(p.values.count(key)) << key;
        EXPECT_EQ(p.values["textureFileName"], "dot.png");
        EXPECT_GT(std::atoi(p.values["maxParticles"].c_str()), 0);
        plists[name] = p;
    }
    // Plist values are held as text, so they are turned into numbers here.
    auto num = [&](const char* plist, const char* key) {
        return std::atof(plists[plist].values[key].c_str());
    };
    // Only the burst ends by itself, within half a second; the other four have the duration -1,
    // which stands for no end.
    EXPECT_GE(num("spark", "duration"), 0.3);
    EXPECT_LE(num("spark", "duration"), 0.5);
    for (const char* endless : {"milk", "fire", "halo", "twinkle"})
        EXPECT_EQ(num(endless, "duration"), -1) << endless;
    // Angles run counter-clockwise from the right with y pointing up, so 270 is straight down and
    // a negative gravityy pulls the same way.
    EXPECT_EQ(num("milk", "angle"), 270); // pours down
    EXPECT_LT(num("milk", "gravityy"), 0);
    EXPECT_EQ(num("fire", "angle"), 90); // rises
    EXPECT_GE(num("fire", "gravityy"), 0);
}

TEST_F(GeneratorTest, SoundsAreWavWithTheirLength) {
    ASSERT_EQ(generate("tick.mp3 kind=click\n"
                       "exp4_1.mp3 kind=voice\n"
                       "exp4_2.mp3 kind=voice secs=1.5\n"
                       "bg.mp3 kind=loop\n"
                       "pour.mp3 kind=loop secs=2.3\n"),
              0)
        << log_;
    // Without secs each kind has its own length: 0.08 s for a click, 3 s for a voice and 4 s for a
    // loop. exp4_2.mp3 and pour.mp3 show that secs overrides it.
    const std::pair<const char*, double> cases[] = {
        {"tick.mp3", 0.08}, {"exp4_1.mp3", 3.0}, {"exp4_2.mp3", 1.5}, {"bg.mp3", 4.0}, {"pour.mp3", 2.3}};
    for (const auto& [name, seconds] : cases) {
        SCOPED_TRACE(name);
        packfiles::Wav w = packfiles::readWav(file(name));
        ASSERT_TRUE(w.valid);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, 22050);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_NEAR(w.seconds(), seconds, 1.0 / 22050);
        // The peak has to pass 3000 out of the 32767 a 16-bit sample can hold, so a silent file of
        // the right length fails.
        EXPECT_GT(*std::max_element(w.samples.begin(), w.samples.end()), 3000); // audible
    }
    // Voices fade in and out; loops join without a jump.
    packfiles::Wav voice = packfiles::readWav(file("exp4_1.mp3"));
    // A sound that starts or stops far from zero would be heard as a click.
    EXPECT_LT(std::abs(voice.samples.front()), 200);
    EXPECT_LT(std::abs(voice.samples.back()), 200);
    for (const char* loop : {"bg.mp3", "pour.mp3"}) {
        packfiles::Wav w = packfiles::readWav(file(loop));
        // The largest step between neighbouring samples shows how fast the wave moves anyway. When
        // the loop starts over, the change from the last sample to the first may not be larger
        // than that, or the join would be heard.
        int largestStep = 0;
        for (size_t i = 1; i < w.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(w.samples[i] - w.samples[i - 1]));
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), largestStep) << loop;
    }
}

TEST_F(GeneratorTest, WritesOnlyChangedLinesAndRemovesDroppedFiles) {
    std::string manifest = "a.png 30x30\nb.png 30x30\ntick.mp3 kind=click\n";
    ASSERT_EQ(generate(manifest), 0) << log_;
    EXPECT_NE(log_.find("3 files, 3 written, 0 removed"), std::string::npos) << log_;
    // The same manifest, folder and state file as before, so nothing may be written again.
    ASSERT_EQ(generate(manifest), 0) << log_;
    EXPECT_NE(log_.find("3 files, 0 written, 0 removed"), std::string::npos) << log_;

    fs::remove(file("b.png")); // a file lost from the pack is written again
    // Two files are written for two different reasons: a.png because its line changed, b.png
    // because it is gone from the folder. tick.mp3 has neither reason and stays as it is.
    ASSERT_EQ(generate("a.png 40x30\nb.png 30x30\ntick.mp3 kind=click\n"), 0) << log_;
    EXPECT_NE(log_.find("3 files, 2 written, 0 removed"), std::string::npos) << log_;
    EXPECT_EQ(packfiles::loadPicture(file("a.png")).width, 40);

    // A name that is no longer listed has its file removed, while the two unchanged entries are
    // not written again.
    ASSERT_EQ(generate("a.png 40x30\ntick.mp3 kind=click\n"), 0) << log_;
    EXPECT_NE(log_.find("2 files, 0 written, 1 removed"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(file("b.png")));
}

TEST_F(GeneratorTest, OutputIsDeterministic) {
    std::string manifest = std::string(kPictures) + "particle_texture.png 16x16\nspark.plist kind=burst\n" +
                           "v.mp3 kind=voice\nArial_Rounded_MT_Bold.ttf kind=font\n";
    // Each run has its own folder and state file, so the second one has to make every file anew
    // instead of keeping those of the first.
    ASSERT_EQ(generate(manifest, "one"), 0) << log_;
    ASSERT_EQ(generate(manifest, "two"), 0) << log_;
    size_t files = 0;
    for (const auto& f : fs::directory_iterator(root_ / "one")) {
        ++files;
        // A file missing from the second pack reads as no bytes and so fails the comparison.
        EXPECT_EQ(packfiles::readBytes(f.path().string()),
                  packfiles::readBytes(file(f.path().filename().string(), "two")))
            << f.path();
    }
    // The nine shared pictures and the four entries added above. The count also keeps the loop
    // from passing on an empty folder.
    EXPECT_EQ(files, 13u);
}

TEST_F(GeneratorTest, BadManifestFailsWithTheLineAndWritesNothing) {
    // The first line is valid, yet its picture may not appear: one bad line stops the run before
    // anything is written, so no half-made pack is left.
    EXPECT_EQ(generate("ok.png 10x10\nbroken.png\n"), 1);
    EXPECT_NE(log_.find("line 2: picture broken.png needs a size WxH"), std::string::npos) << log_;
    EXPECT_FALSE(fs::exists(file("ok.png")));
}

} // namespace
