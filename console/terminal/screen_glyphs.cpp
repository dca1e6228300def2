#include "screen_glyphs.h"

#include <optional>

#include "cell_glyphs.h"
#include "cp852.h"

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

constexpr char stand_in = '?';

screen_glyph one_byte(char byte, bool line_drawing = false) { return {std::string(1, byte), line_drawing}; }

screen_glyph one_byte_glyph(char32_t c, const character_set& set, const terminal_controls& controls) {
    if (const std::optional<std::uint8_t> own = set.byte_of(c)) return one_byte(static_cast<char>(*own));
    for (const frame_glyph& frame : frame_glyphs) {
        if (frame.glyph != c) continue;
        const auto vt100 = static_cast<unsigned char>(frame.line_drawing);
        if (controls.has_line_drawing() && vt100 != 0 && controls.line_drawing[vt100] != 0)
            return one_byte(controls.line_drawing[vt100], true);
        return one_byte(frame.plain);
    }
    return one_byte(stand_in);
}

screen_glyphs make_utf8_glyphs() {
    screen_glyphs glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
        text::append_utf8(glyphs[byte].bytes, cp852_cell_character(static_cast<std::uint8_t>(byte)));
    return glyphs;
}

}  // namespace

const screen_glyphs& utf8_glyphs() {
    static const screen_glyphs glyphs = make_utf8_glyphs();
    return glyphs;
}

screen_glyphs glyphs_for(const character_set& set, const terminal_controls& controls) {
    if (set.is_utf8()) return utf8_glyphs();
    screen_glyphs glyphs;
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
        glyphs[byte] = one_byte_glyph(cp852_cell_character(static_cast<std::uint8_t>(byte)), set, controls);
    return glyphs;
}

}  // namespace console
