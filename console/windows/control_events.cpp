#include "console/windows/control_events.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>

namespace console::control_events {
namespace {

HANDLE wake = nullptr;
std::atomic<int> ctrl_c_presses{0};
std::atomic<int> ending{-1};

// After the window's end the system ends the process once the handler returns, or a few
// seconds later: the handler gives the program that long to give the console back itself.
constexpr DWORD longest_wait_for_the_end_ms = 4000;

void note_end(zk_system::exit_status status) {
    int none = -1;
    ending.compare_exchange_strong(none, zk_system::status_code(status));
    SetEvent(wake);
}

BOOL WINAPI on_control_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        ++ctrl_c_presses;
        SetEvent(wake);
        return TRUE;
    case CTRL_BREAK_EVENT:
        note_end(zk_system::exit_status::interrupted);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        note_end(zk_system::exit_status::hangup);
        Sleep(longest_wait_for_the_end_ms);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool start() {
    wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wake) return false;
    if (SetConsoleCtrlHandler(on_control_event, TRUE)) return true;
    CloseHandle(wake);
    wake = nullptr;
    return false;
}

void stop() {
    SetConsoleCtrlHandler(on_control_event, FALSE);
    CloseHandle(wake);
    wake = nullptr;
}

void* wake_handle() { return wake; }

int take_ctrl_c_presses() {
    ResetEvent(wake);
    return ctrl_c_presses.exchange(0);
}

std::optional<zk_system::exit_status> asked_end() {
    const int status = ending.load();
    if (status < 0) return std::nullopt;
    return static_cast<zk_system::exit_status>(status);
}

}  // namespace console::control_events
