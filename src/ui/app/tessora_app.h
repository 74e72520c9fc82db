#pragma once
/// CTessoraApp: start-up. Reads the command line, creates the document, the frame and the
/// view, hands the start request to the document, and opens the message file, starts an empty
/// message or fills one from a mailto: URL.

#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer_services.h"
#include "core/system/host_system.h"

namespace tessora {

class CJournalWriter;
class CMailerHolder;
class CMainFrame;
class CTessoraDoc;
class IFileSystem;
class IUserPrompts;
class ISettingsDialogFactory;
struct MailerServices;

/// Where recovery journals go (ui/editor/journal_writer.h); without it nothing is journalled.
struct JournalPlaces {
    bool m_bEnabled = false;
    std::string m_strStateFolder;                ///< Shift_JIS
    std::vector<std::string> m_temporaryFolders;  ///< Shift_JIS
};

class CTessoraApp {
  public:
    /// `services` are the platform services the mailer adapters use; the document reads and
    /// writes the message through `services.files` too (the system's file system when it is
    /// null). They and `prompts` must outlive the application object.
    /// With `journal` enabled the message is journalled while it is typed, and a start offers
    /// what an earlier run left (after the message is open, before the window shows).
    CTessoraApp(const MailerServices& services, IUserPrompts& prompts,
                JournalPlaces journal = JournalPlaces());
    ~CTessoraApp();

    /// Parses `args` (without the program name; Shift_JIS, each converted losslessly from the
    /// system's bytes by SystemNameToSjis), creates
    /// document, frame and view and opens or starts the message. False when the named file
    /// cannot be opened or read: the prompts have named the file and the reason, and no window
    /// is shown.
    bool InitInstance(const std::vector<std::string>& args);

    /// The program's own start: call before InitInstance. The window is then mapped before
    /// the body's text is laid out (CMainFrame::DeferUntilMapped); ShowWindow shows it.
    void LayOutBodyAfterMap() { m_bBodyAfterMap = true; }
    /// Shows the window after InitInstance succeeded; with LayOutBodyAfterMap, completes it
    /// once the window is mapped, before the first paint.
    void ShowWindow();

    /// Once the window is up, on a profile that has no mailer chosen yet where the default
    /// mailer cannot work on `host` (ShouldGiveMailerNotice): tells the user so and asks
    /// whether to choose the mailer now; Yes opens the settings sheet, whose first page is the
    /// mailer page. The notice is remembered in the settings whatever the answer, so it is
    /// given once (a failure to remember is told: the notice then comes again next time).
    /// Returns whether the notice was given. Does nothing before InitInstance succeeded.
    bool OfferMailerChoice(const HostSystem& host);

    CMainFrame* Frame() const { return m_pFrame.get(); }
    CTessoraDoc* Document() const { return m_pDoc.get(); }
    /// The journal of the message; null when journalling is off.
    CJournalWriter* Journal() const { return m_pJournal.get(); }

  private:
    IUserPrompts& m_prompts;
    MailerServices m_services;
    std::unique_ptr<IFileSystem> m_pOwnFiles;
    IFileSystem* m_pFiles;
    std::unique_ptr<CMailerHolder> m_pMailers;
    std::unique_ptr<ISettingsDialogFactory> m_pSettings;
    std::unique_ptr<CTessoraDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
    JournalPlaces m_journalPlaces;
    std::unique_ptr<CJournalWriter> m_pJournal;
    bool m_bBodyAfterMap = false;
};

}  // namespace tessora
