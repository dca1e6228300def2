// UTF-8 as the wide characters Windows' own calls take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zk_system {

// The text in wide characters; none when `strict` and the bytes are not UTF-8, where an
// invalid sequence otherwise becomes U+FFFD.
std::optional<std::wstring> wide_of_utf8(std::string_view utf8, bool strict = false);

}  // namespace zk_system
