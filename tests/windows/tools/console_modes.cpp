// A small Windows program for the tests under wine: it adds a line with the console's input
// and output modes, as GetConsoleMode gives them, to the file its argument names; run before
// and after another program in one console, it shows whether that program gave them back.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace {

DWORD mode_of(const wchar_t* device) {
    const HANDLE handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return 0xFFFFFFFF;
    CloseHandle(handle);
    return mode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* out = std::fopen(argv[1], "a");
    if (!out) return 1;
    std::fprintf(out, "input %#lx output %#lx\n", static_cast<unsigned long>(mode_of(L"CONIN$")),
                 static_cast<unsigned long>(mode_of(L"CONOUT$")));
    return std::fclose(out) == 0 ? 0 : 1;
}
