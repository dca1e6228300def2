// A failed check in a fuzz target: says what failed and aborts, which the fuzzer reports
// as a crash and saves the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// `detail` is a std::string, built only when the check fails.
#define FUZZ_CHECK(condition, detail)                                                           \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", __FILE__, __LINE__, #condition, \
                         std::string(detail).c_str());                                          \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

// Bytes as C escapes, for the messages of failed checks.
inline std::string escaped(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127 && b != '\\' && b != '"') {
            out += c;
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out + "\"";
}
