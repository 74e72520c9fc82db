/*
 * Builds the editor's object graph, starts one message in it and shows the window. InitInstance
 * must succeed before ShowWindow and OfferMailerChoice have an effect, since both return early
 * while there is no frame. The document, the settings sheet factory and the mailer notice share
 * one mailer holder, so they work on the same current adapter. The journal writer watches the
 * document and is told by the frame when the window closes.
 */
#include "ui/app/tessora_app.h"

#include <QStatusBar>

#include "core/app/command_line.h"
#include "core/app/first_start.h"
#include "core/mailers/mailer_factory.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/settings/settings_store.h"
#include "platform/system_services.h"
#include "ui/editor/journal_writer.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"
#include "ui/settings_ui/settings_sheet_factory.h"
#include "ui/settings_ui/settings_work.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {

// The member order in the class matters here: m_pOwnFiles is set before m_pFiles reads it, and
// m_pMailers before the sheet factory takes a reference to it. With services.files null, m_pFiles
// points to the file system owned here; otherwise m_pOwnFiles stays null and the caller's is used.
CTessoraApp::CTessoraApp(const MailerServices& services, IUserPrompts& prompts,
                         JournalPlaces journal)
    : m_prompts(prompts),
      m_services(services),
      m_pOwnFiles(services.files == nullptr ? CreateFileSystem() : nullptr),
      m_pFiles(services.files != nullptr ? services.files : m_pOwnFiles.get()),
      m_pMailers(std::make_unique<CMailerHolder>(services)),
      m_pSettings(std::make_unique<CSettingSheetFactory>(*m_pMailers, prompts)),
      m_journalPlaces(std::move(journal)) {}

// Users go before what they use: the journal writer refers to the document and the frame's status
// bar, and the frame was created on the document.
CTessoraApp::~CTessoraApp() {
    m_pJournal.reset();
    m_pFrame.reset();
    m_pDoc.reset();
}

bool CTessoraApp::InitInstance(const std::vector<std::string>& args) {
    const StartRequest start = PrepareStart(ParseCommandLine(args));

    m_pDoc = std::make_unique<CTessoraDoc>(*m_pMailers, m_prompts, *m_pFiles);
    // Handed over before the frame is created and before either branch below starts the message.
    m_pDoc->SetStartRequest(start);
    m_pFrame = std::make_unique<CMainFrame>(m_prompts);
    // Command 32771 opens the settings sheet on the program's current adapter.
    m_pFrame->SetSettingsDialogFactory(m_pSettings.get());
    if (m_bBodyAfterMap)
        m_pFrame->DeferUntilMapped();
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

    // Only FileOpen reads a file here; every other start, a mailto: URL included, goes to
    // OnNewDocument, with the request already set on the document.
    if (start.m_info.m_nShellCommand == CTessoraCommandLineInfo::FileOpen) {
        const std::string& name = start.m_info.m_strFileName;
        SystemError error;
        if (!m_pDoc->OnOpenDocument(name, &error)) {
            m_prompts.ShowError(
                QString::fromUtf16(u"%1 を開けませんでした。").arg(CTessoraDoc::DisplayName(name)),
                SystemErrorText(error));
            // Without a frame, Frame() returns null and ShowWindow and OfferMailerChoice do
            // nothing.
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

void CTessoraApp::ShowWindow() {
    if (m_pFrame == nullptr)
        return;
    m_pFrame->show();
    if (m_bBodyAfterMap)
        m_pFrame->RunDeferred();
}

}  // namespace tessora

namespace tessora {

bool CTessoraApp::OfferMailerChoice(const HostSystem& host) {
    if (m_pFrame == nullptr)
        return false;
    // The store is read and let go before the question: a key is never held while the user
    // thinks (another program may want to write meanwhile).
    // The same store the settings pages and RunSettingsWork use.
    const std::shared_ptr<ISettingsStore> store = GetDefaultSettingsStore();
    const CMailer* current = m_pMailers->Get();
    // The null checks come first because OpenProductKey dereferences the store. The key is a
    // temporary that ends with this condition, which is how it is released before the question.
    if (store == nullptr || current == nullptr ||
        !ShouldGiveMailerNotice(OpenProductKey(*store), host))
        return false;

    // Made only for its display name, the %2 of the text; the holder's current adapter stays as it
    // is.
    const std::unique_ptr<CMailer> general = CreateMailer(kNormalMailerKey.kind, m_services);
    const QString defaultName = SjisToQString(current->GetDisplayName());
    const QString generalName = SjisToQString(general->GetDisplayName());
    const bool choose = m_prompts.AskYesNo(
        QString::fromUtf16(u"使用するﾒｰﾗがまだ設定されていません。既定のﾒｰﾗ %1 は Windows の"
                           u"ﾌﾟﾛｸﾞﾗﾑなので、このｼｽﾃﾑでは送信できません。\n\n"
                           u"ﾒｰﾗの設定を開きますか?\n\n"
                           u"Linux のﾒｰﾙｿﾌﾄには「%2」を選び、そのﾌﾟﾛｸﾞﾗﾑを指定します。"
                           u"ﾌﾟﾛｸﾞﾗﾑを空にすると、Tessora はﾒｰﾙｿﾌﾄの外部ｴﾃﾞｨﾀとして働きます"
                           u"(neomutt、mutt、aerc など)。")
            .arg(defaultName, generalName));
    // Recorded before the sheet opens, and the outcome is not consulted: after a reported failure
    // the sheet can still open and the result is still true.
    RunSettingsWork(m_prompts,
                    QString::fromUtf16(u"この案内を表示したことを設定に記録できませんでした。"
                                       u"次回の起動時にも表示されます。"),
                    [](CSettingsKey& root) { return RememberMailerNotice(root); });
    if (choose)
        m_pFrame->OnCommand(ID_SETTINGS);
    return true;
}

}  // namespace tessora
