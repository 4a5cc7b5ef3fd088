#pragma once
// The three cross-promotion documents, read from bytes that came off the network: iterative
// parsing over an explicit length, an object at the root, and every entry checked before any
// of it is handed out, so a bad document changes nothing. No engine services are used here
// (the fuzz targets build this file on its own).
#include <cstddef>
#include <string>
#include <vector>

struct CrossPromoEntry {
    std::string image; // poster or icon address
    std::string link;  // store link
    std::string name;  // more-games title ("moregame" only)
};

struct CrossPromoDocument {
    bool ok = false;                      // false: the owner gives up (reason in why)
    std::vector<CrossPromoEntry> entries; // in document order; may be empty
    std::string why;
};

class CrossPromoDocuments {
  public:
    static constexpr size_t kMaxDocumentBytes = 1u << 20;
    // A document of this many bytes or fewer is empty.
    static constexpr size_t kEmptyDocumentBytes = 2;
    // The more-games list has this many slots and reads no entry beyond them; the poster and
    // new-game arrays are read to their last entry (which wins), bounded by the document size.
    static constexpr int kMaxEntries = 100;
    static constexpr int kPosterTurns = 5;

    // "bannerFile.json": the array "banner<turn>" (turn 1..5), entries with "bannerlandscape"
    // (landscape) or "bannerportrait" and "ituneslink".
    static CrossPromoDocument parseBanner(const char* data, size_t size, int turn, bool landscape);
    // "moregame.json": the array "moregame", entries with "icon", "ituneslink", "appname".
    static CrossPromoDocument parseMoreGames(const char* data, size_t size);
    // "singlegame.json": the array "singlegame", entries with "icon" and "ituneslink".
    static CrossPromoDocument parseSingleGame(const char* data, size_t size);
};
