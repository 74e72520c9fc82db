#include "platform/locale_charset.h"

#include "platform/windows/win32.h"

namespace tessora {

// The ANSI code page is the 8-bit encoding programs' text uses here; UTF-8 only where the
// user (or the program's manifest) chose code page 65001.
bool LocaleUsesUtf8() {
    return ::GetACP() == CP_UTF8;
}

}  // namespace tessora
