/*
 * Gives each object a directory with a name of its own and deletes the whole tree with it.
 */
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace test_support {

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ is taken only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

std::string scratch_dir::write(const std::string& name, std::string_view contents) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    EXPECT_TRUE(out.good()) << file;
    return file.string();
}

}  // namespace test_support
