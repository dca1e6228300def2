// A small Windows program for the tests under wine: it writes the product version that the
// version resource of the program its argument names gives, as the file's properties show it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    if (size == 0) return 1;
    std::vector<char> resource(size);
    char* version = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(argv[1], 0, size, resource.data()) ||
        !VerQueryValueA(resource.data(), "\\StringFileInfo\\041504B0\\ProductVersion", reinterpret_cast<void**>(&version),
                        &length))
        return 1;
    std::printf("%s\n", version);
    return 0;
}
