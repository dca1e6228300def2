#include "console/console.h"

#include <optional>

#include "console/console_services.h"
#include "console/device.h"
#include "console/input/line_echo.h"
#include "console/input/standard_input.h"
#include "console/screen_model.h"
#include "console/screen_presenter.h"
#include "system/process_end.h"

namespace console {
namespace {

struct console_state {
    screen_model model;
    device* shown_on = nullptr;
    screen_presenter presenter;  // what shown_on shows
    byte_source* standard_input = nullptr;
    std::optional<word_reader> words;
    std::optional<std::uint8_t> scan_code;  // the second code of a key without a character
};

console_state& state() {
    static console_state s;
    return s;
}

// The attached device, the bells written since it was last called kept for the next time the
// screen is shown; null without one.
device* ready_device() {
    console_state& s = state();
    if (s.shown_on) s.presenter.add_bells(s.model.take_bells());
    return s.shown_on;
}

void present(device& d) { state().presenter.present(d, state().model); }

// The standard input's sources reach the device through the console, which rings the bells
// written meanwhile and holds the end of the program.
class attached_keys final : public key_source {
public:
    key read_key() override { return console::read_key(); }
    void wait_readable(int fd) override { console::wait_readable(fd); }
    [[noreturn]] void end_program(zk_system::exit_status status) override { console::end_program(status); }
};

}  // namespace

key_source& keys() {
    static attached_keys keys;
    return keys;
}

const screen_model& screen() { return state().model; }

screen_model& model() { return state().model; }

void attach(device* shown_on, byte_source* standard_input, const text::character_set& names) {
    console_state& s = state();
    s.shown_on = shown_on;
    s.presenter = {};
    s.standard_input = standard_input;
    s.scan_code.reset();
    s.words.reset();
    if (standard_input) s.words.emplace(*standard_input, names);
}

namespace {

// Ends the program once something has asked for its end.
void end_if_asked(device& d) {
    if (const auto status = d.ending()) d.end_program(*status);
}

}  // namespace

void refresh() {
    if (device* d = ready_device()) present(*d);
}

std::optional<zk_system::exit_status> check_for_end() {
    device* d = ready_device();
    if (!d) return std::nullopt;
    // Work goes on between two waits: keys typed meanwhile stay for the key reads after it,
    // but a Ctrl-C ends it.
    d->take_input(-1, input_wait::not_at_all, ctrl_c_key::ends);
    present(*d);
    return d->ending();
}

void end_program(zk_system::exit_status status) {
    if (device* d = ready_device()) d->end_program(status);
    zk_system::end_process(status);
}

key read_key() {
    device* d = ready_device();
    if (!d) end_program(zk_system::exit_status::failure);
    for (;;) {
        // A key already there is given without showing the screen first: what it shows
        // changes again at once, and a paste would otherwise cost a frame for every key. The
        // screen is shown, and the end answered, whenever the keys run out.
        if (const auto k = d->next_key()) return *k;
        present(*d);
        end_if_asked(*d);
        // Where the program reads keys, Ctrl-C is one of them.
        d->take_input(-1, input_wait::until_input, ctrl_c_key::is_a_key);
    }
}

void wait_readable(int fd) {
    device* d = ready_device();
    if (!d) return;
    for (;;) {
        present(*d);
        end_if_asked(*d);
        // Keys typed meanwhile are kept for later key reads; a Ctrl-C ends the program.
        if (d->take_input(fd, input_wait::until_input, ctrl_c_key::ends)) return;
    }
}

void take_word(std::string_view given, std::span<char> shown, std::string& bytes) {
    console_state& s = state();
    bytes.clear();
    if (!s.words || shown.empty()) {
        if (!shown.empty()) shown[0] = '\0';
        return;
    }
    s.words->take(given, shown, bytes);
    line_echo(s.model).show(std::string_view(shown.data()));
}

void read_word(std::span<char> shown, std::string& bytes) {
    console_state& s = state();
    // The line input takes the keyboard: the second code of a key read before it is spent,
    // or a later key wait would take Insert's scan code (82) for an R.
    s.scan_code.reset();
    bytes.clear();
    if (s.words) {
        s.words->read(shown, bytes);
    } else if (!shown.empty()) {
        shown[0] = '\0';
    }
}

void write_formatted(std::string_view format, std::span<const format_arg> args) {
    state().model.write(expand_format(format, args));
}

}  // namespace console

void window(int left, int top, int right, int bottom) { console::model().window(left, top, right, bottom); }
void clrscr() { console::model().clrscr(); }
void gotoxy(int x, int y) { console::model().gotoxy(x, y); }
void textcolor(int colour) { console::model().textcolor(colour); }
void textbackground(int colour) { console::model().textbackground(colour); }
void put_character(char32_t character) { console::model().put_character(character); }

int getch() {
    console::console_state& s = console::state();
    if (s.scan_code) {
        const int code = *s.scan_code;
        s.scan_code.reset();
        return code;
    }
    console::key k = console::read_key();
    // A 0 always announces a scan code: a NUL typed as a key (Ctrl-Space) gives nothing.
    while (!k.extended && k.code == 0) k = console::read_key();
    if (!k.extended) return k.code;
    s.scan_code = k.code;
    return 0;
}
