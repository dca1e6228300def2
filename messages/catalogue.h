// Where the program's messages find their translations: the system's catalogue of them, in
// the locale's language (English as written where it has none, plain ASCII in the C locale).
// The screen's texts are not among them: the screen is Polish everywhere.
#pragma once

namespace messages {

// Takes the locale, once for the whole program: its character set (for the screen and the
// listing as well) and its language for the messages, whose catalogue it looks for beside
// the program first (`invoked_as` is argv[0]), so that a build tree or a prefix moved
// elsewhere finds its own. Before any message is composed or character set asked.
void speak_locale_language(const char* invoked_as);

// The message in the locale's language; `english` itself where it has no translation.
const char* translated(const char* english);

}  // namespace messages
