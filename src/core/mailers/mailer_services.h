#pragma once
/// The outside services a mailer adapter works through. The UI (or a test) owns the objects and
/// hands them in; an adapter never reaches a process-wide instance of its own.

#include "core/settings/settings_key.h"
#include "core/settings/settings_store.h"
#include "core/system/clock.h"
#include "core/system/file_system.h"
#include "core/system/program_places.h"
#include "core/system/process_launcher.h"
#include "core/system/window_system.h"

namespace tessora {

/// What an adapter asks of the editor's windows. Implemented by the UI.
class IMailerUi {
  public:
    virtual ~IMailerUi() = default;
    /// Shows a modal message box without owner, captioned "Tessora", with one OK button.
    /// `text` is Shift_JIS; it returns when the user has closed the box.
    virtual void ShowMessage(const std::string& text) = 0;
    /// Posts command `command` (for example 32771, open the settings dialog) to the main
    /// window; it is handled after the current operation has returned.
    virtual void PostCommand(int command) = 0;
};

/// Command that opens the settings dialog (posted by the address fills when the mailer's
/// address files are missing).
inline constexpr int kCommandOpenSettings = 32771;

/// The services one adapter uses. Every pointer may be null: an adapter then behaves as if the
/// service failed (no program starts, no window is found, no file is removed, waits return at
/// once, no message is shown, the settings key has no handle), and reports that where its
/// operation has a result. The objects must outlive every adapter that holds the bundle.
struct MailerServices {
    IProcessLauncher* launcher = nullptr;
    IWindowSystem* windows = nullptr;
    IClock* clock = nullptr;
    /// Every file the adapter reads (the mailers' profiles, address and signature files) and
    /// removes (the handed-over message).
    IFileSystem* files = nullptr;
    IMailerUi* ui = nullptr;
    /// Store of the product key; null gives a key without handle (reads give defaults).
    ISettingsStore* settings = nullptr;
    /// Where a mailer's program runs when not here (Windows programs under Wine on Linux);
    /// null: every program runs on this system.
    IProgramPlaces* places = nullptr;

    /// The bundle for working with `program` (Shift_JIS): its place's launcher and windows
    /// instead of the bundle's own where `places` says it runs elsewhere (`winePrefix` is the
    /// mailer's WinePrefix setting); the bundle itself otherwise.
    MailerServices ForProgram(std::string_view program, std::string_view winePrefix) const;

    /// Opens the product key HKEY_CURRENT_USER\Software\Vask\Tessora in `settings`, created
    /// when missing; a key without handle when `settings` is null.
    CSettingsKey OpenProductKey() const;

    /// `files`, or NoFileSystem() when it is null.
    IFileSystem& Files() const { return files != nullptr ? *files : NoFileSystem(); }
};

}  // namespace tessora
