#include "analysis/regular_file.h"

namespace analysis {

opened_file open_regular_file(std::string_view name) {
    // A zero byte would end the name early and open another file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    return open_named_regular_file(name);
}

}  // namespace analysis
