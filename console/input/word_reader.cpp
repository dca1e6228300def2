#include "console/input/standard_input.h"

namespace console {
namespace {

bool is_whitespace(int byte) { return byte == ' ' || (byte >= 9 && byte <= 13); }

}  // namespace

void word_reader::read(std::span<char> shown, std::string& bytes) {
    const std::size_t capacity = shown.empty() ? 0 : shown.size() - 1;
    // Past this many bytes a word holds more characters than fit, whatever they are.
    const std::size_t most_bytes = capacity * names_.longest_character();
    bytes.clear();
    bool too_long = false;
    if (!ended_) {
        int byte = source_.get();
        while (is_whitespace(byte)) byte = source_.get();
        // The delimiter is consumed with the word: it is whitespace, which the next reading
        // would skip anyway, and it is already there, so nothing waits for more input.
        for (; byte >= 0 && !is_whitespace(byte); byte = source_.get()) {
            if (bytes.size() < most_bytes) {
                bytes += static_cast<char>(byte);
            } else {
                too_long = true;
            }
        }
        if (byte < 0) ended_ = true;
    }
    if (too_long) bytes.clear();
    hand_out(shown, bytes);
}

void word_reader::take(std::string_view word, std::span<char> shown, std::string& bytes) const {
    bytes.assign(word);
    hand_out(shown, bytes);
}

void word_reader::hand_out(std::span<char> shown, std::string& bytes) const {
    const std::size_t capacity = shown.empty() ? 0 : shown.size() - 1;
    std::string text = names_.shown(bytes);
    if (text.size() > capacity) {
        text.clear();
        bytes.clear();
    }
    if (shown.empty()) return;
    text.copy(shown.data(), text.size());
    shown[text.size()] = '\0';
}

}  // namespace console
