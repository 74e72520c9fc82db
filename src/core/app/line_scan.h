#pragma once
/// Finding line ends quickly in large texts. CR and LF never occur as the second byte of a
/// Shift_JIS double-byte character, so a byte search is exact.

#include <cstddef>
#include <cstring>

namespace tessora {

/// Finds the line ends of one text from left to right. Each byte is searched at most once per
/// delimiter (a found position is kept until the scan passes it), so walking a whole text is
/// linear even when it has only CRs or only LFs.
class LineEndScanner {
  public:
    explicit LineEndScanner(const char* end) : m_end(end) {}

    /// The first CR or LF in [p, end), or end when there is none. `p` must not decrease from
    /// one call to the next.
    const char* Next(const char* p) {
        if (m_lf < p) {
            m_lf = Find(p, '\n');
        }
        if (m_cr < p) {
            m_cr = Find(p, '\r');
        }
        return m_lf < m_cr ? m_lf : m_cr;
    }

  private:
    const char* Find(const char* p, char c) const {
        const void* hit = std::memchr(p, c, static_cast<std::size_t>(m_end - p));
        return hit != nullptr ? static_cast<const char*>(hit) : m_end;
    }

    const char* m_end;
    const char* m_lf = nullptr;
    const char* m_cr = nullptr;
};

}  // namespace tessora
