#include "name_encoding.h"

#include "cp852.h"
#include "utf8_decoder.h"

namespace console {
namespace {

class utf8_encoding final : public name_encoding {
public:
    std::string shown(std::string_view bytes) const override {
        std::string out;
        out.reserve(bytes.size());
        utf8_decoder decoder;
        std::size_t begun = 0;  // bytes of a character not complete yet
        for (const char c : bytes) {
            const auto byte = static_cast<std::uint8_t>(c);
            const bool continuation = byte >= 0x80 && byte < 0xC0;
            if (decoder.in_character() && !continuation) {  // the character begun is abandoned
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

    void append(std::string& bytes, char32_t c) const override { append_utf8(bytes, c); }

    std::size_t longest_character() const override { return 4; }
};

}  // namespace

std::uint8_t shown_byte(char32_t c) { return unicode_to_cp852(c).value_or(stand_in); }

const name_encoding& utf8_names() {
    static const utf8_encoding encoding;
    return encoding;
}

}  // namespace console
