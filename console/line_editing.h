// The keys that edit a line typed at the device, as the device's own line input has them:
// on a terminal, its erase, kill and word-erase characters in the settings found at the start;
// elsewhere the usual ones.
#pragma once

#include "console/key.h"

namespace console {

struct line_editing {
    // The character each key is typed as; 0 for one the settings turn off.
    char erase = '\x7f';       // the character before the cursor (Backspace on most terminals)
    char kill = '\x15';        // Ctrl-U: the whole line
    char word_erase = '\x17';  // Ctrl-W: the word before the cursor, with the blanks after it

    // True when `k` is the character `editing` stands for, and that is not turned off.
    static constexpr bool typed_as(const key& k, char editing) {
        return editing != '\0' && !k.extended && k.typed.view().size() == 1 && k.typed.view()[0] == editing;
    }
};

}  // namespace console
