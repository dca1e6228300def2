// ZK_03_07: how often each character occurs in a text file.

#include "ZK_03_07.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <thread>

#include "analysis/detected_encoding.h"
#include "command_line/listed_codes.h"
#include "command_line/request.h"
#include "command_line/without_screen.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_model.h"
#include "console/session.h"
#include "listing_layout.h"
#include "messages/catalogue.h"
#include "messages/shortages.h"
#include "system/exit_status.h"
#include "system/process_end.h"
#include "system/program_arguments.h"
#include "system/signal_free_thread.h"
#include "console/cell_glyph.h"
#include "text/character_set.h"
#include "text/cp852.h"
#include "text/cp852_literal.h"
#include "text/eight_bit_encoding.h"
#include "text/one_cell.h"
#include "text/scaled_quotient.h"

using namespace text::literals;
using enum console::colour;
namespace key_code = console::key_code;

std::int16_t klawisz = 0;
std::int16_t dobry_plik = 1;
char znak = 0;
char nazwa_pliku[80] = {};
std::string bajty_nazwy_pliku;
analysis::byte_counts tablica_znakow = {};
std::int16_t nr_elementu = 0;
std::int64_t max_ilosc = 0;
std::int64_t suma = 0;
std::int16_t nr_wiersza = 0;

namespace {

constexpr int wierszy_na_strone = 13;
constexpr int dlugosc_paska = 48;

// A status-line routine drawn in the middle of the work keeps the window, cursor and colours
// that the work writes with.
class zachowany_stan_konsoli {
public:
    zachowany_stan_konsoli()
        : okno_(console::screen().current_window()),
          x_(console::screen().wherex()),
          y_(console::screen().wherey()),
          kolor_(console::screen().text_colour()),
          tlo_(console::screen().background_colour()) {}
    ~zachowany_stan_konsoli() {
        window(okno_.left, okno_.top, okno_.right, okno_.bottom);
        gotoxy(x_, y_);
        textcolor(kolor_);
        textbackground(tlo_);
    }
    zachowany_stan_konsoli(const zachowany_stan_konsoli&) = delete;
    zachowany_stan_konsoli& operator=(const zachowany_stan_konsoli&) = delete;

private:
    console::rect okno_;
    int x_, y_, kolor_, tlo_;
};

// A count that ends within this delay never flashes its progress on the status line.
constexpr auto opoznienie_postepu = std::chrono::milliseconds(330);

// How far the counting of a long file has got, on the status line from the delay above on,
// redrawn only when what it shows changes: the per cent, or for a file that told no size the
// amount counted so far. The file-name request comes back once the counting ends. The count
// reports from its own thread; the console is looked at on the screen's, where a signal or a
// Ctrl-C that asks for the program's end ends it at once, however long a read waits.
class postep_liczenia {
public:
    analysis::count_watch obserwacja() {
        return {[this] {
                    if (na_watku_ekranu()) dogladaj();
                    return false;
                },
                [this](std::uint64_t zrobione, std::uint64_t rozmiar) {
                    rozmiar_ = rozmiar;
                    zrobione_ = zrobione;
                    zgloszony_ = true;
                    if (na_watku_ekranu()) dogladaj();
                },
                opoznienie_postepu};
    }
    // On the screen's thread while the file is opened and counted.
    void dogladaj() {
        if (const auto status = console::check_for_end()) console::end_program(*status);
        if (zgloszony_) pokaz(zrobione_, rozmiar_);
    }
    void zakoncz() const {
        if (!pokazany_) return;
        const zachowany_stan_konsoli stan;
        zk_komunikat_wprowadzanie();
    }

private:
    bool na_watku_ekranu() const { return std::this_thread::get_id() == watek_ekranu_; }
    void pokaz(std::uint64_t zrobione, std::uint64_t rozmiar) {
        const zk_ilosc_danych stan_liczenia =
            rozmiar == 0 ? zk_zliczone_dane(zrobione)
                         : zk_ilosc_danych{static_cast<std::uint64_t>(zk_procent_postepu(zrobione, rozmiar)), -1};
        if (stan_liczenia == pokazany_) return;
        pokazany_ = stan_liczenia;
        {
            const zachowany_stan_konsoli stan;
            if (rozmiar == 0)
                zk_komunikat_zliczone(zrobione);
            else
                zk_komunikat_postep(static_cast<int>(stan_liczenia.liczba));
        }
        console::refresh();
    }

    std::thread::id watek_ekranu_ = std::this_thread::get_id();
    std::atomic<std::uint64_t> zrobione_{0};
    std::atomic<std::uint64_t> rozmiar_{0};
    std::atomic<bool> zgloszony_{false};
    // The per cent (with no unit) or the amount on the status line, none before the first.
    std::optional<zk_ilosc_danych> pokazany_;
};

// Reads keys until one of `kody`. A key without a character comes as 0 and its scan code,
// which is part of that key and never taken for a character.
void czekaj_na(std::initializer_list<int> kody) {
    while (true) {
        klawisz = static_cast<std::int16_t>(getch());
        if (klawisz == 0) {
            getch();
            continue;
        }
        for (const int kod : kody)
            if (klawisz == kod) return;
    }
}

// The start of the status line: row 25 light grey, the cursor at its first cell.
void zk_pasek_stanu(int kolor) {
    window(1, 25, 80, 25);
    textcolor(kolor);
    textbackground(light_grey);
    clrscr();
}

// The choice both end prompts offer: R starts again, Esc ends.
void zk_restart_lub_koniec() {
    textcolor(red);
    cprintf(" R");
    textcolor(black);
    cprintf(" aby restartować lub"_cp852);
    textcolor(red);
    cprintf(" Esc");
    textcolor(black);
    cprintf(" aby zakończyć"_cp852);
}

// The end of the status line: white on black, the cursor parked at (80,25).
void zk_koniec_paska_stanu() {
    textcolor(white);
    textbackground(black);
    window(80, 25, 80, 25);
}

}  // namespace

int zk_pasek(std::int64_t ilosc, std::int64_t max_ilosc, std::int64_t max_dlugosc) {
    // Counts are never negative; ilosc x max_dlugosc may pass 64 bits.
    if (ilosc <= 0 || max_ilosc <= 0 || max_dlugosc <= 0) return 0;
    const auto dlugosc = static_cast<std::int64_t>(
        text::scale_and_divide(static_cast<std::uint64_t>(ilosc), static_cast<std::uint64_t>(max_dlugosc),
                                  static_cast<std::uint64_t>(max_ilosc))
            .quotient);
    static constexpr int kolory_pasm[] = {brown, red, light_red, cyan, green, light_green, yellow};
    for (std::int64_t postep = 0; postep < dlugosc; ++postep) {
        const std::int64_t pasmo = postep / 6;
        textcolor(pasmo < 7 ? kolory_pasm[pasmo] : white);
        cprintf("═"_cp852);
    }
    return 0;
}

text::exact_percent zk_procent(std::int64_t ilosc, std::int64_t max_ilosc) {
    if (max_ilosc == 0) return {0, 0};
    return {ilosc, max_ilosc};
}

int zk_okno_01(int x_lg, int y_lg, int x_pd, int y_pd, int kolor) {
    textcolor(kolor);
    textbackground(black);
    gotoxy(x_lg, y_lg);
    cprintf("┌"_cp852);
    gotoxy(x_lg, y_pd);
    cprintf("└"_cp852);
    gotoxy(x_pd, y_lg);
    cprintf("┐"_cp852);
    gotoxy(x_pd, y_pd);
    cprintf("┘"_cp852);
    const int tmp = x_lg;
    for (int kolumna = tmp + 1; kolumna < x_pd; ++kolumna) {
        gotoxy(kolumna, y_lg);
        cprintf("─"_cp852);
        gotoxy(kolumna, y_pd);
        cprintf("─"_cp852);
    }
    for (int wiersz = y_lg + 1; wiersz < y_pd; ++wiersz) {
        gotoxy(x_lg, wiersz);
        cprintf("│"_cp852);
        gotoxy(x_pd, wiersz);
        cprintf("│"_cp852);
    }
    return 0;
}

int zk_intro(int tryb) {
    window(1, 1, 80, 25);
    textbackground(black);
    textcolor(white);
    clrscr();

    window(3, 2, 23, 24);
    textbackground(red);
    textcolor(white);
    clrscr();
    // The monogram ZK: a blank, Z, a blank, K, a blank; each row fills the panel's width.
    gotoxy(1, 1);
    cprintf(" █████████ ██    ▄█▀ "_cp852);
    gotoxy(1, 2);
    cprintf("      ▄█▀  ██  ▄█▀   "_cp852);
    gotoxy(1, 3);
    cprintf("   ▄█▀     ██▀▀█▄    "_cp852);
    gotoxy(1, 4);
    cprintf(" █████████ ██    ▀█■ "_cp852);
    gotoxy(3, 6);
    cprintf("Program ZK_03_07");
    gotoxy(3, 7);
    cprintf("wer. 1, 2026");
    gotoxy(3, 10);
    cprintf("Analiza tekstu");
    gotoxy(3, 11);
    cprintf("kody 32-255");
    gotoxy(3, 12);
    cprintf("w plikach");
    gotoxy(3, 22);
    cprintf("───────────────────"_cp852);

    window(24, 2, 78, 24);
    textbackground(black);
    textcolor(white);
    clrscr();
    if (tryb == 1) {
        gotoxy(8, 20);
        cprintf("Program analizujący częstość wystąpień znaków"_cp852);
        gotoxy(36, 21);
        cprintf("w pliku tekstowym");
    } else if (tryb == 2) {
        gotoxy(11, 21);
        cprintf("Dziękuję za skorzystanie z mojego programu"_cp852);
    }
    textcolor(dark_grey);
    gotoxy(37, 23);
    cprintf("naciśnij klawisz"_cp852);
    textbackground(black);
    textcolor(red);
    gotoxy(1, 22);
    cprintf("────────────────────────────────────────────────────"_cp852);

    window(3, 24, 3, 24);
    getch();
    return 0;
}

int zk_komunikat_wprowadzanie() {
    zk_pasek_stanu(blue);
    cprintf(" Wpisz poprawną nazwę pliku"_cp852);
    zk_koniec_paska_stanu();
    return 0;
}

int zk_komunikat_nazwa() {
    zk_pasek_stanu(black);
    cprintf(" Błedna nazwa pliku!"_cp852);
    cprintf("   Nacisnij");
    zk_restart_lub_koniec();
    zk_koniec_paska_stanu();
    return 0;
}

int zk_komunikat_praca() {
    zk_pasek_stanu(black);
    textcolor(red);
    cprintf(" Enter");
    textcolor(black);
    cprintf(" Dalej");
    textcolor(red);
    cprintf("   Esc");
    textcolor(black);
    cprintf(" Koniec");
    zk_koniec_paska_stanu();
    return 0;
}

int zk_komunikat_koniec() {
    zk_pasek_stanu(black);
    cprintf(" Nacisnij");
    zk_restart_lub_koniec();
    zk_koniec_paska_stanu();
    return 0;
}

int zk_komunikat_postep(int procent) {
    zk_pasek_stanu(black);
    cprintf(" Zliczanie znaków:"_cp852);
    textcolor(red);
    cprintf(" %d%", procent);
    zk_koniec_paska_stanu();
    return 0;
}

zk_ilosc_danych zk_zliczone_dane(std::uint64_t bajty) {
    zk_ilosc_danych ilosc{bajty, 0};
    for (; ilosc.liczba >= 1000 && ilosc.jednostka < 4; ++ilosc.jednostka) ilosc.liczba /= 1000;
    return ilosc;
}

int zk_komunikat_zliczone(std::uint64_t bajty) {
    // The units after B: a thousand of the one before each.
    static constexpr char przedrostki[] = {'k', 'M', 'G', 'T'};
    const zk_ilosc_danych ilosc = zk_zliczone_dane(bajty);
    zk_pasek_stanu(black);
    cprintf(" Zliczanie znaków:"_cp852);
    textcolor(red);
    cprintf(" %d ", ilosc.liczba);
    if (ilosc.jednostka > 0) cprintf("%c", przedrostki[ilosc.jednostka - 1]);
    cprintf("B");
    zk_koniec_paska_stanu();
    return 0;
}

char32_t zk_znak_w_komorce(char32_t znak) {
    const char32_t glyph = console::cell_glyph(znak);
    if (znak != text::no_character_of_byte && text::shows_in_one_cell(glyph)) return znak;
    return text::cp852_to_unicode(text::character_set::stand_in_cell);
}

int zk_procent_postepu(std::uint64_t zrobione, std::uint64_t rozmiar) {
    if (zrobione >= rozmiar) return 100;
    return static_cast<int>(text::scale_and_divide(zrobione, 100, rozmiar).quotient);
}

int main(int argc, char* argv[]) {
    messages::speak_locale_language(argc > 0 ? argv[0] : nullptr);
    // The command line is read before any terminal is touched: help, version, the listing
    // for scripts and a wrong command line need none.
    zk_system::program_arguments arguments(argc, argv);
    const command_line::request request = command_line::read_request(arguments.count(), arguments.values());
    if (request.what != command_line::action::dialogue)
        return zk_system::status_code(command_line::answer_without_screen(request));
    std::optional<std::string> podana_nazwa = request.first_name;  // the first pass's name, as if typed

    const console::session konsola;

    zk_intro(1);
    while (true) {
        // Reset.
        dobry_plik = 1;
        suma = 0;
        max_ilosc = 0;
        for (nr_elementu = 0; nr_elementu <= 255; ++nr_elementu) tablica_znakow[nr_elementu] = 0;
        for (nr_elementu = 0; nr_elementu <= 79; ++nr_elementu) nazwa_pliku[nr_elementu] = 0;
        bajty_nazwy_pliku.clear();
        nr_elementu = 0;

        // The main form.
        window(1, 1, 80, 25);
        clrscr();
        zk_okno_01(1, 1, 80, 24, white);
        zk_okno_01(2, 2, 79, 4, dark_grey);
        zk_okno_01(2, 5, 79, 7, light_grey);
        zk_okno_01(2, 8, 79, 23, light_grey);
        textcolor(yellow);
        gotoxy(3, 3);
        cprintf("      PROGRAM ANALIZUJĄCY CZĘSTOŚĆ WYSTĄPIEŃ ZNAKÓW W PLIKU TEKSTOWYM    "_cp852);
        textcolor(light_grey);
        gotoxy(4, 6);
        cprintf("Podaj nazwę analizowanego pliku: "_cp852);
        zk_komunikat_wprowadzanie();

        // The name, echoed in the input field.
        window(37, 6, 78, 6);
        textcolor(white);
        clrscr();
        gotoxy(1, 1);
        if (podana_nazwa) {
            console::take_word(*podana_nazwa, nazwa_pliku, bajty_nazwy_pliku);
            podana_nazwa.reset();
        } else {
            console::read_word(nazwa_pliku, bajty_nazwy_pliku);
        }
        textcolor(white);

        // Open and count on a thread of their own, so that a signal or a Ctrl-C is answered
        // here however long the system takes over either; the file is closed on every way
        // out of the pass, with the pass's scope.
        std::optional<analysis::text_file> czytaj_plik;
        postep_liczenia postep;
        analysis::character_counts znaki_utf8;  // of a file read as UTF-8
        zk_system::run_with_signals_blocked(
            [&czytaj_plik, &postep, &znaki_utf8, &request] {
                czytaj_plik.emplace(bajty_nazwy_pliku);
                if (czytaj_plik->fail()) return;
                if (analysis::counts_characters(request.encoding))
                    czytaj_plik->count_rest(tablica_znakow, znaki_utf8, postep.obserwacja());
                else
                    czytaj_plik->count_rest(tablica_znakow, postep.obserwacja());
            },
            [&postep] { postep.dogladaj(); }, analysis::text_file_options{}.progress_interval);
        if (const auto zabraklo = czytaj_plik->shortage()) {
            // Not a bad name: the user is told what ran out, once the terminal is given back.
            zk_system::say_at_the_end(messages::shortage_text(*zabraklo));
            console::end_program(zk_system::exit_status::failure);
        }
        if (czytaj_plik->open_failed()) {
            zk_komunikat_nazwa();
            dobry_plik = 0;
        } else {
            // A read error ends the program at once.
            postep.zakoncz();
            if (!czytaj_plik->eof()) {
                cprintf("Błąd odczytu!"_cp852);
                console::refresh();  // no key read follows to show it
                return zk_system::status_code(zk_system::exit_status::failure);
            }

            // Statistics: the codes listed in the file's encoding, from 32 up.
            const text::encoding kodowanie = analysis::chosen_encoding(request.encoding, tablica_znakow, znaki_utf8);
            const command_line::listed_codes lista = command_line::codes_to_list(tablica_znakow, kodowanie, znaki_utf8);
            suma = lista.total;
            for (const command_line::listed_code& kod : lista.codes) max_ilosc = std::max(max_ilosc, kod.count);

            // Total.
            window(37, 6, 78, 6);
            textcolor(light_grey);
            gotoxy(20, 1);
            cprintf("Ilość znaków: "_cp852);
            textcolor(white);
            cprintf("%d", text::compact_count{suma, cyfry_sumy});

            // Table header.
            window(obszar_listy::lewa, obszar_listy::gora - 1, obszar_listy::prawa, obszar_listy::gora - 1);
            textcolor(light_green);
            cprintf(" ZNAK KOD   ILOŚĆ  %                   PASEK"_cp852);

            // The listing, a page at a time.
            window(obszar_listy::lewa, obszar_listy::gora, obszar_listy::prawa, obszar_listy::dol);
            nr_wiersza = 0;
            for (const command_line::listed_code& kod : lista.codes) {
                const std::int64_t ilosc = kod.count;
                ++nr_wiersza;
                textcolor(light_grey);
                if (nr_wiersza % 2 == 0) textcolor(cyan);
                gotoxy(kolumna_listy::znak, nr_wiersza);
                if (kodowanie == text::encoding::cp852)
                    cprintf("%c", static_cast<int>(kod.code));  // the byte's own glyph, as ever
                else
                    put_character(zk_znak_w_komorce(kod.character));
                gotoxy(kolumna_listy::kod, nr_wiersza);
                cprintf("%d", text::compact_count{kod.code, cyfry_kodu});
                gotoxy(kolumna_listy::ilosc, nr_wiersza);
                cprintf("%d", text::compact_count{ilosc, cyfry_ilosci});
                gotoxy(kolumna_listy::procent, nr_wiersza);
                cprintf("%.2f", zk_procent(ilosc, suma));
                gotoxy(kolumna_listy::pasek, nr_wiersza);
                zk_pasek(ilosc, max_ilosc, dlugosc_paska);
                if (nr_wiersza % wierszy_na_strone == 0) {
                    zk_komunikat_praca();
                    czekaj_na({key_code::enter, key_code::escape});
                    if (klawisz == key_code::escape) {
                        klawisz = 0;
                        break;
                    }
                    klawisz = 0;
                    nr_wiersza = 0;
                    window(obszar_listy::lewa, obszar_listy::gora, obszar_listy::prawa, obszar_listy::dol);
                    clrscr();
                }
            }
        }

        // The end prompt.
        if (dobry_plik == 1) zk_komunikat_koniec();
        czekaj_na({'r', 'R', key_code::escape});
        if (klawisz == key_code::escape) break;  // the pass's file closes here, before the closing screen
        klawisz = 0;
    }
    zk_intro(2);
    return zk_system::status_code(zk_system::exit_status::success);
}
