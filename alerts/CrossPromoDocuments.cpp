/*
 * Turns the bytes of a cross-promotion document into a list of entries, or into a reason for
 * refusing it. The three public parsers differ in the array they name, the cap on entries and the
 * lambda that reads one entry; they hand these to one template that does the shared checking. The
 * walk stops at the first failure and returns a fresh result, so entries read before a bad one are
 * never handed out. No state is kept between calls.
 */
#include "alerts/CrossPromoDocuments.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstring>

namespace {

// Iterative parsing keeps its stack on the heap, so deeply nested input cannot exhaust the call
// stack. Encoding validation turns malformed UTF-8 in a string into a parse error.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Leaves ok at its default of false and entries empty, so a failure carries nothing but its
// reason.
CrossPromoDocument failed(std::string why) {
    CrossPromoDocument doc;
    doc.why = std::move(why);
    return doc;
}

// A string member without NUL bytes; anything else makes the whole entry bad.
bool readString(const rapidjson::Value& entry, const char* key, std::string& out) {
    // HasMember and [] rather than iterators: RapidJSON's iterator comparisons are ambiguous in C++20.
    if (!entry.HasMember(key) || !entry[key].IsString())
        return false;
    const rapidjson::Value& value = entry[key];
    const char* s = value.GetString();
    // The stored length is used because JSON can carry a NUL as an escape. Such a string would be
    // cut short wherever it is later read through c_str().
    size_t n = value.GetStringLength();
    if (std::memchr(s, '\0', n))
        return false;
    out.assign(s, n);
    return true;
}

// The largest SizeType, so the cap in parse() never lowers the count.
constexpr rapidjson::SizeType kEveryEntry = ~rapidjson::SizeType(0);

// The shared walk: size guard, parse, root object, member array, then each entry (at most
// maxEntries) through its reader.
template <class Reader>
CrossPromoDocument parse(const char* data, size_t size, const char* member, rapidjson::SizeType maxEntries,
                         Reader readEntry) {
    // Also catches the null pointer an empty vector may give. With the limit at 2, a bare "{}" is
    // refused here, before any parsing.
    if (!data || size <= CrossPromoDocuments::kEmptyDocumentBytes)
        return failed("document of " + std::to_string(size) + " bytes");
    if (size > CrossPromoDocuments::kMaxDocumentBytes)
        return failed("document larger than " + std::to_string(CrossPromoDocuments::kMaxDocumentBytes) +
                      " bytes");
    rapidjson::Document json;
    json.Parse<kParseFlags>(data, size);
    if (json.HasParseError())
        return failed(std::string("not JSON: ") + rapidjson::GetParseError_En(json.GetParseError()) +
                      " at offset " + std::to_string(json.GetErrorOffset()));
    if (!json.IsObject())
        return failed("root is not an object");
    if (!json.HasMember(member) || !json[member].IsArray())
        return failed(std::string("no array \"") + member + "\"");

    CrossPromoDocument doc;
    const rapidjson::Value& items = json[member];
    rapidjson::SizeType count = items.Size();
    // Entries past the cap are not even checked: with a cap of 100 and 130 entries, a malformed
    // entry 120 does not fail the document.
    if (count > maxEntries)
        count = maxEntries;
    doc.entries.reserve(count);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        CrossPromoEntry entry;
        if (!items[i].IsObject() || !readEntry(items[i], entry))
            return failed(std::string("entry ") + std::to_string(i) + " of \"" + member +
                          "\" is not an object with the expected strings");
        doc.entries.push_back(std::move(entry));
    }
    // Reached only after the loop has accepted its entries. An empty array gets here too and gives
    // ok with no entries, so callers that need one must test for it.
    doc.ok = true;
    return doc;
}

} // namespace

CrossPromoDocument CrossPromoDocuments::parseBanner(const char* data, size_t size, int turn, bool landscape) {
    if (turn < 1 || turn > kPosterTurns)
        return failed("poster turn " + std::to_string(turn) + " out of range");
    const std::string member = "banner" + std::to_string(turn);
    const char* imageKey = landscape ? "bannerlandscape" : "bannerportrait";
    return parse(data, size, member.c_str(), kEveryEntry,
                 [imageKey](const rapidjson::Value& v, CrossPromoEntry& e) {
                     return readString(v, imageKey, e.image) && readString(v, "ituneslink", e.link);
                 });
}

CrossPromoDocument CrossPromoDocuments::parseMoreGames(const char* data, size_t size) {
    return parse(data, size, "moregame", CrossPromoDocuments::kMaxEntries,
                 [](const rapidjson::Value& v, CrossPromoEntry& e) {
                     return readString(v, "icon", e.image) && readString(v, "ituneslink", e.link) &&
                            readString(v, "appname", e.name);
                 });
}

CrossPromoDocument CrossPromoDocuments::parseSingleGame(const char* data, size_t size) {
    return parse(data, size, "singlegame", kEveryEntry, [](const rapidjson::Value& v, CrossPromoEntry& e) {
        return readString(v, "icon", e.image) && readString(v, "ituneslink", e.link);
    });
}
