// The notice shown in place of the screen while the window is smaller than the screen: the
// same words on every device, but for the name of what the user is to enlarge.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace console {

// In UTF-8; `window` is the window's name in the genitive ("terminala", "konsoli").
inline std::string small_window_notice(std::string_view window, int columns, int rows) {
    return "Powiększ okno " + std::string(window) + " do co najmniej " + std::to_string(screen_width) + " kolumn i " +
           std::to_string(screen_height) + " wierszy (teraz: " + std::to_string(columns) + "×" + std::to_string(rows) +
           ")";
}

}  // namespace console
