/*
 * Goes by the codeset name of the current C locale, whose spelling varies between systems.
 */
#include "platform/locale_charset.h"

#include <langinfo.h>
#include <strings.h>

namespace tessora {

bool LocaleUsesUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

}  // namespace tessora
