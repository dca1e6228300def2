#include "command_line/frequency_listing.h"

#include <algorithm>
#include <cstdint>

#include "text/cp852.h"
#include "text/eight_bit_encoding.h"
#include "text/number_text.h"

namespace command_line {
namespace {

constexpr char32_t replacement_character = U'\uFFFD';

std::string percent_of(std::int64_t count, std::int64_t total) {
    std::string out;
    text::append_fixed2(out, text::exact_percent{count, total});
    return out;
}

std::string utf8_of(char32_t character) {
    std::string out;
    text::append_utf8(out, character);
    return out;
}

// What a table's line would be broken or garbled by: no character, controls (C0, DEL, C1)
// and the separators of lines and paragraphs.
bool breaks_a_line(char32_t c) {
    return c == text::no_character_of_byte || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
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

// The character in `characters`: its own bytes, or '?' where the set lacks it or it would
// break the line (never a look-alike a script would take for another code).
std::string written_glyph(char32_t glyph, const text::character_set& characters) {
    if (breaks_a_line(glyph)) return std::string(1, text::character_set::stand_in_byte);
    if (characters.is_utf8()) return utf8_of(glyph);
    const auto byte = characters.byte_of(glyph);
    return std::string(1, byte ? static_cast<char>(*byte) : text::character_set::stand_in_byte);
}

listed_codes as_code_page_852(const analysis::byte_counts& counts) { return codes_to_list(counts, text::encoding::cp852); }

}  // namespace

std::string frequency_table(const listed_codes& listed, const text::character_set& characters) {
    std::string out = "code\tcount\tpercent\tcharacter\n";
    for (const listed_code& c : listed.codes)
        out += std::to_string(c.code) + '\t' + std::to_string(c.count) + '\t' + percent_of(c.count, listed.total) +
               '\t' + written_glyph(c.character, characters) + '\n';
    out += "total\t" + std::to_string(listed.total) + '\n';
    return out;
}

std::string frequency_table(const analysis::byte_counts& counts, const text::character_set& characters) {
    return frequency_table(as_code_page_852(counts), characters);
}

std::string frequency_json(std::string_view name, const listed_codes& listed, const text::character_set& names,
                           const std::optional<reading>& read) {
    std::string out = "{\"file\": ";
    append_json_string(out, name_in_utf8(name, names));
    out += ", \"total\": " + std::to_string(listed.total);
    if (read) {
        out += ", \"encoding\": \"" + std::string(text::encoding_name(read->encoding)) +
               "\", \"invalid_sequences\": " + std::to_string(read->invalid_sequences);
    }
    out += ", \"codes\": [";
    bool first = true;
    for (const listed_code& c : listed.codes) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"code\": " + std::to_string(c.code) + ", \"count\": " + std::to_string(c.count) +
               ", \"percent\": " + percent_of(c.count, listed.total) + ", \"character\": ";
        if (c.character == text::no_character_of_byte)
            out += "null";
        else
            append_json_string(out, utf8_of(c.character));
        out += '}';
    }
    out += first ? "]}" : "\n]}";
    return out;
}

std::string frequency_json(std::string_view name, const analysis::byte_counts& counts,
                           const text::character_set& names) {
    return frequency_json(name, as_code_page_852(counts), names);
}

}  // namespace command_line
