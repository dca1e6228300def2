// cprintf with the formats the program writes and random values of the types it passes,
// checked on the screen; and the format expansion on any format bytes, with arguments that
// fit its conversions, against a small expander of its own.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/console_services.h"
#include "console/format.h"
#include "console/screen_model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/number_reference.h"
#include "text/cp852.h"
#include "text/cp852_literal.h"
#include "text/number_text.h"

using namespace text::literals;

namespace {

// What one conversion gives for a value, worked out without the console.
std::string rendered(int value) { return std::to_string(value); }
// Keeps only the low byte, so 321 (0x141) gives "A" and -1 gives the byte 0xFF. The result is one
// byte long even for 0, which stays in the string as a NUL.
std::string rendered_character(int value) { return std::string(1, static_cast<char>(value & 0xFF)); }
std::string rendered(double value) {
    // Large enough for any double: the longest finite one has 309 digits before the point, which
    // with sign, point and two decimals makes 313 characters. So snprintf never truncates, and its
    // return value is the length of what it stored.
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text, static_cast<std::size_t>(length));
}
std::string rendered(const text::compact_count& count) {
    return fuzz_reference::compact_count(count.value, count.cells);
}
// The text comes from the program's own append_fixed2, so comparing it with cprintf's output alone
// would prove little. It is therefore first checked against the exact quotient with integer
// arithmetic.
std::string rendered(const text::exact_percent& percent) {
    std::string text;
    text::append_fixed2(text, percent);
    const std::string wrong = fuzz_reference::percent_mismatch(percent.part, percent.whole, text);
    FUZZ_CHECK(wrong.empty(), "text::exact_percent{" + std::to_string(percent.part) + ", " +
                                  std::to_string(percent.whole) + "} gives " + text + ": " + wrong);
    return text;
}

// The format with each conversion replaced by the next of `values`; a "%" that starts
// none is copied, and a conversion past the last value gives nothing.
std::string expand(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::string_view rest = format.substr(i);
        std::size_t length = 0;
        // A "%" that matches neither test is copied alone and scanning resumes at the very next
        // byte, so "%%d" with 7 gives "%7".
        if (rest.substr(0, 2) == "%d" || rest.substr(0, 2) == "%c") length = 2;
        if (rest.substr(0, 4) == "%.2f") length = 4;
        if (length == 0) {
            out += format[i++];
            continue;
        }
        // With the values used up the conversion is still skipped, so its letters do not reach the
        // output.
        if (next < values.size()) out += values[next++];
        i += length;
    }
    return out;
}

// The screen shows `expected` from the top-left cell of a fresh full-screen window, in the
// colours set, with the cursor right behind it.
void check_screen(const std::string& expected, int foreground, int background) {
    const console::screen_model& screen = console::screen();
    // The check is given up for the whole text, as cell positions counted from its length no
    // longer hold once the cursor has jumped.
    for (const char c : expected)
        if (c == 7 || c == 8 || c == 10 || c == 13) return;  // moves the cursor, fills no cell
    // The text must leave at least one cell free, because the cell behind it is read below.
    if (expected.size() >= console::screen_cells) return;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Columns and rows count from 1 in rows of 80, so i = 80 is column 1 of row 2.
        const console::cell& k = screen.at(static_cast<int>(i % 80) + 1, static_cast<int>(i / 80) + 1);
        FUZZ_CHECK(k.character == text::cp852_glyphs[static_cast<std::uint8_t>(expected[i])] && k.foreground == foreground &&
                       k.background == background,
                   "cell " + std::to_string(i) + " of " + escaped(expected));
    }
    const int end = static_cast<int>(expected.size());
    // The cursor wraps as soon as a row is full: after 80 characters it is expected at column 1 of
    // row 2, not past column 80.
    FUZZ_CHECK(screen.cursor_column() == end % 80 + 1 && screen.cursor_row() == end / 80 + 1,
               "cursor after " + escaped(expected));
    // Compared with a default cell, which relies on the caller having put in a fresh model: the
    // colours set must not reach cells that were not written.
    const console::cell& after = screen.at(end % 80 + 1, end / 80 + 1);
    FUZZ_CHECK(after == console::cell{}, "the cell after " + escaped(expected) + " was written");
}

// Reinterprets random bits instead of scaling a number, so infinities, NaNs, negative zero and
// subnormals turn up too.
double any_double(FuzzedDataProvider& input) { return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()); }
text::compact_count any_count(FuzzedDataProvider& input) {
    const auto value = input.ConsumeIntegral<std::int64_t>();
    // The width runs from -128 to 127, so zero and negative field widths are tried as well.
    return {value, input.ConsumeIntegral<std::int8_t>()};
}
text::exact_percent any_percent(FuzzedDataProvider& input) {
    const auto part = input.ConsumeIntegral<std::int64_t>();
    return {part, input.ConsumeIntegral<std::int64_t>()};
}

// One of the program's calls with random values; gives what it should have written.
std::string program_output(FuzzedDataProvider& input) {
    // Cases 0 to 9 are listed, so 10 is what reaches the default.
    switch (input.ConsumeIntegralInRange(0, 10)) {
        case 0: {
            const auto v = input.ConsumeIntegral<std::int16_t>();
            cprintf("%d", v);
            return rendered(v);
        }
        case 1: {
            const auto v = input.ConsumeIntegral<std::int16_t>();
            cprintf("%c", v);
            return rendered_character(v);
        }
        case 2: {
            const auto v = input.ConsumeIntegral<int>();
            cprintf("%d", v);
            return rendered(v);
        }
        case 3: {
            const auto v = any_count(input);
            cprintf("%d", v);
            return rendered(v);
        }
        case 4: {
            const auto v = any_percent(input);
            cprintf("%.2f", v);
            return rendered(v);
        }
        case 5: {
            const auto v = any_double(input);
            cprintf("%.2f", v);
            return rendered(v);
        }
        case 6: {
            const auto v = input.ConsumeIntegral<int>();
            // The last "%" has nothing after it, so it starts no conversion and is printed as it
            // stands.
            cprintf(" %d%", v);
            return " " + rendered(v) + "%";
        }
        case 7: {
            const auto v = input.ConsumeIntegral<int>();
            cprintf("%d%", v);
            return rendered(v) + "%";
        }
        case 8:
            cprintf(" ZNAK KOD   ILOŚĆ  %                   PASEK"_cp852);
            // The two accented letters are written out as their code page 852 bytes, so the
            // conversion done by the literal above is checked too.
            return std::string(" ZNAK KOD   ILO\x97\x8F  %                   PASEK");
        case 9: {
            // A whole listing row's numbers, back to back.
            const auto code = input.ConsumeIntegral<std::int16_t>();
            const auto count = any_count(input);
            const auto percent = any_percent(input);
            cprintf("%c%d%d%.2f", code, code, count, percent);
            return rendered_character(code) + rendered(code) + rendered(count) + rendered(percent);
        }
        default: {
            // A stray "%" right before a conversion.
            const auto v = input.ConsumeIntegral<int>();
            cprintf("%%d", v);
            return "%" + rendered(v);
        }
    }
}

void fuzz_program_formats(FuzzedDataProvider& input) {
    const int foreground = input.ConsumeIntegralInRange(0, 15);
    const int background = input.ConsumeIntegralInRange(0, 7);
    // Has to come before the colours are set, since a new model replaces the colours and cursor
    // along with the cells.
    console::model() = console::screen_model{};
    textcolor(foreground);
    textbackground(background);
    const std::string expected = program_output(input);
    check_screen(expected, foreground, background);
}

void fuzz_any_format(FuzzedDataProvider& input) {
    const std::string format = input.ConsumeRandomLengthString(256);
    // One argument per conversion, of a type that fits it, and sometimes fewer.
    std::vector<int> integers;
    std::vector<double> doubles;
    std::vector<std::string> values;
    std::vector<console::format_arg> args;
    // A conversion takes at least two bytes, so this room is never exceeded and push_back does not
    // move elements already passed to make_format_arg.
    integers.reserve(format.size());
    doubles.reserve(format.size());
    // Finds conversions by the same rules as expand(); if the two disagreed, values would be
    // paired with the wrong ones. A "%" in the last byte can start nothing, and an empty format
    // skips the loop.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        const std::string_view rest = std::string_view(format).substr(i + 1);
        if (rest.starts_with('d') || rest.starts_with('c')) {
            integers.push_back(input.ConsumeIntegral<int>());
            values.push_back(rest[0] == 'd' ? rendered(integers.back()) : rendered_character(integers.back()));
            args.push_back(console::make_format_arg(integers.back()));
            // Together with the loop's own step this passes the "%" and its letter.
            i += 1;
        } else if (rest.starts_with(".2f")) {
            doubles.push_back(any_double(input));
            values.push_back(rendered(doubles.back()));
            args.push_back(console::make_format_arg(doubles.back()));
            i += 3;
        }
    }
    // Half the runs keep every argument; the others keep a prefix, possibly empty, to exercise
    // conversions that have no argument left.
    const std::size_t given = input.ConsumeBool() ? args.size() : input.ConsumeIntegralInRange<std::size_t>(0, args.size());
    // Both lists are cut to the same length, so the expected text and the real one run out at the
    // same conversion.
    values.resize(given);
    args.resize(given);
    // Calls the expansion directly and compares strings, so control bytes that check_screen()
    // gives up on are covered here.
    const std::string out = console::expand_format(format, args);
    const std::string expected = expand(format, values);
    FUZZ_CHECK(out == expected, "format " + escaped(format) + " gives " + escaped(out) + ", expected " + escaped(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // An empty input gives false here, and so ends up expanding an empty format with no arguments.
    if (input.ConsumeBool()) {
        fuzz_program_formats(input);
    } else {
        fuzz_any_format(input);
    }
    return 0;
}
