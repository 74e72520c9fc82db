#include "ui/editor/tessora_doc.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <QTextCursor>

#include "core/app/mail_mode.h"
#include "core/app/message_file.h"
#include "core/app/reply.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/selector_list.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/editor/command_ids.h"
#include "ui/editor/header_bar.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_view.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

int g_nMailMode = 0;

namespace {
QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}
}  // namespace

CTessoraDoc::CTessoraDoc(CMailerHolder& mailers) : m_mailers(mailers) {
    m_mailers.ReplaceFromSettings();
}

CTessoraDoc::~CTessoraDoc() = default;

QString CTessoraDoc::GetTitle() const {
    return m_strPathName.isEmpty() ? T(u"無題") : QFileInfo(m_strPathName).fileName();
}

void CTessoraDoc::UpdateTitle() {
    if (m_pFrame != nullptr)
        m_pFrame->setWindowTitle(GetTitle() + T(u" - Tessora"));
}

void CTessoraDoc::ShowError(const QString& text) const {
    if (m_showError) {
        m_showError(text);
        return;
    }
    QMessageBox::warning(m_pFrame, T(u"Tessora"), text);
}

bool CTessoraDoc::IsModified() const {
    if (m_bModified)
        return true;
    CTessoraView* view = m_pFrame != nullptr ? m_pFrame->View() : nullptr;
    return view != nullptr && view->document()->isModified();
}

void CTessoraDoc::SetModifiedFlag(bool modified) {
    m_bModified = modified;
    CTessoraView* view = m_pFrame != nullptr ? m_pFrame->View() : nullptr;
    if (view != nullptr && !modified)
        view->document()->setModified(false);
}

bool CTessoraDoc::OnNewDocument() {
    if (m_pFrame != nullptr) {
        m_pFrame->ClearHeaderFields();
        if (m_pFrame->View() != nullptr)
            m_pFrame->View()->setPlainText(QString());
    }
    m_strPathName.clear();
    SetModifiedFlag(false);
    UpdateTitle();
    if (m_pFrame != nullptr && m_pFrame->View() != nullptr)
        m_pFrame->View()->OnInitialUpdate();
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
    if (m_pFrame == nullptr || mailer == nullptr)
        return true;
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    CSettingsRootKey product(kMakerName, kProductName);
    const OpenedMessage opened =
        OpenMessage(bytes, *mailer, product, &g_nMailMode, m_pFrame->Fields());
    m_bBodyOnly = opened.m_bBodyOnly;
    m_pFrame->ShowFields();
    CTessoraView* view = m_pFrame->View();
    QString body = SjisToQString(opened.m_strBody);
    // The view keeps lines apart by LF; writing turns every line end back into CR LF.
    body.replace(QStringLiteral(u"\r\n"), QStringLiteral(u"\n"));
    body.replace(u'\r', u'\n');
    view->setPlainText(body);
    view->setTextCursor(QTextCursor(view->document()));
    return true;
}

bool CTessoraDoc::OnOpenDocument(const QString& path, QString* error) {
    m_bBodyOnly = false;
    if (m_pFrame != nullptr)
        m_pFrame->ClearHeaderFields();
    if (!ReadFile(path, error))
        return false;
    m_strPathName = QFileInfo(path).absoluteFilePath();
    g_nMailMode = MAIL_MODE_NONE;
    SetModifiedFlag(false);
    UpdateTitle();
    if (m_pFrame != nullptr && m_pFrame->View() != nullptr)
        m_pFrame->View()->OnInitialUpdate();
    return true;
}

std::string CTessoraDoc::ComposeMessage() const {
    CMailer* mailer = m_mailers.Get();
    if (m_pFrame == nullptr || mailer == nullptr)
        return {};
    m_pFrame->HeaderBar()->TakeTypedTexts();
    const std::string body = QStringToSjis(m_pFrame->View()->toPlainText());
    CSettingsRootKey product(kMakerName, kProductName);
    return WriteMessageFile(m_pFrame->Fields(), *mailer, body, product);
}

QString CTessoraDoc::UnencodableCharacters() const {
    return m_pFrame != nullptr ? m_pFrame->UnencodableCharacters() : QString();
}

bool CTessoraDoc::OnSaveDocument(const QString& path, QString* error) {
    const std::string bytes = ComposeMessage();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()) || !file.flush()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool CTessoraDoc::DoSave(bool askName) {
    QString path = m_strPathName;
    if (askName || path.isEmpty()) {
        const QString suggested = path.isEmpty() ? T(u"Tessor.txt") : path;
        path = m_askSaveName ? m_askSaveName(suggested)
                             : QFileDialog::getSaveFileName(m_pFrame, QString(), suggested);
        if (path.isEmpty())
            return false;
    }
    const QString unencodable = UnencodableCharacters();
    if (!unencodable.isEmpty() && m_pFrame != nullptr && m_pFrame->View() != nullptr &&
        !m_pFrame->View()->ConfirmUnencodable(unencodable))
        return false;
    QString error;
    if (!OnSaveDocument(path, &error)) {
        ShowError(T(u"%1 に保存できませんでした。\n%2").arg(path, error));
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
    const QString text = T(u"%1 への変更を保存しますか?").arg(GetTitle());
    const int answer =
        m_askSave ? m_askSave(text)
                  : QMessageBox::question(m_pFrame, T(u"Tessora"), text,
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No)
        return true;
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
            const QString path =
                m_askOpenName ? m_askOpenName() : QFileDialog::getOpenFileName(m_pFrame);
            if (path.isEmpty())
                return true;
            QString error;
            if (!OnOpenDocument(path, &error)) {
                ShowError(T(u"%1 を開けませんでした。\n%2").arg(path, error));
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
