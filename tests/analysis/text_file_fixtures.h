// What the text file tests share: the counts a text gives (text mode's byte-by-byte
// reference is text_mode_data).
#pragma once

#include "analysis/byte_counting.h"
#include "tests/support/text_mode_data.h"
#include "text/text_mode.h"

#include <string>
#include <string_view>

namespace text_file_fixtures {

inline analysis::byte_counts counts_of(std::string_view data) {
    analysis::byte_counts counts{};
    for (const char c : data) ++counts[static_cast<unsigned char>(c)];
    return counts;
}

}  // namespace text_file_fixtures
