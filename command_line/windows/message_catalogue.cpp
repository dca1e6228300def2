// Windows has no catalogue of translations for the program: its command line speaks English
// as written, and writes its text in UTF-8.
#include "command_line/message_catalogue.h"

#include "command_line/messages.h"

namespace command_line {

const char* translated(const char* english) { return english; }

void speak_locale_language() {}

}  // namespace command_line
