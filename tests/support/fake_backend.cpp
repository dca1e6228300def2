#include "fake_backend.h"

namespace test_support {

void fake_backend::type(std::string_view bytes) {
    for (const char byte : bytes) keys_.push_back({static_cast<std::uint8_t>(byte), false});
}

console::key fake_backend::read_key(console::screen_model&) {
    if (keys_.empty()) throw keys_exhausted();
    const console::key k = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return k;
}

}  // namespace test_support
