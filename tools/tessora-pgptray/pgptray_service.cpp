/*
 * Takes a command that arrives on a platform thread, runs it on the GUI thread against the
 * clipboard and hands the outcome back to the waiting caller. The registered callback queues
 * Handle and waits; Handle reads the clipboard, settles the recipients if it has to encrypt, calls
 * the GnuPG engine and writes the clipboard only after success. ClipboardText carries the type and
 * charset from the read to the write, so the result returns in the form it came in. Failures
 * travel as GpgResult and become exceptions in the callback. The shared stop flag lets the
 * destructor release a callback that is still waiting.
 */
#include "pgptray_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <future>

#include "core/system/window_system.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

const QString kLastRecipientsKey = QStringLiteral(u"LastRecipients");

// The text taken from the clipboard, with the type and charset it came in.
struct ClipboardText {
    std::string bytes;
    QString type;  // empty: the plain Unicode text
    std::string charset;
};

// Looks for the two charset-marked types first, JIS before Shift_JIS, and copies their bytes
// without conversion, since a signature must cover exactly those bytes. Plain text is the
// fallback. No value means that neither was there.
std::optional<ClipboardText> ReadClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr)
        return std::nullopt;
    for (const char* type : {kPgpJisClipboardType, kPgpSjisClipboardType}) {
        const QString name = QString::fromLatin1(type);
        if (data->hasFormat(name)) {
            const QByteArray bytes = data->data(name);
            ClipboardText text;
            text.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            text.type = name;
            // The charset is what follows the first "=": "text/plain;charset=ISO-2022-JP" gives
            // "ISO-2022-JP".
            text.charset = name.section(u'=', 1).toStdString();
            return text;
        }
    }
    if (data->hasText()) {
        const QByteArray utf8 = data->text().toUtf8();
        ClipboardText text;
        text.bytes.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        text.charset = "UTF-8";
        return text;
    }
    return std::nullopt;
}

void WriteClipboard(const ClipboardText& in, const std::string& result) {
    // Not deleted here: setMimeData takes ownership.
    auto* mime = new QMimeData;
    if (!in.type.isEmpty()) {
        mime->setData(in.type, QByteArray(result.data(), static_cast<qsizetype>(result.size())));
        // Other programs get a Unicode rendering made by way of Shift_JIS. If the result cannot be
        // converted from its charset, its bytes are read as Shift_JIS unchanged, so some text is
        // still offered.
        const std::optional<std::string> sjis = PgpBytesToSjis(result, in.charset);
        mime->setText(SjisToQString(sjis.value_or(result)));
    } else {
        mime->setText(QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size())));
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    // The caller reads the clipboard as soon as the command returns: the new ownership must
    // have reached the display server by then, not wait in our output buffer.
    QGuiApplication::sync();
}

std::vector<std::string> ToStrings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

}  // namespace

// The stop flag lives in a shared_ptr because a waiting callback may still test it after this
// object is gone.
CPgpTrayService::CPgpTrayService(PgpTrayOptions options, IRecipientChooser* chooser,
                                 QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_pChooser(chooser),
      m_pStopping(std::make_shared<std::atomic<bool>>(false)) {}

CPgpTrayService::~CPgpTrayService() {
    // A command waiting for this thread is told to give up, then the window goes.
    *m_pStopping = true;
    m_registration.reset();
}

bool CPgpTrayService::Register(IWindowSystem& windows) {
    // Becomes null when the service is destroyed. It is tested on the GUI thread, so a command
    // still queued by then answers "ending" instead of calling a dead object.
    QPointer<CPgpTrayService> self(this);
    std::shared_ptr<std::atomic<bool>> stopping = m_pStopping;
    m_registration =
        windows.RegisterWindow(kPgpTrayWindowClass, false, [self, stopping](int command) {
            // Called on a platform thread: the clipboard and the dialog belong to the GUI
            // thread, and the caller's call returns only when the work is done.
            auto done = std::make_shared<std::promise<GpgResult>>();
            // The promise is shared with the queued lambda because this callback may throw and
            // leave first; set_value then still has a live object to write to.
            std::future<GpgResult> result = done->get_future();
            QMetaObject::invokeMethod(
                qApp,
                [self, done, command] {
                    done->set_value(self ? self->Handle(command)
                                         : GpgResult{PgpFailure::Failed, "ending", {}});
                },
                Qt::QueuedConnection);
            // Waits in slices of 100 ms rather than for good. Once the event loop has ended, the
            // queued lambda may never run, and the flag is then the way out.
            while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
                if (*stopping)
                    throw WindowCommandError(std::string(PgpFailureCode(PgpFailure::Failed)),
                                             "tessora-pgptray is ending");
            }
            const GpgResult outcome = result.get();
            // One line per command for the session's log (and for scripts that wait on it).
            if (outcome.failure == PgpFailure::None)
                std::fprintf(stderr, "tessora-pgptray: command %d: done\n", command);
            else
                std::fprintf(stderr, "tessora-pgptray: command %d: failed (%s) %s\n", command,
                             std::string(PgpFailureCode(outcome.failure)).c_str(),
                             outcome.strText.c_str());
            if (outcome.failure != PgpFailure::None)
                throw WindowCommandError(std::string(PgpFailureCode(outcome.failure)),
                                         outcome.strText);
        });
    return m_registration != nullptr;
}

// Command-line recipients win, then batch mode refuses, then the user is asked. On failure
// `recipients` is left empty.
GpgResult CPgpTrayService::ChooseRecipients(std::vector<std::string>& recipients) {
    recipients = m_options.recipients;
    if (!recipients.empty())
        return {};
    if (m_options.bBatch || m_pChooser == nullptr)
        return {PgpFailure::NoRecipient, "no --recipient given", {}};
    std::vector<PgpKey> keys;
    GpgResult listed = m_engine.ListEncryptionKeys(keys);
    if (listed.failure != PgpFailure::None)
        return listed;
    // Uses the organization and application names set in main, so those must be set before the
    // first command.
    QSettings settings;
    const std::vector<std::string> last =
        ToStrings(settings.value(kLastRecipientsKey).toStringList());
    const std::optional<std::vector<std::string>> chosen = m_pChooser->Choose(keys, last);
    if (!chosen.has_value())
        return {PgpFailure::Cancelled, "the recipient dialog was cancelled", {}};
    if (chosen->empty())
        return {PgpFailure::NoRecipient, "no recipient was chosen", {}};
    QStringList keep;
    for (const std::string& fpr : *chosen)
        keep << QString::fromStdString(fpr);
    // Saved before anything is encrypted, so the choice is remembered even when the encryption
    // then fails.
    settings.setValue(kLastRecipientsKey, keep);
    recipients = *chosen;
    return {};
}

GpgResult CPgpTrayService::Handle(int command) {
    if (command != kPgpTrayEncrypt && command != kPgpTraySign && command != kPgpTrayEncryptSign)
        return {PgpFailure::Failed, "unknown command " + std::to_string(command), {}};
    // A copy taken before any dialog or passphrase prompt: if the clipboard changes meanwhile, the
    // text present at the start is still what gets processed.
    const std::optional<ClipboardText> in = ReadClipboard();
    if (!in.has_value() || in->bytes.empty())
        return {PgpFailure::BadInput, "the clipboard holds no text", {}};
    GpgResult result;
    if (command == kPgpTraySign) {
        result = m_engine.ClearSign(in->bytes, m_options.signer);
    } else {
        std::vector<std::string> recipients;
        result = ChooseRecipients(recipients);
        if (result.failure == PgpFailure::None)
            result = m_engine.Encrypt(in->bytes, recipients, command == kPgpTrayEncryptSign,
                                      m_options.signer);
    }
    if (result.failure == PgpFailure::None)
        WriteClipboard(*in, result.strOutput);
    return result;
}

}  // namespace tessora
