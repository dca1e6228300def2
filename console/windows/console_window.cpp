#include "console/windows/console_window.h"

#include "system/windows/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <span>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "console/cell_glyph.h"
#include "console/key_codes.h"
#include "console/window_fit.h"
#include "console/windows/control_events.h"
#include "messages/catalogue.h"
#include "system/process_end.h"

namespace console {
namespace {

// Light grey on black, as the screen starts, and as the window is cleared for it.
constexpr WORD plain_attributes = 0x07;
// While the standard input is a pipe with nothing in it yet, how often it is looked at again.
constexpr int pipe_poll_ms = 10;

// No line input, no echo, Ctrl-C as a key, no mouse and no selection by it: every key comes as
// an input record; a change of the window's size does too.
constexpr DWORD program_input_mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

std::wstring wide(std::string_view utf8) { return zk_system::wide_of_utf8(utf8).value_or(std::wstring()); }

// A cell holds one UTF-16 unit: a glyph beyond the first plane shows as the replacement
// character.
WCHAR console_character(char32_t glyph) { return glyph < 0x10000 ? static_cast<WCHAR>(glyph) : WCHAR{0xFFFD}; }

CHAR_INFO console_cell(const cell& c) {
    CHAR_INFO out{};
    out.Char.UnicodeChar = console_character(cell_glyph(c.character));
    out.Attributes = static_cast<WORD>(c.foreground | (c.background << 4));
    return out;
}

void write_text(HANDLE output, std::wstring_view text) {
    DWORD written = 0;
    WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The console's handles and its modes, cursor and colours as the program found them.
struct found_console {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    WORD attributes = plain_attributes;
};

void give_back_modes(const found_console& found) {
    SetConsoleTextAttribute(found.output, found.attributes);
    SetConsoleCursorInfo(found.output, &found.cursor);
    SetConsoleMode(found.input, found.input_mode);
    SetConsoleMode(found.output, found.output_mode);
}

// While the console is held: a crash gives its modes back before the system ends the process,
// so that the shell after it reads lines and echoes them again.
const found_console* held_console = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previous_crash_filter = nullptr;

LONG WINAPI give_back_on_crash(EXCEPTION_POINTERS* crash) {
    if (held_console) give_back_modes(*held_console);
    return previous_crash_filter ? previous_crash_filter(crash) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

struct console_window::console_state : found_console {
    console_state() = default;
    ~console_state() {
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    }
    console_state(const console_state&) = delete;
    console_state& operator=(const console_state&) = delete;
};

zk_system::result<std::unique_ptr<console_window>, std::string> console_window::open() {
    auto state = std::make_unique<console_state>();
    constexpr DWORD both = GENERIC_READ | GENERIC_WRITE;
    constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // The console itself, whatever the standard handles were redirected to.
    state->input = CreateFileW(L"CONIN$", both, shared, nullptr, OPEN_EXISTING, 0, nullptr);
    state->output = CreateFileW(L"CONOUT$", both, shared, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (state->input == INVALID_HANDLE_VALUE || state->output == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(state->input, &state->input_mode) || !GetConsoleMode(state->output, &state->output_mode) ||
        !GetConsoleCursorInfo(state->output, &state->cursor) || !GetConsoleScreenBufferInfo(state->output, &info) ||
        !control_events::start()) {
        return zk_system::failed{std::string(messages::translated("no console to read keys from"))};
    }
    state->attributes = info.wAttributes;
    DWORD standard_input_mode = 0;
    const bool reads_standard_input = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &standard_input_mode) != 0;

    std::unique_ptr<console_window> window(new console_window(std::move(state)));
    window->reads_standard_input_ = reads_standard_input;
    return window;
}

console_window::console_window(std::unique_ptr<console_state> state) : state_(std::move(state)) {
    SetConsoleMode(state_->input, program_input_mode);
    // The notice and the bell are written as text: line ends and the bell as the console's own.
    SetConsoleMode(state_->output, state_->output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    CONSOLE_CURSOR_INFO shown_cursor = state_->cursor;
    shown_cursor.bVisible = TRUE;
    SetConsoleCursorInfo(state_->output, &shown_cursor);
    held_ = true;
    held_console = state_.get();
    previous_crash_filter = SetUnhandledExceptionFilter(give_back_on_crash);
    measure_window();
}

console_window::~console_window() {
    restore();
    control_events::stop();
}

void console_window::restore() {
    if (!held_) return;
    held_ = false;
    SetUnhandledExceptionFilter(previous_crash_filter);
    held_console = nullptr;
    const HANDLE output = state_->output;
    SetConsoleTextAttribute(output, state_->attributes);
    switch (prompt_) {
        case prompt_place::fresh_line: write_text(output, L"\r\n"); break;
        case prompt_place::start_of_last_row: move_cursor(1, last_row_); break;
        case prompt_place::fresh_line_after_last_cell:
            move_cursor(screen_width, last_row_);
            write_text(output, L"\r\n");
            break;
    }
    give_back_modes(*state_);
}

void console_window::end_program(zk_system::exit_status status) {
    restore();
    // Ctrl-C and Ctrl-Break interrupt every program of the console, as the console's own
    // handling of them would: a batch file that runs this one stops too.
    if (status == zk_system::exit_status::interrupted) GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    zk_system::end_process(status);
}

void console_window::end_with(zk_system::exit_status status) { ending_.ask(status); }

void console_window::measure_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(state_->output, &info)) return;
    const SMALL_RECT& window = info.srWindow;
    const int columns = window.Right - window.Left + 1;
    const int rows = window.Bottom - window.Top + 1;
    if (window.Left != left_ || window.Top != top_ || columns != columns_ || rows != rows_) repaint_ = true;
    left_ = window.Left;
    top_ = window.Top;
    columns_ = columns;
    rows_ = rows;
}

void console_window::move_cursor(int column, int row) {
    SetConsoleCursorPosition(state_->output,
                             COORD{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)});
}

std::optional<window_size> console_window::measure() {
    if (!held_) return std::nullopt;
    return window_size{columns_, rows_, std::exchange(repaint_, false)};
}

void console_window::clear() {
    const HANDLE output = state_->output;
    for (int row = 0; row < rows_; ++row) {
        const COORD start{static_cast<SHORT>(left_), static_cast<SHORT>(top_ + row)};
        DWORD done = 0;
        FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(columns_), start, &done);
        FillConsoleOutputAttribute(output, plain_attributes, static_cast<DWORD>(columns_), start, &done);
    }
    cursor_column_ = cursor_row_ = 0;
}

void console_window::show_text(std::string_view utf8) {
    clear();
    move_cursor(1, 1);
    write_text(state_->output, wide(utf8));
}

void console_window::write_run(int column, int row, std::span<const cell> cells) {
    std::array<CHAR_INFO, screen_width> written{};
    std::transform(cells.begin(), cells.end(), written.begin(), console_cell);
    const auto left = static_cast<SHORT>(left_ + column - 1);
    const auto top = static_cast<SHORT>(top_ + row - 1);
    SMALL_RECT region{left, top, static_cast<SHORT>(left + static_cast<SHORT>(cells.size()) - 1), top};
    WriteConsoleOutputW(state_->output, written.data(), COORD{static_cast<SHORT>(cells.size()), 1}, COORD{0, 0},
                        &region);
}

void console_window::place_cursor(int column, int row) {
    if (column == cursor_column_ && row == cursor_row_) return;
    move_cursor(column, row);
    cursor_column_ = column;
    cursor_row_ = row;
}

void console_window::ring(int bells) {
    write_text(state_->output, std::wstring(static_cast<std::size_t>(bells), L'\a'));
}

void console_window::prompt_lands(prompt_place where, int last_row) {
    prompt_ = where;
    last_row_ = last_row;
}

void console_window::take_key(const key& k, bool ctrl_c_ends) {
    if (ctrl_c_ends && is_interrupt(k)) {
        end_with(zk_system::exit_status::interrupted);
        return;
    }
    if (first_row_shown(columns_, rows_)) {
        keys_.push_back(k);
    } else if (const auto status = ending_under_notice(k)) {
        end_with(*status);
    }
}

void console_window::take_records(bool ctrl_c_ends) {
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(state_->input, &waiting)) {
            end_with(zk_system::exit_status::failure);
            return;
        }
        if (waiting == 0) return;
        std::array<INPUT_RECORD, 64> records{};
        DWORD got = 0;
        if (!ReadConsoleInputW(state_->input, records.data(), std::min<DWORD>(waiting, records.size()), &got)) {
            end_with(zk_system::exit_status::failure);
            return;
        }
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                measure_window();
            } else if (record.EventType == KEY_EVENT) {
                const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
                const std::optional<key> k = keys_typed_.read(console_key_event{
                    event.bKeyDown != 0, event.wVirtualKeyCode, static_cast<char16_t>(event.uChar.UnicodeChar),
                    (event.dwControlKeyState & SHIFT_PRESSED) != 0});
                if (!k) continue;
                for (WORD repeat = std::max<WORD>(event.wRepeatCount, 1); repeat > 0 && !ending_.status(); --repeat)
                    take_key(*k, ctrl_c_ends);
            }
        }
    }
}

void console_window::wait_for_input(int timeout_ms, bool ctrl_c_ends) {
    const std::array<HANDLE, 2> handles{state_->input, control_events::wake_handle()};
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                               timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
    if (woken == WAIT_FAILED) {
        end_with(zk_system::exit_status::failure);
        return;
    }
    // Where the console takes Ctrl-C for itself it comes as an event; it is a key all the same.
    for (int presses = control_events::take_ctrl_c_presses(); presses > 0; --presses)
        take_key(character_key(key_code::ctrl_c), ctrl_c_ends);
    if (const auto asked = control_events::asked_end()) end_with(*asked);
    take_records(ctrl_c_ends);
}

std::optional<key> console_window::next_key() {
    if (keys_.empty()) return std::nullopt;
    const key k = keys_.front();
    keys_.pop_front();
    return k;
}

bool console_window::take_input(int fd, input_wait wait, ctrl_c_key ctrl_c) {
    const bool ctrl_c_ends = ctrl_c == ctrl_c_key::ends;
    if (wait == input_wait::not_at_all) {
        wait_for_input(0, ctrl_c_ends);
        return false;
    }
    if (fd < 0) {
        wait_for_input(-1, ctrl_c_ends);
        return false;
    }
    // A file or a device is read at once; a pipe only once it holds something, or its writer
    // has gone, so that keys and Ctrl-C are answered meanwhile.
    const auto standard_input = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(standard_input) != FILE_TYPE_PIPE) return true;
    DWORD available = 0;
    if (!PeekNamedPipe(standard_input, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
    wait_for_input(pipe_poll_ms, ctrl_c_ends);
    return false;
}

}  // namespace console
