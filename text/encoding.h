// The encodings a file's characters can be read in: its bytes as code page 852 (the
// default, one byte a character as the screen has always shown them), as ISO-8859-2 or
// Windows-1250 (one byte a character too, each byte shown as that encoding's character), or
// as UTF-8 (each character a code point of one to four bytes).
#pragma once

#include <string_view>

namespace text {

enum class encoding { cp852, iso_8859_2, windows_1250, utf8 };

// The name the listing gives an encoding by.
constexpr std::string_view encoding_name(encoding e) {
    switch (e) {
        case encoding::cp852: return "cp852";
        case encoding::iso_8859_2: return "iso-8859-2";
        case encoding::windows_1250: return "windows-1250";
        case encoding::utf8: return "utf-8";
    }
    return "cp852";
}

}  // namespace text
