#pragma once
// The two folders the game knows: the read-only asset folder and the writable folder.
// Writes are atomic (temporary file, flush, fsync, rename) so a crash never leaves a torn file,
// and names that come from outside are confined to the writable folder.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& instance();

    // Both roots are stored with a trailing '/'; an empty path means "current folder".
    void setAssetRoot(const std::string& path);
    // Creates the folder (and its parents); false when it cannot be created. Temporary files
    // that atomic writes of a process no longer running left in it are removed.
    bool setWritableRoot(const std::string& path);
    std::string assetRoot() const;
    std::string writablePath() const;

    // An absolute path passes through unchanged; anything else is taken from the asset folder.
    std::string fullAssetPath(const std::string& name) const;

    // Regular files only.
    bool exists(const std::string& path) const;
    // Whole file; empty when missing or unreadable.
    std::vector<unsigned char> readAll(const std::string& path) const;
    // Bytes, or -1 when missing or not a regular file.
    long long fileSize(const std::string& path) const;

    // Replaces path with data, or leaves the old file untouched and returns false.
    bool writeAtomically(const std::string& path, const void* data, size_t size);
    // The replace alone, without its log line or `file` event, so that any thread may run it;
    // false with why.
    static bool replaceFile(const std::string& path, const void* data, size_t size, std::string& why);
    // The `file` event of a write in the writable folder; main thread, when the file is there.
    void recordWritten(const std::string& path, size_t size) const;

    // A plain file name: not empty, no '/', '\\' or NUL, not "." or "..", at most 255 bytes.
    static bool isSafeWritableName(const std::string& name);
    // Full path of name in the writable folder; "" (after a log line) for an unsafe name
    // or when no writable folder has been set.
    std::string writableFile(const std::string& name) const;

  private:
    std::string relativeToWritable(const std::string& path) const;

    mutable std::mutex mutex_;
    std::string assetRoot_;
    std::string writableRoot_;
};

} // namespace engine
