// Commands the package tests run through the shell, and paths written for it.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace package_test {

struct command_result {
    int status = -1;
    std::string output;  // the standard output, and the error output too where the command says 2>&1
};

inline command_result run(const std::string& command) {
    command_result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
    const int wait_status = ::pclose(pipe);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

// A path for the shell, in single quotes.
inline std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (const char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// `command` run with these changes to its environment: "NAME=value" sets, "NAME" unsets.
inline std::string with_environment(const std::vector<std::string>& changes, const std::string& command) {
    std::string line = "env";
    for (const std::string& change : changes)
        line.append(change.find('=') == std::string::npos ? " -u " : " ")
            .append(change.find('=') == std::string::npos ? change : package_test::quoted(change));
    return line.append(" ").append(command);
}

}  // namespace package_test
