// A message's format filled with its arguments, as a translator may have reordered them: "%s"
// takes the next argument, "%2$s" the second, "%%" is a "%". msgfmt --check accepts either
// form in a translation, so the program honours both.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace messages {

// `format` with its directives replaced by `arguments`; a directive naming an argument that is
// not there, or one this does not know, stays as written, so that the fault shows.
std::string formatted(std::string_view format, std::initializer_list<std::string_view> arguments);

}  // namespace messages
