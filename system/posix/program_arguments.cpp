// On POSIX systems the arguments are the bytes `main` was given, unchanged: a name opens by
// those bytes whatever the locale.
#include "system/program_arguments.h"

namespace zk_system {

program_arguments::program_arguments(int argc, char** argv) : texts_(argv, argv + argc) { point_at_texts(); }

}  // namespace zk_system
