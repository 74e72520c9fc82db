#pragma once
/// Why an operation on the system failed, in two fields that never mix encodings: the core's
/// own headline (Shift_JIS, for example the file's name and what could not be done) and the
/// system's reason text exactly as the system gave it (strerror, SQLite, D-Bus: the OS's
/// encoding, UTF-8 on a Linux desktop). A window shows the headline through the Shift_JIS codec
/// and the reason through the locale's codec, one below the other.

#include <string>

namespace tessora {

struct SystemError {
    /// Shift_JIS; may be empty when only the system's reason is known.
    std::string m_strText;
    /// The system's own reason in the OS's encoding; empty when the failure is the core's own
    /// (an empty program path, a name that cannot be converted is said in m_strText).
    std::string m_strOsReason;

    bool Empty() const { return m_strText.empty() && m_strOsReason.empty(); }
    void Clear() {
        m_strText.clear();
        m_strOsReason.clear();
    }
};

}  // namespace tessora
