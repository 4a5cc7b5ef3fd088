#pragma once
// Compact JSON text that always parses: strings with invalid UTF-8 get U+FFFD for each bad
// sequence, control bytes are escaped, and numbers that JSON cannot hold become null.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class JsonWriter {
  public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& integer(long long value);
    // Whole numbers below 1e15 without a fraction, others with 6 significant digits.
    JsonWriter& number(double value);
    // At most `decimals` digits after the point, trailing zeros dropped (12.50 -> 12.5).
    JsonWriter& decimal(double value, int decimals);
    // Exactly `decimals` digits after the point (time stamps: 1.200).
    JsonWriter& fixed(double value, int decimals);
    JsonWriter& null();
    // A fragment inserted as it stands; one that does not parse as JSON is written as a string.
    JsonWriter& raw(std::string_view json);

    const std::string& text();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The text with each ill-formed UTF-8 sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view text);

} // namespace engine
