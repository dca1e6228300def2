// Turns the bytes a terminal sends for keys into the console's key codes: characters as
// their code page 852 byte (or the stand-in cell) with the bytes they were typed as, cursor,
// editing and function keys as PC scan codes. Reports and strings the terminal sends of its
// own accord give no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "text/character_set.h"

namespace console {

class key_decoder {
public:
    // Keys typed in UTF-8.
    key_decoder() = default;
    // Keys typed in `set`, which outlives the decoder: a one-byte set's bytes above 127 are
    // its characters.
    explicit key_decoder(const text::character_set& set) : set_(&set) {}
    explicit key_decoder(const text::character_set&& set) = delete;

    // Bytes as read from the terminal, in any split.
    void feed(std::string_view bytes);
    // The next whole key; nothing while the buffer is empty or holds only the start of a
    // sequence (an Esc, a CSI, a UTF-8 character) that more bytes may complete.
    std::optional<key> next();
    // True when the buffer holds such a start: the caller waits a little for the rest, and
    // calls expire() if nothing comes.
    bool waiting_for_more() const;
    // No more bytes are coming for the sequence that has begun: a lone Esc becomes the key
    // 27, anything else begun is dropped (a string too).
    void expire();

private:
    std::optional<key> decode();  // the next key of the buffer itself
    // Drops the string's bytes from start_ on; true once its end has been found (BEL for an
    // OSC, ESC \, or CAN, SUB or another ESC that cuts it short).
    bool skip_string();

    const text::character_set* set_ = &text::character_set::utf8();  // the set keys are typed in

    std::string buffer_;
    std::size_t start_ = 0;       // bytes before it are decoded already
    std::size_t closed_end_ = 0;  // bytes before it were buffered when expire() was called
    std::deque<key> settled_;     // keys of expired bytes, decoded before newer bytes came
    bool in_string_ = false;      // the bytes from start_ on are inside a string
    bool string_ends_at_bell_ = false;
};

}  // namespace console
