/*
 * Turns code page 852 text into UTF-8 byte by byte.
 */
#include "cp852.h"

namespace text {

std::string cp852_text_to_utf8(std::string_view cp852) {
    std::string out;
    // Box drawing takes three bytes, so the string may still grow.
    out.reserve(cp852.size() * 2);
    for (const char byte : cp852) append_utf8(out, cp852_to_unicode(static_cast<std::uint8_t>(byte)));
    return out;
}

}  // namespace text
