/*
 * Turns bytes into scripted keys that leave the queue from the front in the order they were added,
 * and ties a fake device to the console's shared state for one object's lifetime.
 */
#include "tests/support/fake_device.h"

#include "console/console_services.h"

namespace test_support {

std::vector<console::key> typed(std::string_view bytes) {
    std::vector<console::key> keys;
    for (const char byte : bytes) keys.push_back({static_cast<std::uint8_t>(byte), false, console::typed_bytes({&byte, 1})});
    return keys;
}

void fake_device::type(std::string_view bytes) {
    for (const console::key k : typed(bytes)) keys_.push_back(k);
}

std::optional<console::key> fake_device::next_key() {
    if (keys_.empty()) throw keys_exhausted();
    const console::key k = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return k;
}

attached_fake_device::attached_fake_device() {
    // The console's model is shared, so whatever an earlier test left there is replaced before the
    // device is attached.
    console::model() = console::screen_model{};
    console::attach(&device, nullptr);
}

attached_fake_device::~attached_fake_device() { console::attach(nullptr, nullptr); }

}  // namespace test_support
