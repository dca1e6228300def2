#include "console/attached_device.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "console/console.h"
#include "console/console_services.h"
#include "console/session.h"
#include "messages/shortages.h"
#include "system/process_end.h"
#include "system/resource_shortage.h"

namespace console {
namespace {

attached_device* live_device = nullptr;
std::terminate_handler previous_terminate = nullptr;

// Whether the exception nobody caught is memory that ran out.
bool out_of_memory_uncaught() {
    const std::exception_ptr uncaught = std::current_exception();
    if (!uncaught) return false;
    try {
        std::rethrow_exception(uncaught);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void end_for_want_of_memory() {
    zk_system::say_at_the_end(messages::shortage_text(zk_system::shortage::memory));
    zk_system::end_process(zk_system::exit_status::failure);
}

attached_device::attached_device(std::unique_ptr<device> shown_on, bool reads_standard_input,
                                 const text::character_set& names, const line_editing& editing)
    : shown_on_(std::move(shown_on)) {
    if (reads_standard_input)
        standard_input_ = std::make_unique<terminal_line_source>(keys(), model(), editing);
    else
        standard_input_ = std::make_unique<descriptor_source>(0, keys());
    attach(shown_on_.get(), standard_input_.get(), names);
    live_device = this;
    previous_terminate = std::set_terminate([] {
        if (live_device) {
            attach(nullptr, nullptr);
            live_device->shown_on_.reset();
        }
        if (out_of_memory_uncaught()) end_for_want_of_memory();
        std::abort();
    });
}

attached_device::~attached_device() {
    std::set_terminate(previous_terminate);
    live_device = nullptr;
    // Must come before the detach, as refresh() does nothing without a device.
    refresh();
    attach(nullptr, nullptr);
}

session::~session() = default;

}  // namespace console
