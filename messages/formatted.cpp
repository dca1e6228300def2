/*
 * Goes through the format once from left to right, cutting off each piece as it is handled, so a
 * "%" inside an argument is copied and never read as a directive.
 */
#include "messages/formatted.h"

#include <cstddef>

namespace messages {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatted(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string out;
    std::size_t next = 0;  // the argument the last plain "%s" took
    while (!format.empty()) {
        const std::size_t at = format.find('%');
        out += format.substr(0, at);
        if (at == std::string_view::npos) break;
        format.remove_prefix(at);
        if (format.starts_with("%%")) {
            out += '%';
            format.remove_prefix(2);
            continue;
        }
        // "%s", or "%N$s" with N counted from 1.
        std::size_t length = 1;
        std::size_t position = 0;
        while (length < format.size() && is_digit(format[length]))
            position = position * 10 + static_cast<std::size_t>(format[length++] - '0');
        const bool positional = length > 1 && length < format.size() && format[length] == '$';
        if (positional) ++length;
        const bool well_formed = (positional || length == 1) && length < format.size() && format[length] == 's';
        // Only the "%" is taken here; the rest is read again as plain text, so "%5d" comes out
        // unchanged, as does a "%" at the very end.
        if (!well_formed) {
            out += '%';
            format.remove_prefix(1);
            continue;
        }
        ++length;
        // A numbered directive leaves `next` alone: "%2$s %s" with a and b gives "b a". "%0$s"
        // yields index 0, which no argument has.
        const std::size_t index = positional ? position : ++next;  // from 1
        if (index >= 1 && index <= arguments.size())
            out += arguments.begin()[index - 1];
        else
            out += format.substr(0, length);
        format.remove_prefix(length);
    }
    return out;
}

}  // namespace messages
