// The files the counting benchmarks count: lines of text, text with CR LF line ends, random
// binary and prose as people write it, generated on first use in a directory of their own
// and removed at exit.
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
#include <vector>

namespace bench_files {

namespace fs = std::filesystem;

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = kib * kib;
constexpr std::uint64_t gib = kib * mib;

// text: lines of words, Polish letters among them, ended by 10; crlf: the same ended by 13 10;
// binary: every byte value equally likely except 26, drawn as 27 so that counting runs to the
// end instead of stopping at the first 26.
// prose: paragraphs of Polish in UTF-8 and of English, sentences of words drawn one by one,
// a tenth of the paragraphs with CR LF line ends, with „” — … among them; never a block
// repeated, so that the counting meets what a real file gives it.
enum class kind { text, crlf, binary, prose };
inline const char* kind_name(kind k) {
    return k == kind::text ? "text" : k == kind::crlf ? "crlf" : k == kind::binary ? "binary" : "prose";
}

// The prose, one paragraph at a time, the same for every run.
class prose_maker {
public:
    std::string paragraph() {
        const bool polish = random_() % 10 < 6;
        const bool crlf = random_() % 10 == 0;
        const std::vector<std::string>& words = polish ? polish_ : english_;
        std::string out;
        for (int sentence = 2 + static_cast<int>(random_() % 6); sentence > 0; --sentence) {
            const int length = 4 + static_cast<int>(random_() % 14);
            for (int w = 0; w < length; ++w) {
                std::string word = words[random_() % words.size()];
                if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
                out += word;
                const auto gap = random_() % 100;
                if (w + 1 < length) out += gap < 6 ? ", " : gap == 7 ? " \u2014 " : gap == 8 ? " 1987 " : " ";
            }
            const auto end = random_() % 40;
            out += end == 0 ? "\u2026" : end == 1 ? "?" : end == 2 ? "!" : ".";
            out += random_() % 15 == 0 ? (polish ? " \u201ETak\u201D \u2014 powiedzia\u0142. " : " \"Yes\", he said. ") : " ";
        }
        // cppcheck-suppress containerOutOfBounds ; two sentences at least were written
        out.back() = '\n';
        out += '\n';
        if (!crlf) return out;
        std::string with_cr;
        for (const char c : out) {
            if (c == '\n') with_cr += '\r';
            with_cr += c;
        }
        return with_cr;
    }

private:
    std::mt19937_64 random_{852};
    std::vector<std::string> polish_ = {
        "za\u017C\u00F3\u0142\u0107", "g\u0119\u015Bl\u0105", "ja\u017A\u0144", "si\u0119", "\u017Ce", "by\u0107",
        "mo\u017Cna", "kt\u00F3ry", "tak\u017Ce", "b\u0119dzie", "r\u00F3wnie\u017C", "\u017Ad\u017Ab\u0142o",
        "\u0142\u00F3d\u017A", "\u0107ma", "pi\u0119\u0107", "jeszcze", "bardzo", "w\u015Br\u00F3d", "przez",
        "dlaczego", "m\u00F3wi\u0142", "ksi\u0105\u017Cka", "dziewczyna", "miasto", "w", "i", "na", "z", "do", "nie",
        "to", "jest", "co", "jak", "po", "tak", "o", "ale", "od", "ja", "ty", "on", "ona", "dzie\u0144", "noc",
        "\u015Bwiat", "cz\u0142owiek", "r\u0119ka", "oko", "g\u0142owa", "serce", "\u017Cycie", "ziemia", "woda",
        "ogie\u0144", "powietrze", "szcz\u0119\u015Bcie", "wiedzia\u0142"};
    std::vector<std::string> english_ = {
        "the", "of", "and", "to", "in", "is", "that", "it", "was", "for", "on", "are", "with", "as", "his", "they",
        "be", "at", "one", "have", "this", "from", "or", "had", "by", "word", "but", "what", "some", "we", "can",
        "out", "other", "were", "all", "there", "when", "up", "use", "your", "how", "said", "an", "each", "she",
        "which", "do", "their", "time", "if", "counting", "character", "frequency", "file", "window", "screen",
        "table", "letters", "through"};
};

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
        std::ofstream out(name, std::ios::binary);
        if (k == kind::prose) {
            prose_maker prose;
            for (std::uint64_t written = 0; written < size;) {
                const std::string paragraph = prose.paragraph();
                const auto part = static_cast<std::streamsize>(std::min<std::uint64_t>(paragraph.size(), size - written));
                out.write(paragraph.data(), part);
                written += static_cast<std::uint64_t>(part);
            }
            if (!out) throw std::runtime_error("cannot write " + name);
            return name;
        }
        const std::string block = sample_block(k);
        for (std::uint64_t written = 0; written < size; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), size - written)));
        if (!out) throw std::runtime_error("cannot write " + name);
        return name;
    }

    fs::path dir_;
    std::map<std::pair<kind, std::uint64_t>, std::string> files_;
};

}  // namespace bench_files
