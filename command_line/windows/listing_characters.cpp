// On Windows the listing for scripts is written in UTF-8, as files and pipes there mostly are.
#include "command_line/listing_characters.h"

namespace command_line {

text::character_set listing_characters(bool) { return text::character_set::utf8(); }

}  // namespace command_line
