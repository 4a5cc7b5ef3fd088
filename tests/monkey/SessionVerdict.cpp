/*
 * Turns a finished session into one line saying what went wrong, or an empty string for a pass.
 * The checks run from the bluntest evidence to the finest: how the process ended, what it wrote to
 * stderr, then its trace compared with the settings file on disk. The first failure found ends the
 * judging, so the trace is read only for a session that ended normally with a quiet stderr. The
 * starting settings are not read from disk but made again from the plan's settings case and seed,
 * so both must be the ones the session ran with.
 */
#include "SessionVerdict.h"

#include <rapidjson/document.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "DamagedSettings.h"
#include "SessionRun.h"
#include "engine/core/Runtime.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;
using Expect = DamagedSettings::Case::Expect;

// A line quoted for a one-line verdict: control and high bytes as \xNN, at most 160 bytes.
std::string printable(const std::string& text) {
    std::string out;
    // The bytes are taken as unsigned so that 0xe9 prints as \xe9 and not as a sign-extended
    // number. The limit counts input bytes: 160 control bytes give 640 characters, then the dots
    // if more text followed.
    for (unsigned char c : text.substr(0, 160)) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + (text.size() > 160 ? "..." : "");
}

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so a long line is not
    // scanned.
    return s.rfind(prefix, 0) == 0;
}

// Values of different kinds are unequal, and so are two nulls, arrays or objects, as no branch
// accepts them. The tolerance is relative: at 1e-5, 1000 and 1000.005 are the same because the gap
// of 0.005 is below 0.01.
bool sameValue(const rapidjson::Value& a, const rapidjson::Value& b, double tolerance) {
    if (a.IsBool() || b.IsBool())
        return a.IsBool() && b.IsBool() && a.GetBool() == b.GetBool();
    if (a.IsString() || b.IsString())
        return a.IsString() && b.IsString() && a.GetStringLength() == b.GetStringLength() &&
               std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) == 0;
    if (!a.IsNumber() || !b.IsNumber())
        return false;
    // Integers must match exactly; under the tolerance 1000000 and 1000001 would pass as equal.
    if (a.IsInt64() && b.IsInt64())
        return a.GetInt64() == b.GetInt64();
    double x = a.GetDouble(), y = b.GetDouble();
    return x == y || std::fabs(x - y) <= tolerance * std::max(std::fabs(x), std::fabs(y));
}

bool isScalar(const rapidjson::Value& v) {
    return v.IsBool() || v.IsNumber() || v.IsString();
}

// The members of an object, later duplicates winning (as the store reads them).
std::map<std::string, const rapidjson::Value*> members(const rapidjson::Value& object) {
    // The pointers lead into the object passed in, so its document must outlive the map. Names are
    // built with their length, which keeps a zero byte inside a key.
    std::map<std::string, const rapidjson::Value*> out;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        out[std::string(it->name.GetString(), it->name.GetStringLength())] = &it->value;
    return out;
}

// The copy the store set aside, if it holds exactly what was there before.
bool setAsideUnchanged(const SessionPlan& plan, const fs::path& folder) {
    // One matching copy is enough, whatever other copies lie beside it. A folder that stood at the
    // settings path has no bytes to compare and is recognised by the directory named inside within
    // it. If the session folder cannot be listed, the loop has no entries and the answer is false.
    std::string original = DamagedSettings::bytes(plan.settings, plan.seed);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!startsWith(name, (std::string(engine::kSettingsFileName) + ".corrupt-").c_str()))
            continue;
        if (DamagedSettings::isFolder(plan.settings)) {
            if (fs::is_directory(entry.path() / "inside", ec))
                return true;
        } else if (fs::is_regular_file(entry.path(), ec) && SessionRun::readFile(entry.path()) == original) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string SessionVerdict::judge(const SessionPlan& plan, const std::string& dir,
                                  const SessionOutcome& outcome, std::map<std::string, int>& scenes) {
    // Comes first because the pool kills a session that overruns, and that signal would otherwise
    // read as a crash.
    if (outcome.timedOut)
        return "hang: the session did not end in time";
    std::string report = checkStderr(plan, (fs::path(dir) / "stderr.txt").string());
    // A sanitizer report outranks the signal or exit code that may come with it, since it says
    // more about the cause. Other stderr findings are only added to those two.
    if (startsWith(report, "sanitizer"))
        return report;
    if (outcome.signal != 0)
        return "crash: " + std::string(strsignal(outcome.signal)) + (report.empty() ? "" : "; " + report);
    if (outcome.exitCode != 0)
        return "exit code " + std::to_string(outcome.exitCode) + (report.empty() ? "" : "; " + report);
    if (!report.empty())
        return report;
    // Scenes are counted in here, so a session that failed one of the checks above adds nothing to
    // them.
    return checkTraceAndSettings(plan, dir, scenes);
}

std::string SessionVerdict::checkStderr(const SessionPlan& plan, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string unexpected;
    // A sanitizer line ends the search at once, even after another finding. Of the remaining lines
    // the first unexpected one is kept, and reading goes on in case a sanitizer report follows. A
    // file that cannot be opened yields no lines and so no finding.
    while (std::getline(in, line)) {
        for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                 "WARNING: ThreadSanitizer", "AddressSanitizer:DEADLYSIGNAL"})
            if (line.find(mark) != std::string::npos)
                return "sanitizer: " + printable(line);
        // SessionRun prints lines with this prefix when it cannot lay out the folder or open the
        // script.
        if (startsWith(line, "monkey: ") && unexpected.empty())
            unexpected = printable(line);
        if (!startsWith(line, "E/") || !unexpected.empty())
            continue;
        // Writes fail once the folder is gone; that is what the session is after.
        if (plan.folderLostAt && (startsWith(line, "E/files: ") || startsWith(line, "E/settings: ")))
            continue;
        unexpected = "unexpected error: " + printable(line);
    }
    return unexpected;
}

std::string SessionVerdict::checkTraceAndSettings(const SessionPlan& plan, const std::string& dir,
                                                  std::map<std::string, int>& scenes) {
    // The last value of every setting written while the folder was there.
    rapidjson::Document written(rapidjson::kObjectType);
    // The kept values are deep copies in this allocator, because each event's document dies at the
    // end of its loop pass. The document that owns the allocator must outlive the map of values.
    auto& alloc = written.GetAllocator();
    std::map<std::string, rapidjson::Value> last;
    bool folderGone = false;
    std::set<std::string> reached;
    std::ifstream in(fs::path(dir) / SessionRun::kTraceName, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        rapidjson::Document event;
        // Iterative parsing keeps deeply nested input from using up the call stack.
        event.Parse<rapidjson::kParseIterativeFlag>(line.c_str(), line.size());
        if (event.HasParseError() || !event.IsObject() || !event.HasMember("t") || !event.HasMember("ev") ||
            !event["ev"].IsString())
            return "trace line " + std::to_string(number) + " is not a JSON event: " + printable(line);
        std::string ev = event["ev"].GetString();
        if (ev == "scene" && event.HasMember("name") && event["name"].IsString())
            reached.insert(event["name"].GetString());
        if (ev == "log" && event.HasMember("text") && event["text"].IsString() &&
            std::string(event["text"].GetString()) == SessionRun::kFolderLostText)
            folderGone = true;
        // Once the log line about the lost folder has been seen, later settings are passed over,
        // since they could not reach the disk. The order of lines in the trace therefore decides
        // which values are demanded of the file.
        if (ev != "setting" || folderGone || !event.HasMember("key") || !event["key"].IsString() ||
            !event.HasMember("value"))
            continue;
        std::string key(event["key"].GetString(), event["key"].GetStringLength());
        last[key] = rapidjson::Value(event["value"], alloc);
    }

    // The set holds a name once, so a scene visited five times still adds 1 for this session.
    for (const auto& name : reached)
        ++scenes[name];

    // After the loss the data name belongs to a plain file, and the settings are in the renamed
    // folder.
    const fs::path folder = fs::path(dir) / (folderGone ? SessionRun::kLostDataName : SessionRun::kDataName);
    const fs::path file = folder / engine::kSettingsFileName;
    std::error_code ec;
    rapidjson::Document stored;
    // Looks at the entry itself without following links, so a dangling link counts as present and
    // then fails the regular file test instead of passing for a missing file.
    bool haveFile = fs::exists(fs::symlink_status(file, ec));
    if (haveFile) {
        if (!fs::is_regular_file(file, ec))
            return "the settings path is not a regular file at the end";
        std::string text = SessionRun::readFile(file);
        stored.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(text.data(),
                                                                                          text.size());
        if (stored.HasParseError() || !stored.IsObject())
            return "the settings file does not parse as one object: " + printable(text);
    }
    // Without a file the map is empty: a session that wrote no setting passes this step, and one
    // that did fails on its first key.
    auto now = haveFile ? members(stored) : std::map<std::string, const rapidjson::Value*>{};
    for (const auto& [key, value] : last) {
        auto it = now.find(key);
        if (it == now.end())
            return "setting lost: \"" + printable(key) + "\" is not in the settings file";
        // Allows for decimal rounding between trace and file. A value of 0.1 matches 0.1000000015
        // but not 0.10001, where the gap of 0.00001 exceeds the allowed 0.000001.
        if (!sameValue(value, *it->second, 1e-5))
            return "setting lost: \"" + printable(key) + "\" does not hold its last value";
    }

    // The case number indexes the table directly, so it must lie within it.
    const auto& damage = DamagedSettings::table()[plan.settings];
    if (damage.expect == Expect::Nothing)
        return "";
    bool setAside = setAsideUnchanged(plan, folder);
    if (damage.expect == Expect::SetAside && !setAside)
        return "the damaged settings file (" + damage.name + ") was not set aside unchanged";
    if (damage.expect == Expect::Kept && setAside)
        return "a good settings file (" + damage.name + ") was set aside";
    // An expectation other than the ones above accepts either result. If the file was set aside,
    // the copy already holds the old values byte for byte and there is nothing more to compare.
    if (setAside)
        return "";
    // Kept: what the session did not write is still as it was.
    rapidjson::Document original;
    std::string bytes = DamagedSettings::bytes(plan.settings, plan.seed);
    original.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(bytes.data(),
                                                                                        bytes.size());
    // Starting bytes that are not one object have no members to look for.
    if (original.HasParseError() || !original.IsObject())
        return "";
    for (const auto& [key, value] : members(original)) {
        // Keys the session wrote were checked against their new values above. Nulls, arrays and
        // objects are left out because sameValue cannot call them equal.
        if (!isScalar(*value) || last.count(key))
            continue;
        auto it = now.find(key);
        if (it == now.end())
            return "setting lost: \"" + printable(key) + "\" from the earlier file is gone";
        // No tolerance here: both sides are parsed at full precision, so an untouched number must
        // read back as the same double.
        if (!sameValue(*value, *it->second, 0))
            return "setting lost: \"" + printable(key) + "\" from the earlier file changed";
    }
    return "";
}

} // namespace monkey
