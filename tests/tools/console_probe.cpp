// A small program on the console, for driving the terminal layer end to end: a known screen,
// then every key code shown as it arrives. Keys with a job: q ends, b starts work that only
// a signal or a Ctrl-C ends, g rings the bell, s reads a word of the
// standard input, x lets an exception escape.
#include <stdexcept>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/session.h"
#include "messages/catalogue.h"
#include "text/cp852_literal.h"

using namespace text::literals;

namespace {

void draw_screen() {
    textbackground(0);
    clrscr();
    textcolor(3);
    cprintf("%c", 0xDA);
    for (int i = 0; i < 78; ++i) cprintf("%c", 0xC4);
    cprintf("%c%c", 0xBF, 0xB3);
    gotoxy(80, 2);
    cprintf("%c%c", 0xB3, 0xC0);
    for (int i = 0; i < 78; ++i) cprintf("%c", 0xC4);
    cprintf("%c", 0xD9);
    gotoxy(3, 2);
    textcolor(14);
    textbackground(1);
    cprintf("console_probe");
    textbackground(0);
    gotoxy(3, 4);
    textcolor(15);
    cprintf("zażółć gęślą jaźń"_cp852);
    gotoxy(3, 5);
    textcolor(7);
    cprintf("liczba: ");
    textcolor(12);
    textbackground(7);
    cprintf("%d", -12345);

    window(1, 25, 80, 25);
    clrscr();
    textcolor(0);
    gotoxy(2, 1);
    cprintf("q: koniec");
    window(1, 1, 80, 25);
    textbackground(0);
    textcolor(7);
}

void show_key(int code, int count) {
    window(1, 7, 80, 8);
    clrscr();
    gotoxy(3, 1);
    cprintf("klawisz: %d", code);
    gotoxy(3, 2);
    cprintf("klawisze: %d", count);
}

// Every code so far, in a window of their own that scrolls when full.
class code_log {
public:
    void add(int code) {
        window(1, 10, 80, 13);
        gotoxy(x_, y_);
        cprintf("%d ", code);
        x_ = console::screen().wherex();
        y_ = console::screen().wherey();
    }

private:
    int x_ = 1;
    int y_ = 1;
};

void show_word() {
    window(3, 15, 80, 15);
    clrscr();
    cprintf("słowo: "_cp852);
    char word[80];
    std::string bytes;
    console::read_word(word, bytes);
    cprintf("[");
    for (const char* c = word; *c; ++c) cprintf("%c", static_cast<unsigned char>(*c));
    cprintf("]");
}

// Work as the program's counting does it: it looks at the console now and then and stops
// when asked to end.
[[noreturn]] void work_forever() {
    window(3, 17, 80, 17);
    cprintf("liczenie");
    for (;;)
        if (const auto status = console::check_for_end()) console::end_program(*status);
}

}  // namespace

// The x key lets an exception out of main on purpose: the terminal must come back even then.
int main(int, char* argv[]) {  // NOLINT(bugprone-exception-escape)
    messages::speak_locale_language(argv[0]);
    const console::session session;
    draw_screen();
    code_log log;
    for (int count = 1;; ++count) {
        const int code = getch();
        show_key(code, count);
        log.add(code);
        switch (code) {
            case 'q': return 0;
            case 'b': work_forever();
            case 'g': cprintf("\a"); break;
            case 's': show_word(); break;
            case 'x': throw std::runtime_error("probe: escaped on purpose");
            default: break;
        }
        window(80, 25, 80, 25);  // the visible cursor parked out of the way
    }
}
