#include "text/character_set.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/cp852.h"
#include "text/utf8_decoder.h"

namespace text {

namespace {

// The plain letter that each letter with a diacritic of code page 852 falls back to where the
// terminal's set lacks it, as a reader of Polish without those letters writes it.
constexpr std::pair<char32_t, char> plain_letters[] = {
    {U'Á', 'A'}, {U'Â', 'A'}, {U'Ä', 'A'}, {U'Ă', 'A'}, {U'Ą', 'A'}, {U'á', 'a'}, {U'â', 'a'}, {U'ä', 'a'},
    {U'ă', 'a'}, {U'ą', 'a'}, {U'Ç', 'C'}, {U'Ć', 'C'}, {U'Č', 'C'}, {U'ç', 'c'}, {U'ć', 'c'}, {U'č', 'c'},
    {U'Ď', 'D'}, {U'Đ', 'D'}, {U'ď', 'd'}, {U'đ', 'd'}, {U'É', 'E'}, {U'Ë', 'E'}, {U'Ę', 'E'}, {U'Ě', 'E'},
    {U'é', 'e'}, {U'ë', 'e'}, {U'ę', 'e'}, {U'ě', 'e'}, {U'Í', 'I'}, {U'Î', 'I'}, {U'í', 'i'}, {U'î', 'i'},
    {U'Ĺ', 'L'}, {U'Ľ', 'L'}, {U'Ł', 'L'}, {U'ĺ', 'l'}, {U'ľ', 'l'}, {U'ł', 'l'}, {U'Ń', 'N'}, {U'Ň', 'N'},
    {U'ń', 'n'}, {U'ň', 'n'}, {U'Ó', 'O'}, {U'Ô', 'O'}, {U'Ö', 'O'}, {U'Ő', 'O'}, {U'ó', 'o'}, {U'ô', 'o'},
    {U'ö', 'o'}, {U'ő', 'o'}, {U'Ŕ', 'R'}, {U'Ř', 'R'}, {U'ŕ', 'r'}, {U'ř', 'r'}, {U'Ś', 'S'}, {U'Ş', 'S'},
    {U'Š', 'S'}, {U'ś', 's'}, {U'ş', 's'}, {U'š', 's'}, {U'Ţ', 'T'}, {U'Ť', 'T'}, {U'ţ', 't'}, {U'ť', 't'},
    {U'Ú', 'U'}, {U'Ü', 'U'}, {U'Ů', 'U'}, {U'Ű', 'U'}, {U'ú', 'u'}, {U'ü', 'u'}, {U'ů', 'u'}, {U'ű', 'u'},
    {U'Ý', 'Y'}, {U'ý', 'y'}, {U'Ź', 'Z'}, {U'Ż', 'Z'}, {U'Ž', 'Z'}, {U'ź', 'z'}, {U'ż', 'z'}, {U'ž', 'z'},
};

std::optional<char> plain_letter(char32_t c) {
    const auto* found = std::find_if(std::begin(plain_letters), std::end(plain_letters),
                                     [c](const auto& letter) { return letter.first == c; });
    if (found == std::end(plain_letters)) return std::nullopt;
    return found->second;
}

// Feeds a fresh decoder until the first character is settled, so no state carries over from one
// call to the next.
character_read read_utf8(std::string_view bytes) {
    text::utf8_decoder decoder;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        // The interrupting byte is left out of the length, so the next read starts on it: C4 41
        // gives one byte of no character, then A.
        if (i > 0 && !text::is_utf8_continuation(byte)) return {character_read::kind::no_character, i};
        if (const auto c = decoder.feed_unicode(byte)) return {character_read::kind::character, i + 1, *c};
        // The decoder has given up on the sequence, so this byte is counted among the rejected
        // ones.
        if (!decoder.in_character()) return {character_read::kind::no_character, i + 1};
    }
    return {character_read::kind::unfinished, bytes.size()};
}

}  // namespace

const character_set& character_set::utf8() {
    // The default constructor leaves utf8_ true and both tables zeroed; the methods that use the
    // tables test utf8_ first.
    static const character_set set;
    return set;
}

character_set::character_set(const std::array<char32_t, 256>& characters) : utf8_(false), characters_(characters) {
    // Bytes that stand for nothing are entered too; no_character is the greatest char32_t value,
    // so they sort behind every real character.
    for (std::size_t byte = 0; byte < 256; ++byte)
        by_character_[byte] = {characters_[byte], static_cast<std::uint8_t>(byte)};
    // By character, and among the bytes of one character the lowest first: that is the one written.
    std::sort(by_character_.begin(), by_character_.end(), [](const byte_of_character& a, const byte_of_character& b) {
        return a.character != b.character ? a.character < b.character : a.byte < b.byte;
    });
}

character_read character_set::read(std::string_view bytes) const {
    // A length of 0 occurs only here, so a loop that advances by the length must stop on empty
    // input itself.
    if (bytes.empty()) return {character_read::kind::unfinished, 0};
    if (utf8_) return read_utf8(bytes);
    // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
    const char32_t c = characters_[static_cast<std::uint8_t>(bytes[0])];
    if (c == no_character) return {character_read::kind::no_character, 1};
    return {character_read::kind::character, 1, c};
}

std::string character_set::shown(std::string_view bytes) const {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const character_read next = read(bytes);
        if (next.what == character_read::kind::character)
            out += static_cast<char>(cell_of(next.character));
        else
            out.append(next.length, static_cast<char>(stand_in_cell));
        bytes.remove_prefix(next.length);
    }
    return out;
}

std::uint8_t character_set::cell_of(char32_t c) { return text::unicode_to_cp852(c).value_or(stand_in_cell); }

std::optional<std::uint8_t> character_set::byte_of(char32_t c) const {
    if (utf8_) {
        if (c < 0x80) return static_cast<std::uint8_t>(c);
        return std::nullopt;
    }
    const auto* found =
        std::lower_bound(by_character_.begin(), by_character_.end(), c,
                         [](const byte_of_character& entry, char32_t wanted) { return entry.character < wanted; });
    // lower_bound gives the first entry not below c, which may belong to a greater character.
    if (found == by_character_.end() || found->character != c) return std::nullopt;
    return found->byte;
}

void character_set::append_written(std::string& out, char32_t c) const {
    if (utf8_) {
        text::append_utf8(out, c);
    } else if (const std::optional<std::uint8_t> own = byte_of(c)) {
        out += static_cast<char>(*own);
    } else {
        out += plain_letter(c).value_or(stand_in_byte);
    }
}

std::string character_set::from_utf8(std::string_view text) const {
    if (utf8_) return std::string(text);
    std::string out;
    text::utf8_decoder decoder;
    // Bytes that complete no character add nothing to the result.
    for (const char byte : text)
        if (const std::optional<char32_t> c = decoder.feed_unicode(static_cast<std::uint8_t>(byte)))
            append_written(out, *c);
    return out;
}

}  // namespace text
