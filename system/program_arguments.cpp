/*
 * Builds argv-shaped pointers into `texts_`, which must not grow afterwards.
 */
#include "system/program_arguments.h"

namespace zk_system {

void program_arguments::point_at_texts() {
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}

}  // namespace zk_system
