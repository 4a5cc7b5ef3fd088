/*
 * Converts between JSON text and a map of typed settings. Reading streams rapidjson events into
 * MemberCollector, which stores the root's scalars as typed values and slices nested containers
 * out of the input as raw text. Writing sends the map through a pretty printer and fills the
 * output only once the whole object is complete. Both directions rely on Raw to carry what the
 * other types cannot hold.
 */
#include "engine/platform/SettingsFile.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Iterative: a deeply nested file costs heap, never stack. Numbers arrive as their text so that
// one the store cannot hold is kept exactly as written.
constexpr unsigned kReadFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Picks the type from the spelling: "12" is an int, "1.5" and "1.0" are floats. "3000000000"
// overflows int and stays Raw, as do "1e40" (above FLT_MAX) and "1e-60" (becomes zero as a float).
SettingsFile::Value numberValue(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        int i = 0;
        auto [p, ec] = std::from_chars(begin, end, i);
        // p must reach the end, so that a partly consumed number is never stored as a shorter one.
        if (ec == std::errc() && p == end)
            return i;
        return SettingsFile::Raw{std::string(text)};
    }
    double d = 0;
    auto [p, ec] = std::from_chars(begin, end, d);
    // Beyond float's range, or so small it would read back as zero: not a float this store holds.
    if (ec != std::errc() || p != end || !std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return SettingsFile::Raw{std::string(text)};
    const float f = static_cast<float>(d);
    // A written zero such as "0.0" has d == 0 and is kept as a float; only a non-zero number that
    // collapses to zero stays Raw.
    if (f == 0.f && d != 0.0)
        return SettingsFile::Raw{std::string(text)};
    return f;
}

// Collects the root object's members. Nested containers are not looked into: their text is
// sliced from the file once they close. Offsets rely on the iterative reader calling Start* and
// End* with the bracket not yet taken.
class MemberCollector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MemberCollector> {
  public:
    // data must be the address the stream starts at, because stream offsets are used to index it.
    MemberCollector(const char* data, const rapidjson::MemoryStream& stream, SettingsFile::Values& out)
        : data_(data), stream_(stream), out_(out) {}

    bool rootIsObject() const { return rootIsObject_; }

    bool Default() { return true; } // the typed number events: unused with numbers as text
    // The store has no null type, so null is kept as its text.
    bool Null() {
        return member([] { return SettingsFile::Raw{"null"}; });
    }
    bool Bool(bool b) {
        return member([b] { return b; });
    }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        return member([s, n] { return numberValue(std::string_view(s, n)); });
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return member([s, n] { return std::string(s, n); });
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        // Only root keys are remembered. In {"a":{"b":1}} the inner key must not replace "a",
        // which is still needed when the nested object closes.
        if (depth_ == 1)
            key_.assign(s, n);
        return true;
    }
    bool StartObject() { return open(); }
    bool StartArray() {
        if (depth_ == 0)
            return notAnObject();
        return open();
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

  private:
    // Handles every scalar. At depth 0 the root itself is a scalar, which is refused; at depth 1
    // it is a setting; deeper ones are ignored, as the enclosing container is copied whole. make
    // runs only when the value is stored, and a repeated key replaces the earlier value.
    template <class Make> bool member(Make make) {
        if (depth_ == 0)
            return notAnObject();
        if (depth_ == 1)
            out_.insert_or_assign(key_, SettingsFile::Value(make()));
        return true;
    }
    // Returning false makes the reader stop; the flag lets read tell this from a syntax error.
    bool notAnObject() {
        rootIsObject_ = false;
        return false;
    }
    bool open() {
        // depth_ is still the parent's depth here, so 1 means a container that is directly a
        // member's value.
        if (depth_ == 1)
            rawStart_ = stream_.Tell();
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        // Back at depth 1 a member's container has just ended. In {"a":[1,2]} the brackets sit at
        // 5 and 9, so 9 + 1 - 5 = 5 characters are copied: [1,2]. The root's own end gives depth 0
        // and stores nothing.
        if (depth_ == 1)
            out_.insert_or_assign(
                key_, SettingsFile::Raw{std::string(data_ + rawStart_, stream_.Tell() + 1 - rawStart_)});
        return true;
    }

    const char* data_;
    const rapidjson::MemoryStream& stream_;
    SettingsFile::Values& out_;
    int depth_ = 0;
    std::string key_;
    size_t rawStart_ = 0;
    bool rootIsObject_ = true;
};

// Guards the casts to SizeType, which would otherwise cut off a larger length.
bool fits(size_t size) {
    return size <= std::numeric_limits<rapidjson::SizeType>::max();
}

template <class Writer> bool writeValue(Writer& writer, const SettingsFile::Value& value) {
    if (auto b = std::get_if<bool>(&value))
        return writer.Bool(*b);
    if (auto i = std::get_if<int>(&value))
        return writer.Int(*i);
    if (auto f = std::get_if<float>(&value))
        return writer.Double(static_cast<double>(*f)); // refuses infinity and NaN
    if (auto s = std::get_if<std::string>(&value))
        return fits(s->size()) && writer.String(s->data(), static_cast<rapidjson::SizeType>(s->size()));
    const auto& raw = std::get<SettingsFile::Raw>(value).json;
    // Copied without escaping or checking, so it must already be valid JSON. Empty text is refused
    // because it would leave a key with no value.
    return !raw.empty() && writer.RawValue(raw.data(), raw.size(), rapidjson::kNumberType);
}

} // namespace

bool SettingsFile::read(const char* data, size_t size, Values& out, std::string& why) {
    out.clear();
    if (size == 0) {
        why = "empty file";
        return false;
    }
    if (size > kMaxBytes) {
        why = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    // The reader would take a NUL for the end of the text and never see what follows it.
    if (const void* nul = std::memchr(data, '\0', size)) {
        why = "NUL byte at offset " + std::to_string(static_cast<const char*>(nul) - data);
        return false;
    }
    // A leading byte order mark is not JSON and is skipped; its length is added back to error
    // offsets, so they count from the start of the file.
    const size_t skip = std::string_view(data, size).starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    rapidjson::MemoryStream stream(data + skip, size - skip);
    MemberCollector collector(data + skip, stream, out);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<kReadFlags>(stream, collector);
    if (result)
        return true;
    // Members collected before the error are dropped, so a damaged file never yields part of its
    // settings.
    out.clear();
    if (!collector.rootIsObject())
        why = "not a JSON object";
    else
        why = std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " +
              std::to_string(result.Offset() + skip);
    return false;
}

bool SettingsFile::write(const Values& values, std::string& out, std::string& why) {
    out.clear();
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    if (!writer.StartObject()) {
        why = "cannot start the object";
        return false;
    }
    // Members come out in the map's key order, not in the order of the file they were read from.
    for (const auto& [key, value] : values) {
        if (!fits(key.size()) || !writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())) ||
            !writeValue(writer, value)) {
            why = "setting \"" + key + "\" (" + typeName(value) + ") cannot be written";
            return false;
        }
    }
    if (!writer.EndObject() || !writer.IsComplete()) {
        why = "cannot end the object";
        return false;
    }
    // Reached only after every write succeeded; until here the text lives in buffer and out stays
    // empty.
    out.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

const char* SettingsFile::typeName(const Value& value) {
    // The order must match the alternatives of Value, since the variant's index selects the name:
    // a float has index 2.
    static const char* const names[] = {"bool", "int", "float", "string", "value kept as written"};
    return names[value.index()];
}

} // namespace engine
