#include "name_encoding.h"

#include "character_set.h"
#include "cp852.h"
#include "utf8_decoder.h"

namespace console {
namespace {

class utf8_encoding final : public name_encoding {
public:
    std::string shown(std::string_view bytes) const override {
        std::string out;
        out.reserve(bytes.size());
        text::utf8_decoder decoder;
        std::size_t begun = 0;  // bytes of a character not complete yet
        for (const char c : bytes) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (decoder.in_character() && !text::is_utf8_continuation(byte)) {  // the character begun is abandoned
                out.append(begun, static_cast<char>(stand_in));
                begun = 0;
            }
            if (const auto character = decoder.feed_unicode(byte)) {
                out += static_cast<char>(shown_byte(*character));
                begun = 0;
            } else if (decoder.in_character()) {
                ++begun;
            } else {  // no character: a stray byte, or the end of a sequence that is not UTF-8
                out.append(begun + 1, static_cast<char>(stand_in));
                begun = 0;
            }
        }
        out.append(begun, static_cast<char>(stand_in));
        return out;
    }

    void append(std::string& bytes, char32_t c) const override { text::append_utf8(bytes, c); }

    std::size_t longest_character() const override { return 4; }
};

// A one-byte set (ISO-8859-2 and the like): each byte is the character the set has for it.
class eight_bit_encoding final : public name_encoding {
public:
    explicit eight_bit_encoding(const character_set& set) : set_(set) {}

    std::string shown(std::string_view bytes) const override {
        std::string out;
        out.reserve(bytes.size());
        for (const char c : bytes) {
            const std::optional<char32_t> character = set_.character_of(static_cast<std::uint8_t>(c));
            out += static_cast<char>(character ? shown_byte(*character) : stand_in);
        }
        return out;
    }

    // Every character typed at such a terminal came as one of the set's bytes, so it has one.
    void append(std::string& bytes, char32_t c) const override {
        if (const std::optional<std::uint8_t> byte = set_.byte_of(c)) bytes += static_cast<char>(*byte);
    }

    std::size_t longest_character() const override { return 1; }

private:
    character_set set_;
};

}  // namespace

std::uint8_t shown_byte(char32_t c) { return text::unicode_to_cp852(c).value_or(stand_in); }

const name_encoding& utf8_names() {
    static const utf8_encoding encoding;
    return encoding;
}

std::unique_ptr<name_encoding> names_in(const character_set& set) {
    if (set.is_utf8()) return std::make_unique<utf8_encoding>();
    return std::make_unique<eight_bit_encoding>(set);
}

}  // namespace console
