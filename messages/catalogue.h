// Where the program's messages find their translations: the system's catalogue of them, in
// the locale's language (English as written where it has none, plain ASCII in the C locale).
// The screen's texts are not among them: the screen is Polish everywhere.
#pragma once

namespace messages {

// Takes the locale's character set, once for the whole program (for the screen and the
// listing as well), before any character set is asked; keeps `invoked_as` (argv[0], which
// lasts the program's life) for the messages' catalogue.
void speak_locale_language(const char* invoked_as);

// Takes the locale's language for the messages, once: LC_MESSAGES, and the catalogue of their
// translations, looked for beside the program first, so that a build tree or a prefix moved
// elsewhere finds its own. The first message takes it; so must a text the system words in
// that language (strerror's) before it is asked.
void take_messages_language();

// The message in the locale's language; `english` itself where it has no translation.
const char* translated(const char* english);

}  // namespace messages
