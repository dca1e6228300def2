/*
 * Feeds terminal bytes to a key_decoder and compares the keys that come out. feed adds bytes, next
 * gives the finished keys one by one and nothing while a sequence is incomplete, and expire tells
 * the decoder that the wait for more is over. The tables go through expect_decodes, which decodes
 * each input in one piece and again byte by byte, so a result may not depend on how reads are cut.
 * Tests about waiting drive a decoder by hand, because there the order of feed, next and expire is
 * the point.
 */
#include "console/terminal/key_decoder.h"

#include "console/key_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace console {
namespace {

// An extended key is a scan code with no character, so no typed bytes are given for it.
constexpr key ext(std::uint8_t code) { return {code, true}; }
// A character's key: its cell, and the bytes it was typed as (by default the cell's byte
// itself, as an ASCII character is typed).
constexpr key ch(std::uint8_t cell, std::string_view typed) { return {cell, false, typed_bytes(typed)}; }
// Right only where the cell and the typed byte are equal. A letter such as ą needs the
// two-argument form in tests that compare whole keys: its cell is 0xA5, but its UTF-8 bytes are
// 0xC4 0x85.
constexpr key ch(std::uint8_t code) {
    const char byte = static_cast<char>(code);
    return ch(code, {&byte, 1});
}
// The tables write this cell as 0xB1, which is also the real code of ▒; only the typed bytes tell
// the two apart.
constexpr std::uint8_t stand_in = text::character_set::stand_in_cell;

// The PC scan codes that getch gives after a 0. F1 to F10 run from 59 to 68, but F11 and F12 are
// 133 and 134, so they cannot be counted on from F1.
constexpr key up = ext(72), down = ext(80), left = ext(75), right = ext(77);
constexpr key home = ext(71), end = ext(79), page_up = ext(73), page_down = ext(81);
constexpr key insert = ext(82), del = ext(83);
constexpr key f1 = ext(59), f2 = ext(60), f3 = ext(61), f4 = ext(62), f5 = ext(63);
constexpr key f6 = ext(64), f7 = ext(65), f8 = ext(66), f9 = ext(67), f10 = ext(68);
constexpr key f11 = ext(133), f12 = ext(134);
constexpr key esc = ch(key_code::escape);  // the code the program waits for

// Keys as getch would give them, readable in a failure: "0 72" for an extended key.
std::string describe(const std::vector<key>& keys) {
    // Leaves out the typed bytes, so tables compared through this text check codes only; tests
    // that care about the bytes compare the keys themselves. {up, ch('a')} reads "0 72, 97".
    std::string out;
    for (const key& k : keys) {
        if (!out.empty()) out += ", ";
        if (k.extended) out += "0 ";
        out += std::to_string(k.code);
    }
    return out;
}

// Stops at the first empty answer, which can mean that nothing is buffered or that a sequence is
// unfinished; it never expires the wait itself.
std::vector<key> drain(key_decoder& decoder) {
    std::vector<key> keys;
    while (const auto k = decoder.next()) keys.push_back(*k);
    return keys;
}

// All the keys of `bytes`, the terminal waiting in vain for more at the end.
std::vector<key> decode_at_once(std::string_view bytes) {
    key_decoder decoder;
    decoder.feed(bytes);
    // The finished keys are taken before the expiry and the rest after it, so a final "\x1b" is
    // missing from the first drain and comes as Esc in the second.
    std::vector<key> keys = drain(decoder);
    decoder.expire();
    for (const key& k : drain(decoder)) keys.push_back(k);
    return keys;
}

// The same, the bytes arriving one at a time and each read at once.
std::vector<key> decode_byte_by_byte(std::string_view bytes) {
    key_decoder decoder;
    std::vector<key> keys;
    for (const char byte : bytes) {
        decoder.feed(std::string_view(&byte, 1));
        // Draining after every byte cuts each sequence at every possible place. The decoder must
        // hold "\x1b" and "\x1b[" without giving a key, since the wait expires only after the last
        // byte.
        for (const key& k : drain(decoder)) keys.push_back(k);
    }
    decoder.expire();
    for (const key& k : drain(decoder)) keys.push_back(k);
    return keys;
}

struct decoding_case {
    const char* name;
    // A std::string and not a C string, because one case holds a zero byte.
    std::string bytes;
    std::vector<key> keys;
};

// Both ways of arriving must give the same keys, so a new row tests whole and split input at once.
void expect_decodes(const std::vector<decoding_case>& cases) {
    for (const decoding_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(decode_at_once(c.bytes)), describe(c.keys));
        EXPECT_EQ(describe(decode_byte_by_byte(c.bytes)), describe(c.keys));
    }
}

// Terminals differ, so one key has several sequences: Home is "[H", "OH", "[1~" and "[7~". The
// numbered function keys have gaps, F5 being 15 and F6 17, F10 being 21 and F11 23, so the code
// cannot be had by adding to the number.
TEST(key_decoder, gives_the_scan_codes_of_cursor_editing_and_function_keys) {
    expect_decodes({
        {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F",
         {up, down, right, left, home, end}},
        {"application cursor keys", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
         {up, down, right, left, home, end}},
        {"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {f1, f2, f3, f4}},
        {"numbered editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
         {home, insert, del, end, page_up, page_down, home, end}},
        {"numbered F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {f1, f2, f3, f4, f5}},
        {"numbered F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {f6, f7, f8, f9, f10, f11, f12}},
        {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {f1, f2, f3, f4, f5}},
        {"Shift-Tab", "\x1b[Z", {ext(15)}},
    });
}

// The modifier is read and ignored: in "\x1b[1;5A" the 5 marks Ctrl, and the key is still up. The
// rxvt forms carry it in the last byte instead, as "^", "$" or "@", or as a small letter for the
// cursor keys.
TEST(key_decoder, modified_keys_give_the_plain_key) {
    expect_decodes({
        {"xterm Ctrl-Up, Shift-Home, Alt-End", "\x1b[1;5A\x1b[1;2H\x1b[1;3F", {up, home, end}},
        {"xterm Shift-Delete, Ctrl-F5, Ctrl-Shift-F12", "\x1b[3;2~\x1b[15;5~\x1b[24;6~",
         {del, f5, f12}},
        {"xterm Shift-F1 and Ctrl-F4", "\x1b[1;2P\x1b[1;5S", {f1, f4}},
        {"old xterm Shift-F1", "\x1bO2P", {f1}},
        {"rxvt Ctrl, Shift and Ctrl-Shift Home", "\x1b[7^\x1b[7$\x1b[7@", {home, home, home}},
        {"rxvt Shift-F2", "\x1b[12$", {f2}},
        {"rxvt Shift and Ctrl cursor keys", "\x1b[a\x1b[d\x1bOb\x1bOc", {up, left, down, right}},
    });
}

// 127 and 8 stay distinct, and NUL is a key like the others. Invalid UTF-8 gives no key, but the
// byte that reveals it is kept: after "\xC4" the letter b still arrives. Literals are split where
// a following letter would be read as part of a hex escape.
TEST(key_decoder, gives_character_bytes_as_they_are) {
    expect_decodes({
        {"letters and controls", "aZ\r\x03\x7f\x08\x1a\t", {ch('a'), ch('Z'), ch(13), ch(3),
                                                           ch(127), ch(8), ch(26), ch(9)}},
        {"NUL", std::string("\0", 1), {ch(0)}},
        {"keypad Enter and digits in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk",
         {ch(13), ch('0'), ch('9'), ch('+')}},
        {"Polish letters as UTF-8", "ąęŁż", {ch(0xA5), ch(0xA9), ch(0x9D), ch(0xBE)}},
        {"characters the page lacks, as stand-ins", "a€😀b", {ch('a'), ch(0xB1), ch(0xB1), ch('b')}},
        {"invalid UTF-8", "\x80\xC0\xAF\xFF" "a\xC4" "b", {ch('a'), ch('b')}},
    });
}

TEST(key_decoder, a_character_comes_with_the_bytes_it_was_typed_as) {
    EXPECT_EQ(decode_at_once("€😀"), (std::vector<key>{ch(stand_in, "€"), ch(stand_in, "😀")}));
    EXPECT_EQ(decode_at_once("ą▒"), (std::vector<key>{ch(0xA5, "ą"), ch(0xB1, "▒")}));
}

// What a terminal sends of its own accord (a reply to a colour query, a status report)
// gives no key, however long, and whatever it holds.
TEST(key_decoder, drops_terminal_strings_whole) {
    // Far beyond the 32 bytes allowed for a key sequence, to show that a terminal string has no
    // such limit and that none of its text comes out as keys.
    const std::string long_reply = "\x1b]52;c;" + std::string(1000, 'Q') + "\x07";
    expect_decodes({
        {"OSC ended by BEL", "a\x1b]11;rgb:0000/0000/0000\x07" "b", {ch('a'), ch('b')}},
        {"OSC ended by ST", "a\x1b]11;rgb:0000/0000/0000\x1b\\b", {ch('a'), ch('b')}},
        {"DCS", "a\x1bP1$r0m\x1b\\b", {ch('a'), ch('b')}},
        {"a BEL inside a DCS is part of it", "\x1bPab\x07" "cd\x1b\\e", {ch('e')}},
        {"APC, PM and SOS", "\x1b_Gi=1;OK\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\" "a", {ch('a')}},
        {"a long one", "a" + long_reply + "b", {ch('a'), ch('b')}},
        {"cut short by another sequence", "\x1b]11;rg\x1b[A", {up}},
        {"cut short by CAN", "\x1b]11;rg\x18" "a", {ch('a')}},
    });
}

TEST(key_decoder, a_string_that_stops_coming_is_over_and_what_comes_later_is_keys) {
    key_decoder decoder;
    decoder.feed("\x1b]11;rgb:00");
    EXPECT_TRUE(drain(decoder).empty());
    // No key and yet waiting: the decoder is inside the string, and the caller learns this only
    // from waiting_for_more.
    EXPECT_TRUE(decoder.waiting_for_more());
    // Ends the string for good. Without it the "ab" fed next would be swallowed as more of the
    // reply.
    decoder.expire();
    EXPECT_TRUE(drain(decoder).empty());
    decoder.feed("ab");
    EXPECT_EQ(describe(drain(decoder)), "97, 98");
}

// An unknown sequence must be read to its proper end, or its tail would be typed into the program.
// After "\x1b[M" exactly three raw bytes belong to the mouse report, so in "\x1b[M#!!b" only b is
// a key. A control byte or a UTF-8 letter ends a broken sequence and counts as a key itself.
TEST(key_decoder, drops_unknown_sequences_whole) {
    expect_decodes({
        {"an unknown numbered key", "a\x1b[99~b", {ch('a'), ch('b')}},
        {"an unknown SS3 key", "\x1bOZ" "a", {ch('a')}},
        {"keypad 5 without NumLock", "\x1b[E\x1b[G\x1bOE" "a", {ch('a')}},
        {"focus in and out", "\x1b[I\x1b[O" "a", {ch('a')}},
        {"an SGR mouse report", "\x1b[<0;12;5M\x1b[<0;12;5m" "a", {ch('a')}},
        {"an X10 mouse report with raw bytes", "\x1b[M \xff\xff" "a\x1b[M#!!b", {ch('a'), ch('b')}},
        {"bracketed paste keeps the pasted text", "\x1b[200~ab\x1b[201~", {ch('a'), ch('b')}},
        {"a key with more parameters than a modifier", "\x1b[27;5;13~\x1b[1;5;2A" "a", {ch('a')}},
        {"a cursor position report", "\x1b[24;80R" "a", {ch('a')}},
        {"a sequence broken by a control byte", "\x1b[1;\r\x1bO\t", {ch(13), ch(9)}},
        {"a sequence broken by a UTF-8 letter", "\x1b[1ą", {ch(0xA5)}},
    });
}

// No key of the program is Alt and a key: Esc typed quickly before a key, or arriving with it
// in one packet, is Esc and then that key.
TEST(key_decoder, an_esc_before_a_key_is_esc_and_then_that_key) {
    // The Esc is given as soon as a byte follows that cannot continue a sequence, with no expiry
    // needed. In the last row the unfinished character after it is dropped when the wait expires.
    expect_decodes({
        {"Esc and a letter, Enter, Backspace", "\x1b" "x\x1b\r\x1b\x7f" "a",
         {esc, ch('x'), esc, ch(13), esc, ch(127), ch('a')}},
        {"Esc and a Polish letter", "\x1bą" "a", {esc, ch(0xA5), ch('a')}},
        {"Esc and an unfinished character", "\x1b\xC4", {esc}},
    });
}

TEST(key_decoder, separates_keys_that_arrive_together) {
    // An Esc byte always starts afresh: in the last row it drops the unfinished "\xC4", then
    // "\x1b[A" is up, the next Esc drops "\xE2\x95", and that Esc becomes a key at the expiry.
    expect_decodes({
        {"typed ahead", "ab\r\x1b[Bą\x1bOP\x1b[3~z",
         {ch('a'), ch('b'), ch(13), down, ch(0xA5), f1, del, ch('z')}},
        {"Esc before a sequence", "\x1b\x1b[A", {esc, up}},
        {"two lone Escs", "\x1b\x1b", {esc, esc}},
        {"an Esc before a broken sequence", "\x1b\x1b[", {esc}},
        {"an unknown sequence between keys", "\x1b[A\x1b[I\x1b[B", {up, down}},
        {"an unfinished character before a sequence", "\xC4\x1b[A\xE2\x95\x1b", {up, esc}},
    });
}

TEST(key_decoder, lone_esc_waits_for_more_and_is_a_key_only_once_nothing_came) {
    key_decoder decoder;
    EXPECT_FALSE(decoder.waiting_for_more());
    decoder.feed("\x1b");
    // An empty answer together with waiting_for_more tells the caller to wait a while, then call
    // expire if nothing came.
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.waiting_for_more());
    decoder.expire();
    EXPECT_FALSE(decoder.waiting_for_more());
    EXPECT_EQ(decoder.next(), esc);
    EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(key_decoder, the_rest_of_a_sequence_may_arrive_later) {
    key_decoder decoder;
    for (const std::string_view part : {"\x1b", "[", "1", ";5", "A"}) {
        // Checked before each part is added: first on an empty decoder, then on every unfinished
        // beginning. The last part, "A", completes the sequence and is checked after the loop.
        EXPECT_EQ(decoder.next(), std::nullopt);
        decoder.feed(part);
    }
    EXPECT_EQ(decoder.next(), up);
    EXPECT_FALSE(decoder.waiting_for_more());

    // The first byte of Ł is held like an unfinished sequence; with "\x81" it makes one key whose
    // typed bytes are both halves.
    decoder.feed("\xC5");  // UTF-8 split across reads
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.waiting_for_more());
    decoder.feed("\x81");
    EXPECT_EQ(decoder.next(), ch(0x9D, "Ł"));
}

// Unlike a lone Esc, which expires into a key, these beginnings expire into nothing.
TEST(key_decoder, expire_drops_what_was_begun_and_the_next_key_is_whole) {
    for (const std::string_view begun : {"\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\x1bO2",
                                         "\x1b[M\x01", "\xC4", "\xF0\x9F\x98"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(begun)));
        key_decoder decoder;
        decoder.feed(begun);
        EXPECT_EQ(decoder.next(), std::nullopt);
        EXPECT_TRUE(decoder.waiting_for_more());
        decoder.expire();
        EXPECT_EQ(decoder.next(), std::nullopt);
        EXPECT_FALSE(decoder.waiting_for_more());
        // "A" would complete several of these beginnings: "\x1b[" and "\x1b[1;5" to up, "\x1b[["
        // to F1. Getting a plain A shows that nothing of them was kept.
        decoder.feed("A");
        EXPECT_EQ(decoder.next(), ch('A'));
    }
}

TEST(key_decoder, expire_concerns_only_what_is_buffered) {
    key_decoder decoder;
    // Expiring an empty decoder must leave no mark, or the Esc fed next would be given at once.
    decoder.expire();
    decoder.feed("\x1b");
    EXPECT_EQ(decoder.next(), std::nullopt);  // this Esc may still begin a sequence
    EXPECT_TRUE(decoder.waiting_for_more());

    // The expiry takes effect on the bytes already buffered although next has not been called
    // since, so the x fed afterwards cannot join the Esc.
    decoder.expire();
    decoder.feed("x");  // came after the wait: the Esc was a key of its own
    EXPECT_EQ(decoder.next(), esc);
    EXPECT_EQ(decoder.next(), ch('x'));

    // The finished a and the expired Esc are both still unread when the new sequence arrives; the
    // buffered Esc must not take the new one as its continuation.
    decoder.feed("a\x1b");  // expired before anything was read
    decoder.expire();
    decoder.feed("\x1b[B");
    EXPECT_EQ(describe(drain(decoder)), describe({ch('a'), esc, down}));

    decoder.feed("\x1b");  // two waits in a row, nothing read between them
    decoder.expire();
    // With a live Esc before it this would be up. That Esc has expired, so "[" and "A" are two
    // characters, and the second expiry changes nothing about them.
    decoder.feed("[A");
    decoder.expire();
    EXPECT_EQ(describe(drain(decoder)), describe({esc, ch('['), ch('A')}));
}

// An overlong sequence is still followed to its end, so its digits do not come out as keys. At the
// limit, "\x1b[" with 26 zeros and "1;5A" is 2 + 26 + 4 = 32 bytes and gives up; one zero more
// makes 33, and only the a after it is a key.
TEST(key_decoder, an_overlong_sequence_is_dropped_whole) {
    const std::string parameters(1000, '1');
    expect_decodes({
        {"CSI", "\x1b[" + parameters + "~a", {ch('a')}},
        {"CSI with a modifier", "\x1b[" + parameters + ";5A\x1b[B", {down}},
        {"SS3", "\x1bO" + parameters + "P" "a", {ch('a')}},
        {"CSI cut off by a control byte", "\x1b[" + parameters + "\r", {ch(13)}},
    });
    // 32 bytes are still a key, 33 are not.
    expect_decodes({
        {"32 bytes", "\x1b[" + std::string(26, '0') + "1;5A", {up}},
        {"33 bytes", "\x1b[" + std::string(27, '0') + "1;5A" "a", {ch('a')}},
    });
}

TEST(key_decoder, any_bytes_give_only_known_keys_and_the_decoder_recovers) {
    // The extended codes named at the top, and 15 for Shift-Tab. A key added to the decoder's
    // tables must be added here too.
    const std::set<int> scan_codes = {15, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72,
                                      73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
    // The fixed seed makes every run produce the same bytes, so a failure can be repeated.
    std::mt19937 random(852);
    // Bytes biased towards the ones that begin and continue sequences.
    const std::string alphabet = "\x1b\x1b\x1b[[[OOO0123456789;;~~ABCDHFPQRSMa$^<\r\x80\xC4\x85\xE2\xF0\xFF";
    for (int round = 0; round < 300; ++round) {
        std::string garbage;
        const int length = static_cast<int>(random() % 200);
        // About one byte in four is drawn from all 256 values, the others from the alphabet, where
        // repeated characters come up more often.
        for (int i = 0; i < length; ++i)
            garbage += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                         : alphabet[random() % alphabet.size()];
        key_decoder decoder;
        for (std::size_t at = 0; at < garbage.size();) {
            // Parts of 1 to 16 bytes cut sequences at random places. The last may reach past the
            // end, where substr shortens it and the loop stops.
            const std::size_t part = 1 + random() % 16;
            decoder.feed(std::string_view(garbage).substr(at, part));
            at += part;
            while (const auto k = decoder.next()) {
                // Only extended keys can be checked against a list; a plain key may be any cell.
                if (k->extended) {
                    EXPECT_TRUE(scan_codes.count(k->code)) << int{k->code};
                }
            }
            // Expiring after roughly one part in three also tests beginnings that are dropped
            // midway.
            if (random() % 3 == 0) decoder.expire();
        }
        decoder.expire();
        drain(decoder);
        EXPECT_FALSE(decoder.waiting_for_more());
        // Whatever the noise left behind, one expiry and a drain must bring the decoder back to
        // rest: a whole sequence and a letter now decode normally.
        decoder.feed("\x1b[A" "a");
        EXPECT_EQ(describe(drain(decoder)), describe({up, ch('a')}));
    }
}

// Keys typed in a one-byte character set: its letters as their code page 852 codes, each
// with its own byte; a character the code page lacks as the stand-in; Esc before a letter
// as Esc and then the letter.
TEST(key_decoder, decodes_keys_typed_in_a_latin_2_locale) {
    const text::character_set latin_2 = text::character_set::named("ISO-8859-2");
    key_decoder decoder(latin_2);
    decoder.feed("\xB1\xA3z\xBF\x80\xE6\x1b[A\x1b\xB1x");
    // No expiry is needed: the Esc near the end is settled by the letter that follows it.
    const std::vector<key> keys = drain(decoder);
    EXPECT_EQ(keys, (std::vector<key>{ch(165, "\xB1"), ch(157, "\xA3"), ch('z'), ch(190, "\xBF"), ch(stand_in, "\x80"),
                                      ch(134, "\xE6"), up, esc, ch(165, "\xB1"), ch('x')}))
        << describe(keys);
    EXPECT_FALSE(decoder.waiting_for_more());
}

// A character comes with the bytes it was typed as, whichever set it was typed in and
// whether or not the code page has it: the line input makes the name of those bytes.
TEST(key_decoder, keeps_the_bytes_a_character_was_typed_as_in_any_set) {
    const struct {
        const char* name;
        // Empty means a decoder built without a set, which reads UTF-8.
        std::optional<text::character_set> set;
        const char* typed;
        std::vector<key> keys;
    } cases[] = {
        {"utf8", std::nullopt, "a\xC3\xA6\xC4\x85", {ch('a'), ch(stand_in, "\xC3\xA6"), ch(165, "\xC4\x85")}},
        {"latin_1", text::character_set::named("ISO-8859-1"), "a\xE6\xE4", {ch('a'), ch(stand_in, "\xE6"), ch(132, "\xE4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key_decoder decoder = c.set ? key_decoder(*c.set) : key_decoder();
        decoder.feed(c.typed);
        const std::vector<key> keys = drain(decoder);
        EXPECT_EQ(keys, c.keys) << describe(keys);
    }
}

}  // namespace
}  // namespace console
