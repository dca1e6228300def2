// The Windows console's key events give the keys the terminal gives for the same keys, so that
// every prompt and the line input answer them alike on both systems.
#include "console/windows/console_key_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace console {
namespace {

namespace vk = console_virtual_key;

// A key going down, with character 0 for keys that produce none. Releases are written out in the
// tables with false as their first field.
console_key_event pressed(std::uint16_t virtual_key, char16_t character = 0, bool shift = false) {
    return {true, virtual_key, character, shift};
}

// The key the terminal gives for these bytes, typed in UTF-8, with nothing after them.
std::optional<key> terminal_key(std::string_view bytes) {
    // A fresh decoder for each call, so nothing left from one case can change the next.
    key_decoder decoder;
    decoder.feed(bytes);
    // Needed for a lone "\x1b", which the decoder holds back as the possible start of a sequence;
    // expiring it makes it the Esc key. Complete sequences are not affected.
    decoder.expire();
    return decoder.next();
}

// One key described twice: as console events and as terminal bytes. The terminal's decoding is the
// expected value, so no key code is written in the table.
struct same_key_case {
    std::string_view what;
    std::vector<console_key_event> events;  // one key's events: two for a character beyond 16 bits
    std::string_view terminal_bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type; a failure then shows the label.
void PrintTo(const same_key_case& c, std::ostream* out) { *out << c.what; }

class console_key_events : public ::testing::TestWithParam<same_key_case> {};

TEST_P(console_key_events, give_the_key_the_terminal_gives) {
    const same_key_case& c = GetParam();
    // One reader takes all the events of a case, since a surrogate pair and a character typed with
    // Alt are complete only after several events.
    console_key_reader reader;
    std::optional<key> got;
    // Each event overwrites the last answer, so the event that completes the key must come last in
    // its row.
    for (const console_key_event& event : c.events) got = reader.read(event);
    const std::optional<key> want = terminal_key(c.terminal_bytes);
    // Both results are asserted before they are dereferenced below; an empty one ends the test
    // with the case's label.
    ASSERT_TRUE(want.has_value()) << c.what;
    ASSERT_TRUE(got.has_value()) << c.what;
    // The braces turn the one-byte codes into int, so the message shows numbers and not
    // characters.
    EXPECT_EQ(*got, *want) << c.what << ": code " << int{got->code} << (got->extended ? " (extended)" : "")
                           << ", not " << int{want->code} << (want->extended ? " (extended)" : "");
}

// The pair 0xD83D, 0xDE00 stands for 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the character whose
// UTF-8 bytes are beside it. Function keys are counted from F1, so F5 is f1 + 4. In the Alt row
// the character arrives with the release of Alt, the one release here that yields a key.
INSTANTIATE_TEST_SUITE_P(
    keys, console_key_events,
    ::testing::Values(
        same_key_case{"a letter", {pressed('A', u'a')}, "a"},
        same_key_case{"a Polish letter", {pressed('A', u'ą')}, "ą"},
        same_key_case{"a character code page 852 lacks", {pressed(0, u'€')}, "€"},
        same_key_case{"a character beyond 16 bits", {pressed(0, u'\xD83D'), pressed(0, u'\xDE00')}, "😀"},
        same_key_case{"Enter", {pressed(0x0D, u'\r')}, "\r"},
        same_key_case{"Backspace", {pressed(0x08, u'\b')}, "\b"},
        same_key_case{"Ctrl-C", {pressed('C', u'\x03')}, "\x03"},
        same_key_case{"Ctrl-Z", {pressed('Z', u'\x1A')}, "\x1A"},
        same_key_case{"Tab", {pressed(vk::tab, u'\t')}, "\t"},
        same_key_case{"Shift-Tab", {pressed(vk::tab, u'\t', true)}, "\x1b[Z"},
        same_key_case{"Esc with its character", {pressed(vk::escape, u'\x1b')}, "\x1b"},
        same_key_case{"Esc without one, as some consoles give it", {pressed(vk::escape)}, "\x1b"},
        same_key_case{"up", {pressed(vk::up)}, "\x1b[A"},
        same_key_case{"down", {pressed(vk::down)}, "\x1b[B"},
        same_key_case{"right", {pressed(vk::right)}, "\x1b[C"},
        same_key_case{"left", {pressed(vk::left)}, "\x1b[D"},
        same_key_case{"Home", {pressed(vk::home)}, "\x1b[H"},
        same_key_case{"End", {pressed(vk::end)}, "\x1b[F"},
        same_key_case{"Page Up", {pressed(vk::page_up)}, "\x1b[5~"},
        same_key_case{"Page Down", {pressed(vk::page_down)}, "\x1b[6~"},
        same_key_case{"Insert", {pressed(vk::insert)}, "\x1b[2~"},
        same_key_case{"Delete", {pressed(vk::del)}, "\x1b[3~"},
        same_key_case{"F1", {pressed(vk::f1)}, "\x1bOP"},
        same_key_case{"F5", {pressed(vk::f1 + 4)}, "\x1b[15~"},
        same_key_case{"F10", {pressed(vk::f1 + 9)}, "\x1b[21~"},
        same_key_case{"F11", {pressed(vk::f1 + 10)}, "\x1b[23~"},
        same_key_case{"F12", {pressed(vk::f1 + 11)}, "\x1b[24~"},
        same_key_case{"Shift-F5, the modifier dropped", {pressed(vk::f1 + 4, 0, true)}, "\x1b[15;2~"},
        same_key_case{"a character typed as Alt and keypad digits, given as Alt is released",
                      {pressed(vk::alt), pressed(0x62), {false, vk::alt, u'ł', false}},
                      "ł"}));

struct no_key_case {
    std::string_view what;
    std::vector<console_key_event> events;
};

void PrintTo(const no_key_case& c, std::ostream* out) { *out << c.what; }

// Empty, because TEST_P needs a fixture class of its own to tie this table to its test.
class console_events_without_a_key : public ::testing::TestWithParam<no_key_case> {};

TEST_P(console_events_without_a_key, give_none) {
    const no_key_case& c = GetParam();
    console_key_reader reader;
    // Here each event is checked, not just the last, so a key given too early fails the case.
    for (const console_key_event& event : c.events) EXPECT_FALSE(reader.read(event).has_value()) << c.what;
}

// Half of a surrogate pair is no character: a second half without a first is ignored, and a first
// half only waits. The release of 'A' carries its character and still yields nothing, unlike a
// release of Alt that ends a typed code.
INSTANTIATE_TEST_SUITE_P(
    events, console_events_without_a_key,
    ::testing::Values(no_key_case{"a key released", {{false, 'A', u'a', false}}},
                      no_key_case{"Shift alone", {pressed(0x10, 0, true)}},
                      no_key_case{"Caps Lock", {pressed(0x14)}},
                      no_key_case{"a key the console does not know", {pressed(0x13)}},
                      no_key_case{"Alt released with nothing typed", {pressed(vk::alt), {false, vk::alt, 0, false}}},
                      no_key_case{"the second half of a pair alone", {pressed(0, u'\xDE00')}},
                      no_key_case{"the first half of a pair, waiting", {pressed(0, u'\xD83D')}}));

TEST(console_key_reader, a_first_half_that_another_character_follows_is_dropped_and_that_character_kept) {
    console_key_reader reader;
    EXPECT_FALSE(reader.read(pressed(0, u'\xD83D')).has_value());
    EXPECT_EQ(reader.read(pressed('A', u'a')), terminal_key("a"));
}

}  // namespace
}  // namespace console
