#pragma once
/// CTessoraApp: start-up. Reads the command line into the process-wide values, creates the
/// document, the frame and the view, and opens the message file, starts an empty message or
/// fills one from a mailto: URL.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "core/app/mail_header.h"

namespace tessora {

class CMailerHolder;
class CMainFrame;
class CTessoraDoc;
class IWindowSystem;
struct MailerServices;

/// The flag t: Send always writes a new temporary file.
extern bool g_bUseTempFile;
/// The fields of a mailto: URL given on the command line; the view takes them over once.
extern MailHeader g_mailtoHeader;

class CTessoraApp {
  public:
    /// `services` are the platform services the mailer adapters use; they must outlive the
    /// application object.
    explicit CTessoraApp(const MailerServices& services);
    ~CTessoraApp();

    /// Parses `args` (without the program name), creates document, frame and view and opens or
    /// starts the message. False when the named file cannot be opened or read: a message box
    /// has named the file and the reason, and no window is shown.
    bool InitInstance(const std::vector<std::string>& args);

    CMainFrame* Frame() const { return m_pFrame.get(); }
    CTessoraDoc* Document() const { return m_pDoc.get(); }

    /// Test hook: replaces the start-up failure message box.
    void (*m_showStartError)(const QString& text) = nullptr;

  private:
    std::unique_ptr<CMailerHolder> m_pMailers;
    std::unique_ptr<CTessoraDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
};

}  // namespace tessora
