// Draws the README's pictures of the program's screen: the program runs in a pseudo-terminal
// over a two-line Polish text, and the opening screen and the first page of its listing are
// written as SVG files into the folder given.
//   screen_picture PROGRAM FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/e2e/dialogue_fixture.h"
#include "tests/pictures/screen_svg.h"
#include "text/cp852_literal.h"

namespace {

using namespace dialogue;
using namespace text::literals;

// Two lines that hold every Polish letter, in code page 852 with DOS line ends.
constexpr std::string_view sample_name = "wiersz.txt";
std::string sample_text() {
    return std::string("Zażółć gęślą jaźń!"_cp852.view()) + "\r\n" +
           std::string("Pchnąć w tę łódź jeża lub ośm skrzyń fig."_cp852.view()) + "\r\n";
}

bool waited_for(pty_session& session, const std::function<bool(const vterm_screen&)>& condition, std::string_view what) {
    if (session.wait_until(condition)) return true;
    std::fprintf(stderr, "screen_picture: never shown: %.*s\n%s\n", static_cast<int>(what.size()), what.data(),
                 session.screen_dump().c_str());
    return false;
}

bool write_picture(const vterm_screen& screen, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << pictures::screen_svg(screen);
    out.close();
    if (out) return true;
    std::fprintf(stderr, "screen_picture: cannot write %s\n", file.c_str());
    return false;
}

// The pictures, and the way out past the closing screen; whether all of it came.
bool draw_pictures(const std::filesystem::path& program, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const test_files files;  // the program's working directory, so the name is typed short
    files.write(std::string(sample_name), sample_text());
    pty_session session(program.string());
    if (!waited_for(session, at_opening_screen, "the opening screen")) return false;
    if (!write_picture(session.screen(), folder / "opening-screen.svg")) return false;
    session.send(" ");
    if (!waited_for(session, waiting_for_name, "the main form")) return false;
    session.send(std::string(sample_name) + "\r");
    if (!waited_for(session, waiting_at(page_prompt), "the first page of the listing")) return false;
    if (!write_picture(session.screen(), folder / "main-screen.svg")) return false;

    session.send(escape);
    if (!waited_for(session, waiting_at(end_prompt), "the end prompt")) return false;
    session.send(escape);
    if (!waited_for(session, at_closing_screen, "the closing screen")) return false;
    session.send(" ");
    return session.wait_exit() == test_support::exited_with(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screen_picture PROGRAM FOLDER\n");
        return 2;
    }
    try {
        return draw_pictures(std::filesystem::absolute(argv[1]), std::filesystem::absolute(argv[2])) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "screen_picture: %s\n", error.what());
        return 1;
    }
}
