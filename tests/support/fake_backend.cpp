/*
 * Plays a scripted keyboard: type queues bytes as keys, and read_key hands them out in the same
 * order and counts them.
 */
#include "fake_backend.h"

namespace test_support {

std::vector<console::key> typed(std::string_view bytes) {
    std::vector<console::key> keys;
    for (const char byte : bytes) keys.push_back({static_cast<std::uint8_t>(byte), false});
    return keys;
}

void fake_backend::type(std::string_view bytes) {
    for (const console::key k : typed(bytes)) keys_.push_back(k);
}

console::key fake_backend::read_key(console::screen_model&) {
    // Checked first, since front on an empty deque is undefined.
    if (keys_.empty()) throw keys_exhausted();
    const console::key k = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return k;
}

}  // namespace test_support
