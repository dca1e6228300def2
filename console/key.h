// A key as every device gives it to the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// The bytes one character was typed as, in the terminal's character set: one to four.
class typed_bytes {
public:
    constexpr typed_bytes() = default;
    static constexpr std::size_t most = 4;
    // The first `most` of `bytes`: a character has no more.
    constexpr explicit typed_bytes(std::string_view bytes)
        : size_(static_cast<std::uint8_t>(bytes.size() < most ? bytes.size() : most)) {
        for (std::size_t i = 0; i < size_; ++i) bytes_[i] = bytes[i];
    }
    constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    friend constexpr bool operator==(const typed_bytes&, const typed_bytes&) = default;

private:
    std::array<char, most> bytes_{};
    std::uint8_t size_ = 0;
};

// Aligned as one eight-byte word: a key is copied at every step of its decoding, and so each
// copy is one move rather than several overlapping ones that wait for each other (a paste
// into the name field shows the difference: bench/paste_bench.cpp).
struct alignas(8) key {
    std::uint8_t code = 0;   // the cell that shows the character, or a scan code
    bool extended = false;  // a key without a character: getch gives 0, then `code` (its scan code)
    typed_bytes typed{};  // a key without a character has none
    friend constexpr bool operator==(const key&, const key&) = default;
};
static_assert(sizeof(key) == 8);

}  // namespace console
