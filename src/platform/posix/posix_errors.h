#pragma once
/// The system's reason texts and the Shift_JIS headlines of the POSIX services.

#include <string>
#include <string_view>

#include "core/system/system_error.h"

namespace tessora {

/// strerror's text for `err` in the locale's language and encoding.
std::string ErrnoText(int err);

/// A SystemError with `headline` (Shift_JIS) and the text of `err` as the system's reason.
SystemError ErrnoError(std::string headline, int err);

/// "<name> はこのｼｽﾃﾑのﾌｧｲﾙ名にできません": a Shift_JIS name the system cannot spell.
std::string UnspellableNameText(std::string_view sjisName);

}  // namespace tessora
