#include "ui/app/tessora_app.h"

#include <QFile>

#include "core/app/command_line.h"
#include "core/mailers/mailer_holder.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"

namespace tessora {

CTessoraApp::CTessoraApp(const MailerServices& services, IUserPrompts& prompts)
    : m_prompts(prompts), m_pMailers(std::make_unique<CMailerHolder>(services)) {}

CTessoraApp::~CTessoraApp() {
    m_pFrame.reset();
    m_pDoc.reset();
}

bool CTessoraApp::InitInstance(const std::vector<std::string>& args) {
    const StartRequest start = PrepareStart(ParseCommandLine(args));

    m_pDoc = std::make_unique<CTessoraDoc>(*m_pMailers, m_prompts);
    m_pDoc->SetStartRequest(start);
    m_pFrame = std::make_unique<CMainFrame>(m_prompts);
    if (!m_pFrame->Create(m_pDoc.get()))
        return false;

    if (start.m_info.m_nShellCommand == CTessoraCommandLineInfo::FileOpen) {
        // The argument is the file's name as the system spells it.
        const std::string& name = start.m_info.m_strFileName;
        const QString path =
            QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        QString error;
        if (!m_pDoc->OnOpenDocument(path, &error)) {
            m_prompts.ShowError(QString::fromUtf16(u"%1 を開けませんでした。").arg(path), error);
            m_pFrame.reset();
            return false;
        }
    } else {
        m_pDoc->OnNewDocument();
    }
    return true;
}

}  // namespace tessora
