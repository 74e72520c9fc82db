#include "platform/thread_locale.h"

#include <clocale>

namespace tessora {

// newlocale(LC_ALL_MASK, "") reads the environment as setlocale(LC_ALL, "") does; a locale the
// system does not have leaves the thread on the process's ("C" until it is set).
CEnvironmentLocale::CEnvironmentLocale() {
    const locale_t own = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (own == static_cast<locale_t>(nullptr))
        return;
    m_pLocale = own;
    m_pBefore = uselocale(own);
}

CEnvironmentLocale::~CEnvironmentLocale() {
    if (m_pLocale == nullptr)
        return;
    uselocale(static_cast<locale_t>(m_pBefore));
    freelocale(static_cast<locale_t>(m_pLocale));
}

}  // namespace tessora
