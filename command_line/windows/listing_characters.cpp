// On Windows the listing for scripts is written in UTF-8, as files and pipes there mostly are.
#include "listing_characters.h"

namespace command_line {

console::character_set listing_characters(bool) { return console::character_set::utf8(); }

}  // namespace command_line
