/*
 * Takes the locale's set, but gives a table plain ASCII where the locale's codeset is
 * ANSI_X3.4-1968, glibc's name for ASCII.
 */
#include "listing_characters.h"

#include <langinfo.h>

#include <string_view>

namespace command_line {

console::character_set listing_characters(bool json) {
    const console::character_set locale_set = console::character_set::of_locale();
    if (!json && std::string_view(::nl_langinfo(CODESET)) == "ANSI_X3.4-1968") return console::character_set::named("ASCII");
    return locale_set;
}

}  // namespace command_line
