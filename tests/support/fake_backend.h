// A device for tests: keys come from a script, showing the screen is only counted, waiting
// for the standard input does nothing, and ending the program throws so a test can see it.
#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "backend.h"

namespace test_support {

// Each byte as the key of that character.
std::vector<console::key> typed(std::string_view bytes);

// What fake_backend::end_program throws in place of ending the program. Not a std::exception,
// so that no handler in the code under test swallows it.
struct program_terminated {
    int status;
};

// The code under test waited for a key that the script does not hold.
struct keys_exhausted : std::logic_error {
    keys_exhausted() : std::logic_error("a key was read after the scripted keys ran out") {}
};

class fake_backend final : public console::backend {
public:
    // Keys for the script: those of typed(bytes), or one key.
    void type(std::string_view bytes);
    void press(console::key k) { keys_.push_back(k); }

    std::size_t keys_left() const { return keys_.size(); }
    int keys_read() const { return keys_read_; }
    int presents() const { return presents_; }  // present() calls; read_key is not counted
    int waits() const { return waits_; }

    void present(console::screen_model&) override { ++presents_; }
    console::key read_key(console::screen_model&) override;
    void wait_readable(int, console::screen_model&) override { ++waits_; }
    std::optional<int> check_for_end(console::screen_model&) override { return std::nullopt; }
    [[noreturn]] void end_program(int status) override { throw program_terminated{status}; }

private:
    std::deque<console::key> keys_;
    int keys_read_ = 0;
    int presents_ = 0;
    int waits_ = 0;
};

}  // namespace test_support
