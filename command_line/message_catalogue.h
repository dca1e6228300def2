// Where the command line's messages find their translations: the system's catalogue of them,
// as speak_locale_language() (messages.h) has opened it.
#pragma once

namespace command_line {

// The message in the locale's language; `english` itself where it has no translation.
const char* translated(const char* english);

}  // namespace command_line
