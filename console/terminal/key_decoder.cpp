#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/key_codes.h"

namespace console {

namespace {

constexpr char esc = '\x1b';
constexpr char bell = '\x07';
constexpr char cancel = '\x18';
constexpr char substitute = '\x1a';

// No key or report a terminal sends is this long; longer, it is garbage and is dropped.
constexpr std::size_t longest_sequence = 32;

constexpr key scan(std::uint8_t code) { return key{code, true}; }
constexpr key character(char c) { return key{static_cast<std::uint8_t>(c), false, typed_bytes({&c, 1})}; }

constexpr key esc_key = character(esc);
constexpr key up = scan(scan_code::up), down = scan(scan_code::down);
constexpr key left = scan(scan_code::left), right = scan(scan_code::right);
constexpr key home = scan(scan_code::home), end = scan(scan_code::end);
constexpr key page_up = scan(scan_code::page_up), page_down = scan(scan_code::page_down);
constexpr key insert = scan(scan_code::insert), del = scan(scan_code::del), back_tab = scan(scan_code::back_tab);
constexpr key f1 = scan(scan_code::f1), f2 = scan(scan_code::f2), f3 = scan(scan_code::f3), f4 = scan(scan_code::f4);
constexpr key f5 = scan(scan_code::f5), f6 = scan(scan_code::f6), f7 = scan(scan_code::f7), f8 = scan(scan_code::f8);
constexpr key f9 = scan(scan_code::f9), f10 = scan(scan_code::f10), f11 = scan(scan_code::f11), f12 = scan(scan_code::f12);

struct known_sequence {
    std::string_view bytes;
    key code;
};

// The keys as xterm, VTE, tmux, screen, rxvt and the Linux console send them, without
// modifiers (see unmodified()).
constexpr auto known_sequences = std::to_array<known_sequence>({
    // Cursor keys in normal and in application mode.
    {"\x1b[A", up}, {"\x1b[B", down}, {"\x1b[C", right}, {"\x1b[D", left},
    {"\x1bOA", up}, {"\x1bOB", down}, {"\x1bOC", right}, {"\x1bOD", left},
    {"\x1b[H", home}, {"\x1b[F", end},  // xterm's Home and End, as cursor keys
    {"\x1bOH", home}, {"\x1bOF", end},  // the same in application mode
    {"\x1bOP", f1}, {"\x1bOQ", f2}, {"\x1bOR", f3}, {"\x1bOS", f4},  // F1-F4 as the VT100 sent its PF keys
    {"\x1b[P", f1}, {"\x1b[Q", f2}, {"\x1b[R", f3}, {"\x1b[S", f4},  // xterm's modified F1-F4, CSI 1;m P
    // The editing keys as numbered keys.
    {"\x1b[2~", insert}, {"\x1b[3~", del}, {"\x1b[5~", page_up}, {"\x1b[6~", page_down},
    {"\x1b[1~", home}, {"\x1b[4~", end},  // Home and End of the Linux console, screen and tmux
    {"\x1b[7~", home}, {"\x1b[8~", end},  // rxvt's Home and End
    {"\x1b[11~", f1}, {"\x1b[12~", f2}, {"\x1b[13~", f3}, {"\x1b[14~", f4},  // rxvt's and PuTTY's F1-F4
    // The function keys from F5 on: the numbering skips 16 and 22, as the VT220 did.
    {"\x1b[15~", f5}, {"\x1b[17~", f6}, {"\x1b[18~", f7}, {"\x1b[19~", f8},
    {"\x1b[20~", f9}, {"\x1b[21~", f10}, {"\x1b[23~", f11}, {"\x1b[24~", f12},
    {"\x1b[[A", f1}, {"\x1b[[B", f2}, {"\x1b[[C", f3}, {"\x1b[[D", f4}, {"\x1b[[E", f5},  // the Linux console's F1-F5
    {"\x1b[a", up}, {"\x1b[b", down}, {"\x1b[c", right}, {"\x1b[d", left},  // rxvt's Shift and a cursor key
    {"\x1bOa", up}, {"\x1bOb", down}, {"\x1bOc", right}, {"\x1bOd", left},  // rxvt's Ctrl and a cursor key
    {"\x1b[Z", back_tab},  // Shift-Tab
    // The numeric keypad in application mode gives its characters.
    {"\x1bOM", character('\r')},  // the keypad's Enter
    {"\x1bOX", character('=')},   // the keypad's =, which only some keyboards have
    {"\x1bOj", character('*')}, {"\x1bOk", character('+')}, {"\x1bOl", character(',')},
    {"\x1bOm", character('-')}, {"\x1bOn", character('.')}, {"\x1bOo", character('/')},
    {"\x1bOp", character('0')}, {"\x1bOq", character('1')}, {"\x1bOr", character('2')},
    {"\x1bOs", character('3')}, {"\x1bOt", character('4')}, {"\x1bOu", character('5')},
    {"\x1bOv", character('6')}, {"\x1bOw", character('7')}, {"\x1bOx", character('8')},
    {"\x1bOy", character('9')},
});

// What the bytes at the front of the buffer make.
struct outcome {
    enum class kind {
        key,         // `code`, from `length` bytes
        drop,        // `length` bytes that give no key
        incomplete,  // the start of something that more bytes may complete
        overlong,    // an unfinished sequence that has reached longest_sequence
        string,      // the `length` bytes that begin a string: what follows is dropped to its end
    };
    kind what;
    std::size_t length = 0;
    key code{0, false};
};

constexpr outcome give(key code, std::size_t length) { return {outcome::kind::key, length, code}; }
constexpr outcome drop(std::size_t length) { return {outcome::kind::drop, length}; }
constexpr outcome incomplete{outcome::kind::incomplete};
constexpr outcome overlong{outcome::kind::overlong};
constexpr outcome string_start{outcome::kind::string, 2};

constexpr bool between(char c, unsigned low, unsigned high) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= low && byte <= high;
}
constexpr bool is_digit(char c) { return between(c, '0', '9'); }
constexpr bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

// A modified key carries its modifier as the last parameter ("1;5A", "3;2~", SS3 "5P"), and
// rxvt marks it by the final byte instead ("7^", "7$", "7@"): each maps to the plain key.
std::string unmodified(std::string_view sequence) {
    if (sequence.size() < 3 || sequence.substr(0, 3) == "\x1b[[") return std::string(sequence);
    const char intro = sequence[1];
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    char final_byte = sequence.back();
    if (!std::all_of(parameters.begin(), parameters.end(),
                     [](char c) { return is_digit(c) || c == ';'; }))
        return std::string(sequence);
    if (const auto semicolon = parameters.find(';'); semicolon != std::string_view::npos) {
        const std::string_view modifier = parameters.substr(semicolon + 1);
        if (modifier.empty() || !all_digits(modifier)) return std::string(sequence);
        parameters = parameters.substr(0, semicolon);
    }
    while (parameters.size() > 1 && parameters[0] == '0') parameters.remove_prefix(1);
    const bool rxvt_modified = final_byte == '^' || final_byte == '$' || final_byte == '@';
    if (intro == '[' && rxvt_modified && !parameters.empty()) final_byte = '~';
    if (final_byte != '~' && (intro == 'O' || parameters == "1")) parameters = {};
    std::string plain{esc, intro};
    plain += parameters;
    plain += final_byte;
    return plain;
}

// A whole sequence gives its key, or nothing at all when it is not a key this console knows.
outcome finished(std::string_view sequence) {
    const std::string plain = unmodified(sequence);
    for (const known_sequence& known : known_sequences)
        if (known.bytes == plain) return give(known.code, sequence.size());
    return drop(sequence.size());
}

// ESC [ parameters intermediates final. A byte that cannot be part of it (a control,
// another Esc, UTF-8) ends it unfinished: it is dropped and that byte starts anew.
outcome control_sequence(std::string_view bytes) {
    if (bytes.size() < 3) return incomplete;
    if (bytes[2] == '[') {  // the Linux console's ESC [ [ letter
        if (bytes.size() < 4) return incomplete;
        return between(bytes[3], 0x40, 0x7E) ? finished(bytes.substr(0, 4)) : drop(3);
    }
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (i == longest_sequence) return overlong;
        const char c = bytes[i];
        if (c == '$' && i > 2 && all_digits(bytes.substr(2, i - 2)))  // rxvt's Shift forms
            return finished(bytes.substr(0, i + 1));
        if (between(c, 0x20, 0x3F)) continue;
        if (!between(c, 0x40, 0x7E)) return drop(i);
        if (c == 'M' && i == 2) {  // an X10 mouse report: three raw bytes follow
            if (bytes.size() < 6) return incomplete;
            return drop(6);
        }
        return finished(bytes.substr(0, i + 1));
    }
    return incomplete;
}

// ESC O, optional parameter digits, and one final byte.
outcome single_shift_sequence(std::string_view bytes) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (i == longest_sequence) return overlong;
        const char c = bytes[i];
        if (between(c, 0x30, 0x3F)) continue;
        if (!between(c, 0x20, 0x7E)) return drop(i);
        return finished(bytes.substr(0, i + 1));
    }
    return incomplete;
}

// A character typed in `set`: the key of its cell, with the bytes it came as; dropped when
// the bytes are no character.
outcome typed_character(std::string_view bytes, const text::character_set& set) {
    const text::character_read read = set.read(bytes);
    switch (read.what) {
    case text::character_read::kind::unfinished:
        return incomplete;
    case text::character_read::kind::no_character:
        return drop(read.length);
    case text::character_read::kind::character:
        break;
    }
    return give(key{text::character_set::cell_of(read.character), false, typed_bytes(bytes.substr(0, read.length))},
                read.length);
}

outcome escape_sequence(std::string_view bytes) {
    if (bytes.size() < 2) return incomplete;
    const char second = bytes[1];
    if (second == '[') return control_sequence(bytes);
    if (second == 'O') return single_shift_sequence(bytes);
    // The strings a terminal sends unasked (replies to queries of colours and the like):
    // OSC, DCS, SOS, PM and APC.
    if (second == ']' || second == 'P' || second == 'X' || second == '^' || second == '_') return string_start;
    // No key of the program is Alt and a key: an Esc typed just before a key, or sent with
    // it in one packet, is Esc, and the key after it is a key of its own.
    return give(esc_key, 1);
}

outcome decode(std::string_view bytes, const text::character_set& set) {
    const char first = bytes[0];
    if (first == esc) return escape_sequence(bytes);
    if (between(first, 0x00, 0x7F)) return give(character(first), 1);
    return typed_character(bytes, set);
}

// How many of the buffered bytes from `at` on came before expire() was called at
// `closed_end`: no byte fed later may complete a sequence they begin.
constexpr std::size_t closed_from(std::size_t closed_end, std::size_t at) {
    return closed_end > at ? closed_end - at : 0;
}

// `bytes` begin with `closed` bytes that no more will follow, as expire() said: something
// still unfinished within them is settled now.
outcome resolve(std::string_view bytes, std::size_t closed, const text::character_set& set) {
    if (closed == 0) return decode(bytes, set);
    const std::string_view settled = bytes.substr(0, closed);
    const outcome result = decode(settled, set);
    if (result.what == outcome::kind::key || result.what == outcome::kind::drop) return result;
    if (settled.size() == 1 && settled[0] == esc) return give(esc_key, 1);
    return drop(settled.size());
}

}  // namespace

void key_decoder::feed(std::string_view bytes) {
    // Expired bytes not read yet are settled now, or the newer bytes would join them.
    if (closed_end_ > start_)
        while (const auto k = decode()) settled_.push_back(*k);
    buffer_.erase(0, start_);
    closed_end_ = closed_from(closed_end_, start_);
    start_ = 0;
    buffer_ += bytes;
}

std::optional<key> key_decoder::next() {
    if (settled_.empty()) return decode();
    const key k = settled_.front();
    settled_.pop_front();
    return k;
}

std::optional<key> key_decoder::decode() {
    while (start_ < buffer_.size()) {
        if (in_string_) {
            if (!skip_string()) return std::nullopt;
            continue;
        }
        const std::string_view rest = std::string_view(buffer_).substr(start_);
        const outcome result = resolve(rest, closed_from(closed_end_, start_), *set_);
        if (result.what == outcome::kind::incomplete) return std::nullopt;
        if (result.what == outcome::kind::overlong) {
            // Keep it a sequence that matches no key, so that its remaining bytes are
            // dropped with it, but no longer than this: its start moves up to just before
            // those bytes, in place, however much the buffer holds after them.
            const std::size_t kept = start_ + longest_sequence - 3;
            buffer_[kept] = esc;
            buffer_[kept + 1] = buffer_[start_ + 1];
            buffer_[kept + 2] = '<';
            start_ = kept;
            continue;
        }
        if (result.what == outcome::kind::string) {
            in_string_ = true;
            string_ends_at_bell_ = buffer_[start_ + 1] == ']';
        }
        start_ += result.length;
        if (result.what == outcome::kind::key) return result.code;
    }
    buffer_.clear();
    start_ = 0;
    closed_end_ = 0;
    return std::nullopt;
}

bool key_decoder::skip_string() {
    for (std::size_t at = start_; at < buffer_.size(); ++at) {
        const char c = buffer_[at];
        if ((c == bell && string_ends_at_bell_) || c == cancel || c == substitute) {
            start_ = at + 1;
        } else if (c == esc) {
            if (at + 1 == buffer_.size()) {  // ESC \ ends it, anything else ends it unfinished
                start_ = at;
                return false;
            }
            start_ = buffer_[at + 1] == '\\' ? at + 2 : at;
        } else {
            continue;
        }
        in_string_ = false;
        return true;
    }
    start_ = buffer_.size();
    return false;
}

bool key_decoder::waiting_for_more() const {
    if (in_string_) return true;
    const std::string_view bytes = buffer_;
    for (std::size_t at = start_; at < bytes.size();) {
        const outcome result = resolve(bytes.substr(at), closed_from(closed_end_, at), *set_);
        if (result.what != outcome::kind::key && result.what != outcome::kind::drop) return true;
        at += result.length;
    }
    return false;
}

void key_decoder::expire() {
    // A string that has stopped coming is over, and what came of it is dropped.
    if (in_string_) {
        in_string_ = false;
        start_ = buffer_.size();
    }
    closed_end_ = buffer_.size();
}

}  // namespace console
