/*
 * Hands a message file to Al-Mail32 by starting the mailer with it, and offers the mailer's
 * address books, signatures and accounts for choice. Send works in the reverse order of
 * CAlMail16Mailer: the program is started first and its window is awaited afterwards, as the sign
 * that the file was taken. The fill methods pass the call to CMailer when their type field is 0
 * and otherwise read the mailbox folder in m_strAddressPath or m_strSigPath. Both account lists
 * come from one helper that differs only in the folder it is given.
 */
#include "core/mailers/al_mail32_mailer.h"

#include "core/files/mailer_paths.h"
#include "core/mailers/account_list.h"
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

// Window class of Al-Mail32's main window, which shows that it has taken the file.
constexpr const char* kAlMail32WindowClass = "ALMail32Class";
// How often the window is looked for. The original gave up only its time slice between looks;
// a short sleep keeps a look-up on the bus from running back to back for up to 30 s.
constexpr int kWindowPollMs = 50;

// "ﾒｰﾗのｳｨﾝﾄﾞｳが現れません"
constexpr const char* kWindowDidNotComeUp =
    "\xD2\xB0\xD7\x82\xCC\xB3\xA8\xDD\xC4\xDE\xB3\x82\xAA\x8C\xBB\x82\xEA\x82\xDC\x82\xB9\x82\xF1";

}  // namespace

DWORD CAlMail32Mailer::GetType() const {
    return MAILER_ALMAIL32;
}
void CAlMail32Mailer::LoadSettings() {
    LoadMailerSettings(kAlMail32Key.path);
}
void CAlMail32Mailer::SaveSettings() {
    SaveMailerSettings(kAlMail32Key.path);
}

int CAlMail32Mailer::ClassifyHeaderLine(std::string_view line) const {
    const int code = CMailer::ClassifyHeaderLine(line);
    // The base class decides first, and its answer is replaced only when it is HEADER_OTHER. The
    // comparison is by prefix and exact in case: "X-ALMail-Signature: Work" counts as a signature
    // line here, "x-almail-signature: Work" does not.
    if (code == HEADER_OTHER && line.starts_with("X-ALMail-Signature")) {
        return HEADER_SIGNATURE;
    }
    return code;
}

const char* CAlMail32Mailer::GetDisplayName() const {
    return "Al-Mail32";
}
// "Al-Mail32のﾊﾟｽ"
const char* CAlMail32Mailer::GetMailerPathLabel() const {
    return "Al-Mail32\x82\xCC\xCA\xDF\xBD";
}
const char* CAlMail32Mailer::GetMailerExeName() const {
    return "AlMail.exe";
}
const char* CAlMail32Mailer::GetMailerPathFilter() const {
    return kAlMailExeFilter;
}
const char* CAlMail32Mailer::GetMailboxPathLabel() const {
    return kAlMailMailboxPathLabel;
}
const char* CAlMail32Mailer::GetMailboxPathLabel2() const {
    return kAlMailMailboxPathLabel;
}
const char* CAlMail32Mailer::GetMailboxName() const {
    return "MailBox";
}
// "ｱｶｳﾝﾄ"
const char* CAlMail32Mailer::GetExecPathLabel() const {
    return "\xB1\xB6\xB3\xDD\xC4";
}
// For this mailer the exec path names an account, not a program: FillSignatureList passes
// m_strExecPath on beside the mailbox folder, and Send does not use it.
const char* CAlMail32Mailer::GetExecDefaultName() const {
    return "Account1";
}

void CAlMail32Mailer::AppendSignatureHeader(std::string& header, const char* title) const {
    AppendAlMailSignatureHeader(header, title);
}

bool CAlMail32Mailer::Send(const std::string& fileName) {
    ClearLastError();
    ProcessId process = 0;
    // The mailer itself gets the file as one argument, so a blank in the file name needs no quotes
    // added here.
    if (!RunProgram({m_strMailerPath, "/file:" + fileName}, &process)) {
        return false;
    }
    // The start alone does not count as success. On any result but Ready the method returns before
    // FinishSend, so the steps that end a hand-over, removal of the file among them, are not
    // begun.
    if (WaitForMailerWindow(ServicesFor(m_strMailerPath), kAlMail32WindowClass, false, kMailerWindowTimeoutMs,
                            kWindowPollMs) != WindowWaitResult::Ready) {
        SetLastError(MailerWindowFailureMessage(
            std::string(kWindowDidNotComeUp) + " (" + kAlMail32WindowClass + ")", m_strMailerPath,
            fileName));
        return false;
    }
    return FinishSend(fileName, process, m_strMailerPath);
}

bool CAlMail32Mailer::FillAddressTree(AddressTree& tree) {
    // Inserted before either source is read, so the root is there for the own book, for the
    // mailer's files and also when the mailbox profile cannot be used.
    tree.InsertRoot();
    if (m_nAddressType == 0) {
        return CMailer::FillAddressTree(tree);
    }
    IFileSystem& fileSystem = GetServices().Files();
    std::vector<std::string> files;
    // Failure is judged by the return value, not by an empty list: a profile that is read but
    // names no files gives true and a tree with just the root.
    if (!ReadMailboxAddressFiles(fileSystem, m_strAddressPath, files)) {
        ReportMissingAddressBook(GetServices(), MailboxIniPath(m_strAddressPath));
        return false;
    }
    for (const std::string& file : files) {
        // The result for a single file is not looked at, so one that cannot be read does not keep
        // the following ones from being added.
        ReadAlMailAddressFileIntoTree(fileSystem, tree, ResolveMailerPath(fileSystem, file));
    }
    return true;
}

bool CAlMail32Mailer::FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                      unsigned int& nextId) {
    if (m_nAddressType == 0) {
        return CMailer::FillAddressMenu(menu, addresses, nextId);
    }
    IFileSystem& fileSystem = GetServices().Files();
    std::vector<std::string> files;
    if (!ReadMailboxAddressFiles(fileSystem, m_strAddressPath, files)) {
        // Gives false without a message, whereas FillAddressTree reports the missing book for the
        // same failure; menu, addresses and nextId are still as the caller passed them.
        return false;
    }
    for (const std::string& file : files) {
        // The same nextId and addresses go through every file, so the IDs continue across files
        // and element k keeps belonging to the first ID + k.
        ReadAlMailAddressFileIntoMenu(fileSystem, menu, addresses, nextId,
                                      ResolveMailerPath(fileSystem, file));
    }
    return true;
}

bool CAlMail32Mailer::FillSignatureList(SelectorList& list) {
    if (m_nSignatureType == 0) {
        return CMailer::FillSignatureList(list);
    }
    std::vector<std::string> titles;
    // Two values pick the signatures, the mailbox folder and the account, so a change of account
    // needs a new fill.
    const bool found =
        ReadAlMail32SignatureTitles(GetServices().Files(), m_strSigPath, m_strExecPath, titles);
    return ShowSignatureTitles(list, found, std::move(titles));
}

void CAlMail32Mailer::FillAddressAccountList(AccountList& list, const std::string& selected) {
    FillAccountList(list, m_strAddressPath, selected);
}

void CAlMail32Mailer::FillSignatureAccountList(AccountList& list, const std::string& selected) {
    FillAccountList(list, m_strSigPath, selected);
}

// Takes the folder as a parameter because addresses and signatures may come from different
// mailboxes, each with its own accounts.
void CAlMail32Mailer::FillAccountList(AccountList& list, const std::string& mailboxFolder,
                                      const std::string& selected) {
    FillAlMail32AccountList(GetServices().Files(), list, mailboxFolder, selected);
}

}  // namespace tessora
