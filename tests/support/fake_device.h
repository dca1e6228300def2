// A device for tests: keys come from a script, what is shown is only counted, waiting for
// the standard input does nothing, and ending the program throws so a test can see it.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/device.h"

namespace test_support {

// Each byte as the key of that character, typed as that byte.
std::vector<console::key> typed(std::string_view bytes);

// What fake_device::end_program throws in place of ending the program. Not a std::exception,
// so that no handler in the code under test swallows it.
struct program_terminated {
    zk_system::exit_status status;
};

// The code under test waited for a key that the script does not hold.
struct keys_exhausted : std::logic_error {
    keys_exhausted() : std::logic_error("a key was read after the scripted keys ran out") {}
};

class fake_device final : public console::device {
public:
    // Keys for the script: those of typed(bytes), or one key.
    void type(std::string_view bytes);
    void press(console::key k) { keys_.push_back(k); }

    std::size_t keys_left() const { return keys_.size(); }
    int keys_read() const { return keys_read_; }
    int waits() const { return waits_; }
    int bells() const { return bells_; }  // rung so far
    int runs() const { return runs_; }    // runs of cells written so far
    int notices() const { return notices_; }
    // The window's size from now on; by default 0 x 0, one that cannot tell.
    void resize(int columns, int rows) { size_ = {columns, rows}; }

    std::optional<console::window_size> measure() override { return size_; }
    void clear() override {}
    void show_text(std::string_view) override { ++notices_; }
    void write_run(int, int, std::span<const console::cell>) override { ++runs_; }
    void place_cursor(int, int) override {}
    void ring(int bells) override { bells_ += bells; }
    void prompt_lands(console::prompt_place, int) override {}
    void show() override {}
    // The next key of the script; a key read past its end throws keys_exhausted.
    std::optional<console::key> next_key() override;
    // A wait is counted, and the descriptor taken as readable at once.
    bool take_input(int, console::input_wait wait, console::ctrl_c_key) override {
        if (wait == console::input_wait::not_at_all) return false;
        ++waits_;
        return true;
    }
    std::optional<zk_system::exit_status> ending() const override { return std::nullopt; }
    [[noreturn]] void end_program(zk_system::exit_status status) override { throw program_terminated{status}; }
    std::string_view window_name() const override { return "terminala"; }

private:
    std::deque<console::key> keys_;
    int keys_read_ = 0;
    console::window_size size_;
    int waits_ = 0;
    int bells_ = 0;
    int runs_ = 0;
    int notices_ = 0;
};

// A fake device attached to the console, on a fresh screen, for as long as this lives; no
// standard input behind it.
class attached_fake_device {
public:
    attached_fake_device();
    ~attached_fake_device();
    attached_fake_device(const attached_fake_device&) = delete;
    attached_fake_device& operator=(const attached_fake_device&) = delete;

    fake_device device;
};

}  // namespace test_support
