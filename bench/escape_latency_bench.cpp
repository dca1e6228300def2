// How long a key takes from the terminal to the program: written into a pseudo-terminal, read
// by console_probe's getch and shown on its screen. A lone Esc cannot be told from the start
// of a longer sequence until the terminal layer stops waiting for more, so it takes longer
// than a plain key or a whole sequence; this shows by how much.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "tests/support/pty_session.h"

namespace {

void key_latency(benchmark::State& state, std::string_view key, int codes_per_key) {
    test_support::pty_session session(ZK_TOOL_console_probe);
    if (!session.wait_for_text("q: koniec")) {
        state.SkipWithError("the probe did not start");
        return;
    }
    int codes = 0;
    for ([[maybe_unused]] auto _ : state) {
        session.send(key);
        codes += codes_per_key;
        if (!session.wait_for_text("klawisze: " + std::to_string(codes))) {
            state.SkipWithError("the key never arrived");
            return;
        }
    }
}

BENCHMARK_CAPTURE(key_latency, lone_escape, "\x1b", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(key_latency, plain_key, "a", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(key_latency, arrow_sequence, "\x1b[A", 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
