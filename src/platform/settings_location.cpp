#include "platform/settings_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sqlite_settings_store.h"
#include "platform/user_folders.h"

namespace tessora {
namespace {

// An unset variable and one set to nothing both come back empty, so callers need a single test.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string SettingsFilePath() {
    // Taken as it stands: a relative path stays relative to the current folder.
    if (std::string named = Env("TESSORA_SETTINGS"); !named.empty()) {
        return named;
    }
    std::filesystem::path config = Env("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME=conf and home /home/u, the relative value is dropped and the result is
    // /home/u/.config/tessora/settings.db.
    if (config.empty() || !config.is_absolute()) {
        const std::string home = UserHomeFolder();
        if (home.empty()) {
            return std::string();
        }
        config = std::filesystem::path(home) / ".config";
    }
    return (config / "tessora" / "settings.db").string();
}

bool CreateSettingsFolder(const std::string& file, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare name such as "my.db" has no parent part; it lies in the current folder, so there is
    // nothing to create.
    if (folder.empty()) {
        return true;
    }
    std::error_code ec;
    // A folder that already exists returns here, before the permissions call, and so keeps the
    // mode its owner gave it.
    if (std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *error = folder.string() + ": cannot create the settings folder: " + ec.message();
        return false;
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    return true;
}

namespace {

// The session of a store that could not even be located: it has no Top.
class CUnavailableSession : public ISettingsSession {
  public:
    explicit CUnavailableSession(std::string error) : m_strError(std::move(error)) {}
    SettingsNodeId Top() override { return 0; }
    SettingsNodeId OpenChild(SettingsNodeId, std::string_view) override { return 0; }
    SettingsNodeId CreateChild(SettingsNodeId, std::string_view) override { return 0; }
    std::size_t ChildCount(SettingsNodeId) override { return 0; }
    bool ChildNameAt(SettingsNodeId, std::size_t, std::string*) override { return false; }
    bool DeleteChild(SettingsNodeId, std::string_view) override { return false; }
    bool GetValue(SettingsNodeId, std::string_view, SettingsValue*) override { return false; }
    bool SetValue(SettingsNodeId, std::string_view, DWORD, std::string_view) override {
        return false;
    }
    bool DeleteValue(SettingsNodeId, std::string_view) override { return false; }
    std::vector<SettingsValue> Values(SettingsNodeId) override { return {}; }
    // False even though nothing was changed, so a caller that saves learns that its settings were
    // not kept.
    bool Commit() override { return false; }
    void Rollback() override {}
    std::string LastError() const override { return m_strError; }

  private:
    std::string m_strError;
};

class CUnavailableStore : public ISettingsStore {
  public:
    explicit CUnavailableStore(std::string error) : m_strError(std::move(error)) {}
    std::shared_ptr<ISettingsSession> BeginSession() override {
        return std::make_shared<CUnavailableSession>(m_strError);
    }
    std::string LastError() const override { return m_strError; }

  private:
    std::string m_strError;
};

}  // namespace

std::shared_ptr<ISettingsStore> OpenUserSettingsStore(int lockTimeoutMs) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return std::make_shared<CUnavailableStore>(
            "no home folder: set HOME or TESSORA_SETTINGS to keep settings");
    }
    std::string error;
    if (!CreateSettingsFolder(path, &error)) {
        return std::make_shared<CUnavailableStore>(error);
    }
    // Opening can still fail inside the constructor; the store then keeps the reason itself and is
    // returned all the same. A negative timeout counts as 0.
    return std::make_shared<CSqliteSettingsStore>(
        path, lockTimeoutMs > 0 ? lockTimeoutMs : kSettingsLockTimeoutMs);
}

}  // namespace tessora
