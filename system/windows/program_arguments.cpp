// On Windows `main` is handed its arguments in the ANSI code page, which turns every
// character it lacks into '?' or a look-alike: they are read again from the command line's
// wide characters, split by the system's own rule, and kept in UTF-8, by which the program
// opens its files in wide characters.
#include "system/program_arguments.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include "system/windows/wide_text.h"

namespace zk_system {

program_arguments::program_arguments(int argc, char** argv) {
    int wide_count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wide_count)) {
        for (int i = 0; i < wide_count; ++i) texts_.push_back(utf8_of_wide(wide[i]));
        LocalFree(wide);
    } else {
        // Without the memory to split the wide line: the code page's arguments still serve.
        texts_.assign(argv, argv + argc);
    }
    point_at_texts();
}

}  // namespace zk_system
