#include "console/terminal/screen_glyphs.h"

#include <algorithm>
#include <iterator>

#include "console/cell_glyph.h"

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

// The line-drawing set's byte for a frame glyph, where the terminal has one: 0 otherwise.
char line_drawing_byte(const frame_glyph& frame, const terminal_controls& controls) {
    const auto vt100 = static_cast<unsigned char>(frame.line_drawing);
    if (!controls.has_line_drawing() || vt100 == 0) return 0;
    return controls.line_drawing[vt100];
}

}  // namespace

screen_glyphs::screen_glyphs(const text::character_set& set, const terminal_controls& controls)
    : set_(set),
      controls_(controls),
      uses_line_drawing_(!set.is_utf8() && std::any_of(std::begin(frame_glyphs), std::end(frame_glyphs),
                                                      [&](const frame_glyph& frame) {
                                                          return !set.byte_of(frame.glyph) &&
                                                                 line_drawing_byte(frame, controls) != 0;
                                                      })) {}

screen_glyph screen_glyphs::of(char32_t cell_character) const {
    const char32_t glyph = cell_glyph(cell_character);
    screen_glyph out;
    // A frame or bar glyph the set lacks comes from the line-drawing set or as its plain
    // character; anything else is as the set writes it.
    if (!set_.is_utf8() && !set_.byte_of(glyph)) {
        const auto* frame = std::find_if(std::begin(frame_glyphs), std::end(frame_glyphs),
                                         [glyph](const frame_glyph& f) { return f.glyph == glyph; });
        if (frame != std::end(frame_glyphs)) {
            const char drawn = line_drawing_byte(*frame, controls_);
            out.bytes.assign(1, drawn != 0 ? drawn : frame->plain);
            out.line_drawing = drawn != 0;
            return out;
        }
    }
    set_.append_written(out.bytes, glyph);
    return out;
}

const screen_glyphs& utf8_glyphs() {
    static const screen_glyphs glyphs(text::character_set::utf8(), ansi_controls());
    return glyphs;
}

}  // namespace console
