// What ran out, said in a line for the error output in the locale's language.
#pragma once

#include <string>

#include "system/resource_shortage.h"

namespace messages {

std::string shortage_text(zk_system::shortage what);
std::string stack_shortfall_text(const zk_system::stack_shortfall& stack);

}  // namespace messages
