#pragma once
// Prints a SystemError in a failed assertion: the headline, then the system's reason.

#include <ostream>

#include "core/system/system_error.h"

namespace tessora {

inline std::ostream& operator<<(std::ostream& out, const SystemError& error) {
    return out << error.m_strText << " [" << error.m_strOsReason << "]";
}

}  // namespace tessora
