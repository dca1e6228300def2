#include "console.h"

#include <optional>

#include "backend.h"
#include "screen_model.h"
#include "standard_input.h"

namespace console {
namespace {

struct console_state {
    screen_model model;
    backend* device = nullptr;
    byte_source* standard_input = nullptr;
    std::optional<word_reader> words;
    std::optional<std::uint8_t> scan_code;  // the second code of a key without a character
};

console_state& state() {
    static console_state s;
    return s;
}

}  // namespace

screen_model& screen() { return state().model; }

void attach(backend* device, byte_source* standard_input, const name_encoding& names) {
    console_state& s = state();
    s.device = device;
    s.standard_input = standard_input;
    s.scan_code.reset();
    s.words.reset();
    if (standard_input) s.words.emplace(*standard_input, names);
}

void refresh() {
    if (state().device) state().device->present(state().model);
}

std::optional<int> check_for_end() {
    if (!state().device) return std::nullopt;
    return state().device->check_for_end(state().model);
}

void end_program(int status) {
    if (state().device) state().device->end_program(status);
    std::exit(status);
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

void window(int left, int top, int right, int bottom) { console::screen().window(left, top, right, bottom); }
void clrscr() { console::screen().clrscr(); }
void gotoxy(int x, int y) { console::screen().gotoxy(x, y); }
void textcolor(int colour) { console::screen().textcolor(colour); }
void textbackground(int colour) { console::screen().textbackground(colour); }

int getch() {
    console::console_state& s = console::state();
    if (s.scan_code) {
        const int code = *s.scan_code;
        s.scan_code.reset();
        return code;
    }
    if (!s.device) console::end_program(1);
    console::key k = s.device->read_key(s.model);
    // A 0 always announces a scan code: a NUL typed as a key (Ctrl-Space) gives nothing.
    while (!k.extended && k.code == 0) k = s.device->read_key(s.model);
    if (!k.extended) return k.code;
    s.scan_code = k.code;
    return 0;
}
