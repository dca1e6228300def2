/*
 * Turns the values of two environment variables into settings, with a fallback for unset or
 * unusable ones.
 */
#include "console/terminal/user_environment.h"

#include <charconv>
#include <string_view>

namespace console {

int escape_delay_ms(const char* value) {
    if (value == nullptr) return default_escape_delay_ms;
    const std::string_view text(value);
    int ms = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // Parsing stops at the first non-digit, so "50ms" yields 50 and only the end check rejects it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || ms < 0 ||
        ms > longest_escape_delay_ms)
        return default_escape_delay_ms;
    return ms;
}

bool colours_refused(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace console
