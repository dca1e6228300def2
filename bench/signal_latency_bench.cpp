// How soon a signal ends the program at each kind of wait: a key wait (the name prompt), the
// wait for a name from a pipe, and the counting of a file far too large to finish. The time
// runs from the signal until the program has ended and its terminal is closed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/pty_session.h"

namespace {

using clock_type = std::chrono::steady_clock;

enum class wait_kind { key, pipe, count };

// A terabyte of hole with a little text at its end: counting it takes far longer than a run.
std::string endless_file() {
    char name[] = "/tmp/zk_signal_latency_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return {};
    const bool made = ::pwrite(fd, "abc", 3, (std::int64_t{1} << 40) - 3) == 3;
    ::close(fd);
    return made ? name : std::string();
}

void signal_to_end(benchmark::State& state, wait_kind where, int sig) {
    const std::string file = where == wait_kind::count ? endless_file() : std::string();
    if (where == wait_kind::count && file.empty()) {
        state.SkipWithError("no sparse file");
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        test_support::pty_options how;
        if (where == wait_kind::pipe) how.standard_input = test_support::pty_input::pipe;
        test_support::pty_session session(ZK_BINARY, how);
        if (!session.wait_for_text("naciśnij klawisz")) {
            state.SkipWithError("the program did not start");
            break;
        }
        session.send(" ");
        if (!session.wait_until([](const auto& s) { return s.row_holds(25, "Wpisz poprawną nazwę pliku"); })) {
            state.SkipWithError("no name prompt");
            break;
        }
        if (where == wait_kind::count) {
            session.send(file + "\r");
            if (!session.wait_until([](const auto& s) { return s.row_holds(25, "Zliczanie znaków"); })) {
                state.SkipWithError("no counting");
                break;
            }
        }
        const auto start = clock_type::now();
        session.signal(sig);
        if (!session.wait_exit()) {
            state.SkipWithError("the program did not end");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - start).count());
    }
    if (!file.empty()) ::unlink(file.c_str());
}

BENCHMARK_CAPTURE(signal_to_end, term_at_a_key_wait, wait_kind::key, SIGTERM)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(signal_to_end, term_at_the_pipe_wait, wait_kind::pipe, SIGTERM)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(signal_to_end, term_during_the_count, wait_kind::count, SIGTERM)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(signal_to_end, int_during_the_count, wait_kind::count, SIGINT)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
