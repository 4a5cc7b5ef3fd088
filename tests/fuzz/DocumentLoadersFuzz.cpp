// libFuzzer target: the three cross-promotion document loaders over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "alerts/CrossPromoDocuments.h"

namespace {
void checkEntries(const CrossPromoDocument& doc, size_t maxEntries) {
    if (!doc.ok && !doc.entries.empty())
        std::abort(); // a rejected document must hand out nothing
    if (doc.entries.size() > maxEntries)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    // Only the more-games list has a fixed number of slots; every entry takes some bytes.
    for (int turn = 0; turn <= CrossPromoDocuments::kPosterTurns + 1; ++turn)
        checkEntries(CrossPromoDocuments::parseBanner(text, size, turn, turn % 2 == 0), size);
    checkEntries(CrossPromoDocuments::parseMoreGames(text, size), CrossPromoDocuments::kMaxEntries);
    checkEntries(CrossPromoDocuments::parseSingleGame(text, size), size);
    return 0;
}
