#include "platform/posix/locale_widths.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

#include "console/text.h"

namespace kestro::io {

namespace {

// Kept for the whole run; wcwidth reads the character types of the calling thread's locale,
// which is this one only for the length of a call.
locale_t widthLocale = static_cast<locale_t>(nullptr);

int localeWidth(char32_t codePoint)
{
    const locale_t previous = uselocale(widthLocale);
    const int width = wcwidth(static_cast<wchar_t>(codePoint));
    uselocale(previous);
    return width;
}

// The rule until a character first needs a width: loads the locale then, so that a run that
// shows no such character never spends the memory on it.
int widthOnFirstNeed(char32_t codePoint)
{
    // The terminal is taken to show UTF-8 whatever the locale says: where the user's locale is
    // another, or names a UTF-8 one that is not installed, C.UTF-8 gives the widths.
    if (!useLocaleWidths("") && !useLocaleWidths("C.UTF-8")) {
        text::setWidthRule(nullptr);
    }
    return text::displayWidth(codePoint);
}

// The character types of the locale named, if it is installed and its codeset is UTF-8; else
// none.
locale_t utf8Locale(const char* localeName)
{
    const locale_t found = newlocale(LC_CTYPE_MASK, localeName, static_cast<locale_t>(nullptr));
    if (found != static_cast<locale_t>(nullptr) && std::strcmp(nl_langinfo_l(CODESET, found), "UTF-8") != 0) {
        freelocale(found);
        return static_cast<locale_t>(nullptr);
    }
    return found;
}

}  // namespace

void useUsersLocaleWidths()
{
    text::setWidthRule(widthOnFirstNeed);
}

bool usersLocaleIsUtf8()
{
    const locale_t users = utf8Locale("");
    if (users == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(users);
    return true;
}

bool useLocaleWidths(const char* localeName)
{
    const locale_t found = utf8Locale(localeName);
    if (found == static_cast<locale_t>(nullptr)) {
        return false;
    }
    if (widthLocale != static_cast<locale_t>(nullptr)) {
        text::setWidthRule(nullptr);
        freelocale(widthLocale);
    }
    widthLocale = found;
    text::setWidthRule(localeWidth);
    return true;
}

}  // namespace kestro::io
