#include "ui/app/tessora_app.h"

#include <QFile>
#include <QMessageBox>

#include "core/app/command_line.h"
#include "core/mailers/mailer_holder.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/tessora_view.h"

namespace tessora {

bool g_bUseTempFile = false;
MailHeader g_mailtoHeader;

CTessoraApp::CTessoraApp(const MailerServices& services)
    : m_pMailers(std::make_unique<CMailerHolder>(services)) {}

CTessoraApp::~CTessoraApp() {
    m_pFrame.reset();
    m_pDoc.reset();
}

bool CTessoraApp::InitInstance(const std::vector<std::string>& args) {
    const StartRequest start = PrepareStart(ParseCommandLine(args));
    if (start.m_mailtoHeader.m_bFilled)
        g_mailtoHeader = start.m_mailtoHeader;
    g_nMailMode = start.m_info.m_nMailMode;
    g_bUseTempFile = start.m_info.m_bUseTempFile;

    m_pDoc = std::make_unique<CTessoraDoc>(*m_pMailers);
    m_pFrame = std::make_unique<CMainFrame>();
    if (!m_pFrame->Create(m_pDoc.get()))
        return false;
    m_pDoc->SetFrame(m_pFrame.get());

    if (start.m_info.m_nShellCommand == CTessoraCommandLineInfo::FileOpen) {
        // The argument is the file's name as the system spells it.
        const std::string& name = start.m_info.m_strFileName;
        const QString path =
            QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        QString error;
        if (!m_pDoc->OnOpenDocument(path, &error)) {
            const QString text =
                QString::fromUtf16(u"%1 を開けませんでした。\n%2").arg(path, error);
            if (m_showStartError != nullptr)
                m_showStartError(text);
            else
                QMessageBox::critical(nullptr, QString::fromUtf16(u"Tessora"), text);
            m_pFrame.reset();
            return false;
        }
    } else {
        m_pDoc->OnNewDocument();
    }
    return true;
}

}  // namespace tessora
