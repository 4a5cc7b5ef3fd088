// libFuzzer target: the three cross-promotion document loaders over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "alerts/CrossPromoDocuments.h"

namespace {
void checkEntries(const CrossPromoDocument& doc) {
    if (!doc.ok && !doc.entries.empty())
        std::abort(); // a rejected document must hand out nothing
    if (doc.entries.size() > static_cast<size_t>(CrossPromoDocuments::kMaxEntries))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    for (int turn = 0; turn <= CrossPromoDocuments::kPosterTurns + 1; ++turn)
        checkEntries(CrossPromoDocuments::parseBanner(text, size, turn, turn % 2 == 0));
    checkEntries(CrossPromoDocuments::parseMoreGames(text, size));
    checkEntries(CrossPromoDocuments::parseSingleGame(text, size));
    return 0;
}
