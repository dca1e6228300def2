/*
 * Writes the text by its length, so zero bytes go out too.
 */
#include "command_line/stream_text.h"

namespace command_line {

void write_text(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace command_line
