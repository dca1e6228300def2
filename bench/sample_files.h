// The files the counting benchmarks count: lines of text, text with CR LF line ends and
// random binary, generated on first use in a directory of their own and removed at exit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace bench_files {

namespace fs = std::filesystem;

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * kib;
constexpr std::uint64_t gib = kib * mib;

// text: lines of words, Polish letters among them, ended by 10; crlf: the same ended by 13 10;
// binary: every byte value equally likely except 26, drawn as 27 so that counting runs to the
// end instead of stopping at the first 26.
enum class kind { text, crlf, binary };
inline const char* kind_name(kind k) { return k == kind::text ? "text" : k == kind::crlf ? "crlf" : "binary"; }

inline std::string sample_block(kind k) {
    std::mt19937 random(852);
    std::string block;
    block.reserve(mib + 128);
    if (k == kind::binary) {
        std::uniform_int_distribution<int> value(0, 255);
        while (block.size() < mib) {
            const int v = value(random);
            block += static_cast<char>(v == 26 ? 27 : v);
        }
        return block;
    }
    const std::string letters = "aaaeeeiioouuyzzsscnrwtlkmpdjbgh\xA5\xA9\xA2\x88\x86\xBE\xE4\x98\xAB";
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<int> word_length(1, 9);
    std::uniform_int_distribution<int> line_words(4, 12);
    while (block.size() < mib) {
        for (int w = line_words(random); w > 0; --w) {
            for (int l = word_length(random); l > 0; --l) block += letters[letter(random)];
            block += w > 1 ? ' ' : '.';
        }
        block += k == kind::crlf ? "\r\n" : "\n";
    }
    block.resize(mib);
    return block;
}

// The generated files, made on first use in a directory of their own and removed at exit.
class sample_files {
public:
    sample_files() = default;
    sample_files(const sample_files&) = delete;
    sample_files& operator=(const sample_files&) = delete;
    ~sample_files() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    const std::string& path(kind k, std::uint64_t size) {
        auto& name = files_[{k, size}];
        if (name.empty()) name = make(k, size);
        return name;
    }

private:
    std::string make(kind k, std::uint64_t size) {
        if (dir_.empty()) {
            std::string pattern = (fs::temp_directory_path() / "zk_counting_bench_XXXXXX").string();
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
            dir_ = pattern;
        }
        std::string name = (dir_ / (std::string(kind_name(k)) + "_" + std::to_string(size))).string();
        const std::string block = sample_block(k);
        std::ofstream out(name, std::ios::binary);
        for (std::uint64_t written = 0; written < size; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), size - written)));
        if (!out) throw std::runtime_error("cannot write " + name);
        return name;
    }

    fs::path dir_;
    std::map<std::pair<kind, std::uint64_t>, std::string> files_;
};

}  // namespace bench_files
