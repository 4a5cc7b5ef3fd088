#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/platform/Recorder.h"

namespace engine {

namespace {
constexpr size_t kMaxNameBytes = 255;
// A temporary file is named "<target>.tmp-<pid>-<n>".
constexpr const char* kTempMark = ".tmp-";
std::atomic<unsigned> tempCounter{0};

// An empty path stays empty: adding a slash would turn "current folder" into the root of the file
// system.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isRegularFile(const std::string& path, struct stat* st) {
    return ::stat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

// Makes a rename durable; a failure here does not undo the write, so it is not reported.
void syncFolderOf(const std::string& path) {
    // A bare name such as "a.txt" has no parent part, so its folder is opened as ".".
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    // Syncing the file covers its contents only. The new name is an entry in the folder, so the
    // folder needs its own fsync.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Creates a fresh temporary file next to path; never reuses another writer's file.
FILE* openTemp(const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            FILE* file = ::fdopen(fd, "wb");
            if (!file)
                ::close(fd);
            return file;
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The writer's process id when name is one of openTemp()'s "<target>.tmp-<pid>-<n>", else 0.
pid_t tempWriter(const std::string& name) {
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string rest = name.substr(mark + std::strlen(kTempMark));
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1)))
        return 0;
    const long long pid = std::stoll(rest.substr(0, dash));
    return pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A write that a killed process left half done: its temporary file, which nothing else removes.
// One of a writer still running (this one, or another game on the same folder) is left alone.
void removeLeftoverTemps(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = tempWriter(name);
        if (writer == 0 || processRuns(writer))
            continue;
        const std::string path = folder + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(path.c_str()) == 0)
            logPrint(LogPriority::Info, "files", "removed %s, left by an interrupted save", name.c_str());
    }
    ::closedir(dir);
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setAssetRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    assetRoot_ = withSlash(path);
}

bool FileUtils::setWritableRoot(const std::string& path) {
    std::error_code ec;
    if (!path.empty())
        std::filesystem::create_directories(path, ec);
    if (ec || (!path.empty() && !std::filesystem::is_directory(path, ec))) {
        logPrint(LogPriority::Error, "files", "cannot create writable folder %s", path.c_str());
        return false;
    }
    std::string root = withSlash(path);
    removeLeftoverTemps(root);
    std::lock_guard<std::mutex> lock(mutex_);
    writableRoot_ = std::move(root);
    return true;
}

// Returns a copy, since another thread may replace the root once the lock is released.
std::string FileUtils::assetRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return assetRoot_;
}

std::string FileUtils::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writableRoot_;
}

// With root "data/", "ui/a.png" becomes "data/ui/a.png". assetRoot() takes the non-recursive
// mutex, so don't call this with mutex_ held.
std::string FileUtils::fullAssetPath(const std::string& name) const {
    if (!name.empty() && name.front() == '/')
        return name;
    return assetRoot() + name;
}

bool FileUtils::exists(const std::string& path) const {
    struct stat st;
    return isRegularFile(path, &st);
}

std::vector<unsigned char> FileUtils::readAll(const std::string& path) const {
    std::vector<unsigned char> data;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    struct stat st;
    // Checking the open descriptor rather than the path ensures that the file tested is the one
    // being read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return data;
    }
    try {
        data.resize(static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        logPrint(LogPriority::Error, "files", "%s is too large to read", path.c_str());
        ::close(fd);
        return {};
    }
    size_t got = 0;
    while (got < data.size()) {
        // One read() may return fewer bytes than asked, so the loop continues from got. An
        // interrupted call is retried; end of file or an error ends the loop with what has
        // arrived.
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read yields what was there.
    data.resize(got);
    return data;
}

long long FileUtils::fileSize(const std::string& path) const {
    struct stat st;
    return isRegularFile(path, &st) ? static_cast<long long>(st.st_size) : -1;
}

bool FileUtils::writeAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty())
        return false;
    std::string why;
    if (!replaceFile(path, data, size, why)) {
        logPrint(LogPriority::Error, "files", "cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    recordWritten(path, size);
    return true;
}

bool FileUtils::replaceFile(const std::string& path, const void* data, size_t size, std::string& why) {
    std::string tempPath;
    FILE* file = path.empty() ? nullptr : openTemp(path, tempPath);
    if (!file) {
        why = std::strerror(path.empty() ? ENOENT : errno);
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    ok = ok && std::fflush(file) == 0;
    ok = ok && ::fsync(::fileno(file)) == 0;
    int err = errno;
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        why = std::strerror(err);
        return false;
    }
    syncFolderOf(path);
    return true;
}

void FileUtils::recordWritten(const std::string& path, size_t size) const {
    std::string name = relativeToWritable(path);
    if (!name.empty())
        Recorder::instance().record("file", {{"name", name}, {"bytes", static_cast<long long>(size)}});
}

bool FileUtils::isSafeWritableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    if (name == "." || name == "..")
        return false;
    // The explicit length 3 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FileUtils::writableFile(const std::string& name) const {
    if (!isSafeWritableName(name)) {
        logPrint(LogPriority::Warn, "files", "refused unsafe file name \"%s\"", name.c_str());
        return "";
    }
    std::string root = writablePath();
    if (root.empty()) {
        logPrint(LogPriority::Warn, "files", "no writable folder for \"%s\"", name.c_str());
        return "";
    }
    return root + name;
}

// Purely lexical, so links are not resolved. With root "/data/app/", "/data/app/./saves/a" gives
// "saves/a", while "/data/app/../x" normalizes to "/data/x", becomes "../x" and yields "".
std::string FileUtils::relativeToWritable(const std::string& path) const {
    std::string root = writablePath();
    if (root.empty())
        return "";
    std::filesystem::path rootPath = std::filesystem::path(root).lexically_normal();
    std::filesystem::path rel = std::filesystem::path(path).lexically_normal().lexically_relative(rootPath);
    if (rel.empty() || rel == "." || *rel.begin() == "..")
        return "";
    return rel.generic_string();
}

} // namespace engine
