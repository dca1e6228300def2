// A text written several times over, for inputs and screens that repeat a glyph of several
// UTF-8 bytes: a frame's edge, a name of many Polish letters.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// `text` `times` over.
inline std::string repeated_text(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace test_support
