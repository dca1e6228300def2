/*
 * Builds the text of a listing, as a tab-separated table or as JSON objects, and returns it as
 * strings without writing anything itself. Both forms walk the same listed codes and share
 * percent_of, but treat characters differently: the table must keep one line to a code and fit the
 * output's character set, while JSON is always UTF-8 and relies on escapes. The overloads that
 * take byte counts first turn them into listed codes as code page 852.
 */
#include "command_line/frequency_listing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "command_line/shown_name.h"
#include "text/cp852.h"
#include "text/eight_bit_encoding.h"
#include "text/number_text.h"

namespace command_line {
namespace {

// The count and the total go on as a pair, with no rounding done here: 10 of 59 is written 16.95.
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
    // DEL, 0x7F, runs straight on into the C1 controls, so one range covers both; it stops before
    // 0xA0, the no-break space, which is written as it is.
    return c == text::no_character_of_byte || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
void append_json_string(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC4 is negative and would pass for a control
        // below 0x20 without this cast.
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

// Text's bytes as UTF-8: each character of `names` as it is; none when a byte makes none.
std::optional<std::string> text_in_utf8(std::string_view text, const text::character_set& names) {
    std::string out;
    while (!text.empty()) {
        const text::character_read read = names.read(text);
        // One unreadable byte gives up the whole text, so a caller never gets part of a name.
        if (read.what != text::character_read::kind::character) return std::nullopt;
        text::append_utf8(out, read.character);
        // The loop ends only because each character read takes at least one byte off the front.
        text.remove_prefix(read.length);
    }
    return out;
}

// Takes three bytes at a time as a 24-bit group and writes it as four digits of six bits, the
// highest first.
std::string base64_of(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = (group << 8) | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        // A short last group is filled with zero bits, and n bytes need n + 1 digits, the rest
        // being '='. The single byte 0x41 makes the group 0x410000, whose first two digits are
        // both 16, so the result is "QQ==".
        for (std::size_t i = 0; i < 4; ++i) out += i <= taken ? digits[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return out;
}

// `"file": ` and the name, as text or as its bytes.
void append_json_name(std::string& out, std::string_view name, const text::character_set& names) {
    out += "\"file\": ";
    if (const std::optional<std::string> utf8 = text_in_utf8(name, names)) {
        append_json_string(out, *utf8);
        return;
    }
    out += "{\"bytes\": ";
    append_json_string(out, base64_of(name));
    out += '}';
}

// The character in `characters`: its own bytes, or '?' where the set lacks it or it would
// break the line (never a look-alike a script would take for another code).
std::string written_glyph(char32_t glyph, const text::character_set& characters) {
    // Tested before the set is asked, because a tab or newline could well be in the set and would
    // still split the row.
    if (breaks_a_line(glyph)) return std::string(1, text::character_set::stand_in_byte);
    if (characters.is_utf8()) return utf8_of(glyph);
    const auto byte = characters.byte_of(glyph);
    return std::string(1, byte ? static_cast<char>(*byte) : text::character_set::stand_in_byte);
}

// No character counts are needed here: in an 8-bit encoding the bytes alone give the codes.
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
    std::string out = "{";
    append_json_name(out, name, names);
    out += ", \"total\": " + std::to_string(listed.total);
    if (read) {
        out += ", \"encoding\": \"" + std::string(text::encoding_name(read->encoding)) +
               "\", \"invalid_sequences\": " + std::to_string(read->invalid_sequences);
    }
    // With no codes the flag stays true and the array closes as "[]"; otherwise each object stands
    // on its own line.
    out += ", \"codes\": [";
    bool first = true;
    for (const listed_code& c : listed.codes) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"code\": " + std::to_string(c.code) + ", \"count\": " + std::to_string(c.count) +
               ", \"percent\": " + percent_of(c.count, listed.total) + ", \"character\": ";
        // Only a byte without a character becomes null. Controls are not replaced by '?' as in the
        // table, since the string's escapes take care of those below 0x20.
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

std::string unreadable_json(std::string_view name, std::string_view reason, const text::character_set& names) {
    std::string out = "{";
    append_json_name(out, name, names);
    out += ", \"error\": ";
    // A reason that does not decode falls back to shown_name, not to the base64 object a name
    // would get, so "error" is a string either way.
    append_json_string(out, text_in_utf8(reason, names).value_or(shown_name(reason)));
    out += '}';
    return out;
}

}  // namespace command_line
