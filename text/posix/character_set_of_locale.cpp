// Which character set the locale names, and what each byte of it stands for: asked of the
// system's locale and iconv, as the terminal it runs on uses them.
#include <iconv.h>
#include <langinfo.h>

#include <bit>

#include "text/character_set.h"

namespace text {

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
    if (::iconv(from, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        out_left != 0)
        return std::nullopt;
    return out;
}

}  // namespace

character_set character_set::of_locale() {
    return named(::nl_langinfo(CODESET));
}

character_set character_set::named(const std::string& name) {
    if (names_utf8(name)) return utf8();
    constexpr const char* unicode = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    const iconv_t from = ::iconv_open(unicode, name.c_str());
    if (from == reinterpret_cast<iconv_t>(-1)) return utf8();  // NOLINT(performance-no-int-to-ptr): iconv_open says no so
    std::array<char32_t, 256> characters{};
    for (std::size_t byte = 0; byte < 256; ++byte)
        characters[byte] = read_alone(from, static_cast<std::uint8_t>(byte)).value_or(no_character);
    ::iconv_close(from);
    return character_set(characters);
}

}  // namespace text
