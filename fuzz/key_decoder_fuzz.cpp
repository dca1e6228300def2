// The key decoder fed random bytes in random splits, with next() and expire() between, the
// way the terminal calls them: the keys must not depend on the splits, a typed character
// must come through as itself, and the buffer must not grow with what was decoded already.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "fuzz/fuzz_check.h"
#include "text/character_set.h"
#include "text/cp852.h"
#include "text/utf8_decoder.h"

namespace {

// The largest block the decoder asks for while it is watched.
bool watching = false;
std::size_t largest_allocation = 0;

void on_malloc(const volatile void*, std::size_t size) {
    if (watching) largest_allocation = std::max(largest_allocation, size);
}
void on_free(const volatile void*) {}

// No unfinished sequence is kept longer than this; what is kept beyond it is a leak.
constexpr std::size_t longest_pending = 64;

bool is_known_scan_code(std::uint8_t code) {
    static constexpr std::uint8_t codes[] = {15, 59, 60, 61, 62, 63, 64, 65, 66,  67, 68,
                                             71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

std::string describe(const std::vector<console::key>& keys) {
    std::string out;
    for (const console::key& k : keys) out += (k.extended ? "0+" : "") + std::to_string(k.code) + " ";
    return out;
}

struct run {
    std::vector<console::key> keys;
    std::string bytes;                 // all that was fed
    std::vector<std::size_t> settled;  // where expire() ended a sequence that had begun
};

// Random feeds, next() and expire(); expire() only once next() has given nothing, as the
// terminal does when no more bytes come in time.
run random_calls(FuzzedDataProvider& input) {
    run r;
    console::key_decoder decoder;
    bool drained = true;
    std::size_t fed_since_drained = 0;
    const auto take = [&] {
        const std::optional<console::key> k = decoder.next();
        if (k) {
            r.keys.push_back(*k);
        } else {
            drained = true;
            fed_since_drained = 0;
        }
        return k.has_value();
    };
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0: {
                const std::string chunk = input.ConsumeRandomLengthString(48);
                fed_since_drained += chunk.size();
                largest_allocation = 0;
                watching = true;
                decoder.feed(chunk);
                watching = false;
                FUZZ_CHECK(largest_allocation <= 4 * (longest_pending + fed_since_drained),
                           "a buffer of " + std::to_string(largest_allocation) + " bytes after feeding " +
                               std::to_string(fed_since_drained) + " since the last drain");
                r.bytes += chunk;
                drained = drained && chunk.empty();
                break;
            }
            case 1: take(); break;
            case 2: while (take()) {} break;
            default:
                if (!drained) break;
                if (decoder.waiting_for_more()) r.settled.push_back(r.bytes.size());
                decoder.expire();
                while (take()) {}
                FUZZ_CHECK(!decoder.waiting_for_more(), "still waiting after expire()");
                break;
        }
    }
    while (take()) {}
    return r;
}

// The same bytes, each stretch between two settled points fed whole.
std::vector<console::key> whole_stretches(const run& r) {
    std::vector<console::key> keys;
    console::key_decoder decoder;
    const auto drain = [&] {
        while (const auto k = decoder.next()) keys.push_back(*k);
    };
    std::size_t from = 0;
    for (const std::size_t to : r.settled) {
        decoder.feed(std::string_view(r.bytes).substr(from, to - from));
        drain();
        decoder.expire();
        drain();
        from = to;
    }
    decoder.feed(std::string_view(r.bytes).substr(from));
    drain();
    return keys;
}

// How many bytes UTF-8 takes for `c`.
std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Whether an Esc may begin a sequence or a string: one followed at once, with no wait that
// ended between them, by [, O or a string's introducer.
bool may_begin_a_sequence(const run& r) {
    for (std::size_t i = 0; i + 1 < r.bytes.size(); ++i) {
        if (r.bytes[i] != '\x1b' || std::string_view("[O]PX^_").find(r.bytes[i + 1]) == std::string_view::npos)
            continue;
        if (std::find(r.settled.begin(), r.settled.end(), i + 1) == r.settled.end()) return true;
    }
    return false;
}

// Where no Esc may begin a sequence, every byte is typed text: ASCII as itself, an Esc a key
// of its own (no key is Alt and a key) unless it is the last byte and no wait has ended
// since, UTF-8 as its code page 852 byte or the stand-in, each with the bytes it came as, an
// unfinished character at a settled point dropped.
std::vector<console::key> typed_text(const run& r) {
    std::vector<console::key> keys;
    text::utf8_decoder decoder;
    std::size_t next_settled = 0;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        while (next_settled < r.settled.size() && r.settled[next_settled] == i) {
            decoder = text::utf8_decoder{};
            ++next_settled;
        }
        if (const auto c = decoder.feed_unicode(static_cast<std::uint8_t>(r.bytes[i]))) {
            const std::size_t length = utf8_length(*c);
            keys.push_back({text::unicode_to_cp852(*c).value_or(text::character_set::stand_in_cell), false,
                            console::typed_bytes(std::string_view(r.bytes).substr(i + 1 - length, length))});
        }
    }
    const bool waited_after_the_last = !r.settled.empty() && r.settled.back() == r.bytes.size();
    if (r.bytes.ends_with('\x1b') && !waited_after_the_last) keys.pop_back();  // it may still begin a sequence
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const run r = random_calls(input);

    FUZZ_CHECK(r.keys.size() <= r.bytes.size(), "more keys than bytes from " + escaped(r.bytes));
    for (const console::key& k : r.keys)
        FUZZ_CHECK(!k.extended || is_known_scan_code(k.code),
                   "scan code " + std::to_string(k.code) + " from " + escaped(r.bytes));

    const std::vector<console::key> whole = whole_stretches(r);
    FUZZ_CHECK(r.keys == whole, "split " + describe(r.keys) + "\nwhole " + describe(whole) + "\nfrom " +
                                    escaped(r.bytes));

    if (!may_begin_a_sequence(r)) {
        const std::vector<console::key> text = typed_text(r);
        FUZZ_CHECK(r.keys == text, "keys " + describe(r.keys) + "\ntext " + describe(text) + "\nfrom " +
                                       escaped(r.bytes));
    }
    return 0;
}
