/*
 * Builds JSON in memory on top of a rapidjson writer, which places the commas and colons. Text
 * passes through toValidUtf8() first, because the writer does not check encoding by default.
 * Floating-point numbers are formatted here and inserted as raw values, so their digits are under
 * this code's control. Callers must balance the begin and end calls and write a key before each
 * value in an object.
 */
#include "engine/platform/JsonWriter.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

std::string trimmedFixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // Zeros are dropped only after a decimal point, so "100" stays whole. "12.50" becomes "12.5",
    // and "3.00" becomes "3." and then "3".
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    // A small negative value can round to zero: -0.001 with 2 decimals gives "-0.00", trimmed to
    // "-0".
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace

std::string toValidUtf8(std::string_view text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Lead byte: how many continuation bytes follow, and the range the first one must lie
        // in (this rules out overlong forms, surrogates and code points beyond U+10FFFF).
        int tail = 0;
        // The default range for a continuation byte; some lead bytes narrow it for the first one.
        // After E0 it starts at A0, since anything lower would encode a character that fits in two
        // bytes.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            tail = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            tail = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            tail = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        }
        // Starts past the lead byte, so each round consumes at least one byte even when the lead
        // is invalid and tail is 0.
        size_t j = i + 1;
        bool whole = tail > 0;
        for (int k = 0; k < tail; ++k, ++j) {
            unsigned char b = j < n ? static_cast<unsigned char>(text[j]) : 0;
            if (j >= n || b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) {
                whole = false;
                break;
            }
        }
        // An ill-formed sequence is replaced up to the first byte that cannot continue it.
        if (whole)
            out.append(text.substr(i, j - i));
        else
            out += kReplacement;
        // Resumes at the byte that broke the sequence, so it is examined afresh: E2 82 41 gives
        // one U+FFFD and then "A".
        i = j;
    }
    return out;
}

// buffer must be declared before writer, which is constructed with a reference to it. text holds
// the copy that text() hands out.
struct JsonWriter::State {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
    std::string text;

    void rawNumber(const std::string& s) { writer.RawValue(s.data(), s.size(), rapidjson::kNumberType); }
};

JsonWriter::JsonWriter() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State type to delete it.
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::beginObject() {
    state_->writer.StartObject();
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    state_->writer.EndObject();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    state_->writer.StartArray();
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    state_->writer.EndArray();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    std::string valid = toValidUtf8(name);
    state_->writer.Key(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    std::string valid = toValidUtf8(text);
    state_->writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    state_->writer.Bool(value);
    return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
    state_->writer.Int64(value);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    // JSON has no NaN or infinity, so null is written and the value's place in the array or object
    // is still filled.
    if (!std::isfinite(value))
        return null();
    char buf[64];
    // Below 1e15 a double holds whole numbers exactly, so 3.0 prints as "3". Others use %.6g:
    // 0.1234567 becomes "0.123457" and 1e15 becomes "1e+15".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", value);
    else
        std::snprintf(buf, sizeof buf, "%.6g", value);
    state_->rawNumber(buf);
    return *this;
}

JsonWriter& JsonWriter::decimal(double value, int decimals) {
    if (!std::isfinite(value))
        return null();
    state_->rawNumber(trimmedFixed(value, decimals));
    return *this;
}

// Keeps trailing zeros, unlike decimal(): 1.2 with 3 decimals stays "1.200".
JsonWriter& JsonWriter::fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return null();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    state_->rawNumber(buf);
    return *this;
}

JsonWriter& JsonWriter::null() {
    state_->writer.Null();
    return *this;
}

// An empty fragment becomes null, since writing nothing would leave a key without its value.
JsonWriter& JsonWriter::raw(std::string_view json) {
    if (json.empty())
        return null();
    // The reader stops at a NUL, so text after one would go unchecked.
    std::string copy(json);
    bool parses = json.find('\0') == std::string_view::npos;
    if (parses) {
        rapidjson::BaseReaderHandler<> ignore;
        rapidjson::Reader reader;
        rapidjson::StringStream in(copy.c_str());
        // Iterative parsing keeps deeply nested input from exhausting the call stack. Without a
        // stop-when-done flag, text after the first value is an error too, so "{} x" ends up as a
        // string.
        constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
        parses = !reader.Parse<kFlags>(in, ignore).IsError();
    }
    if (!parses)
        return string(json);
    // The fragment may be any JSON value; the type given here does not change the bytes written.
    state_->writer.RawValue(copy.data(), copy.size(), rapidjson::kObjectType);
    return *this;
}

// Takes a fresh snapshot on each call. The returned reference shows later writes only after
// another call, which overwrites the same string.
const std::string& JsonWriter::text() {
    state_->text.assign(state_->buffer.GetString(), state_->buffer.GetSize());
    return state_->text;
}

} // namespace engine
