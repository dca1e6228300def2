#include "command_line/frequency_listing.h"

#include <algorithm>
#include <cstdint>

#include "text/cp852.h"
#include "text/number_text.h"

namespace command_line {
namespace {

constexpr int first_listed = 32;
constexpr int last_listed = 255;
constexpr char32_t replacement_character = U'\uFFFD';

std::int64_t total_of(const analysis::byte_counts& counts) {
    std::int64_t total = 0;
    for (int code = first_listed; code <= last_listed; ++code) total += counts[static_cast<std::size_t>(code)];
    return total;
}

std::string percent_of(std::int64_t count, std::int64_t total) {
    std::string out;
    text::append_fixed2(out, text::exact_percent{count, total});
    return out;
}

// The character the screen shows for `code`, in UTF-8.
std::string glyph_of(int code) {
    std::string out;
    text::append_utf8(out, text::cp852_glyphs[static_cast<std::size_t>(code)]);
    return out;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void append_json_string(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A name's bytes as UTF-8: each character of `names` as it is, each byte that makes none
// as the replacement character.
std::string name_in_utf8(std::string_view name, const text::character_set& names) {
    std::string out;
    while (!name.empty()) {
        const text::character_read read = names.read(name);
        const bool whole = read.what == text::character_read::kind::character;
        text::append_utf8(out, whole ? read.character : replacement_character);
        name.remove_prefix(std::max<std::size_t>(read.length, 1));
    }
    return out;
}

// The character the screen shows for `code` in `characters`: its own bytes, or '?' where
// the set lacks it (never a look-alike a script would take for another code).
std::string written_glyph(int code, const text::character_set& characters) {
    const char32_t glyph = text::cp852_glyphs[static_cast<std::size_t>(code)];
    if (characters.is_utf8()) return glyph_of(code);
    const auto byte = characters.byte_of(glyph);
    return std::string(1, byte ? static_cast<char>(*byte) : text::character_set::stand_in_byte);
}

}  // namespace

std::string frequency_table(const analysis::byte_counts& counts, const text::character_set& characters) {
    const std::int64_t total = total_of(counts);
    std::string out = "code\tcount\tpercent\tcharacter\n";
    for (int code = first_listed; code <= last_listed; ++code) {
        const std::int64_t count = counts[static_cast<std::size_t>(code)];
        if (count == 0) continue;
        out += std::to_string(code) + '\t' + std::to_string(count) + '\t' + percent_of(count, total) + '\t' +
               written_glyph(code, characters) + '\n';
    }
    out += "total\t" + std::to_string(total) + '\n';
    return out;
}

std::string frequency_json(std::string_view name, const analysis::byte_counts& counts,
                           const text::character_set& names) {
    const std::int64_t total = total_of(counts);
    std::string out = "{\"file\": ";
    append_json_string(out, name_in_utf8(name, names));
    out += ", \"total\": " + std::to_string(total) + ", \"codes\": [";
    bool first = true;
    for (int code = first_listed; code <= last_listed; ++code) {
        const std::int64_t count = counts[static_cast<std::size_t>(code)];
        if (count == 0) continue;
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"code\": " + std::to_string(code) + ", \"count\": " + std::to_string(count) +
               ", \"percent\": " + percent_of(count, total) + ", \"character\": ";
        append_json_string(out, glyph_of(code));
        out += '}';
    }
    out += first ? "]}" : "\n]}";
    return out;
}

}  // namespace command_line
