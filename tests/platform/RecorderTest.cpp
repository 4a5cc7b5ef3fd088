// Trace lines parse as JSON whatever bytes the game hands the recorder: texts from outside
// (file names, log text, documents from the web) may hold any byte.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/platform/JsonWriter.h"
#include "engine/platform/Recorder.h"
#include "support/EventList.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD"; // U+FFFD

// The flag makes the parser reject malformed UTF-8 inside strings, which it would otherwise let
// pass, so a clean parse also vouches for the encoding.
rapidjson::Document parsed(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.data(), line.size());
    return doc;
}

// Each row is tried on toValidUtf8 alone and then in a whole trace line, where the same text
// serves as event name, field name, field value and part of a raw fragment.
TEST(TraceLine, HostileTextParsesBackValidOrReplaced) {
    struct Row {
        std::string in;
        std::string out; // the text as a JSON reader gets it back
    };
    // A sequence that starts well and is cut short gets one replacement: E2 82 gives one. Bytes
    // that cannot go together are replaced one by one: ED may not be followed by A0, so ED A0 80
    // gives three, and F4 90 80 80 gives four.
    const Row rows[] = {
        {"plain", "plain"},
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {"\n\r\t\b\f\x01\x1b\x1f\x7f", "\n\r\t\b\f\x01\x1b\x1f\x7f"},
        {std::string("nul\0tail", 8), std::string("nul\0tail", 8)},
        {"\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
        {"\x80", kBad}, // lone continuation byte
        {"a\xFF"
         "b\xFE",
         "a" + kBad + "b" + kBad}, // bytes never in UTF-8
        {"\xC3(", kBad + "("},     // a sequence cut short keeps what follows
        {"\xE2\x82", kBad},        // cut short at the end
        {"\xF0\x9F\x98", kBad},    // cut short at the end
        {"\xC0\xAF \xE0\x80\xAF", kBad + kBad + " " + kBad + kBad + kBad},            // overlong forms
        {"\xED\xA0\x80", kBad + kBad + kBad},                                         // a surrogate half
        {"\xF4\x90\x80\x80 \xF5\x80", kBad + kBad + kBad + kBad + " " + kBad + kBad}, // beyond U+10FFFF
        {std::string(3000, '\xA0'),
         [] {
             // Each of the 3000 stray bytes turns into three, so the result has 9000 bytes and is
             // much longer than the input.
             std::string s;
             for (int i = 0; i < 3000; ++i)
                 s += kBad;
             return s;
         }()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.in));
        EXPECT_EQ(engine::toValidUtf8(row.in), row.out);
        engine::TraceEvent e;
        e.t = 1.5;
        e.ev = row.in;
        // The row's text is put between quotes without escaping. "plain" gives a valid array,
        // while a text with a quote in it breaks the fragment, so the last check accepts an array
        // or a string.
        e.fields = {{row.in, row.in}, {"args", engine::RawJson{"[\"" + row.in + "\"]"}}};
        const std::string line = e.toJson();
        auto doc = parsed(line);
        ASSERT_FALSE(doc.HasParseError()) << line;
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["t"].GetDouble(), 1.5);
        // Strings are built with their length, because one row holds a zero byte and would
        // otherwise be compared just up to it.
        EXPECT_EQ(std::string(doc["ev"].GetString(), doc["ev"].GetStringLength()), row.out);
        auto field = doc.FindMember(
            rapidjson::Value(row.out.data(), static_cast<rapidjson::SizeType>(row.out.size())));
        ASSERT_NE(field, doc.MemberEnd());
        EXPECT_EQ(std::string(field->value.GetString(), field->value.GetStringLength()), row.out);
        EXPECT_TRUE(doc["args"].IsArray() || doc["args"].IsString()) << line;
    }
}

TEST(TraceLine, FragmentsThatDoNotParseAreWrittenAsText) {
    // The fifth fragment is a complete "[1]" followed by a zero byte and more; a parser that stops
    // at the zero byte would wrongly accept it.
    const std::string fragments[] = {
        "", "[1,", "{\"a\":1} trailing", "[\"\xFF\"]", std::string("[1]\0[", 5), "nul"};
    for (const auto& fragment : fragments) {
        SCOPED_TRACE(::testing::PrintToString(fragment));
        engine::TraceEvent e;
        e.ev = "tree";
        e.fields = {{"nodes", engine::RawJson{fragment}}};
        auto doc = parsed(e.toJson());
        ASSERT_FALSE(doc.HasParseError()) << e.toJson();
        if (fragment.empty())
            EXPECT_TRUE(doc["nodes"].IsNull());
        else
            EXPECT_TRUE(doc["nodes"].IsString()) << e.toJson();
    }
    // A fragment that does parse is embedded as JSON, not quoted, and the time left unset is
    // written as 0.000.
    engine::TraceEvent good;
    good.ev = "host";
    good.fields = {{"args", engine::RawJson{"[\"a\",{\"b\":[1,2.5,null,true]}]"}}};
    EXPECT_EQ(good.toJson(), "{\"t\":0.000,\"ev\":\"host\",\"args\":[\"a\",{\"b\":[1,2.5,null,true]}]}");
}

TEST(TraceLine, NumbersJsonCannotHoldAreNull) {
    engine::TraceEvent e;
    e.t = std::numeric_limits<double>::quiet_NaN();
    e.ev = "music";
    // The float must be printed as 0.8, not with the extra digits it shows once widened to double.
    e.fields = {{"volume", 0.8f},
                {"inf", std::numeric_limits<double>::infinity()},
                {"nan", std::nan("")},
                {"big", 1e300},
                {"id", 12},
                {"loop", true}};
    EXPECT_EQ(e.toJson(), "{\"t\":null,\"ev\":\"music\",\"volume\":0.8,\"inf\":null,\"nan\":null,\"big\":1e+"
                          "300,\"id\":12,\"loop\":true}");
}

TEST(TraceLine, TimeStampsHaveThreeDecimals) {
    engine::TraceEvent e;
    // The fourth decimal is a 6, so the stamp rounds up to 0.517; cutting it off would give 0.516.
    e.t = 0.5166666;
    e.ev = "end";
    EXPECT_EQ(e.toJson(), "{\"t\":0.517,\"ev\":\"end\"}");
}

TEST(Recorder, KeepsNothingWithoutAListener) {
    engine::Recorder& recorder = engine::Recorder::instance();
    // The recorder is shared by the whole process, so this holds only if earlier tests have taken
    // their listeners away again.
    ASSERT_FALSE(recorder.listening());
    recorder.record("log", {{"text", "nobody hears this"}});
    // Creating the list is what registers the listener, so the event recorded before this line
    // must not turn up in it.
    test::EventList list;
    EXPECT_TRUE(recorder.listening());
    recorder.record("log", {{"text", "heard"}});
    auto events = list.events();
    ASSERT_EQ(events.size(), 1u) << "an event from before the listener came was kept for it";
    EXPECT_EQ(events[0].str("text"), "heard");
}

TEST(Recorder, ARemovedListenerIsNeverCalledAgain) {
    engine::Recorder& recorder = engine::Recorder::instance();
    std::atomic<bool> stop{false};
    // From here to the join nothing may leave the test early: destroying a std::thread that is
    // still joinable ends the process.
    std::thread recording([&] {
        while (!stop.load())
            recorder.record("log", {{"text", "from another thread"}});
    });
    // A slow listener ahead of the one removed leaves time for the removal to happen while
    // an event is being delivered.
    int slowSink = recorder.addSink(
        [](const engine::TraceEvent&) { std::this_thread::sleep_for(std::chrono::microseconds(50)); });
    int lateCalls = 0;
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> removed{false};
        std::atomic<int> late{0};
        std::atomic<int> heard{0};
        // The listener uses counters that live for one round. A call after removeSink has returned
        // would touch them too late, and late counts such calls.
        int id = recorder.addSink([&](const engine::TraceEvent&) {
            ++heard;
            if (removed.load())
                ++late;
        });
        // Waiting for a first call proves that the listener is live and that events are flowing
        // when it is removed.
        while (heard.load() == 0)
            std::this_thread::yield();
        recorder.removeSink(id);
        // Set only once removeSink has returned, so calls that overlap the removal itself are not
        // counted as late.
        removed = true;
        // Longer than a delivery takes: a call begun before the removal would land by now.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        lateCalls += late.load();
    }
    stop = true;
    recording.join();
    recorder.removeSink(slowSink);
    EXPECT_EQ(lateCalls, 0);
}

} // namespace
