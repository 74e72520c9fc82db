/*
 * Sends in a fixed order: check for a mailer, check the fields, compose, ask about lost
 * characters, write the file, hand over its path. Each step that fails or is cancelled returns
 * false before the next begins, so the mailer is never given a file that was not written
 * completely.
 */
#include "ui/editor/mail_send.h"

#include <string>

#include "core/app/temp_message_file.h"
#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/text/system_error_text.h"
#include "ui/editor/temp_message_folder.h"
#include "ui/editor/tessora_doc.h"
#include "ui/editor/user_prompts.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

}  // namespace

bool SendMail(CTessoraDoc& doc) {
    IUserPrompts& prompts = doc.Prompts();
    CMailer* mailer = doc.Mailers().Get();
    if (mailer == nullptr) {
        prompts.ShowError(T(u"ﾒｰﾗｰが設定されていないため送信できません。"));
        return false;
    }
    if (!doc.CheckBodyOnlyFields())
        return false;
    // One conversion gives the bytes and the characters they could not hold; those are named
    // before anything is written.
    QString unencodable;
    const std::string bytes = doc.ComposeMessage(&unencodable);
    if (!unencodable.isEmpty() && !doc.ConfirmUnencodable(unencodable))
        return false;

    std::string path;
    // A message without a path has no file to write back to, so it takes this branch even when the
    // temporary file flag is off.
    if (doc.GetPathName().empty() || doc.UseTempFile()) {
        // Made and written through the one descriptor that created it, under a name nothing
        // else holds.
        SystemError error;
        if (!CreateTempMessageFile(doc.Files(), TempMessageFolder(), bytes, &path, &error)) {
            prompts.ShowError(T(u"一時ﾌｧｲﾙを作成できないため送信できません。"),
                              SystemErrorText(error));
            return false;
        }
        const CSettingsRootKey root = OpenProductKey();
        // A stored value of 0 lets the mailer remove the file after sending; any other value keeps
        // it.
        mailer->m_bRemoveAfterSend = root.GetDWord(kUndeleteTemp.name, kUndeleteTemp.def) == 0;
    } else {
        path = doc.GetPathName();
        SystemError error;
        if (!doc.WriteMessageBytes(path, bytes, &error)) {
            prompts.ShowError(
                T(u"%1 に書き込めないため送信できません。").arg(CTessoraDoc::DisplayName(path)),
                SystemErrorText(error));
            return false;
        }
        // Set on every attempt, because a failed one leaves the flag true on the mailer.
        mailer->m_bRemoveAfterSend = false;  // the mailer's own file is never removed
    }

    if (!doc.Mailers().Send(path)) {
        mailer = doc.Mailers().Get();
        QString why = mailer != nullptr ? SystemErrorText(mailer->GetLastError()) : QString();
        if (why.isEmpty())
            why = T(u"ﾒｰﾗｰに渡せませんでした。");
        if (mailer != nullptr)
            mailer->m_bRemoveAfterSend = true;
        prompts.ShowError(T(u"送信できませんでした。ﾒｯｾｰｼﾞは %1 に保存されています。")
                              .arg(CTessoraDoc::DisplayName(path)),
                          why);
        return false;
    }
    // Reached only after the handover succeeded; every earlier return leaves the modified flag
    // alone, so unsent text still counts as unsaved.
    doc.SetModifiedFlag(false);
    return true;
}

}  // namespace tessora
