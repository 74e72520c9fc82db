// Where the settings live on Windows: in the registry, below HKEY_CURRENT_USER.
#include "platform/settings_location.h"

#include "platform/windows/windows_registry_store.h"

namespace tessora {

std::string SettingsFilePath() {
    return "HKEY_CURRENT_USER\\Software\\Vask\\Tessora";
}

bool CreateSettingsFolder(const std::string& /*file*/, std::string* /*error*/) {
    return true;  // the registry has no folders to make
}

std::shared_ptr<ISettingsStore> OpenUserSettingsStore(int /*lockTimeoutMs*/) {
    return std::make_shared<CRegistrySettingsStore>();
}

}  // namespace tessora
