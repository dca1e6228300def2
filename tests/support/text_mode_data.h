// The bytes text mode gives from raw bytes, taken one at a time: the reference that the
// counting, which skips and searches whole blocks, is checked against.
#pragma once

#include <string>
#include <string_view>

#include "text/text_mode.h"

namespace test_support {

inline std::string text_mode_data(std::string_view raw) {
    std::string data;
    for (const char c : raw) {
        const text::text_mode_byte role = text::text_mode_role(static_cast<unsigned char>(c));
        if (role == text::text_mode_byte::ends_data) break;
        if (role == text::text_mode_byte::kept) data += c;
    }
    return data;
}

}  // namespace test_support
