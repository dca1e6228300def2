// Windows has no catalogue of translations for the program: its messages are English as
// written, in UTF-8, and the console takes its text as wide characters.
#include "messages/catalogue.h"

namespace messages {

void speak_locale_language(const char*) {}

void take_messages_language() {}

const char* translated(const char* english) { return english; }

}  // namespace messages
