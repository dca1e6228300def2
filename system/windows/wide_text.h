// UTF-8 as the wide characters Windows' own calls take, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zk_system {

// The text in wide characters; none when `strict` and the bytes are not UTF-8, where an
// invalid sequence otherwise becomes U+FFFD.
std::optional<std::wstring> wide_of_utf8(std::string_view utf8, bool strict = false);

// Wide characters as UTF-8; a lone surrogate, which no UTF-8 holds, becomes U+FFFD.
std::string utf8_of_wide(std::wstring_view wide);

}  // namespace zk_system
