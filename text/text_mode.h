// Text mode: how the program reads the bytes of a file or of the standard input as text.
// Every carriage return is dropped, so that lines ended by 13 10 read as lines ended by 10,
// and the first Ctrl-Z marks the end of the text: nothing after it is read.
#pragma once

namespace text {

inline constexpr unsigned char carriage_return = 13;  // dropped wherever it stands
inline constexpr unsigned char end_of_text = 26;      // Ctrl-Z: the first one ends the data

// What text mode does with one byte.
enum class text_mode_byte { kept, dropped, ends_data };

constexpr text_mode_byte text_mode_role(unsigned char byte) {
    if (byte == carriage_return) return text_mode_byte::dropped;
    if (byte == end_of_text) return text_mode_byte::ends_data;
    return text_mode_byte::kept;
}

}  // namespace text
