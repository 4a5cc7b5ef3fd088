// The pack the build wrote from the real manifest.
#include "PackFiles.h"

#include "assets/generator/Manifest.h"
#include "engine/AssetPackPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using assetpack::AssetKind;

// The manifest is parsed on the first call and then shared by the tests of this process, which
// only read it.
const assetpack::Manifest& manifest() {
    static const assetpack::Manifest m = assetpack::Manifest::load(KB_ASSET_MANIFEST_PATH);
    return m;
}

std::string packFile(const std::string& name) {
    return std::string(KB_DEFAULT_ASSET_DIR) + "/" + name;
}

TEST(GeneratedPackTest, ManifestIsValid) {
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on the empty error list of a valid manifest.
    EXPECT_TRUE(manifest().ok()) << manifest().errors().front();
    EXPECT_GT(manifest().entries().size(), 10u);
}

TEST(GeneratedPackTest, ListsTheFilesEveryFrameShares) {
    EXPECT_TRUE(
        manifest()
            .missing({"BT_Menu.png", "BT_Sound.png", "BT_Mute.png", "BT_Home.png", "BT_Level_MoreApps.png",
                      "BT_Level_Next.png", "Indication_Hand.png", "Indication_Hand_Anim_1.png",
                      "Indication_Hand_Anim_2.png", "ToolCompleteParticle1.plist", "playSound.mp3",
                      "common_put.mp3", "particle.mp3", "pour_milk.mp3", "add_powder.mp3", "bg_Zorbine.mp3",
                      "Arial_Rounded_MT_Bold.ttf", "splash.png"})
            .empty());
}

TEST(GeneratedPackTest, HoldsExactlyTheListedFiles) {
    // The check runs both ways: first each listed name must be a file in the pack, then each file
    // in the pack must be listed, which finds leftovers of entries that were dropped.
    for (const auto& e : manifest().entries())
        EXPECT_TRUE(std::filesystem::is_regular_file(packFile(e.name))) << e.name;
    for (const auto& file : std::filesystem::directory_iterator(KB_DEFAULT_ASSET_DIR))
        EXPECT_TRUE(manifest().contains(file.path().filename().string())) << "unlisted " << file.path();
}

TEST(GeneratedPackTest, EveryFileHasItsListedFormat) {
    // The size, length, texture or bytes expected of a file come from its own manifest entry. A
    // failed ASSERT ends the whole test, so the entries after that one are not looked at.
    for (const auto& e : manifest().entries()) {
        SCOPED_TRACE(e.name);
        switch (e.kind) {
        case AssetKind::Picture: {
            // An unreadable picture comes back as 0x0 and so fails the size checks below.
            packfiles::Picture p = packfiles::loadPicture(packFile(e.name));
            EXPECT_EQ(p.width, e.width);
            EXPECT_EQ(p.height, e.height);
            break;
        }
        case AssetKind::Sound: {
            packfiles::Wav w = packfiles::readWav(packFile(e.name));
            ASSERT_TRUE(w.valid);
            EXPECT_EQ(w.channels, 1);
            EXPECT_EQ(w.sampleRate, 22050);
            EXPECT_EQ(w.bitsPerSample, 16);
            // An explicit secs option wins; without it the length depends on the kind. A click
            // lasts 0.08 s, which is 1764 samples at 22050 Hz, a voice 3 s and any other sound 4
            // s.
            double expected = e.options.count("secs")       ? std::atof(e.option("secs").c_str())
                              : e.option("kind") == "click" ? 0.08
                              : e.option("kind") == "voice" ? 3.0
                                                            : 4.0;
            // The tolerance is the length of one sample, which allows for rounding to whole
            // samples.
            EXPECT_NEAR(w.seconds(), expected, 1.0 / 22050);
            break;
        }
        case AssetKind::Particle: {
            packfiles::Plist p = packfiles::readPlist(packFile(e.name));
            ASSERT_TRUE(p.ok);
            EXPECT_EQ(p.values["textureFileName"], e.option("texture"));
            EXPECT_EQ(p.values["emitterType"], "0");
            break;
        }
        case AssetKind::Font:
            // The font is expected in the pack byte for byte, with no conversion.
            EXPECT_EQ(packfiles::readBytes(packFile(e.name)), packfiles::readBytes(KB_ASSET_FONT_PATH));
            break;
        }
    }
}

// A tool and its silhouette share a size, so the dropped tool covers its outline exactly.
TEST(GeneratedPackTest, SilhouettesHaveTheirToolsSize) {
    for (const auto& e : manifest().entries()) {
        // The order matters, as the first word found is cut out and the search stops.
        // "cup_shadow.png" loses "_shadow" and gives "cup.png"; if "shadow" were tried first,
        // "cup_.png" would be left and no tool found.
        for (const char* word :
             {"_shadow", "_Shadow", "Shadow", "shadow_", "shadow", "_silhouette", "silhouette"}) {
            size_t at = e.name.find(word);
            if (at == std::string::npos)
                continue;
            std::string tool = e.name;
            tool.erase(at, std::string(word).size());
            // A silhouette whose tool is not named after it says which one it is.
            tool = e.option("tool", tool);
            // A name with no matching entry in the manifest has nothing to be compared with and is
            // passed over.
            if (const auto* t = manifest().find(tool)) {
                EXPECT_EQ(t->width, e.width) << e.name;
                EXPECT_EQ(t->height, e.height) << e.name;
            }
            break;
        }
    }
}

} // namespace
