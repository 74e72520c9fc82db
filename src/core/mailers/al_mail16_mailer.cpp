/*
 * Hands a message file to Al-Mail16 through a separate sending program and offers the mailer's own
 * address books and signatures for choice. Send first sees to it that the main window exists,
 * starting the program in m_strExecPath if need be, then runs the one in m_strMailerPath and
 * leaves the ending to FinishSend. The fill methods look at a type field first: 0 passes the call
 * to CMailer, any other value reads the mailer's files from m_strAddressPath or m_strSigPath.
 */
#include "core/mailers/al_mail16_mailer.h"

#include "core/files/mailer_paths.h"
#include "core/mailers/address_menu.h"
#include "core/mailers/address_tree.h"
#include "core/mailers/al_mail_address_file.h"
#include "core/mailers/al_mail_profiles.h"
#include "core/mailers/al_mail_texts.h"
#include "core/mailers/own_signatures.h"
#include "core/mailers/window_wait.h"
#include "core/settings/settings_schema.h"

#include <utility>

namespace tessora {

namespace {

// Window class of Al-Mail16's main window; it accepts dropped files once Al-Mail is ready.
constexpr const char* kAlMail16WindowClass = "almail";
constexpr int kWindowPollMs = 100;

// "が設定されていません", after the label of the AlMail.exe field
constexpr const char* kIsNotSet =
    "\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";

// "Al-Mailを起動しましたが、ｳｨﾝﾄﾞｳが現れません" and "Al-Mailのｳｨﾝﾄﾞｳが閉じられました"
constexpr const char* kWindowDidNotComeUp =
    "Al-Mail\x82\xF0\x8BN\x93\xAE\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81"
    "A\xB3\xA8\xDD\xC4"
    "\xDE\xB3\x82\xAA\x8C\xBB\x82\xEA\x82\xDC\x82\xB9\x82\xF1";
constexpr const char* kWindowClosed =
    "Al-Mail\x82\xCC\xB3\xA8\xDD\xC4\xDE\xB3\x82\xAA\x95\xC2\x82\xB6\x82\xE7\x82\xEA\x82\xDC\x82"
    "\xB5\x82\xBD";

}  // namespace

DWORD CAlMail16Mailer::GetType() const {
    return MAILER_ALMAIL16;
}
// Loading and saving must name the same key, or saved settings would not be found again;
// CAlMail32Mailer uses its own kAlMail32Key.
void CAlMail16Mailer::LoadSettings() {
    LoadMailerSettings(kAlMail16Key.path);
}
void CAlMail16Mailer::SaveSettings() {
    SaveMailerSettings(kAlMail16Key.path);
}

// "Al-Mail16 Ver1.30以降"
const char* CAlMail16Mailer::GetDisplayName() const {
    return "Al-Mail16 Ver1.30\x88\xC8\x8D~";
}
// "AlSend.exe のﾊﾟｽ"
const char* CAlMail16Mailer::GetMailerPathLabel() const {
    return "AlSend.exe \x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail16Mailer::GetMailerExeName() const {
    return "AlSend.exe";
}
// "AlSend.exe|AlSend.exe|全てのﾌｧｲﾙ|*.*||"
const char* CAlMail16Mailer::GetMailerPathFilter() const {
    return "AlSend.exe|AlSend.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";
}
// All three mailbox texts are the folder label.
const char* CAlMail16Mailer::GetMailboxPathLabel() const {
    return kAlMailMailboxPathLabel;
}
const char* CAlMail16Mailer::GetMailboxPathLabel2() const {
    return kAlMailMailboxPathLabel;
}
const char* CAlMail16Mailer::GetMailboxName() const {
    return kAlMailMailboxPathLabel;
}
// "起動するAlMail.exe"
const char* CAlMail16Mailer::GetExecPathLabel() const {
    return "\x8BN\x93\xAE\x82\xB7\x82\xE9"
           "AlMail.exe";
}
const char* CAlMail16Mailer::GetExecDefaultName() const {
    return "AlMail.exe";
}
const char* CAlMail16Mailer::GetExecPathFilter() const {
    return kAlMailExeFilter;
}

void CAlMail16Mailer::AppendSignatureHeader(std::string& header, const char* title) const {
    AppendAlMailSignatureHeader(header, title);
}

bool CAlMail16Mailer::Send(const std::string& fileName) {
    // Drops the reason left by an earlier hand-over, so that GetLastError() speaks of this one.
    ClearLastError();
    // Al-Mail and AlSend.exe run in one place (under Wine on Linux: the same prefix).
    const MailerServices services = ServicesFor(m_strExecPath);
    // Without a window service the window cannot be looked for, so that case is handled as if
    // Al-Mail were not running.
    if (services.windows == nullptr ||
        !services.windows->FindWindow(kAlMail16WindowClass, nullptr)) {
        // An empty path matters just here: when the window already exists, the message goes out
        // without m_strExecPath being used.
        if (m_strExecPath.empty()) {
            // Name the missing AlMail.exe rather than the sending program, which is set.
            SetLastError(std::string(GetExecPathLabel()) + kIsNotSet);
            return false;
        }
        if (!RunProgram({m_strExecPath})) {
            return false;
        }
        // The wait must end before the sending program starts. A window that came up and closed
        // again is told apart from one that did not come up, and each gets its own message.
        const WindowWaitResult waited = WaitForMailerWindow(services, kAlMail16WindowClass, true,
                                                            kMailerWindowTimeoutMs, kWindowPollMs);
        if (waited != WindowWaitResult::Ready) {
            SetLastError(MailerWindowFailureMessage(
                waited == WindowWaitResult::Vanished ? kWindowClosed : kWindowDidNotComeUp,
                m_strExecPath, fileName));
            return false;
        }
    }
    // The original did not look at whether AlSend.exe started; here a sending program that
    // cannot be started fails the hand-over, so the message file is kept.
    ProcessId process = 0;
    // The process ID is collected for FinishSend, which gets it together with the file; the
    // earlier start of Al-Mail itself needs none.
    if (!RunProgram({m_strMailerPath, "/H=" + fileName}, &process)) {
        return false;
    }
    return FinishSend(fileName, process, m_strMailerPath);
}

bool CAlMail16Mailer::FillAddressTree(AddressTree& tree) {
    // The root goes in before the source is chosen, because both the own book and the mailer's
    // files are placed below it. It therefore stays in the tree when the method returns false.
    tree.InsertRoot();
    if (m_nAddressType == 0) {
        return CMailer::FillAddressTree(tree);
    }
    IFileSystem& files = GetServices().Files();
    // These are pieces, not finished names: a file name with a blank in it can be spread over
    // several. That is why they go through ReadJoinedAddressFiles, while CAlMail32Mailer simply
    // loops over its list.
    const std::vector<std::string> pieces = ReadAlMail16AddressPieces(files, m_strAddressPath);
    if (pieces.empty()) {
        ReportMissingAddressBook(GetServices(), AlMailPrfPath(m_strAddressPath));
        return false;
    }
    // The result of the join is not looked at, so the method returns true even when no file could
    // be read.
    ReadJoinedAddressFiles(pieces, [&](const std::string& name) {
        return ReadAlMailAddressFileIntoTree(files, tree, ResolveMailerPath(files, name));
    });
    return true;
}

bool CAlMail16Mailer::FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                      unsigned int& nextId) {
    if (m_nAddressType == 0) {
        return CMailer::FillAddressMenu(menu, addresses, nextId);
    }
    IFileSystem& files = GetServices().Files();
    const std::vector<std::string> pieces = ReadAlMail16AddressPieces(files, m_strAddressPath);
    if (pieces.empty()) {
        ReportMissingAddressBook(GetServices(), AlMailPrfPath(m_strAddressPath));
        // Differs from FillAddressTree, which returns false for the same empty list; here the
        // caller goes on with an empty submenu.
        return true;
    }
    // nextId and addresses are captured by reference, so IDs run on from file to file and stay in
    // step with the address array. If the first file adds three items from 10000, the next one
    // starts at 10003.
    ReadJoinedAddressFiles(pieces, [&](const std::string& name) {
        return ReadAlMailAddressFileIntoMenu(files, menu, addresses, nextId,
                                             ResolveMailerPath(files, name));
    });
    return true;
}

bool CAlMail16Mailer::FillSignatureList(SelectorList& list) {
    if (m_nSignatureType == 0) {
        return CMailer::FillSignatureList(list);
    }
    std::vector<std::string> titles;
    const bool found = ReadAlMail16SignatureTitles(GetServices().Files(), m_strSigPath, titles);
    // The titles are handed over even when nothing was found; the flag tells ShowSignatureTitles
    // which case it has.
    return ShowSignatureTitles(list, found, std::move(titles));
}

}  // namespace tessora
