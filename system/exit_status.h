// The statuses the program ends with, named once for every way out.
#pragma once

namespace zk_system {

enum class exit_status : int {
    success = 0,
    // A read error while counting, no terminal to draw on, or a resource that ran out.
    failure = 1,
    // A command line the program does not understand: an unknown option, a missing operand.
    usage = 2,
    // A hangup: the terminal went away (as the shell reports a job ended by SIGHUP).
    hangup = 128 + 1,
    // Ctrl-C, as the shell reports a job ended by SIGINT.
    interrupted = 128 + 2,
};

// The status a shell reports for a job ended by signal `number`.
constexpr exit_status ended_by_signal(int number) { return static_cast<exit_status>(128 + number); }

constexpr int status_code(exit_status status) { return static_cast<int>(status); }

}  // namespace zk_system
