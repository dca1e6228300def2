/*
 * Converts between single bytes and Unicode characters for the locale's character set. The named
 * factory asks iconv about each of the 256 byte values once and keeps the answers in a table, so
 * later lookups need no iconv descriptor. character_of indexes that table, byte_of searches it
 * backwards from character to byte, and from_utf8 relies on byte_of; for UTF-8 the table is left
 * unused.
 */
#include "character_set.h"

#include <iconv.h>
#include <langinfo.h>

#include <bit>
#include <clocale>

#include "utf8_decoder.h"

namespace console {

namespace {

bool names_utf8(const std::string& name) {
    // ANSI_X3.4-1968 is what the C and POSIX locales call their ASCII.
    return name.empty() || name == "UTF-8" || name == "utf8" || name == "ANSI_X3.4-1968";
}

// What `byte` stands for alone in the set `from` reads into UTF-32.
std::optional<char32_t> read_alone(iconv_t from, std::uint8_t byte) {
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* in_at = &in;
    std::size_t in_left = 1;
    auto* out_at = reinterpret_cast<char*>(&out);  // iconv writes bytes
    std::size_t out_left = sizeof out;
    ::iconv(from, nullptr, nullptr, nullptr, nullptr);
    // The preceding call with null buffers resets the conversion state, since one descriptor
    // serves all the bytes. Success then means the byte was consumed and exactly four bytes came
    // out, one UTF-32 character; a byte that merely begins a longer sequence fails here.
    if (::iconv(from, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        out_left != 0)
        return std::nullopt;
    return out;
}

}  // namespace

character_set character_set::of_locale() {
    // Must come before nl_langinfo: a program starts in the C locale until setlocale takes the
    // environment's.
    std::setlocale(LC_CTYPE, "");
    return named(::nl_langinfo(CODESET));
}

character_set character_set::named(const std::string& name) {
    character_set set;
    if (names_utf8(name)) return set;
    // Naming the byte order lets the output be read directly as a native char32_t, with no byte
    // order mark taking up the four bytes of room.
    constexpr const char* unicode = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    const iconv_t from = ::iconv_open(unicode, name.c_str());
    if (from == reinterpret_cast<iconv_t>(-1)) return set;  // NOLINT(performance-no-int-to-ptr): iconv_open says no so
    set.utf8_ = false;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const std::optional<char32_t> c = read_alone(from, static_cast<std::uint8_t>(byte));
        // The marker lies above 0x10FFFF, the last Unicode code point, so it cannot be mistaken
        // for a real character.
        set.characters_[byte] = c ? *c : no_character;
    }
    ::iconv_close(from);
    return set;
}

std::optional<char32_t> character_set::character_of(std::uint8_t byte) const {
    if (utf8_) {
        // From 0x80 up, a UTF-8 byte is just a part of a sequence and means nothing alone.
        if (byte < 0x80) return byte;
        return std::nullopt;
    }
    // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
    const char32_t c = characters_[byte];
    if (c == no_character) return std::nullopt;
    return c;
}

std::optional<std::uint8_t> character_set::byte_of(char32_t c) const {
    if (utf8_) {
        if (c < 0x80) return static_cast<std::uint8_t>(c);
        return std::nullopt;
    }
    // If two bytes stand for the same character, the lower one is returned.
    for (std::size_t byte = 0; byte < 256; ++byte)
        if (characters_[byte] == c) return static_cast<std::uint8_t>(byte);
    return std::nullopt;
}

std::string character_set::from_utf8(std::string_view text) const {
    if (utf8_) return std::string(text);
    std::string out;
    text::utf8_decoder decoder;
    for (const char byte : text) {
        const std::optional<char32_t> c = decoder.feed_unicode(static_cast<std::uint8_t>(byte));
        // No character is complete yet: "ę" arrives as C4 99, and output follows the second byte,
        // as EA in ISO-8859-2.
        if (!c) continue;
        const std::optional<std::uint8_t> own = byte_of(*c);
        out += own ? static_cast<char>(*own) : '?';
    }
    return out;
}

}  // namespace console
