#pragma once
/// The mailer adapter interface: everything that differs between the mail clients the editor
/// hands its messages to. One subclass per mailer kind; the current adapter lives in the
/// CMailerHolder, and CreateMailer makes adapters from their kind code.

#include <string>
#include <string_view>
#include <vector>

#include "core/mailers/mailer_services.h"
#include "core/system/system_error.h"
#include "core/types.h"

namespace tessora {

class AddressTree;
class AddressMenu;
class SelectorList;
class AccountList;

/// Kind codes: the stored MailerType value and the answer of GetType. No other code names an
/// adapter.
inline constexpr DWORD MAILER_ALMAIL16 = 1;
inline constexpr DWORD MAILER_ALMAIL32 = 2;
inline constexpr DWORD MAILER_DENSHIN8 = 3;
inline constexpr DWORD MAILER_NORMAL = 100;

/// Codes ClassifyHeaderLine gives a header line; the contract between the message reader and
/// the adapters.
enum HeaderLineCode : int {
    HEADER_NONE = 0,       ///< end of the header (the empty line; Denshin8 also "--------")
    HEADER_FROM = 1,       ///< field name "from"
    HEADER_TO = 2,         ///< field name "to"
    HEADER_SUBJECT = 3,    ///< field name "subject"
    HEADER_CC = 4,         ///< field name "cc"
    HEADER_BCC = 5,        ///< field name "bcc"
    HEADER_REPLY_TO = 6,   ///< field name "reply-to"
    HEADER_SIGNATURE = 7,  ///< Al-Mail32's "X-ALMail-Signature" line
    HEADER_OTHER = 8,      ///< any other non-empty line
};

/// The base header-line rule: an empty line is HEADER_NONE; otherwise the field name (the text
/// before the first ":", searched character by character, with trailing blanks removed; empty
/// without ":"; leading blanks kept, so a continuation line has no known name) compared ignoring
/// ASCII case with "from", "to", "subject", "cc", "bcc", "reply-to" gives codes 1 to 6, and
/// anything else HEADER_OTHER.
int ClassifyHeaderLineBase(std::string_view line);

/// One mailer adapter. The virtual operations are declared in the order of the adapter
/// contract's slots (0 destructor to 22 FillSignatureAccountList). Texts returned are constant
/// Shift_JIS strings of the adapter; nullptr means the adapter has no such field.
///
/// The public fields are the adapter's settings (its "Mailer\<name>" key); the settings pages
/// edit them directly. Subclasses add no fields, except the general mailer's message charset.
class CMailer {
  public:
    /// `services` is kept; the objects it points to must outlive the adapter.
    explicit CMailer(const MailerServices& services);
    CMailer(const CMailer&) = delete;
    CMailer& operator=(const CMailer&) = delete;

    /// 0: the destructor.
    virtual ~CMailer();
    /// 1: the kind code (MAILER_*).
    virtual DWORD GetType() const = 0;
    /// 2: reads the adapter's "Mailer\<name>" key (opened with create) into the fields, in the
    /// order MailerPath, ExecPath, AddressPath, SigPath, AddressAccount, SigAccount (default "")
    /// and AddressType, SignatureType (default 0). A key that cannot be opened leaves the fields.
    virtual void LoadSettings() = 0;
    /// 3: writes the same values in the same order; a key that cannot be opened writes nothing.
    virtual void SaveSettings() = 0;
    /// 4: the header line code of one line (without its line end); the base rule by default.
    virtual int ClassifyHeaderLine(std::string_view line) const;
    /// 5: the text written between header and body; "\r\n" by default.
    virtual const char* GetHeaderSeparator() const;
    /// 6: the name in the mailer list.
    virtual const char* GetDisplayName() const = 0;
    /// 7: label of the MailerPath field.
    virtual const char* GetMailerPathLabel() const = 0;
    /// 8: value shown in the MailerPath field while MailerPath is empty.
    virtual const char* GetMailerExeName() const = 0;
    /// 9: file-dialog filter for MailerPath ("description|pattern|...||").
    virtual const char* GetMailerPathFilter() const = 0;
    /// 10: label of the mailbox folder field; nullptr by default.
    virtual const char* GetMailboxPathLabel() const;
    /// 11, 12: texts no part of the editor asks for; nullptr by default.
    virtual const char* GetMailboxPathLabel2() const;
    virtual const char* GetMailboxName() const;
    /// 13: label of the ExecPath field; nullptr by default.
    virtual const char* GetExecPathLabel() const;
    /// 14: value given to ExecPath while it is empty; nullptr by default.
    virtual const char* GetExecDefaultName() const;
    /// 15: file-dialog filter for ExecPath; nullptr (the default) hides the ExecPath field.
    virtual const char* GetExecPathFilter() const;
    /// 16: appends the adapter's signature header line for the selected signature title
    /// (`title` may be nullptr) to `header`; appends nothing by default.
    virtual void AppendSignatureHeader(std::string& header, const char* title) const;
    /// 17: hands the message file over to the mailer. FALSE when that failed; GetLastError()
    /// then says why (for the editor's message box).
    virtual bool Send(const std::string& fileName) = 0;
    /// 18: fills the address tree; by default from the own address book.
    virtual bool FillAddressTree(AddressTree& tree);
    /// 19: appends the address book to `menu`, item IDs from `nextId` (increased per item), the
    /// addresses to `addresses`; by default from the own address book.
    virtual bool FillAddressMenu(AddressMenu& menu, std::vector<std::string>& addresses,
                                 unsigned int& nextId);
    /// 20: empties `list`, fills it with the signature titles and enables it exactly when the
    /// result is TRUE; by default from the own signatures.
    virtual bool FillSignatureList(SelectorList& list);
    /// 21, 22: the account lists of the address-book and signature pages, preselecting
    /// `selected`; by default the list is hidden.
    virtual void FillAddressAccountList(AccountList& list, const std::string& selected);
    virtual void FillSignatureAccountList(AccountList& list, const std::string& selected);

    /// Whether the message file keeps the layout the mailer gave it (line ends, header order, a
    /// body-only file) and has a charset of its own (MessageCharsetSetting); FALSE by default:
    /// Shift_JIS, CR LF and the header layout of ComposeMessageFile.
    virtual bool KeepsFileLayout() const;
    /// The adapter's stored message charset (kNormalCharset) for the adapters that keep the
    /// file's layout; nullptr for the others. The settings page edits it directly.
    virtual std::string* MessageCharsetSetting();
    virtual const std::string* MessageCharsetSetting() const;

    /// Why the last Send failed, for a message box: the headline in Shift_JIS (what could not
    /// be done, the program or file, the adapter's own reason) and, apart from it, the
    /// system's reason in the system's encoding (exec's or unlink's errno text) when there
    /// is one. Empty after a success.
    const SystemError& GetLastError() const { return m_lastError; }
    const MailerServices& GetServices() const { return m_services; }

    bool m_bRemoveAfterSend = true;
    std::string m_strMailerPath;
    std::string m_strAddressPath;
    std::string m_strSigPath;
    std::string m_strExecPath;
    std::string m_strAddressAccount;
    std::string m_strSigAccount;
    DWORD m_nAddressType = 0;
    DWORD m_nSignatureType = 0;
    /// The Wine prefix a Windows mailer program runs in on Linux (value WinePrefix; empty:
    /// WINEPREFIX from the environment, else Wine's own default). Not used on Windows.
    std::string m_strWinePrefix;

  protected:
    /// Reads the fields from the key `keyPath` below the product key ("Mailer\AlMail32"),
    /// opened with create.
    void LoadMailerSettings(std::string_view keyPath);
    /// Writes the fields to that key, opened with create.
    void SaveMailerSettings(std::string_view keyPath);

    /// Appends the Al-Mail signature line: "X-ALMail-Signature: ", then `title` when it is not
    /// null, not empty and m_nSignatureType is not 0, otherwise "(無し)", then CR LF.
    void AppendAlMailSignatureHeader(std::string& header, const char* title) const;

    /// Starts argv[0] with its arguments (no shell: a quote or blank in an argument stays in
    /// it) in the place argv[0] runs in (ServicesFor), then waits up to 100000 ms until it is
    /// ready for input. FALSE, with the reason in GetLastError(), when argv is empty, argv[0]
    /// is empty or the program cannot be started. `process` (may be null) receives the started
    /// process, 0 on failure; it is known to ServicesFor(argv[0]).launcher.
    bool RunProgram(const std::vector<std::string>& argv, ProcessId* process = nullptr);

    /// The services for working with `program`: its place's launcher and windows (a Windows
    /// program under Wine on Linux, in m_strWinePrefix), else the adapter's own.
    MailerServices ServicesFor(std::string_view program) const;

    /// The common end of a hand-over: when m_bRemoveAfterSend is set, waits 1000 ms, then
    /// removes `fileName`; if `process` (the mailer process that got the file, 0 when unknown)
    /// is still running then, the file is removed when it ends instead, so the mailer never
    /// loses a file it is still reading. Then m_bRemoveAfterSend is set again. Returns TRUE, or
    /// FALSE with the reason in GetLastError() when the removal failed or could not be
    /// arranged (the message has been handed over by then).
    /// `program` is the one RunProgram started as `process`.
    bool FinishSend(const std::string& fileName, ProcessId process, std::string_view program);

    /// A failure of the adapter's own (no system reason).
    void SetLastError(std::string text) {
        m_lastError.m_strText = std::move(text);
        m_lastError.m_strOsReason.clear();
    }
    void SetLastError(SystemError error) { m_lastError = std::move(error); }
    void ClearLastError() { m_lastError.Clear(); }

  private:
    MailerServices m_services;
    SystemError m_lastError;
};

}  // namespace tessora
