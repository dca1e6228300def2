// Preloaded into the program, a terminal whose settings calls fail the way ZK_SETTINGS_FAULT
// names: "interrupted", every other call interrupted by a signal before it takes effect;
// "refused", every call refused as by a terminal gone; "refused_after_the_first", the raw
// mode taken and nothing after it, so that the settings cannot be given back.
#include <dlfcn.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern "C" int tcsetattr(int fd, int when, const termios* settings) {
    using settings_call = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<settings_call>(::dlsym(RTLD_NEXT, "tcsetattr"));
    static int calls = 0;
    ++calls;
    const char* named = std::getenv("ZK_SETTINGS_FAULT");
    const std::string_view fault = named ? named : "";
    if ((fault == "interrupted" && calls % 2 == 1) || fault == "refused" ||
        (fault == "refused_after_the_first" && calls > 1)) {
        errno = fault == "interrupted" ? EINTR : EIO;
        return -1;
    }
    return real(fd, when, settings);
}
