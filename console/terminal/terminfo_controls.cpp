// The only file that sees terminfo's header: its macros are named like ordinary words
// (columns, lines, clear_screen), so everything else sees only terminal_controls.
#include "console/terminal/terminfo_controls.h"

#include <dlfcn.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/screen_model.h"

namespace console {

namespace {

// terminfo's calls, from its library, loaded when a terminal is first described rather than
// with the program: the command line's answers, the listing for scripts among them, describe
// none, and loading the library took a tenth of their start. Each is looked up in the
// program's whole scope, where a library loaded before it may stand in for it, as the tests'
// preloaded ones do.
struct terminfo_calls {
    decltype(&::setupterm) setupterm;
    decltype(&::tigetstr) tigetstr;
    decltype(&::tigetnum) tigetnum;
    decltype(&::tigetflag) tigetflag;
    decltype(&::tiparm) tiparm;
    decltype(&::set_curterm) set_curterm;
    decltype(&::del_curterm) del_curterm;
};

template <class Call>
bool look_up(Call& call, const char* name) {
    call = reinterpret_cast<Call>(::dlsym(RTLD_DEFAULT, name));
    return call != nullptr;
}

// None where the library cannot be loaded (not installed, or memory ran out): the terminal then
// has the built-in ANSI sequences, as one that terminfo does not know.
const terminfo_calls* loaded_terminfo() {
    static const std::optional<terminfo_calls> calls = []() -> std::optional<terminfo_calls> {
        if (::dlopen(ZK_TERMINFO_LIBRARY, RTLD_NOW | RTLD_GLOBAL) == nullptr) return std::nullopt;
        terminfo_calls found{};
        if (!look_up(found.setupterm, "setupterm") || !look_up(found.tigetstr, "tigetstr") ||
            !look_up(found.tigetnum, "tigetnum") || !look_up(found.tigetflag, "tigetflag") ||
            !look_up(found.tiparm, "tiparm") || !look_up(found.set_curterm, "set_curterm") ||
            !look_up(found.del_curterm, "del_curterm"))
            return std::nullopt;
        return found;
    }();
    return calls ? &*calls : nullptr;
}

// The padding terminfo writes as $<milliseconds>: delays for terminals on slow lines, which
// no terminal this program runs on needs, and which only tputs would know to drop.
std::string without_padding(std::string sequence) {
    for (std::size_t at = sequence.find("$<"); at != std::string::npos; at = sequence.find("$<", at)) {
        const std::size_t end = sequence.find('>', at);
        if (end == std::string::npos) break;
        sequence.erase(at, end + 1 - at);
    }
    return sequence;
}

// A capability's string; empty when the terminal lacks it.
const char* raw_string(const terminfo_calls& terminfo, const char* name) {
    const char* value = terminfo.tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
    return value;
}

std::string string_of(const terminfo_calls& terminfo, const char* name) {
    const char* value = raw_string(terminfo, name);
    return value ? without_padding(value) : std::string();
}

std::string with_parameters(const terminfo_calls& terminfo, const char* name, int first, int second = 0) {
    const char* value = raw_string(terminfo, name);
    if (!value) return {};
    const char* expanded = terminfo.tiparm(value, first, second);
    return expanded ? without_padding(expanded) : std::string();
}

void read_line_drawing(const terminfo_calls& terminfo, terminal_controls& controls) {
    controls.line_drawing_on = string_of(terminfo, "smacs");
    controls.line_drawing_off = string_of(terminfo, "rmacs");
    controls.line_drawing_enable = string_of(terminfo, "enacs");
    // acsc pairs each VT100 line-drawing character with the byte that shows it.
    const std::string pairs = string_of(terminfo, "acsc");
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto vt100 = static_cast<unsigned char>(pairs[i]);
        if (vt100 < controls.line_drawing.size()) controls.line_drawing[vt100] = pairs[i + 1];
    }
}

void read_colours(const terminfo_calls& terminfo, terminal_controls& controls) {
    controls.colours = std::max(terminfo.tigetnum("colors"), 0);
    // A direct-colour terminal reads the colour numbers from 8 up as RGB values, which
    // would make the bright colours all but black; it takes the ANSI ones as well, the
    // eight dark ones at least.
    if (terminfo.tigetflag("RGB") > 0 || controls.colours > 256) {
        controls.colours = std::max(controls.colours, 8);
        controls.foreground = ansi_controls().foreground;
        controls.background = ansi_controls().background;
        controls.ansi_colours = true;
        return;
    }
    // A terminal without colours is sent none.
    controls.foreground = {};
    controls.background = {};
    if (!controls.monochrome())
        for (int i = 0; i < std::min(controls.colours, 16); ++i) {
            controls.foreground[static_cast<std::size_t>(i)] = with_parameters(terminfo, "setaf", i);
            if (i < 8) controls.background[static_cast<std::size_t>(i)] = with_parameters(terminfo, "setab", i);
        }
    controls.ansi_colours = ansi_colour_sequences(controls.foreground, controls.background, controls.colours);
}

terminal_controls read_controls(const terminfo_calls& terminfo) {
    // Every cell's move, not a few: a description may spell a move differently by its numbers
    // (a conditional in cup), and a terminal that is not ANSI needs them all anyway. It is
    // asked once, at the start, and costs well under a millisecond.
    std::vector<std::string> moves;
    for (int row = 1; row <= screen_height; ++row)
        for (int column = 1; column <= screen_width; ++column)
            moves.push_back(with_parameters(terminfo, "cup", row - 1, column - 1));
    terminal_controls controls;
    if (ansi_moves(moves)) {
        // An ANSI terminal: the built-in sequences, which its description would only spell
        // at greater length.
        controls = ansi_controls();
    } else {
        controls.wrap_off = string_of(terminfo, "rmam");
        controls.wrap_on = string_of(terminfo, "smam");
        controls.cursor_hidden = string_of(terminfo, "civis");
        controls.cursor_shown = string_of(terminfo, "cnorm");
        controls.clear = string_of(terminfo, "clear");
        controls.home = string_of(terminfo, "home");
        if (controls.home.empty()) controls.home = moves.front();
        controls.attributes_off = string_of(terminfo, "sgr0");
        controls.bold = string_of(terminfo, "bold");
        controls.reverse = string_of(terminfo, "rev");
        // Its own way out of the line-drawing set, or the ANSI one where it has none.
        controls.text_sets = string_of(terminfo, "rmacs");
        if (controls.text_sets.empty()) controls.text_sets = ansi::text_sets;
        controls.moves = std::move(moves);
    }
    read_colours(terminfo, controls);
    read_line_drawing(terminfo, controls);
    return controls;
}

}  // namespace

terminfo_description read_terminfo(int fd) {
    terminfo_description description;
    const char* name = std::getenv("TERM");
    const terminfo_calls* terminfo = name == nullptr || *name == '\0' ? nullptr : loaded_terminfo();
    int found = 0;
    if (terminfo == nullptr || terminfo->setupterm(nullptr, fd, &found) != 0 || found != 1) {
        description.controls = ansi_controls();
        return description;
    }
    description.addresses_cursor = raw_string(*terminfo, "cup") != nullptr && terminfo->tigetflag("hc") <= 0;
    if (description.addresses_cursor) description.controls = read_controls(*terminfo);
    // The description read, which setupterm made the current one.
    terminfo->del_curterm(terminfo->set_curterm(nullptr));
    return description;
}

}  // namespace console
