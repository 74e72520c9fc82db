#pragma once
/// Texts that the two Al-Mail adapters show alike on the settings pages (Shift_JIS).

namespace tessora {

/// "MailBoxのﾊﾟｽ": the label of the mailbox folder field.
inline constexpr const char* kAlMailMailboxPathLabel = "MailBox\x82\xCC\xCA\xDF\xBD";

/// "AlMail.exe|AlMail.exe|全てのﾌｧｲﾙ|*.*||": the file-dialog filter for AlMail.exe (Al-Mail32's
/// program, and the Al-Mail16 program started before AlSend.exe).
inline constexpr const char* kAlMailExeFilter =
    "AlMail.exe|AlMail.exe|\x91S\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9|*.*||";

}  // namespace tessora
