#include "ui/app/tessora_app.h"

#include <QStatusBar>

#include "core/app/command_line.h"
#include "core/mailers/mailer_holder.h"
#include "platform/system_services.h"
#include "ui/editor/journal_writer.h"
#include "ui/editor/main_frame.h"
#include "ui/text/system_error_text.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/settings_sheet_factory.h"

namespace tessora {

CTessoraApp::CTessoraApp(const MailerServices& services, IUserPrompts& prompts,
                         JournalPlaces journal)
    : m_prompts(prompts),
      m_pOwnFiles(services.files == nullptr ? CreateFileSystem() : nullptr),
      m_pFiles(services.files != nullptr ? services.files : m_pOwnFiles.get()),
      m_pMailers(std::make_unique<CMailerHolder>(services)),
      m_pSettings(std::make_unique<CSettingSheetFactory>(*m_pMailers, prompts)),
      m_journalPlaces(std::move(journal)) {}

CTessoraApp::~CTessoraApp() {
    m_pJournal.reset();
    m_pFrame.reset();
    m_pDoc.reset();
}

bool CTessoraApp::InitInstance(const std::vector<std::string>& args) {
    const StartRequest start = PrepareStart(ParseCommandLine(args));

    m_pDoc = std::make_unique<CTessoraDoc>(*m_pMailers, m_prompts, *m_pFiles);
    m_pDoc->SetStartRequest(start);
    m_pFrame = std::make_unique<CMainFrame>(m_prompts);
    // Command 32771 opens the settings sheet on the program's current adapter.
    m_pFrame->SetSettingsDialogFactory(m_pSettings.get());
    if (!m_pFrame->Create(m_pDoc.get()))
        return false;
    if (m_journalPlaces.m_bEnabled) {
        m_pJournal = std::make_unique<CJournalWriter>(*m_pDoc, m_journalPlaces.m_strStateFolder,
                                                      m_journalPlaces.m_temporaryFolders);
        m_pJournal->SetStatusBar(m_pFrame->statusBar());
        // A clean exit: Send, the exit command or closing the window, after the question
        // about unsaved changes.
        QObject::connect(m_pFrame.get(), &CMainFrame::closing, m_pJournal.get(),
                         &CJournalWriter::RemoveJournal);
    }

    if (start.m_info.m_nShellCommand == CTessoraCommandLineInfo::FileOpen) {
        const std::string& name = start.m_info.m_strFileName;
        SystemError error;
        if (!m_pDoc->OnOpenDocument(name, &error)) {
            m_prompts.ShowError(
                QString::fromUtf16(u"%1 を開けませんでした。").arg(CTessoraDoc::DisplayName(name)),
                SystemErrorText(error));
            m_pFrame.reset();
            return false;
        }
    } else {
        m_pDoc->OnNewDocument();
    }
    if (m_pJournal != nullptr)
        m_pJournal->OfferJournals();
    return true;
}

}  // namespace tessora
