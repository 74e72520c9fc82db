/*
 * Shared groundwork of the mailer adapters: it classifies header lines, moves the settings fields
 * to and from their key, and supplies the two halves of a hand-over. A subclass's Send calls
 * RunProgram first and gives the process it received to FinishSend, which sees to the removal of
 * the message file. Both find the launcher through ServicesFor, so that starting, waiting and
 * checking happen where the program runs. Failures are left in the last error, with the system's
 * own reason kept apart from the headline.
 */
#include "core/mailers/mailer.h"

#include <utility>

#include "core/settings/settings_schema.h"
#include "core/text/sjis.h"

namespace tessora {

namespace {

// The waits of the hand-over.
constexpr int kInputIdleTimeoutMs = 100000;
constexpr int kRemoveDelayMs = 1000;

// "(無し)"
constexpr const char* kNoneTitle = "(\x96\xB3\x82\xB5)";
// "ﾌﾟﾛｸﾞﾗﾑを起動できません"
constexpr const char* kCannotStart =
    "\xCC\xDF\xDB\xB8\xDE\xD7\xD1\x82\xF0\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "ﾒｰﾗのﾊﾟｽが設定されていません"
constexpr const char* kNoProgram =
    "\xD2\xB0\xD7\x82\xCC\xCA\xDF\xBD\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1";
// "ﾒｰﾗに渡しましたが、ﾌｧｲﾙを削除できません"
constexpr const char* kCannotRemove =
    "\xD2\xB0\xD7\x82\xC9\x93n\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81"
    "A\xCC\xA7\xB2\xD9\x82\xF0\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";

// Empty parts leave no blank line: when `what` is empty, as for an unset program path, the reason
// follows directly on the second line.
std::string JoinMessage(const char* headline, const std::string& what, const std::string& why) {
    std::string text = headline;
    if (!what.empty()) {
        text += "\n";
        text += what;
    }
    if (!why.empty()) {
        text += "\n";
        text += why;
    }
    return text;
}

}  // namespace

int ClassifyHeaderLineBase(std::string_view line) {
    if (line.empty()) {
        return HEADER_NONE;
    }
    std::string_view name;
    const std::size_t colon = SjisFind(line, ':');
    if (colon != std::string_view::npos) {
        name = line.substr(0, colon);
        // "Subject : x" gives the name "Subject" and so code 3, while " to: x" keeps its leading
        // blank, matches nothing and gives 8. Only blanks are cut, so a tab before the colon also
        // prevents a match.
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
    }
    // HEADER_SIGNATURE has no entry here: by this rule an "X-ALMail-Signature" line is
    // HEADER_OTHER, and an adapter that wants code 7 has to override ClassifyHeaderLine.
    static constexpr struct {
        const char* name;
        int code;
    } kNames[] = {{"from", HEADER_FROM}, {"to", HEADER_TO},   {"subject", HEADER_SUBJECT},
                  {"cc", HEADER_CC},     {"bcc", HEADER_BCC}, {"reply-to", HEADER_REPLY_TO}};
    for (const auto& known : kNames) {
        if (AsciiEqualsIgnoreCase(name, known.name)) {
            return known.code;
        }
    }
    return HEADER_OTHER;
}

CSettingsKey MailerServices::OpenProductKey() const {
    if (settings == nullptr) {
        return CSettingsKey();
    }
    // The qualified name is needed: inside this member, a plain OpenProductKey would find the
    // member itself, which takes no argument.
    return tessora::OpenProductKey(*settings);
}

MailerServices MailerServices::ForProgram(std::string_view program,
                                          std::string_view winePrefix) const {
    // The copy keeps clock, files, ui, settings and places; just launcher and windows are
    // exchanged, and both together. `place` is used only after PlaceFor has returned true.
    MailerServices services = *this;
    ProgramPlace place;
    if (places != nullptr && places->PlaceFor(program, winePrefix, &place)) {
        services.launcher = place.launcher;
        services.windows = place.windows;
    }
    return services;
}

CMailer::CMailer(const MailerServices& services) : m_services(services) {}

// The place is looked up anew on each call with the present m_strWinePrefix. RunProgram and
// FinishSend therefore have to see the same program and prefix, or the second may ask a launcher
// that did not start the process.
MailerServices CMailer::ServicesFor(std::string_view program) const {
    return m_services.ForProgram(program, m_strWinePrefix);
}

CMailer::~CMailer() = default;

int CMailer::ClassifyHeaderLine(std::string_view line) const {
    return ClassifyHeaderLineBase(line);
}

const char* CMailer::GetHeaderSeparator() const {
    return "\r\n";
}
const char* CMailer::GetMailboxPathLabel() const {
    return nullptr;
}
const char* CMailer::GetMailboxPathLabel2() const {
    return nullptr;
}
const char* CMailer::GetMailboxName() const {
    return nullptr;
}
const char* CMailer::GetExecPathLabel() const {
    return nullptr;
}
const char* CMailer::GetExecDefaultName() const {
    return nullptr;
}
const char* CMailer::GetExecPathFilter() const {
    return nullptr;
}

void CMailer::AppendSignatureHeader(std::string& /*header*/, const char* /*title*/) const {}

bool CMailer::KeepsFileLayout() const {
    return false;
}
std::string* CMailer::MessageCharsetSetting() {
    return nullptr;
}
const std::string* CMailer::MessageCharsetSetting() const {
    return nullptr;
}

// m_bRemoveAfterSend is not among the values read here or written by SaveMailerSettings: it is
// state of the next hand-over, not a stored setting.
void CMailer::LoadMailerSettings(std::string_view keyPath) {
    const CSettingsKey product = m_services.OpenProductKey();
    const CSettingsKey key = product.OpenSubKey(keyPath, true);
    if (!key.IsOpen()) {
        return;
    }
    key.GetString(kMailerPath.name, m_strMailerPath, kMailerPath.def);
    key.GetString(kExecPath.name, m_strExecPath, kExecPath.def);
    key.GetString(kAddressPath.name, m_strAddressPath, kAddressPath.def);
    key.GetString(kSigPath.name, m_strSigPath, kSigPath.def);
    key.GetString(kAddressAccount.name, m_strAddressAccount, kAddressAccount.def);
    key.GetString(kSigAccount.name, m_strSigAccount, kSigAccount.def);
    m_nAddressType = key.GetDWord(kAddressType.name, kAddressType.def);
    m_nSignatureType = key.GetDWord(kSignatureType.name, kSignatureType.def);
    key.GetString(kWinePrefix.name, m_strWinePrefix, kWinePrefix.def);
}

void CMailer::SaveMailerSettings(std::string_view keyPath) {
    const CSettingsKey product = m_services.OpenProductKey();
    CSettingsKey key = product.OpenSubKey(keyPath, true);
    if (!key.IsOpen()) {
        return;
    }
    key.SetString(kMailerPath.name, m_strMailerPath);
    key.SetString(kExecPath.name, m_strExecPath);
    key.SetString(kAddressPath.name, m_strAddressPath);
    key.SetString(kSigPath.name, m_strSigPath);
    key.SetString(kAddressAccount.name, m_strAddressAccount);
    key.SetString(kSigAccount.name, m_strSigAccount);
    key.SetDWord(kAddressType.name, m_nAddressType);
    key.SetDWord(kSignatureType.name, m_nSignatureType);
    // Written only where it is set, so keys of users who never run a mailer under Wine stay
    // as they were.
    std::string stored;
    // The second test covers a prefix that was cleared: the field is empty but a value is still
    // stored, so the empty text must be written, or the old prefix would return at the next load.
    // The text read into `stored` is not used.
    if (!m_strWinePrefix.empty() || key.GetString(kWinePrefix.name, stored, "")) {
        key.SetString(kWinePrefix.name, m_strWinePrefix);
    }
}

void CMailer::AppendAlMailSignatureHeader(std::string& header, const char* title) const {
    header += "X-ALMail-Signature: ";
    if (title != nullptr && *title != '\0' && m_nSignatureType != 0) {
        header += title;
    } else {
        header += kNoneTitle;
    }
    header += "\r\n";
}

bool CMailer::RunProgram(const std::vector<std::string>& argv, ProcessId* process) {
    // Set before the early returns, so a caller never reads a leftover process after a failure.
    if (process != nullptr) {
        *process = 0;
    }
    // The order matters, as front() may not be called on an empty vector. An unset mailer path
    // arrives here as an empty argv[0] and is reported as a missing path rather than as a failed
    // start.
    if (argv.empty() || argv.front().empty()) {
        SetLastError(JoinMessage(kCannotStart, std::string(), kNoProgram));
        return false;
    }
    SystemError why;
    IProcessLauncher* launcher = ServicesFor(argv.front()).launcher;
    // A null launcher counts as a failed start: `why` stays empty and the message is just the
    // headline and the program. A nonzero `started` in turn proves that launcher is not null for
    // the wait below.
    const ProcessId started = launcher != nullptr ? launcher->Start(argv, &why) : 0;
    if (started == 0) {
        // The launcher's headline names the program it tried; said once when that is the
        // program as given.
        SetLastError(
            SystemError{JoinMessage(kCannotStart, argv.front(),
                                    why.m_strText == argv.front() ? std::string() : why.m_strText),
                        why.m_strOsReason});
        return false;
    }
    // A program that never becomes ready only ends the wait at the limit; either way the
    // hand-over goes on, as the program was started.
    launcher->WaitForInputIdle(started, kInputIdleTimeoutMs);
    if (process != nullptr) {
        *process = started;
    }
    return true;
}

bool CMailer::FinishSend(const std::string& fileName, ProcessId process,
                         std::string_view program) {
    // Stays true when the file is to be kept, so a skipped removal counts as success.
    bool removed = true;
    if (m_bRemoveAfterSend) {
        // The pause comes before the IsRunning check, so a program that merely passes the file on
        // has time to exit first. Without a clock the check follows at once.
        if (m_services.clock != nullptr) {
            m_services.clock->Sleep(kRemoveDelayMs);
        }
        SystemError why;
        IProcessLauncher* launcher = ServicesFor(program).launcher;
        // For a running process, a true result means only that the removal was arranged; the file
        // may still exist when FinishSend returns. With process 0, no launcher or an ended
        // process, the file is removed right here.
        if (process != 0 && launcher != nullptr && launcher->IsRunning(process)) {
            removed = launcher->RemoveFileWhenEnded(process, fileName, &why);
        } else {
            // Without a file system the left side already gives false, and the failure is reported
            // with no further reason.
            removed = m_services.files != nullptr && m_services.files->Remove(fileName, &why);
            why.m_strText.clear();  // it only names the file again
        }
        if (!removed) {
            SetLastError(SystemError{JoinMessage(kCannotRemove, fileName, why.m_strText),
                                     why.m_strOsReason});
        }
    }
    // The flag holds for one hand-over and is set again even when the removal failed; a caller
    // that wants to keep the next file too must clear it again before that Send.
    m_bRemoveAfterSend = true;
    return removed;
}

}  // namespace tessora
