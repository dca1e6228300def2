/*
 * Builds the list of environment changes that clears the locale variables and then applies the
 * test's own settings. The names to clear come from a fixed set joined with those found in the
 * environment.
 */
#include "tests/support/locale_environment.h"

#include <set>
#include <string_view>

extern char** environ;

namespace test_support {

std::vector<std::string> locale_environment(const std::vector<std::string>& settings) {
    // glibc's categories, and whatever other LC_* the test's own environment holds.
    std::set<std::string> cleared = {"LANGUAGE",    "LC_ALL",    "LC_ADDRESS",   "LC_COLLATE",
                                     "LC_CTYPE",    "LC_IDENTIFICATION",         "LC_MEASUREMENT",
                                     "LC_MESSAGES", "LC_MONETARY", "LC_NAME",    "LC_NUMERIC",
                                     "LC_PAPER",    "LC_TELEPHONE", "LC_TIME"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // An entry "LC_FOO=bar" adds "LC_FOO"; the set drops names it already holds.
        if (variable.starts_with("LC_")) cleared.emplace(variable.substr(0, variable.find('=')));
    }
    std::vector<std::string> changes(cleared.begin(), cleared.end());
    // The settings go last because exec_arguments lets the last change of a variable hold.
    changes.insert(changes.end(), settings.begin(), settings.end());
    return changes;
}

}  // namespace test_support
