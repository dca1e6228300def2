/*
 * Chooses the listing's character set from the locale's codeset.
 */
#include "command_line/listing_characters.h"

#include <langinfo.h>

#include <string_view>

namespace command_line {

text::character_set listing_characters(bool json) {
    const text::character_set locale_set = text::character_set::of_locale();
    // glibc's name for ASCII, which it reports in the C locale.
    if (!json && std::string_view(::nl_langinfo(CODESET)) == "ANSI_X3.4-1968") return text::character_set::named("ASCII");
    return locale_set;
}

}  // namespace command_line
