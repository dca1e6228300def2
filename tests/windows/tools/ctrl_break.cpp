// A small Windows program for the tests under wine: it starts the command line it is given
// after its first argument in its own console, waits until the file that argument names
// exists, sends Ctrl-Break to every program of the console, as another program in that
// console can, and ends with the started program's status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

// Ctrl-Break is for the started program: this one stays to report its end.
BOOL WINAPI ignore(DWORD) { return TRUE; }

// How long the test has to create the file, in steps of 10 ms: a minute.
constexpr int longest_wait_steps = 6000;

// Ctrl-Break for the console's programs. Where the console refuses to send it (wine's sends
// Ctrl-C alone), the started program's handlers run as the console would run them: on a
// thread the system's own control routine starts in that program.
bool send_ctrl_break(HANDLE program) {
    if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) return true;
    const FARPROC routine = GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
    if (!routine) return false;
    const HANDLE thread = CreateRemoteThread(
        program, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(routine)),
        reinterpret_cast<void*>(static_cast<ULONG_PTR>(CTRL_BREAK_EVENT)), 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    SetConsoleCtrlHandler(ignore, TRUE);
    std::string command;
    for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 3;
    int step = 0;
    while (GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES && step++ < longest_wait_steps)
        if (WaitForSingleObject(started.hProcess, 10) == WAIT_OBJECT_0) break;
    if (!send_ctrl_break(started.hProcess)) return 4;
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}
