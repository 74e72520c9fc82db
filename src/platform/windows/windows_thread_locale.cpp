#include "platform/thread_locale.h"

namespace tessora {

// The toolkit sets no C locale on Windows, and names and the system's reasons do not go
// through it there: the thread keeps the process's locale.
CEnvironmentLocale::CEnvironmentLocale() = default;

CEnvironmentLocale::~CEnvironmentLocale() = default;

}  // namespace tessora
