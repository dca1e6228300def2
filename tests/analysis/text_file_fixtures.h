// What the text file tests share: the literal one-byte-at-a-time definition of text-mode
// reading that the stream must agree with, and the counts it gives.
#pragma once

#include "byte_counting.h"

#include <string>
#include <string_view>

namespace text_file_fixtures {

// The bytes text-mode reading delivers from raw file contents: 13 dropped, 26 ends them.
inline std::string text_data(std::string_view raw) {
    std::string data;
    for (const char c : raw) {
        if (c == 26) break;
        if (c != 13) data += c;
    }
    return data;
}

inline analysis::byte_counts counts_of(std::string_view data) {
    analysis::byte_counts counts{};
    for (const char c : data) ++counts[static_cast<unsigned char>(c)];
    return counts;
}

}  // namespace text_file_fixtures
