#include "analysis/regular_file.h"

#include <cerrno>

namespace analysis {

open_result open_regular_file(std::string_view name, file_kinds kinds) {
    // A zero byte would end the name early and open another file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return zk_system::failed{open_failure{ENOENT, std::nullopt}};
    return open_named_regular_file(name, kinds);
}

}  // namespace analysis
