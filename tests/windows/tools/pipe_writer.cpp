// A small Windows program for the tests under wine: it starts the command line it is given
// after its first argument, that program's standard input a pipe of Windows' own, writes the
// first argument into the pipe, closes it and ends with the started program's status. Its
// reader then meets the pipe's end as Windows gives it, a broken pipe, which a pipe of the
// system wine runs on would give as the end of a file.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return 3;
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    std::string command;
    for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return 3;
    CloseHandle(read_end);
    DWORD written = 0;
    const BOOL wrote = WriteFile(write_end, argv[1], static_cast<DWORD>(std::strlen(argv[1])), &written, nullptr);
    CloseHandle(write_end);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    return wrote ? static_cast<int>(status) : 3;
}
