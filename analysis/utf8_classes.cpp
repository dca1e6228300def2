/*
 * Instantiates the shared group walk with bytes classed by plain 64-bit word arithmetic.
 */
#include "analysis/utf8_classes.h"

namespace analysis {

std::size_t walk_utf8_plainly(const unsigned char* data, std::size_t size, std::size_t at, utf8_tables& tables) {
    return walk_utf8_groups<plain_utf8_classes>(data, size, at, tables);
}

}  // namespace analysis
