// The standard input as the program reads it: whitespace-delimited words, in text mode
// (text_mode.h), from the terminal's line input or from a pipe or a file, the same way.
// One seam, three files: word_reader.cpp, terminal_line_source.cpp, descriptor_source.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/key_source.h"
#include "console/line_editing.h"
#include "text/character_set.h"

namespace console {

class screen_model;

// Bytes of the standard input after the text mode, as they arrived.
class byte_source {
public:
    virtual ~byte_source() = default;
    // The next byte, 0-255, or -1 once the input has ended (and at every call after).
    virtual int get() = 0;
};

// Implemented in word_reader.cpp.
class word_reader {
public:
    // Words whose bytes are characters of `names`, which outlives the reader.
    explicit word_reader(byte_source& source, const text::character_set& names = text::character_set::utf8())
        : source_(source), names_(names) {}
    word_reader(byte_source& source, const text::character_set&& names) = delete;
    // One word: its bytes as they arrived into `bytes`, and the cells the field shows for
    // them into `shown`, zero-terminated. Whitespace (bytes 9-13 and 32) is skipped
    // across lines, the word runs to the next whitespace, the rest stays for the next
    // reading. Once the input has ended every reading gives an empty word at once. A word of
    // more than shown.size() - 1 characters is consumed whole and gives an empty word.
    void read(std::span<char> shown, std::string& bytes);
    // A word given whole instead of read (a name the program was started with), held to
    // the same bounds as one read: it is left as it is, or given empty when too long.
    void take(std::string_view word, std::span<char> shown, std::string& bytes) const;

private:
    // The field's characters for `bytes` into `shown`; a word too long for it empties both.
    void hand_out(std::span<char> shown, std::string& bytes) const;

    byte_source& source_;
    const text::character_set& names_;
    bool ended_ = false;
};

// A line typed at the terminal and echoed at the cursor, in the current colours, without
// ever leaving the current window; edited with the keys of `editing` (Backspace and Delete
// erase too), ended by Enter or a line feed (Ctrl-J); a Tab is a blank between two words.
// Ctrl-Z, or Ctrl-D on an empty line, ends the input; Ctrl-C ends the program with
// status 130. Each character typed gives the bytes it was typed as.
// Implemented in terminal_line_source.cpp.
class terminal_line_source final : public byte_source {
public:
    // The keys come from `keys`, the echo goes to `screen`; both outlive the source.
    terminal_line_source(key_source& keys, screen_model& screen, const line_editing& editing = {})
        : keys_(keys), screen_(screen), editing_(editing) {}
    int get() override;

private:
    // Reads keys until a line is ended (Enter) or the input is (Ctrl-Z, Ctrl-D).
    void read_line();

    key_source& keys_;
    screen_model& screen_;
    const line_editing editing_;
    std::string pending_;  // the bytes of the last line not yet handed out
    std::size_t next_ = 0;
    bool ended_ = false;
};

// The standard input when it is a pipe or a file: read as it comes, nothing echoed. Each
// wait for more input is `keys`' (which outlives the source), so that the screen is shown
// and keys and signals answered meanwhile.
// Implemented in descriptor_source.cpp.
class descriptor_source final : public byte_source {
public:
    descriptor_source(int fd, key_source& keys) : fd_(fd), keys_(keys) {}
    int get() override;

private:
    // Waits for more input and reads what has come; nothing read ends the input.
    void fill();

    int fd_;
    key_source& keys_;
    std::array<unsigned char, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
};

}  // namespace console
