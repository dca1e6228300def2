#include "standard_input.h"

namespace console {
namespace {

bool is_whitespace(int byte) { return byte == ' ' || (byte >= 9 && byte <= 13); }

}  // namespace

void word_reader::read(std::span<char> dest) {
    const std::size_t capacity = dest.empty() ? 0 : dest.size() - 1;
    std::size_t length = 0;
    if (!ended_) {
        int byte = source_.get();
        while (is_whitespace(byte)) byte = source_.get();
        bool too_long = false;
        // The delimiter is consumed with the word: it is whitespace, which the next reading
        // would skip anyway, and it is already there, so nothing waits for more input.
        for (; byte >= 0 && !is_whitespace(byte); byte = source_.get()) {
            if (length < capacity) {
                dest[length++] = static_cast<char>(byte);
            } else {
                too_long = true;
            }
        }
        if (byte < 0) ended_ = true;
        if (too_long) length = 0;
    }
    if (!dest.empty()) dest[length] = '\0';
}

}  // namespace console
