/*
 * Runs libvterm behind a small class: fed bytes change its screen, while its callbacks gather
 * cursor visibility, scrolled lines, bells and replies in the emulator struct. Reading a cell
 * turns libvterm's 0-based position and ANSI colours into the console's 1-based coordinates and PC
 * colours, with bold and reverse already applied. The comparison with a screen model is built on
 * those reads, so it judges the displayed result and not the bytes that led to it.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <cstdio>
#include <stdexcept>

#include "console/terminal/screen_glyphs.h"
#include "text/cp852.h"

namespace test_support {

namespace {

// The PC colour of each ANSI colour number. Swapping blue with red and cyan with brown is
// its own inverse, so this is the same table that turns PC colours into ANSI ones.
constexpr int pc_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The default colour is asked about first, because libvterm marks it by a flag beside an ordinary
// colour value.
int pc_colour(const VTermColor& colour, bool is_foreground) {
    if (is_foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return default_colour;
    // Past this line the index is 0-15, which keeps both lookups below inside the table of eight.
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return other_colour;
    const int index = colour.indexed.idx;
    // The bright half uses the same swap: ANSI 9, bright red, gives 8 + pc_of_ansi[1] = 12.
    return index < 8 ? pc_of_ansi[index] : 8 + pc_of_ansi[index - 8];
}

// A cell's characters (a base and its combining marks) as UTF-8; an empty cell is a blank.
std::string text_of(const VTermScreenCell& raw) {
    if (raw.chars[0] == 0) return std::string(1, ' ');
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
        text::append_utf8(text, static_cast<char32_t>(raw.chars[i]));
    return text;
}

}  // namespace

// The callbacks get this object's address as their user pointer, so it must stay where it is while
// the terminal lives; hence no copies, and a heap allocation by its owner.
struct vterm_screen::emulator {
    VTerm* vt;
    VTermScreen* screen;
    // libvterm keeps a pointer to this table and does not copy it, so it is a member and not a
    // local of the constructor.
    VTermScreenCallbacks callbacks{};
    bool cursor_visible = true;
    int scrolled_lines = 0;
    int bells = 0;
    std::string replies;

    // `vt` is declared before `screen`, so it is initialised first and can be used to obtain the
    // screen, which belongs to it and is freed with it.
    emulator(int rows, int columns) : vt(vterm_new(rows, columns)), screen(vterm_obtain_screen(vt)) {
        vterm_set_utf8(vt, 1);
        vterm_output_set_callback(vt, &emulator::on_output, this);
        callbacks.settermprop = &emulator::on_settermprop;
        callbacks.bell = &emulator::on_bell;
        callbacks.sb_pushline = &emulator::on_pushline;
        vterm_screen_set_callbacks(screen, &callbacks, this);
        // Without this libvterm ignores a program's switch to the alternate screen.
        vterm_screen_enable_altscreen(screen, 1);
        // libvterm wants a reset before the screen is used; it comes last so that the callbacks
        // are already in place for what it reports.
        vterm_screen_reset(screen, 1);
    }
    ~emulator() { vterm_free(vt); }
    emulator(const emulator&) = delete;
    emulator& operator=(const emulator&) = delete;

    static void on_output(const char* bytes, std::size_t length, void* self) {
        static_cast<emulator*>(self)->replies.append(bytes, length);
    }
    static int on_settermprop(VTermProp prop, VTermValue* value, void* self) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<emulator*>(self)->cursor_visible = value->boolean;
        return 1;
    }
    static int on_bell(void* self) {
        ++static_cast<emulator*>(self)->bells;
        return 1;
    }
    static int on_pushline(int, const VTermScreenCell*, void* self) {
        ++static_cast<emulator*>(self)->scrolled_lines;
        return 1;
    }
};

vterm_screen::vterm_screen(int rows, int columns) : emulator_(std::make_unique<emulator>(rows, columns)) {}

// Defined here, where emulator is a complete type, as unique_ptr needs in order to delete it.
vterm_screen::~vterm_screen() = default;

// The parser keeps its state between calls, so an escape sequence may be split over two of them.
// The callbacks run inside the call, so the counts and replies are up to date when it returns.
void vterm_screen::feed(std::string_view bytes) {
    vterm_input_write(emulator_->vt, bytes.data(), bytes.size());
}

void vterm_screen::resize(int rows, int columns) { vterm_set_size(emulator_->vt, rows, columns); }

int vterm_screen::rows() const {
    int rows = 0, columns = 0;
    vterm_get_size(emulator_->vt, &rows, &columns);
    return rows;
}

int vterm_screen::columns() const {
    int rows = 0, columns = 0;
    vterm_get_size(emulator_->vt, &rows, &columns);
    return columns;
}

screen_cell vterm_screen::cell(int column, int row) const {
    if (column < 1 || column > columns() || row < 1 || row > rows())
        throw std::out_of_range("vterm_screen: no cell (" + std::to_string(column) + "," + std::to_string(row) + ")");
    VTermScreenCell raw{};
    // VTermPos takes the row first, and both count from 0: cell (3,1) is read at row 0, column 2.
    vterm_screen_get_cell(emulator_->screen, VTermPos{row - 1, column - 1}, &raw);
    screen_cell result{};
    result.width = static_cast<unsigned char>(raw.width);  // 1 or 2, held in a plain char
    result.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
    result.text = text_of(raw);
    // A default or other colour is negative, so the bold step further down leaves it alone.
    result.foreground = pc_colour(raw.fg, true);
    result.background = pc_colour(raw.bg, false);
    // What the user sees: a terminal of few colours shows the dark ones in bold as the
    // bright ones, and so does every 16-colour console.
    if (raw.attrs.bold && result.foreground >= 0 && result.foreground < 8) result.foreground += 8;
    // What the user sees: reverse video shows each colour in the other's place.
    result.bold = raw.attrs.bold;
    result.reverse = raw.attrs.reverse;
    // Swapped after the bold step, so the brightening follows the text's colour: bold 7 on 0 in
    // reverse ends as 0 on 15.
    if (result.reverse) std::swap(result.foreground, result.background);
    return result;
}

std::string vterm_screen::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns();) {
        const screen_cell c = cell(column, row);
        text += c.text;
        // A wide character at column 5 moves on to column 7, so its second column adds nothing to
        // the text; the fallback of 1 keeps the loop advancing.
        column += c.width > 1 ? c.width : 1;
    }
    return text;
}

int vterm_screen::cursor_column() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &position);
    return position.col + 1;
}

int vterm_screen::cursor_row() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &position);
    return position.row + 1;
}

bool vterm_screen::cursor_visible() const { return emulator_->cursor_visible; }

int vterm_screen::scrolled_lines() const { return emulator_->scrolled_lines; }

int vterm_screen::bells() const { return emulator_->bells; }

std::string vterm_screen::take_replies() {
    std::string replies;
    // Swapping with an empty string hands over the replies and clears the store in one step.
    replies.swap(emulator_->replies);
    return replies;
}

::testing::AssertionResult expect_same(const console::screen_model& model, const vterm_screen& screen) {
    for (int row = 1; row <= console::screen_height; ++row) {
        for (int column = 1; column <= console::screen_width; ++column) {
            const console::cell& wanted = model.at(column, row);
            // Throws out_of_range if the terminal is smaller than the model's area, so the
            // emulator must be at least that large.
            const screen_cell shown = screen.cell(column, row);
            const std::string glyph = console::utf8_glyphs().of(wanted.character).bytes;
            // Blanks are compared by colour too: one left in the terminal's default colours reads
            // as -1 and does not match a PC colour of 0-15.
            if (shown.text != glyph || shown.foreground != wanted.foreground ||
                shown.background != wanted.background) {
                // Room for "U+", at most eight hex digits and the final zero, 11 in all.
                char character[12];
                std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(wanted.character));
                return ::testing::AssertionFailure()
                       << "cell (" << column << "," << row << ") shows \"" << shown.text << "\" in "
                       << shown.foreground << " on " << shown.background << "; the model has " << character
                       << " \"" << glyph << "\" in " << int{wanted.foreground} << " on "
                       << int{wanted.background};
            }
        }
    }
    if (screen.cursor_column() != model.cursor_column() || screen.cursor_row() != model.cursor_row())
        return ::testing::AssertionFailure()
               << "cursor at (" << screen.cursor_column() << "," << screen.cursor_row() << "), the model's at ("
               << model.cursor_column() << "," << model.cursor_row() << ")";
    if (!screen.cursor_visible()) return ::testing::AssertionFailure() << "cursor hidden";
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
