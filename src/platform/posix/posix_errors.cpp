#include "platform/posix/posix_errors.h"

#include <cstring>

namespace tessora {

std::string ErrnoText(int err) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    const char* text = ::strerror_r(err, buffer, sizeof buffer);
    return text != nullptr ? std::string(text) : std::string();
}

SystemError ErrnoError(std::string headline, int err) {
    SystemError error;
    error.m_strText = std::move(headline);
    error.m_strOsReason = ErrnoText(err);
    return error;
}

std::string UnspellableNameText(std::string_view sjisName) {
    // " はこのｼｽﾃﾑのﾌｧｲﾙ名にできません"
    return std::string(sjisName) +
           " \x82\xcd\x82\xb1\x82\xcc\xbc\xbd\xc3\xd1\x82\xcc\xcc\xa7\xb2\xd9\x96\xbc\x82\xc9\x82"
           "\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1";
}

}  // namespace tessora
