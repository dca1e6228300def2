// What the system calls an error of its own, in the user's language: the reason the command
// line's messages give.
#pragma once

#include <string>

namespace command_line {

// The system's text for its error number (errno on POSIX, a Windows error code on Windows),
// in the character set the messages are written in, without a line end.
std::string system_error_text(int error);

}  // namespace command_line
