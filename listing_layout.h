// Where the listing stands on the screen: its area, and where each field of a listed code
// starts in it. The program draws the listing there, and its tests read it there.
#pragma once

// The listing's window, in screen columns and rows; its table header is the row above it.
namespace obszar_listy {
inline constexpr int lewa = 3;
inline constexpr int gora = 10;
inline constexpr int prawa = 78;
inline constexpr int dol = 22;
}  // namespace obszar_listy

// The column of the window where each field of a row starts, from 1.
namespace kolumna_listy {
inline constexpr int znak = 3;
inline constexpr int kod = 7;
inline constexpr int ilosc = 13;
inline constexpr int procent = 19;
inline constexpr int pasek = 27;
}  // namespace kolumna_listy
