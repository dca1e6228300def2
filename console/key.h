// A key as every device gives it to the console.
#pragma once

#include <cstdint>

namespace console {

struct key {
    std::uint8_t code;
    bool extended;  // a key without a character: getch gives 0, then `code` (its scan code)
    // A character typed that code page 852 lacks; `code` is then the stand-in that shows it.
    char32_t beyond_code_page = 0;
    friend bool operator==(const key&, const key&) = default;
};

}  // namespace console
