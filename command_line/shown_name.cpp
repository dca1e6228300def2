#include "command_line/shown_name.h"

#include <algorithm>

#include "text/character_set.h"

namespace command_line {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void append_escaped_bytes(std::string& out, std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
}

}  // namespace

std::string shown_name(std::string_view name) {
    std::string out;
    while (!name.empty()) {
        const text::character_read read = text::character_set::utf8().read(name);
        const std::size_t length = std::max<std::size_t>(read.length, 1);
        const std::string_view bytes = name.substr(0, length);
        name.remove_prefix(length);
        const bool character = read.what == text::character_read::kind::character;
        if (character && read.character == U'\t') {
            out += "\\t";
        } else if (character && read.character == U'\n') {
            out += "\\n";
        } else if (character && read.character == U'\\') {
            out += "\\\\";
        } else if (!character || is_control(read.character)) {
            append_escaped_bytes(out, bytes);
        } else {
            out += bytes;
        }
    }
    return out;
}

bool is_utf8_text(std::string_view name) {
    while (!name.empty()) {
        const text::character_read read = text::character_set::utf8().read(name);
        if (read.what != text::character_read::kind::character) return false;
        name.remove_prefix(read.length);
    }
    return true;
}

}  // namespace command_line
