#include "console/attached_device.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "console/console.h"
#include "console/console_services.h"
#include "console/session.h"

namespace console {
namespace {

attached_device* live_device = nullptr;
std::terminate_handler previous_terminate = nullptr;

}  // namespace

attached_device::attached_device(std::unique_ptr<device> shown_on, bool reads_standard_input,
                                 const text::character_set& names, const line_editing& editing)
    : shown_on_(std::move(shown_on)) {
    if (reads_standard_input)
        standard_input_ = std::make_unique<terminal_line_source>(editing);
    else
        standard_input_ = std::make_unique<descriptor_source>(0);
    attach(shown_on_.get(), standard_input_.get(), names);
    live_device = this;
    previous_terminate = std::set_terminate([] {
        if (live_device) {
            attach(nullptr, nullptr);
            live_device->shown_on_.reset();
        }
        std::abort();
    });
}

attached_device::~attached_device() {
    std::set_terminate(previous_terminate);
    live_device = nullptr;
    refresh();
    attach(nullptr, nullptr);
}

session::~session() = default;

}  // namespace console
