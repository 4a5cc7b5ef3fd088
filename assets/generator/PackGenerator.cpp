/*
 * Brings an output folder in line with the manifest while rebuilding only what changed. Each entry
 * gets a stamp hashed from the generator's own bytes, its manifest line and the font path; entries
 * whose stamp differs from the state file, or whose file is absent, go on a work list. Several
 * threads take items from that list, encode them by asset kind and write them. After they have all
 * joined, files no longer listed are removed and the new state is saved, leaving out failures so
 * that the next run tries them again.
 */
#include "assets/generator/PackGenerator.h"

#include "assets/generator/Palette.h"
#include "assets/generator/ParticleWriter.h"
#include "assets/generator/PictureWriter.h"
#include "assets/generator/SoundWriter.h"
#include "assets/generator/TextRenderer.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace assetpack {
namespace {

namespace fs = std::filesystem;

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A rebuilt generator may draw differently: its own bytes are part of every file's stamp.
std::string toolIdentity() {
    std::vector<unsigned char> self;
    readFile("/proc/self/exe", self);
    return std::to_string(
        hashName(std::string_view(reinterpret_cast<const char*>(self.data()), self.size())));
}

// Returns exactly 16 hex digits, zero-padded; readState() depends on that fixed width.
std::string stampFor(const ManifestEntry& entry, const std::string& tool, const std::string& fontPath) {
    // Sixteen digits and the terminating zero.
    char buf[17];
    uint64_t h = hashName(tool + "\n" + entry.line + "\n" + fontPath);
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Each line is a stamp, a space and a name, so the name starts at index 17 and may itself contain
// spaces. Lines of another shape are skipped, and a missing file gives an empty map, which makes
// every entry due for writing.
std::map<std::string, std::string> readState(const std::string& path) {
    std::map<std::string, std::string> state;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 17 && line[16] == ' ')
            state[line.substr(17)] = line.substr(0, 16);
    }
    return state;
}

// Writes a temporary file beside the target and renames it over it, so a failed write does not
// leave a half-written target. Being in the same folder keeps the rename within one file system.
bool writeAtomically(const fs::path& path, const void* data, size_t size) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

} // namespace

int PackGenerator::run() {
    Manifest manifest = Manifest::load(options_.manifestPath);
    // One manifest error stops the run before any output is touched.
    if (!manifest.ok()) {
        for (const auto& e : manifest.errors())
            std::fprintf(stderr, "%s: %s\n", options_.manifestPath.c_str(), e.c_str());
        return 1;
    }
    TextRenderer text;
    if (!text.load(options_.fontPath)) {
        std::fprintf(stderr, "asset_generator: cannot load font %s\n", options_.fontPath.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    // An existing directory makes the call return false without an error, so ec is tested instead.
    if (ec) {
        std::fprintf(stderr, "asset_generator: cannot create %s: %s\n", options_.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    std::map<std::string, std::string> oldState = readState(options_.statePath);
    const fs::path outDir(options_.outDir);
    const auto& entries = manifest.entries();
    std::vector<std::string> stamps(entries.size());
    std::vector<size_t> todo;
    const std::string tool = toolIdentity();
    for (size_t i = 0; i < entries.size(); ++i) {
        stamps[i] = stampFor(entries[i], tool, options_.fontPath);
        auto it = oldState.find(entries[i].name);
        if (it == oldState.end() || it->second != stamps[i] || !fs::exists(outDir / entries[i].name))
            todo.push_back(i);
    }

    // All workers share this object and call encode() on it at the same time.
    PictureWriter pictures(text);
    // char rather than bool: vector<bool> packs its flags into shared bytes, and workers setting
    // neighbouring flags would race.
    std::vector<char> failed(entries.size(), 0);
    std::mutex errorMutex;
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to one worker only. Names in the manifest are
        // unique, so no two workers write the same file.
        for (size_t k = next++; k < todo.size(); k = next++) {
            const ManifestEntry& entry = entries[todo[k]];
            std::vector<unsigned char> bytes;
            bool ok = true;
            switch (entry.kind) {
            case AssetKind::Picture:
                bytes = pictures.encode(entry);
                ok = !bytes.empty();
                break;
            case AssetKind::Particle: {
                std::string xml = ParticleWriter::write(entry);
                bytes.assign(xml.begin(), xml.end());
                break;
            }
            case AssetKind::Sound:
                bytes = SoundWriter::write(entry);
                break;
            case AssetKind::Font:
                ok = readFile(options_.fontPath, bytes);
                break;
            }
            ok = ok && writeAtomically(outDir / entry.name, bytes.data(), bytes.size());
            if (!ok) {
                // Needs no lock, as each worker sets only its own element; the mutex just
                // serializes the messages.
                failed[todo[k]] = 1;
                std::lock_guard lock(errorMutex);
                std::fprintf(stderr, "asset_generator: cannot write %s\n", (outDir / entry.name).c_str());
            }
        }
    };
    // hardware_concurrency() may return 0 when unknown, which the clamp turns into 1.
    int jobs = options_.jobs > 0 ? options_.jobs
                                 : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // No more threads than files: 8 jobs with 3 files to write become 3. The lower bound of 1
    // covers an empty list.
    jobs = std::min<int>(jobs, std::max<size_t>(todo.size(), 1));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too.
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    // The failed flags are read without a lock below, which is valid only once every worker has
    // ended.
    for (auto& t : threads)
        t.join();

    // Files of an earlier run that the manifest no longer lists.
    int removed = 0;
    for (const auto& [name, stamp] : oldState) {
        // Names come from the state file, so those that are empty, start with a dot or contain a
        // slash are passed over, keeping removal inside the output folder.
        if (manifest.contains(name) || name.empty() || name.front() == '.' ||
            name.find('/') != std::string::npos)
            continue;
        if (fs::remove(outDir / name, ec))
            ++removed;
    }

    std::string state;
    bool anyFailed = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (failed[i]) {
            anyFailed = true;
            continue;
        }
        // Unchanged entries are recorded again as well, since this text replaces the whole state
        // file.
        state += stamps[i] + " " + entries[i].name + "\n";
    }
    if (!writeAtomically(options_.statePath, state.data(), state.size())) {
        std::fprintf(stderr, "asset_generator: cannot write %s\n", options_.statePath.c_str());
        anyFailed = true;
    }
    std::printf("asset_generator: %zu files, %zu written, %d removed\n", entries.size(), todo.size(),
                removed);
    return anyFailed ? 1 : 0;
}

} // namespace assetpack
