#include "tests/pictures/screen_svg.h"

#include <array>
#include <string_view>

namespace pictures {
namespace {

using test_support::vterm_screen;

// A cell's size in pixels; at this font size a monospace glyph is as wide as its cell.
constexpr int cell_width = 12;
constexpr int cell_height = 24;
constexpr int font_size = 20;
constexpr int baseline = 18;  // from the cell's top

// The line and block glyphs are drawn as rectangles, not taken from a font: fonts draw them
// at different sizes, and only shapes that fill their cell exactly join from cell to cell
// into the frames, the bars and the logo.
struct cell_rectangle {
    int x, y, width, height;  // in pixels from the cell's top left
};
struct drawn_glyph {
    char32_t glyph;
    std::array<cell_rectangle, 2> parts;  // a part of no width is none
};
constexpr int line = 2;  // a line's thickness
constexpr int middle_x = (cell_width - line) / 2;
constexpr int middle_y = (cell_height - line) / 2;
constexpr std::array<drawn_glyph, 11> drawn_glyphs = {{
    {U'─', {{{0, middle_y, cell_width, line}}}},
    {U'│', {{{middle_x, 0, line, cell_height}}}},
    {U'┌', {{{middle_x, middle_y, cell_width - middle_x, line}, {middle_x, middle_y, line, cell_height - middle_y}}}},
    {U'┐', {{{0, middle_y, middle_x + line, line}, {middle_x, middle_y, line, cell_height - middle_y}}}},
    {U'└', {{{middle_x, middle_y, cell_width - middle_x, line}, {middle_x, 0, line, middle_y + line}}}},
    {U'┘', {{{0, middle_y, middle_x + line, line}, {middle_x, 0, line, middle_y + line}}}},
    {U'═', {{{0, middle_y - line, cell_width, line}, {0, middle_y + line, cell_width, line}}}},
    {U'█', {{{0, 0, cell_width, cell_height}}}},
    {U'▀', {{{0, 0, cell_width, cell_height / 2}}}},
    {U'▄', {{{0, cell_height / 2, cell_width, cell_height / 2}}}},
    {U'■', {{{2, 7, cell_width - 4, cell_height - 14}}}},
}};

const drawn_glyph* drawing_of(char32_t glyph) {
    for (const drawn_glyph& drawn : drawn_glyphs)
        if (drawn.glyph == glyph) return &drawn;
    return nullptr;
}

// The sixteen text colours as the PC's colour screen shows them.
constexpr std::array<std::string_view, 16> pc_palette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};
constexpr int light_grey = 7;
constexpr int black = 0;

// A terminal's own default colours are shown as the PC's: light grey on black.
std::string_view colour(int pc, int fallback) {
    return pc_palette[static_cast<std::size_t>(pc >= 0 && pc < 16 ? pc : fallback)];
}

void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

// One rectangle for each run of cells on a row with the same background.
void append_backgrounds(std::string& out, const vterm_screen& screen, int row) {
    int column = 1;
    while (column <= screen.columns()) {
        const std::string_view fill = colour(screen.background(column, row), black);
        int end = column + 1;
        while (end <= screen.columns() && colour(screen.background(end, row), black) == fill) ++end;
        out += "<rect x=\"" + std::to_string((column - 1) * cell_width) + "\" y=\"" +
               std::to_string((row - 1) * cell_height) + "\" width=\"" + std::to_string((end - column) * cell_width) +
               "\" height=\"" + std::to_string(cell_height) + "\" fill=\"" + std::string(fill) + "\"/>\n";
        column = end;
    }
}

enum class cell_kind { blank, drawn, text };

cell_kind kind_of(const vterm_screen& screen, int column, int row) {
    const test_support::screen_cell cell = screen.cell(column, row);
    if (cell.text == " ") return cell_kind::blank;
    return drawing_of(cell.character) != nullptr ? cell_kind::drawn : cell_kind::text;
}

void append_drawing(std::string& path, const drawn_glyph& drawn, int left, int top) {
    for (const cell_rectangle& part : drawn.parts) {
        if (part.width == 0) continue;
        path.append("M").append(std::to_string(left + part.x)).append(" ").append(std::to_string(top + part.y));
        path.append("h").append(std::to_string(part.width)).append("v").append(std::to_string(part.height));
        path.append("h-").append(std::to_string(part.width)).append("z");
    }
}

// One element for each run of cells on a row of the same kind and foreground: a path for
// drawn glyphs, a text for the others, every glyph placed at its own cell so that no font's
// spacing can shift it.
void append_glyphs(std::string& out, const vterm_screen& screen, int row) {
    const int top = (row - 1) * cell_height;
    int column = 1;
    while (column <= screen.columns()) {
        const cell_kind kind = kind_of(screen, column, row);
        if (kind == cell_kind::blank) {
            ++column;
            continue;
        }
        const std::string_view fill = colour(screen.foreground(column, row), light_grey);
        std::string xs;
        std::string content;
        for (; column <= screen.columns(); ++column) {
            if (kind_of(screen, column, row) != kind || colour(screen.foreground(column, row), light_grey) != fill) break;
            const int left = (column - 1) * cell_width;
            if (kind == cell_kind::drawn) {
                append_drawing(content, *drawing_of(screen.character(column, row)), left, top);
            } else {
                if (!xs.empty()) xs += ' ';
                xs += std::to_string(left);
                append_escaped(content, screen.text(column, row));
            }
        }
        if (kind == cell_kind::drawn) {
            out.append("<path fill=\"").append(fill).append("\" d=\"").append(content).append("\"/>\n");
        } else {
            out.append("<text x=\"").append(xs).append("\" y=\"").append(std::to_string(top + baseline));
            out.append("\" fill=\"").append(fill).append("\">").append(content).append("</text>\n");
        }
    }
}

}  // namespace

std::string screen_svg(const vterm_screen& screen) {
    const std::string width = std::to_string(screen.columns() * cell_width);
    const std::string height = std::to_string(screen.rows() * cell_height);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                      "\" viewBox=\"0 0 " + width + " " + height +
                      "\" font-family=\"'DejaVu Sans Mono', Menlo, Consolas, monospace\" font-size=\"" +
                      std::to_string(font_size) + "\">\n";
    for (int row = 1; row <= screen.rows(); ++row) append_backgrounds(out, screen, row);
    for (int row = 1; row <= screen.rows(); ++row) append_glyphs(out, screen, row);
    return out + "</svg>\n";
}

}  // namespace pictures
