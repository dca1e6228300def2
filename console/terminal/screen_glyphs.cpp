#include "console/terminal/screen_glyphs.h"

#include <optional>

#include "text/cp852.h"

namespace console {

namespace {

// A frame or bar glyph: the VT100 line-drawing character that stands for it (0 for none),
// and the plain character that does where the terminal has no line drawing.
struct frame_glyph {
    char32_t glyph;
    char line_drawing;
    char plain;
};

// Double lines have no line-drawing characters of their own: they are drawn single.
constexpr frame_glyph frame_glyphs[] = {
    {U'─', 'q', '-'}, {U'│', 'x', '|'}, {U'┌', 'l', '+'}, {U'┐', 'k', '+'}, {U'└', 'm', '+'},
    {U'┘', 'j', '+'}, {U'├', 't', '+'}, {U'┤', 'u', '+'}, {U'┬', 'w', '+'}, {U'┴', 'v', '+'},
    {U'┼', 'n', '+'}, {U'═', 'q', '='}, {U'║', 'x', '|'}, {U'╔', 'l', '+'}, {U'╗', 'k', '+'},
    {U'╚', 'm', '+'}, {U'╝', 'j', '+'}, {U'╠', 't', '+'}, {U'╣', 'u', '+'}, {U'╦', 'w', '+'},
    {U'╩', 'v', '+'}, {U'╬', 'n', '+'}, {U'░', 'a', '#'}, {U'▒', 'a', '#'}, {U'▓', 'a', '#'},
    {U'█', '0', '#'}, {U'▄', 0, '#'},   {U'▀', 0, '#'},   {U'■', 0, '#'},
};

// The character that shows a cell's byte in exactly one terminal column: its code page 852
// glyph, except the soft hyphen (0xF0), which would take no column on many terminals and
// shows as a hyphen, and the no-break space (0xFF), which shows as a space; 0 is a blank.
char32_t cell_character(std::uint8_t byte) {
    if (byte == 0xF0) return U'-';
    if (byte == 0xFF) return U' ';
    // cppcheck-suppress containerOutOfBounds ; every byte value has its entry among the 256
    return text::cp852_glyphs[byte];
}

screen_glyph one_byte(char byte, bool line_drawing = false) { return {std::string(1, byte), line_drawing}; }

// A frame or bar glyph the set lacks comes from the line-drawing set or as its plain
// character; anything else is as the set writes it.
screen_glyph one_byte_glyph(char32_t c, const text::character_set& set, const terminal_controls& controls) {
    if (!set.byte_of(c)) {
        for (const frame_glyph& frame : frame_glyphs) {
            if (frame.glyph != c) continue;
            const auto vt100 = static_cast<unsigned char>(frame.line_drawing);
            if (controls.has_line_drawing() && vt100 != 0 && controls.line_drawing[vt100] != 0)
                return one_byte(controls.line_drawing[vt100], true);
            return one_byte(frame.plain);
        }
    }
    screen_glyph glyph;
    set.append_written(glyph.bytes, c);
    return glyph;
}

screen_glyphs make_utf8_glyphs() {
    screen_glyphs glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
        text::character_set::utf8().append_written(glyphs[byte].bytes, cell_character(static_cast<std::uint8_t>(byte)));
    return glyphs;
}

}  // namespace

const screen_glyphs& utf8_glyphs() {
    static const screen_glyphs glyphs = make_utf8_glyphs();
    return glyphs;
}

screen_glyphs glyphs_for(const text::character_set& set, const terminal_controls& controls) {
    if (set.is_utf8()) return utf8_glyphs();
    screen_glyphs glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
        glyphs[byte] = one_byte_glyph(cell_character(static_cast<std::uint8_t>(byte)), set, controls);
    return glyphs;
}

}  // namespace console
