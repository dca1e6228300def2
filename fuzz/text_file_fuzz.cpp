// Random data in a file, counted in text mode with count_rest() in
// random block sizes and thread counts, or straight from the disk, against text mode's
// byte-by-byte reference: every byte 13 dropped, the first byte 26 ends the data; and counted
// as UTF-8 characters beside its bytes against the tests' reference decoder, one U+FFFD for
// each maximal subpart wherever the blocks, the parts and the ring's buffers cut them.
#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "analysis/byte_counting.h"
#include "analysis/text_file.h"
#include "fuzz/fuzz_check.h"
#include "tests/analysis/utf8_reference.h"
#include "tests/support/text_mode_data.h"

namespace {

// The path of the one scratch file that every input reuses. LLVMFuzzerInitialize sets it before
// the first input is run.
std::string& file_name() {
    static std::string name;
    return name;
}

void remove_file() { ::unlink(file_name().c_str()); }

// Opens without O_CREAT, as the file exists since LLVMFuzzerInitialize; O_TRUNC drops what a
// longer input before this one left there. Empty content passes too: a write of 0 bytes returns 0.
void write_file(const std::string& bytes) {
    const int fd = ::open(file_name().c_str(), O_WRONLY | O_TRUNC);
    FUZZ_CHECK(fd >= 0, "cannot open " + file_name());
    FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "short write");
    ::close(fd);
}

// The provider takes these numbers from the end of the input, which leaves its front for the
// file's content. Changing their order or ranges changes what a saved input means.
analysis::text_file_options any_options(FuzzedDataProvider& input) {
    analysis::text_file_options options;
    // Half of the choices go to blocks of at most 64 bytes, so that even a short content is cut in
    // many places.
    options.block_size = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::size_t>(1, 64)
                                             : input.ConsumeIntegralInRange<std::size_t>(1, 8192);
    options.threads = input.ConsumeIntegralInRange(0u, 4u);
    options.min_part_size = input.ConsumeIntegralInRange<std::uint64_t>(1, 1024);
    options.min_split_size = input.ConsumeIntegralInRange<std::uint64_t>(1, 1024);
    // Straight from the disk, past the page cache, in blocks of one to four pages.
    options.disk_read_always = input.ConsumeBool();
    options.min_disk_read_size = input.ConsumeIntegralInRange<std::uint64_t>(1, 1024);
    // Whole multiples of 4096, from 4096 to 16384, since reads past the page cache need aligned
    // sizes.
    options.disk_block_size = input.ConsumeIntegralInRange<std::size_t>(1, 4) * 4096;
    options.disk_buffers = input.ConsumeIntegralInRange(1u, 4u);
    options.disk_readers = input.ConsumeIntegralInRange(1u, 3u);
    options.disk_counting_threads = input.ConsumeIntegralInRange(1u, 3u);
    if (input.ConsumeBool()) options.progress_interval = std::chrono::steady_clock::duration::zero();
    return options;
}

void check_ended(const analysis::text_file& file, const char* after) {
    FUZZ_CHECK(file.fail() && file.eof(), std::string("not failed and at the end after ") + after);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* directory = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemp writes the name it chose over the X's in place, so
    // `pattern` must be writable and holds the real path afterwards.
    std::string pattern = std::string(directory && *directory ? directory : "/tmp") + "/zk-fuzz-text-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    FUZZ_CHECK(fd >= 0, "cannot make a file like " + pattern);
    ::close(fd);
    file_name() = pattern;
    // Registered after file_name() has built its static string, so at exit it runs before that
    // string is destroyed.
    std::atexit(remove_file);
    return 0;
}

// Counts the same file twice with the same options, each time through a newly opened text_file,
// because a count leaves its file at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const analysis::text_file_options options = any_options(input);
    const std::string content = input.ConsumeRemainingBytesAsString();
    write_file(content);
    // Bytes 97 13 10 26 98 become 97 10: the count must then be one each for 97 and 10, and none
    // for 13, 26 or 98.
    const std::string data = test_support::text_mode_data(content);

    {  // Its bytes.
        analysis::text_file file(file_name(), options);
        // An empty file must pass here as well: the end shows only after a count, not on opening.
        FUZZ_CHECK(!file.fail() && !file.eof(), "failed on opening");
        analysis::byte_counts expected{};
        // Where char is signed, byte 200 would otherwise index at -56.
        for (const char c : data) ++expected[static_cast<unsigned char>(c)];
        analysis::byte_counts counts{};
        std::uint64_t last_done = 0;
        analysis::count_watch watch;
        watch.progress = [&](std::uint64_t done, std::uint64_t total) {
            // Progress is measured against the raw file, dropped bytes included, so `total` is
            // content.size() and not data.size(). `done` may repeat a value but must not go back.
            FUZZ_CHECK(total == content.size() && done >= last_done && done <= total,
                       "progress " + std::to_string(done) + " of " + std::to_string(total));
            last_done = done;
        };
        file.count_rest(counts, watch);
        for (int k = 0; k < 256; ++k)
            FUZZ_CHECK(counts[k] == expected[k], "count of " + std::to_string(k) + " is " + std::to_string(counts[k]) +
                                                     ", expected " + std::to_string(expected[k]) + " in " +
                                                     escaped(content) +
                                                     " in blocks of " + std::to_string(options.block_size) + " on " +
                                                     std::to_string(options.threads) + " threads");
        check_ended(file, "count_rest()");
        // A second count at the end of the data must add nothing to the counts.
        const analysis::byte_counts once = counts;
        file.count_rest(counts);
        FUZZ_CHECK(counts == once, "bytes after count_rest()");
    }

    {  // As UTF-8 characters.
        analysis::text_file file(file_name(), options);
        analysis::byte_counts counts{};
        analysis::character_counts characters;
        file.count_rest(counts, characters);
        check_ended(file, "count_rest() of characters");
        std::map<char32_t, std::int64_t> got;
        // Codes 32 to 127 are single bytes in UTF-8, so their counts are read from the byte
        // counts. Zeros are left out, because an entry of 0 would make the maps differ.
        for (char32_t code = 32; code < 128; ++code)
            if (counts[code] != 0) got[code] = counts[code];
        for (const auto& [code, count] : characters.points()) got[code] += count;
        // The reference is given the raw content, not `data`.
        const utf8_reference::text_counts expected = utf8_reference::counted(content);
        FUZZ_CHECK(got == expected.characters && characters.invalid() == expected.invalid,
                   "the characters of " + escaped(content) + " in blocks of " + std::to_string(options.block_size) +
                       " on " + std::to_string(options.threads) + " threads differ from the reference");
    }
    return 0;
}
