#include "ui/editor/tessora_doc.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QSaveFile>

#include "core/app/mail_mode.h"
#include "core/app/message_file.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/selector_list.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The body as the view keeps it: lines apart by LF (writing turns them back into CR LF). One
// pass in place; replacing CR LF with QString::replace would move the rest of the text once
// per block of hits and make a large message quadratic to open.
QString ToViewLineEnds(QString text) {
    const qsizetype size = text.size();
    if (!text.contains(u'\r'))
        return text;
    QChar* data = text.data();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (data[in] == u'\r') {
            data[out++] = u'\n';
            if (in + 1 < size && data[in + 1] == u'\n')
                ++in;
        } else {
            data[out++] = data[in];
        }
    }
    text.truncate(out);
    return text;
}

// Adds the characters of `more` that `into` does not hold yet, keeping first occurrences.
void MergeDistinct(QString& into, const QString& more) {
    for (qsizetype i = 0; i < more.size(); ++i) {
        const bool pair =
            more[i].isHighSurrogate() && i + 1 < more.size() && more[i + 1].isLowSurrogate();
        const QString ch = more.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!into.contains(ch))
            into += ch;
    }
}

}  // namespace

CTessoraDoc::CTessoraDoc(CMailerHolder& mailers, IUserPrompts& prompts)
    : m_mailers(mailers), m_prompts(prompts) {
    m_body.setDocumentLayout(new QPlainTextDocumentLayout(&m_body));
    m_mailers.ReplaceFromSettings();
}

CTessoraDoc::~CTessoraDoc() = default;

void CTessoraDoc::SetStartRequest(const StartRequest& start) {
    m_nMailMode = start.m_info.m_nMailMode;
    m_bUseTempFile = start.m_info.m_bUseTempFile;
    m_mailto = start.m_mailtoHeader;
}

QString CTessoraDoc::GetTitle() const {
    return m_strPathName.isEmpty() ? T(u"無題") : QFileInfo(m_strPathName).fileName();
}

void CTessoraDoc::UpdateTitle() {
    emit titleChanged(GetTitle() + T(u" - Tessora"));
}

bool CTessoraDoc::IsModified() const {
    return m_bModified || m_body.isModified();
}

void CTessoraDoc::SetModifiedFlag(bool modified) {
    m_bModified = modified;
    if (!modified)
        m_body.setModified(false);
}

void CTessoraDoc::SetBodyText(const QString& text) {
    m_body.setPlainText(text);
}

void CTessoraDoc::TakeStartMailto() {
    if (!m_mailto.m_bFilled)
        return;
    m_fields.SetFrom(m_mailto.m_strFrom);
    m_fields.SetTo(m_mailto.m_strTo);
    m_fields.SetSubject(m_mailto.m_strSubject);
    m_fields.SetCc(m_mailto.m_strCc);
    m_fields.SetBcc(m_mailto.m_strBcc);
    m_fields.SetReplyTo(m_mailto.m_strReplyTo);
    emit fieldsChanged();
    SetBodyText(ToViewLineEnds(SjisToQString(m_mailto.m_strBody)));
    SetModifiedFlag(false);
    m_mailto = MailHeader();
}

bool CTessoraDoc::OnNewDocument() {
    m_fields.ClearHeaderFields();
    emit fieldsChanged();
    SetBodyText(QString());
    m_strPathName.clear();
    SetModifiedFlag(false);
    UpdateTitle();
    TakeStartMailto();
    emit loaded();
    return true;
}

bool CTessoraDoc::ReadFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    CMailer* mailer = m_mailers.Get();
    if (mailer == nullptr)
        return true;
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    OpenedMessage opened;
    {
        const CSettingsRootKey product = OpenProductKey();
        opened = OpenMessage(bytes, *mailer, product, &m_nMailMode, m_fields);
    }
    m_bBodyOnly = opened.m_bBodyOnly;
    emit fieldsChanged();
    SetBodyText(ToViewLineEnds(SjisToQString(opened.m_strBody)));
    return true;
}

bool CTessoraDoc::OnOpenDocument(const QString& path, QString* error) {
    m_bBodyOnly = false;
    m_fields.ClearHeaderFields();
    emit fieldsChanged();
    if (!ReadFile(path, error))
        return false;
    m_strPathName = QFileInfo(path).absoluteFilePath();
    m_nMailMode = MAIL_MODE_NONE;
    SetModifiedFlag(false);
    UpdateTitle();
    TakeStartMailto();
    emit loaded();
    return true;
}

std::string CTessoraDoc::ComposeMessage(QString* unencodable) {
    QString typed;
    emit takeEdits(unencodable != nullptr ? &typed : nullptr);
    CMailer* mailer = m_mailers.Get();
    if (mailer == nullptr)
        return {};
    QString inBody;
    const std::string body =
        QStringToSjis(m_body.toPlainText(), unencodable != nullptr ? &inBody : nullptr);
    if (unencodable != nullptr) {
        unencodable->clear();
        MergeDistinct(*unencodable, typed);
        MergeDistinct(*unencodable, inBody);
    }
    const CSettingsRootKey product = OpenProductKey();
    return WriteMessageFile(m_fields, *mailer, body, product);
}

bool CTessoraDoc::ConfirmUnencodable(const QString& characters) {
    return m_prompts.AskYesNo(
        T(u"次の文字は Shift_JIS で表せないため、「?」に置き換えて書き込まれます。\n\n"
          u"%1\n\nこのまま続けますか?")
            .arg(characters));
}

bool CTessoraDoc::WriteMessageBytes(const QString& path, const std::string& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool CTessoraDoc::DoSave(bool askName) {
    QString path = m_strPathName;
    if (askName || path.isEmpty()) {
        const QString suggested = path.isEmpty() ? T(u"Tessor.txt") : path;
        path = m_prompts.AskSaveName(suggested);
        if (path.isEmpty())
            return false;
    }
    // One conversion gives both the bytes and what they could not hold; the question comes
    // before anything is written.
    QString unencodable;
    const std::string bytes = ComposeMessage(&unencodable);
    if (!unencodable.isEmpty() && !ConfirmUnencodable(unencodable))
        return false;
    QString error;
    if (!WriteMessageBytes(path, bytes, &error)) {
        m_prompts.ShowError(T(u"%1 に保存できませんでした。").arg(path), error);
        return false;
    }
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

bool CTessoraDoc::SaveModified() {
    if (!IsModified())
        return true;
    switch (m_prompts.AskSaveChanges(T(u"%1 への変更を保存しますか?").arg(GetTitle()))) {
        case IUserPrompts::SaveAnswer::Cancel:
            return false;
        case IUserPrompts::SaveAnswer::No:
            return true;
        case IUserPrompts::SaveAnswer::Yes:
            break;
    }
    return DoSave(false);
}

bool CTessoraDoc::OnCommand(int id) {
    switch (id) {
        case ID_FILE_NEW:
            if (SaveModified())
                OnNewDocument();
            return true;
        case ID_FILE_OPEN: {
            if (!SaveModified())
                return true;
            const QString path = m_prompts.AskOpenName();
            if (path.isEmpty())
                return true;
            QString error;
            if (!OnOpenDocument(path, &error)) {
                m_prompts.ShowError(T(u"%1 を開けませんでした。").arg(path), error);
                OnNewDocument();
            }
            return true;
        }
        case ID_FILE_SAVE:
            DoSave(false);
            return true;
        case ID_FILE_SAVE_AS:
            DoSave(true);
            return true;
        default:
            return false;
    }
}

bool CTessoraDoc::FillSignatureList(SelectorList& list) const {
    CMailer* mailer = m_mailers.Get();
    if (mailer == nullptr)
        return false;
    return mailer->FillSignatureList(list);
}

}  // namespace tessora
