#include "ui/editor/tessora_doc.h"

#include <QDir>
#include <QFile>
#include <QPlainTextDocumentLayout>

#include "core/app/mail_mode.h"
#include "core/app/message_layout.h"
#include "core/app/message_file.h"
#include "core/app/recovery_journal.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/selector_list.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/text/file_name_text.h"
#include "ui/editor/command_ids.h"
#include "ui/text/system_error_text.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/body_blocks.h"
#include "ui/text/sjis_codec.h"
#include "platform/locale_charset.h"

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

// Frees the string's buffer. Assigning an empty string would not: the library keeps the old
// allocation for the new, short contents.
void Release(std::string& text) {
    std::string().swap(text);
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

// `name` taken from the current folder when it is relative.
std::string AbsoluteName(const std::string& name) {
    if (!name.empty() && name.front() == '/')
        return name;
    std::string folder = QtFileNameToSjis(QDir::currentPath());
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + name;
}

}  // namespace

QString CTessoraDoc::DisplayName(const std::string& name) {
    QString display;
    if (SjisToQtFileName(name, &display))
        return display;
    return SjisToQString(name);
}

std::string CTessoraDoc::NameFromDialog(const QString& path) {
    return QtFileNameToSjis(path);
}

CTessoraDoc::CTessoraDoc(CMailerHolder& mailers, IUserPrompts& prompts, IFileSystem& files)
    : m_mailers(mailers), m_prompts(prompts), m_files(files) {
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
    if (m_strPathName.empty())
        return T(u"無題");
    // "/" is never the second byte of a Shift_JIS character, so the last one ends the folder.
    return DisplayName(m_strPathName.substr(m_strPathName.rfind('/') + 1));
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
    else
        emit edited();
}

void CTessoraDoc::SetBodyText(QString text) {
    m_bDisplayBreaks = SetBodyDocumentText(m_body, std::move(text));
}

QString CTessoraDoc::BodyRawText(std::vector<int>* displayBreaks) const {
    if (!m_bDisplayBreaks) {
        if (displayBreaks != nullptr)
            displayBreaks->clear();
        return m_body.toRawText();
    }
    return tessora::BodyRawText(m_body, displayBreaks);
}

MessageCharset CTessoraDoc::ChooseCharset(const std::string* fileBytes) const {
    const CMailer* mailer = m_mailers.Get();
    const std::string* setting = mailer != nullptr ? mailer->MessageCharsetSetting() : nullptr;
    const CharsetChoice choice =
        setting != nullptr ? ParseCharsetChoice(*setting) : CharsetChoice::ShiftJis;
    const std::optional<MessageCharset> shown =
        fileBytes != nullptr ? DetectFileCharset(*fileBytes) : std::nullopt;
    const MessageCharset locale =
        LocaleUsesUtf8() ? MessageCharset::Utf8 : MessageCharset::ShiftJis;
    return ChooseMessageCharset(choice, shown, locale);
}

void CTessoraDoc::TakeStartMailto() {
    if (!m_mailto.m_bFilled)
        return;
    // Browsers percent-encode a link's values in UTF-8, older programs in Shift_JIS; either
    // way they go into the fields in the message's own encoding, so a UTF-8 message keeps
    // every character.
    const CMessageCodec codec = Codec();
    const auto field = [&codec](const std::string& value) {
        return codec.FromText(Utf8OrSjisToQString(value));
    };
    m_fields.SetFrom(field(m_mailto.m_strFrom));
    m_fields.SetTo(field(m_mailto.m_strTo));
    m_fields.SetSubject(field(m_mailto.m_strSubject));
    m_fields.SetCc(field(m_mailto.m_strCc));
    m_fields.SetBcc(field(m_mailto.m_strBcc));
    m_fields.SetReplyTo(field(m_mailto.m_strReplyTo));
    emit fieldsChanged();
    SetBodyText(ToViewLineEnds(Utf8OrSjisToQString(m_mailto.m_strBody)));
    SetModifiedFlag(false);
    m_mailto = MailHeader();
}

bool CTessoraDoc::OnNewDocument() {
    const CMailer* mailer = m_mailers.Get();
    m_layout = mailer != nullptr && mailer->KeepsFileLayout()
                   ? NewMessageLayout(ChooseCharset(nullptr))
                   : MessageLayout();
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

bool CTessoraDoc::ReadFile(const std::string& path, SystemError* error) {
    std::string bytes;
    if (!m_files.ReadFile(path, &bytes, error))
        return false;
    CMailer* mailer = m_mailers.Get();
    if (mailer == nullptr)
        return true;
    m_layout = mailer->KeepsFileLayout() ? DetectMessageLayout(bytes, ChooseCharset(&bytes))
                                         : MessageLayout();
    const CMessageCodec codec = Codec();
    // Each copy of a large message is dropped as soon as the next one is made: the file's
    // bytes become the inner text (moved, unless the charset converts), the inner text the
    // body, the body the text, the text the document.
    std::string inner = FileToInnerText(std::move(bytes), m_layout.m_nCharset);
    Release(bytes);
    OpenedMessage opened;
    {
        const CSettingsRootKey product = OpenProductKey();
        ReplySettings reply;
        if (m_nMailMode == MAIL_MODE_REPLY) {
            reply = ReadReplySettings(product);
            reply.m_strQuoteMark = codec.FromSjis(reply.m_strQuoteMark);
        }
        opened = OpenMessageText(inner, *mailer, reply, m_layout, &m_nMailMode, m_fields);
    }
    Release(inner);
    m_bBodyOnly = opened.m_bBodyOnly;
    emit fieldsChanged();
    QString text = codec.ToText(opened.m_strBody);
    Release(opened.m_strBody);
    SetBodyText(ToViewLineEnds(std::move(text)));
    return true;
}

bool CTessoraDoc::OnOpenDocument(const std::string& path, SystemError* error) {
    m_bBodyOnly = false;
    m_fields.ClearHeaderFields();
    emit fieldsChanged();
    if (!ReadFile(path, error))
        return false;
    m_strPathName = AbsoluteName(path);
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
    const CMessageCodec codec = Codec();
    // The raw text, line ends and all, goes to bytes in one pass: no plain-text copy first and
    // no second pass for the line ends.
    const std::string body =
        codec.FromDocumentText(BodyRawText(), unencodable != nullptr ? &inBody : nullptr);
    if (unencodable != nullptr) {
        unencodable->clear();
        MergeDistinct(*unencodable, typed);
        MergeDistinct(*unencodable, inBody);
    }
    // The own signatures are stored in Shift_JIS; they join the message in its encoding.
    std::optional<std::string> signature;
    if (mailer->m_nSignatureType == 0) {
        const CSettingsRootKey product = OpenProductKey();
        signature = FindOwnSignatureText(product, m_fields.GetSelectedSignature());
        if (signature)
            *signature = codec.FromSjis(*signature);
    }
    return ComposeLaidOutMessage(m_fields, *mailer, body, signature, m_layout);
}

bool CTessoraDoc::ConfirmUnencodable(const QString& characters) {
    return m_prompts.AskYesNo(
        T(u"次の文字は %1 で表せないため、「?」に置き換えて書き込まれます。\n\n"
          u"%2\n\nこのまま続けますか?")
            .arg(Codec().CharsetName(), characters));
}

bool CTessoraDoc::CheckBodyOnlyFields() {
    if (!m_layout.m_bKeepLayout || m_layout.m_bHeader)
        return true;
    emit takeEdits(nullptr);
    const HeaderFields& f = m_fields;
    if (f.m_strSubject.empty() && f.m_strTo.empty() && f.m_strCc.empty() &&
        f.m_strBcc.empty() && f.m_strFrom.empty() && f.m_strReplyTo.empty() &&
        f.m_otherLines.empty())
        return true;
    m_prompts.ShowError(
        T(u"ﾒｰﾙﾌﾟﾛｸﾞﾗﾑがﾍｯﾀﾞｰのない本文だけを渡したため、宛先や件名などのﾍｯﾀﾞｰは書き込めません。\n"
          u"宛先や件名はﾒｰﾙﾌﾟﾛｸﾞﾗﾑの側で設定してください。ﾍｯﾀﾞｰもTessoraで編集するには、"
          u"ﾒｰﾙﾌﾟﾛｸﾞﾗﾑがﾍｯﾀﾞｰも渡すように設定します (neomutt と mutt: set edit_headers=yes)。\n"
          u"ﾍｯﾀﾞｰの入力を消せば、本文はこのまま書き込めます。"));
    return false;
}

bool CTessoraDoc::WriteMessageBytes(const std::string& path, const std::string& bytes,
                                    SystemError* error) {
    return m_files.WriteFileReplacing(path, bytes, error);
}

bool CTessoraDoc::DoSave(bool askName) {
    std::string path = m_strPathName;
    if (askName || path.empty()) {
        const QString suggested = path.empty() ? T(u"Tessor.txt") : DisplayName(path);
        path = NameFromDialog(m_prompts.AskSaveName(suggested));
        if (path.empty())
            return false;
    }
    if (!CheckBodyOnlyFields())
        return false;
    // One conversion gives both the bytes and what they could not hold; the question comes
    // before anything is written.
    QString unencodable;
    const std::string bytes = ComposeMessage(&unencodable);
    if (!unencodable.isEmpty() && !ConfirmUnencodable(unencodable))
        return false;
    SystemError error;
    if (!WriteMessageBytes(path, bytes, &error)) {
        m_prompts.ShowError(T(u"%1 に保存できませんでした。").arg(DisplayName(path)),
                            SystemErrorText(error));
        return false;
    }
    m_strPathName = AbsoluteName(path);
    SetModifiedFlag(false);
    UpdateTitle();
    emit saved();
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
            const std::string path = NameFromDialog(m_prompts.AskOpenName());
            if (path.empty())
                return true;
            SystemError error;
            if (!OnOpenDocument(path, &error)) {
                m_prompts.ShowError(T(u"%1 を開けませんでした。").arg(DisplayName(path)),
                                    SystemErrorText(error));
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

void CTessoraDoc::FillJournal(RecoveryJournal& journal) {
    emit takeEdits(nullptr);
    journal.m_strMessagePath = m_strPathName;
    journal.m_nCharset = m_layout.m_nCharset;
    FieldsToJournal(m_fields, journal);
    journal.m_strBody = Codec().FromDocumentText(m_body.toRawText());
}

void CTessoraDoc::TakeJournal(const RecoveryJournal& journal) {
    const CMessageCodec codec = Codec();
    const CMessageCodec from(journal.m_nCharset);
    const bool same = InnerEncoding(journal.m_nCharset) == InnerEncoding(m_layout.m_nCharset);
    const auto convert = [&](const std::string& inner) {
        return same ? inner : codec.FromText(from.ToText(inner));
    };
    RecoveryJournal taken = journal;
    for (std::string* field : {&taken.m_strSubject, &taken.m_strTo, &taken.m_strCc,
                               &taken.m_strBcc, &taken.m_strFrom, &taken.m_strReplyTo})
        *field = convert(*field);
    for (std::string& line : taken.m_otherLines)
        line = convert(line);
    // The lines as read stay when the journal is of this very message, so Save writes the
    // recovered fields in the places the file had them.
    std::vector<HeaderFields::ReadLine> readLines;
    if (same && journal.m_strMessagePath == m_strPathName)
        readLines = m_fields.m_readLines;
    JournalToFields(taken, m_fields);
    m_fields.m_readLines = std::move(readLines);
    // The titles are Shift_JIS like every setting; a title no longer stored keeps the
    // selection the adapter made.
    const std::vector<std::string>& titles = m_fields.m_signatures.GetEntries();
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == journal.m_strSignature)
            m_fields.m_signatures.Select(static_cast<int>(i));
    emit fieldsChanged();
    SetBodyText(ToViewLineEnds(from.ToText(journal.m_strBody)));
    SetModifiedFlag(true);
}

bool CTessoraDoc::FillSignatureList(SelectorList& list) const {
    CMailer* mailer = m_mailers.Get();
    if (mailer == nullptr)
        return false;
    return mailer->FillSignatureList(list);
}

}  // namespace tessora
