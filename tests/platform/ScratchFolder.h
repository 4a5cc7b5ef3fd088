/*
 * Gives a test its own directory under the system's temporary path, with helpers to build paths in
 * it and list it.
 */
#pragma once
// A fresh folder for one test, removed with its contents afterwards.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kb_platform_XXXXXX").string();
        // mkdtemp writes the unique name over the X's, so it needs a writable buffer that ends in
        // a zero byte.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = ::mkdtemp(buf.data()) ? std::string(buf.data()) : pattern;
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Names in the folder (or a sub-folder of it), sorted.
    std::vector<std::string> names(const std::string& sub = "") const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? path_ : file(sub)))
            out.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the result comparable.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::string path_;
};
