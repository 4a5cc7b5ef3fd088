/*
 * Makes a uniquely named temporary folder and deletes it with its contents on destruction; copying
 * is barred so that two objects never own one folder.
 */
#pragma once
// A temporary folder removed with the object.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace desktoptest {

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kb-desktop-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so path_ takes the pattern only afterwards
        // and stays empty on failure.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~ScratchDir() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

} // namespace desktoptest
