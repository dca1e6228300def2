#include "messages/catalogue.h"

#include <libintl.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "system/linux_calls.h"

namespace messages {
namespace {

constexpr const char* message_domain = "zk_03_07";

// The program's own file: Linux names it in /proc; elsewhere argv[0], where it holds a path
// (a name found on PATH gives none, and the installed folder is used).
std::filesystem::path program_file(std::string_view invoked_as) {
    if constexpr (zk_system::linux_calls) {
        std::error_code failed;
        auto file = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (!failed) return file;
    }
    if (invoked_as.find('/') == std::string_view::npos) return {};
    return std::filesystem::absolute(invoked_as);
}

// The folder of the translations: TEXTDOMAINDIR, as gettext's own tools read it, where it
// is set; then beside the program, where an installed tree keeps them however it was moved
// (ZK_LOCALE_FROM_PROGRAM, the prefix's locale folder seen from its programs' folder) and
// where the build keeps its own (`locale` beside the program); else the folder installed to.
std::filesystem::path translations_folder(const char* invoked_as) {
    const char* named = std::getenv("TEXTDOMAINDIR");
    if (named != nullptr && *named != '\0') return named;
    const std::filesystem::path program = program_file(invoked_as != nullptr ? invoked_as : "");
    if (!program.empty()) {
        for (const char* beside : {ZK_LOCALE_FROM_PROGRAM, "locale"}) {
            std::error_code failed;
            auto folder = program.parent_path() / beside;
            if (std::filesystem::is_directory(folder, failed)) return folder;
        }
    }
    return ZK_LOCALE_DIR;
}

// argv[0], for the catalogue's folder.
const char* program_invoked_as = nullptr;

}  // namespace

void speak_locale_language(const char* invoked_as) {
    std::setlocale(LC_CTYPE, "");
    program_invoked_as = invoked_as;
}

// Once, at the first message rather than at the start: a listing that goes well says nothing,
// and the messages' locale and the look for their catalogue (the program's own file found
// through /proc, two folders tried beside it) took a seventh of its start. Only the messages
// and the system's texts of errors read LC_MESSAGES, and the program's other threads compose
// neither.
void take_messages_language() {
    [[maybe_unused]] static const bool taken = [] {
        std::setlocale(LC_MESSAGES, "");
        ::bindtextdomain(message_domain, translations_folder(program_invoked_as).c_str());
        return true;
    }();
}

const char* translated(const char* english) {
    take_messages_language();
    return ::dgettext(message_domain, english);
}

}  // namespace messages
