// The Windows build and the small Windows programs beside it, run under wine for the tests:
// the prefix and environment they share, the paths wine gives them, and the moment wine's
// console is ready for keys.
#pragma once

#include <termios.h>

#include <chrono>
#include <array>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"

namespace wine {

using namespace std::chrono_literals;

// Wine starts a program after a second or more, the first time in a while after several.
inline constexpr auto start_deadline = 60s;

inline bool windows_build_missing() { return std::string_view(ZK_WINDOWS_BINARY).empty(); }

// How a program runs under wine: in the tests' prefix, wine's own debugging quiet, and its
// memory laid out the same each time. This wine has no preloader to hold the addresses it
// gives every Windows process (the shared page at 0x7FFE0000 among them) before anything else
// is mapped; laid out at random, its heap now and then starts on them, about one start in
// several thousand, and wine ends within milliseconds with status 1, saying nothing under
// WINEDEBUG=-all. Laid out the same, its heap starts right after its loader, far below them.
inline test_support::pty_options running(std::vector<std::string> arguments, test_support::pty_options how = {}) {
    how.arguments = std::move(arguments);
    how.environment.insert(how.environment.end(), {"WINEPREFIX=" ZK_WINE_PREFIX, "WINEDEBUG=-all"});
    how.randomized_layout = false;
    return how;
}

// For a failure message: when wine's side of the terminal has closed, how it ended and every
// byte it wrote, control bytes escaped, since the screen may show none of it; nothing while
// it still runs.
inline std::string how_it_ended(test_support::pty_session& session) {
    if (!session.terminal_closed()) return {};
    const std::optional<test_support::process_end> end = session.wait_exit();
    std::ostringstream out;
    out << "\nwine ended, ";
    if (end)
        out << *end;
    else
        out << "still running";
    out << ", having written \"";
    for (const unsigned char c : session.output())
        if (c < 0x20 || c == 0x7F) out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int{c} << std::dec;
        else out << c;
    out << "\"";
    return out.str();
}

// A file of this system as a program under wine names it, on the drive wine maps to the root.
inline std::string windows_path(const std::filesystem::path& path) {
    std::string name = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

// Waits until wine's console has taken the terminal and reads its keys: it takes the terminal
// out of its line editing only then, a few milliseconds after the program in it has drawn its
// first screen, and longer on a loaded machine. A key typed before waits in the line editing,
// echoed by the terminal itself. Whether it came within the deadline.
inline bool console_reads_keys(test_support::pty_session& session,
                               std::chrono::milliseconds deadline = test_support::default_deadline) {
    const auto taken = [&session](const test_support::vterm_screen&) {
        return (session.settings().c_lflag & ICANON) == 0;
    };
    // The settings change with no byte written: they are looked at between short reads.
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!session.wait_until(taken, 5ms))
        if (std::chrono::steady_clock::now() >= until) return false;
    return true;
}

// A name given to the Windows build, and what it is for a failure message.
struct name_case {
    std::string_view what;
    std::string_view name;
};
inline void PrintTo(const name_case& c, std::ostream* out) { *out << c.what; }

// Names of every kind of character for a file the Windows build opens: the letters of two
// code pages, characters neither code page 852 nor the system's holds, one beyond 16 bits.
inline constexpr std::array names_of_every_kind = {
    name_case{"a name in Polish letters", "zażółć.txt"}, name_case{"a name in Cyrillic letters", "Жук.txt"},
    name_case{"a name of characters code page 852 lacks, shown as stand-ins", "€uro_日本.txt"},
    name_case{"a name of a character beyond 16 bits", "plik_😀.txt"}};

}  // namespace wine
