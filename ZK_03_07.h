// The program's variables and screen routines, for the parts of the program and its tests.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/text_file.h"
#include "text/number_text.h"

// The program-wide variables. Counts are 64-bit: a file may hold far more than 32,767
// characters.
extern std::int16_t klawisz;
extern std::int16_t dobry_plik;
extern char znak;
// The name as the input field shows it (code page 852, a stand-in for what it lacks), and
// the bytes that were typed or piped for it, which name the file that opens.
extern char nazwa_pliku[80];
extern std::string bajty_nazwy_pliku;
extern analysis::byte_counts tablica_znakow;
extern std::int16_t nr_elementu;
extern std::int64_t max_ilosc;
extern std::int64_t suma;
extern std::int16_t nr_wiersza;

// The digits a count is shown with exactly before it is shortened: the listing's count fills
// at most five of the six cells before the percentage, so that a blank always parts them;
// the total has eight before the input field's last cell.
inline constexpr int cyfry_ilosci = 5;
// A code of a character past U+FFFF has more digits than the six cells before the count
// hold with a blank: it is shortened as a count is, never touching the count.
inline constexpr int cyfry_kodu = 5;
inline constexpr int cyfry_sumy = 8;

int zk_pasek(std::int64_t ilosc, std::int64_t max_ilosc, std::int64_t max_dlugosc);
text::exact_percent zk_procent(std::int64_t ilosc, std::int64_t max_ilosc);
int zk_okno_01(int x_lg, int y_lg, int x_pd, int y_pd, int kolor);
int zk_intro(int tryb);
int zk_komunikat_wprowadzanie();
int zk_komunikat_nazwa();
int zk_komunikat_praca();
int zk_komunikat_koniec();
int zk_komunikat_postep(int procent);

// How much of a file that tells no size is counted, for the status line: whole units, cut,
// of the largest of B, kB, MB, GB and TB of which there is at least one.
struct zk_ilosc_danych {
    std::uint64_t liczba;
    int jednostka;  // 0 for B, 1 for kB, and so on, each a thousand of the one before
    friend bool operator==(const zk_ilosc_danych&, const zk_ilosc_danych&) = default;
};
zk_ilosc_danych zk_zliczone_dane(std::uint64_t bajty);
int zk_komunikat_zliczone(std::uint64_t bajty);

// The character a listed code shows in its one cell: itself where it is one printable cell
// (console::cell_glyph's stand-ins counted), else the stand-in ▒: a control, a mark that
// combines or takes no cell, a wide character, or a byte that stands for no character.
char32_t zk_znak_w_komorce(char32_t znak);

// The per cent of `rozmiar` that `zrobione` is, cut: 100 only once all of it is done.
int zk_procent_postepu(std::uint64_t zrobione, std::uint64_t rozmiar);
