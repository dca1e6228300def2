// How long a paste into the name field takes: 1 MiB of key bytes typed at once into the real
// program in a pseudo-terminal, from the first byte until the program has answered the Enter
// at its end (the name is far too long: the bad-name status line). Besides the time per MiB,
// the program's own processor time (user and system) for each paste.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/pty_session.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// The processor time a process has used so far, in seconds.
double processor_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) fields >> field;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void paste_into_the_name_field(benchmark::State& state, std::string_view unit) {
    std::string paste;
    while (paste.size() < mebibyte) paste += unit;
    paste.resize(mebibyte - mebibyte % unit.size());
    paste += "\r";

    test_support::pty_session session(ZK_BINARY);
    if (!session.wait_for_text("naciśnij klawisz")) {
        state.SkipWithError("the program did not start");
        return;
    }
    session.send(" ");
    double processor = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!session.wait_until([](const auto& s) { return s.row_holds(25, "Wpisz poprawną nazwę pliku"); })) {
            state.SkipWithError("no name prompt");
            return;
        }
        const double before = processor_seconds(session.pid());
        const auto start = clock_type::now();
        session.send(paste);
        if (!session.wait_until([](const auto& s) { return s.row_holds(25, "Błedna nazwa pliku!"); },
                                std::chrono::seconds(120))) {
            state.SkipWithError("the paste was never answered");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
        processor += processor_seconds(session.pid()) - before;
        session.send("R");
    }
    state.counters["program_cpu_s_per_MiB"] =
        benchmark::Counter(processor / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(mebibyte));
}

BENCHMARK_CAPTURE(paste_into_the_name_field, ascii, "a")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(paste_into_the_name_field, polish_utf8, "zażółć")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
