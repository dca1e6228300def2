// The character set the listing for scripts writes the characters it lists in.
#pragma once

#include "text/character_set.h"

namespace command_line {

// The locale's set; for the table, plain ASCII in the C locale (which the screen takes for
// UTF-8, as terminals mostly mean it, but a script there asks for ASCII).
text::character_set listing_characters(bool json);

}  // namespace command_line
