// The program's arguments as UTF-8, whatever code page the system would have handed `main`
// them in, for the command line's reading, which may reorder them.
#pragma once

#include <string>
#include <vector>

namespace zk_system {

class program_arguments {
public:
    // From what `main` was given; on Windows from the command line's wide characters instead.
    program_arguments(int argc, char** argv);

    int count() const { return static_cast<int>(texts_.size()); }
    // argv's shape: count() pointers, then a null one.
    char** values() { return pointers_.data(); }

private:
    void point_at_texts();

    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace zk_system
