#include "command_line/message_catalogue.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>

#include "command_line/messages.h"

namespace command_line {
namespace {

// The catalogue of the program's messages, and the folder its translations are installed
// under; TEXTDOMAINDIR, as gettext's own tools read it, points elsewhere (a build's own).
constexpr const char* message_domain = "zk_03_07";

}  // namespace

const char* translated(const char* english) { return ::dgettext(message_domain, english); }

void speak_locale_language() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    const char* folder = std::getenv("TEXTDOMAINDIR");
    ::bindtextdomain(message_domain, folder != nullptr && *folder != '\0' ? folder : ZK_LOCALE_DIR);
}

}  // namespace command_line
