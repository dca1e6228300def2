// A directory of a test's own for the files it makes, so that tests never meet each other's
// files or leave any behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A fresh directory under the system's temporary directory, removed with all it holds.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file here and gives its path, as the program would be given it.
    std::string write(const std::string& name, std::string_view contents) const;

private:
    std::filesystem::path path_;
};

}  // namespace test_support
