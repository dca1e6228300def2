#include "command_line/system_error_text.h"

#include <cstring>

#include "messages/catalogue.h"

namespace command_line {

// strerror speaks the language of LC_MESSAGES, which the messages take.
std::string system_error_text(int error) {
    messages::take_messages_language();
    return std::strerror(error);
}

}  // namespace command_line
