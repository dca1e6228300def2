#include "command_line/system_error_text.h"

#include <cstring>

namespace command_line {

// strerror speaks the language of LC_MESSAGES, which the messages take too.
std::string system_error_text(int error) { return std::strerror(error); }

}  // namespace command_line
