#pragma once
/// The text a window shows for a SystemError: the core's Shift_JIS headline through the
/// Shift_JIS codec and, on its own line, the system's reason through the locale's codec, so
/// neither is ever read in the other's encoding.

#include <QString>

#include "core/system/system_error.h"

namespace tessora {

/// The two fields, the headline first, one per line; a field that is empty is left out (an
/// empty error gives an empty text).
QString SystemErrorText(const SystemError& error);

}  // namespace tessora
