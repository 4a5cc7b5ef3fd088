// The document loaders on their own: what is accepted, what makes the owner give up.
#include <gtest/gtest.h>

#include <string>

#include "alerts/CrossPromoDocuments.h"
#include "alerts/CrossPromoWebClient.h"

namespace {
// These wrappers give the three parsers one signature, so a table row can name the one it needs.
// Passing data and size hands over the whole string without relying on a terminator.
CrossPromoDocument moreGames(const std::string& s) {
    return CrossPromoDocuments::parseMoreGames(s.data(), s.size());
}
CrossPromoDocument singleGame(const std::string& s) {
    return CrossPromoDocuments::parseSingleGame(s.data(), s.size());
}
// Fixed to turn 1 and landscape, so it reads the member "banner1" and takes each image from
// "bannerlandscape".
CrossPromoDocument poster(const std::string& s) {
    return CrossPromoDocuments::parseBanner(s.data(), s.size(), 1, true);
}
// The index is part of the icon address, so a test can tell which entry was read last.
std::string game(int i) {
    return "{\"icon\":\"http://h/" + std::to_string(i) + "\",\"ituneslink\":\"l\",\"appname\":\"n\"}";
}
std::string posterEntry(int i) {
    return "{\"bannerlandscape\":\"http://h/" + std::to_string(i) +
           "\",\"bannerportrait\":\"p\",\"ituneslink\":\"l\"}";
}
// The array `member` of `count` entries made by `entry`, then `tail` (more entries, or none).
std::string document(const char* member, int count, std::string (*entry)(int), const std::string& tail = "") {
    // The tail must bring its own comma: two games with the tail ",7" give
    // {"moregame":[game0,game1,7]}.
    std::string text = std::string("{\"") + member + "\":[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + entry(i);
    return text + tail + "]}";
}
} // namespace

// Runs each text through its row's parser, the more-games one unless the row names another. A
// refused document must yield no entries at all, even when good ones came before the bad one.
TEST(CrossPromoDocumentsTest, OnlyAnObjectWithAnArrayOfWellTypedEntriesIsUsed) {
    using Parser = CrossPromoDocument (*)(const std::string&);
    struct Row {
        const char* name;
        std::string text;
        bool ok;
        size_t entries;
        Parser parse = moreGames;
        const char* lastImage = nullptr; // the entry that wins, where it matters
    };
    const Row rows[] = {
        {"two bytes", "{}", false, 0},
        {"three bytes, not JSON", "{x}", false, 0},
        {"root array", "[" + game(0) + "]", false, 0},
        {"member missing", "{\"moregames\":[]}", false, 0},
        {"member not an array", "{\"moregame\":{}}", false, 0},
        {"entry not an object", "{\"moregame\":[\"x\"]}", false, 0},
        {"a number for a string", "{\"moregame\":[{\"icon\":1,\"ituneslink\":\"l\",\"appname\":\"n\"}]}",
         false, 0},
        {"a key missing", "{\"moregame\":[{\"icon\":\"i\",\"ituneslink\":\"l\"}]}", false, 0},
        {"NUL inside a string",
         std::string("{\"moregame\":[{\"icon\":\"a\\u0000b\",\"ituneslink\":\"l\",\"appname\":\"n\"}]}"),
         false, 0},
        {"invalid UTF-8", "{\"moregame\":[{\"icon\":\"\xff\",\"ituneslink\":\"l\",\"appname\":\"n\"}]}",
         false, 0},
        {"a bad entry after good ones", "{\"moregame\":[" + game(0) + ",7]}", false, 0},
        {"deep nesting", "{\"moregame\":" + std::string(200000, '['), false, 0},
        {"trailing bytes", "{\"moregame\":[]} x", false, 0},
        {"empty array", "{\"moregame\":[]}", true, 0},
        // The more-games list has 100 slots and reads nothing past them; the poster and the
        // new-game arrays are read to the end, where the last entry wins.
        {"150 more games: 100 read", document("moregame", 150, game), true, 100, moreGames, "http://h/99"},
        {"a bad entry past the 100th more game is not read", document("moregame", 100, game, ",7"), true,
         100},
        {"101 new games: the last wins", document("singlegame", 101, game), true, 101, singleGame,
         "http://h/100"},
        {"a bad 101st new game", document("singlegame", 100, game, ",7"), false, 0, singleGame},
        {"101 posters: the last wins", document("banner1", 101, posterEntry), true, 101, poster,
         "http://h/100"},
        {"a bad 101st poster", document("banner1", 100, posterEntry, ",7"), false, 0, poster},
        {"over 1 MiB", document("singlegame", 25000, game), false, 0, singleGame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrossPromoDocument doc = row.parse(row.text);
        EXPECT_EQ(doc.ok, row.ok) << doc.why;
        EXPECT_EQ(doc.entries.size(), row.entries);
        // The expectations above do not stop the test on failure, so back() needs its own check
        // for an empty list.
        if (row.lastImage && !doc.entries.empty()) {
            EXPECT_EQ(doc.entries.back().image, row.lastImage);
        }
    }
}

// The turn number selects the member, so 2 reads "banner2", and the last argument selects the
// landscape or portrait address.
TEST(CrossPromoDocumentsTest, TheBannerTurnPicksItsMemberAndTheOrientationItsAddress) {
    const std::string doc =
        "{\"banner2\":[{\"bannerlandscape\":\"L\",\"bannerportrait\":\"P\",\"ituneslink\":\"K\"}]}";
    auto l = CrossPromoDocuments::parseBanner(doc.data(), doc.size(), 2, true);
    // Must stop the test on failure, because the next lines index the first entry.
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.entries[0].image, "L");
    EXPECT_EQ(CrossPromoDocuments::parseBanner(doc.data(), doc.size(), 2, false).entries[0].image, "P");
    // The document holds only "banner2", so neither turn 1 nor turn 6 finds anything to use.
    EXPECT_FALSE(CrossPromoDocuments::parseBanner(doc.data(), doc.size(), 1, true).ok);
    EXPECT_FALSE(CrossPromoDocuments::parseBanner(doc.data(), doc.size(), 6, true).ok);
}

TEST(CrossPromoWebClientTest, AddressesAndHostLinks) {
    struct Row {
        std::string text;
        bool fetchable;
        bool hostLink;
    };
    const Row rows[] = {
        {"https://example.com/a.png", true, true},
        {"http://127.0.0.1:8080/a.png", true, true},
        {"market://details?id=x", false, true},
        {"", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"intent://x#Intent;end", false, false},
        {"https://example.com/a b.png", false, false},
        {"https://example.com/a\tb", false, false},
        {"https://example.com/\x01", false, false},
        {"https://example.com/caf\xc3\xa9", true, false}, // host links are ASCII only
        {"https://example.com/" + std::string(2100, 'a'), false, false},
        {"market://", false, false},
    };
    for (const Row& row : rows) {
        // Cut to 40 characters so that the very long address does not flood a failure message.
        SCOPED_TRACE(row.text.substr(0, 40));
        EXPECT_EQ(CrossPromoWebClient::isFetchableUrl(row.text), row.fetchable);
        EXPECT_EQ(CrossPromoWebClient::isHostLink(row.text), row.hostLink);
    }
}
