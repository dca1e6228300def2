// Text, in UTF-8 or the locale's set, onto the standard output or error output as the system
// takes it.
#pragma once

#include <cstdio>
#include <string_view>

namespace command_line {

void write_text(std::FILE* stream, std::string_view text);

}  // namespace command_line
