// What the text file tests share: a scratch directory for their files, and the counts a
// text gives (text mode's byte-by-byte reference is text_mode_data).
#pragma once

#include "byte_counting.h"
#include "text_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace text_file_fixtures {

inline analysis::byte_counts counts_of(std::string_view data) {
    analysis::byte_counts counts{};
    for (const char c : data) ++counts[static_cast<unsigned char>(c)];
    return counts;
}

// A directory of its own under the system's temporary directory, removed with all it holds.
class scratch_dir {
public:
    scratch_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zk_text_file_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        path_ = pattern;
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file here and gives its path, as the program would be given it.
    std::string write(const std::string& name, std::string_view contents) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        EXPECT_TRUE(out.good()) << file;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace text_file_fixtures
