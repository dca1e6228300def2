// The listing's numbers drawn through cprintf where the program places them: the count and
// its percentage on a listing row, the total in the input field's row.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ZK_03_07.h"
#include "console/console.h"
#include "console/screen_model.h"
#include "listing_layout.h"
#include "tests/support/row_bytes.h"
#include "text/number_text.h"

namespace {

using text::compact_count;
using text::exact_percent;
using test_support::row_bytes;

constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();

// The count column holds 6 cells before the percentage at column 19 of the listing, of which
// the count fills at most 5, and the total's 8 cells from column 70 stop short of the last
// cell of its one-row window, whose filling would wrap and scroll the row away.
class listing_numbers : public testing::Test {
protected:
    void SetUp() override {
        window(1, 1, console::screen_width, console::screen_height);
        clrscr();
    }
};

TEST_F(listing_numbers, listing_row_keeps_count_and_percentage_apart) {
    const struct {
        std::int64_t count;
        const char* row;  // screen columns 15 to 26
    } rows[] = {{7, "7     74.59 "},      {99999, "99999 74.59 "},   {100000, "100k  74.59 "},
                {123456, "123k  74.59 "}, {999999, "999k  74.59 "},  {1000000, "1.00M 74.59 "},
                {max64, "9.22E 74.59 "}};
    for (const auto& r : rows) {
        window(obszar_listy::lewa, obszar_listy::gora, obszar_listy::prawa, obszar_listy::dol);
        clrscr();
        gotoxy(kolumna_listy::ilosc, 1);
        cprintf("%d", text::compact_count{r.count, cyfry_ilosci});
        gotoxy(kolumna_listy::procent, 1);
        cprintf("%.2f", text::exact_percent{1303, 1747});
        EXPECT_EQ(row_bytes(console::screen(), 10, 15, 26), r.row) << r.count;
    }
}

TEST_F(listing_numbers, total_stays_on_its_row) {
    const struct {
        std::int64_t total;
        const char* row;  // screen columns 56 to 78
    } totals[] = {{0, "Ilosc znakow: 0        "},
                  {99999999, "Ilosc znakow: 99999999 "},
                  {100000000, "Ilosc znakow: 100M     "},
                  {max64, "Ilosc znakow: 9.22E    "}};
    for (const auto& t : totals) {
        window(37, 6, 78, 6);
        clrscr();
        gotoxy(20, 1);
        cprintf("Ilosc znakow: ");
        cprintf("%d", text::compact_count{t.total, cyfry_sumy});
        EXPECT_EQ(row_bytes(console::screen(), 6, 56, 78), t.row) << t.total;
    }
}

}  // namespace
