#include "ui/editor/pgp_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <optional>
#include <thread>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "core/system/process_launcher.h"
#include "core/system/window_system.h"
#include "ui/editor/user_prompts.h"
#include "ui/text/sjis_codec.h"
#include "ui/text/system_error_text.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Marks the clipboard content the editor put there itself.
const QString kHandOverMark = QStringLiteral(u"application/x-tessora-pgp-handover");

QString TypeName(DWORD kanjiCode) {
    return QString::fromLatin1(PgpClipboardType(kanjiCode));
}

// The text PGPtray left: the bytes of the type handed over, else (a PGPtray that writes plain
// text only) its Unicode text. No value when the clipboard still holds our own hand-over or
// no text at all.
std::optional<std::string> ReadResult(DWORD kanjiCode) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || data->hasFormat(kHandOverMark))
        return std::nullopt;
    const QString type = TypeName(kanjiCode);
    if (data->hasFormat(type)) {
        const QByteArray bytes = data->data(type);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    if (data->hasText()) {
        const std::string sjis = QStringToSjis(data->text());
        return kanjiCode == 0 ? PgpHandOverBytes(sjis, 0) : sjis;
    }
    return std::nullopt;
}

// True while the clipboard holds the editor's own hand-over.
bool StillHandOver() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(kHandOverMark);
}

// The result as the body's text: CR LF and lone CRs become the body's line breaks.
QString BodyText(const std::string& sjis) {
    QString text = SjisToQString(sjis);
    text.replace(QStringLiteral(u"\r\n"), QStringLiteral(u"\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

CPgpCommands::CPgpCommands(QPlainTextEdit& body, IUserPrompts& prompts, QObject* parent)
    : QObject(parent), m_body(body), m_prompts(prompts) {
    connect(&m_body, &QPlainTextEdit::selectionChanged, this, [this] {
        const bool has = m_body.textCursor().hasSelection();
        if (has != m_bHadSelection) {
            m_bHadSelection = has;
            emit statesChanged();
        }
    });
}

CPgpCommands::~CPgpCommands() = default;

void CPgpCommands::Attach(IWindowSystem* windows, IProcessLauncher* launcher) {
    m_pWindows = windows;
    if (m_pWindows == nullptr)
        return;
    Refresh();
    DWORD check = 0;
    std::string path;
    {
        const CSettingsRootKey root = OpenProductKey();
        check = root.GetDWord(kPGPtrayCheck.name, kPGPtrayCheck.def);
        root.GetString(kPGPtrayPath.name, path, kPGPtrayPath.def);
    }
    const std::vector<std::string> argv = PgpTrayStartArgv(check, m_bTrayFound, path);
    if (!argv.empty() && launcher != nullptr) {
        SystemError error;
        if (launcher->Start(argv, &error) == 0)
            m_prompts.ShowError(
                T(u"PGPtray (%1) を起動できませんでした。").arg(SjisToQString(path)),
                SystemErrorText(error));
    }
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPgpPollMs);
    connect(m_pTimer, &QTimer::timeout, this, &CPgpCommands::Poll);
    m_pTimer->start();
}

bool CPgpCommands::IsEnabled() const {
    return m_bTrayFound && !m_bRunning && m_body.textCursor().hasSelection();
}

void CPgpCommands::Refresh() {
    // While a command runs the window system is busy with it.
    if (m_bRunning)
        return;
    const bool found =
        m_pWindows != nullptr && m_pWindows->FindWindow(kPgpTrayWindowClass, nullptr);
    if (found != m_bTrayFound) {
        m_bTrayFound = found;
        emit statesChanged();
    }
}

void CPgpCommands::Poll() {
    // The tool bar only needs to follow PGPtray while it shows a state that depends on it.
    if (m_body.window()->isVisible())
        Refresh();
}

void CPgpCommands::ShowFailure(PgpFailure failure, const std::string& detail) {
    m_prompts.ShowError(SjisToQString(PgpFailureMessage(failure)),
                        QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size())));
}

bool CPgpCommands::Run(PgpOperation op) {
    if (m_bRunning)
        return false;
    QTextCursor selection = m_body.textCursor();
    if (!selection.hasSelection())
        return false;
    Refresh();
    if (!m_bTrayFound) {
        // Nothing has gone to the clipboard yet: the text stays where it was.
        ShowFailure(PgpFailure::NotRunning, {});
        return false;
    }
    QString unencodable;
    const std::string sjis = DocumentTextToSjis(selection.selectedText(), &unencodable);
    if (!unencodable.isEmpty()) {
        m_prompts.ShowError(
            T(u"選択範囲に Shift_JIS で表せない文字があるため、PGP に渡せません: %1")
                .arg(unencodable));
        return false;
    }
    DWORD kanjiCode = 0;
    DWORD clearClipboard = 1;
    {
        const CSettingsRootKey root = OpenProductKey();
        kanjiCode = root.GetDWord(kKanjiCode.name, kKanjiCode.def);
        clearClipboard = root.GetDWord(kPGPClearClipBord.name, kPGPClearClipBord.def);
    }
    const std::string bytes = PgpHandOverBytes(sjis, kanjiCode);
    auto* handOver = new QMimeData;
    handOver->setData(TypeName(kanjiCode),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    handOver->setText(SjisToQString(sjis));
    handOver->setData(kHandOverMark, QByteArray("1"));
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setMimeData(handOver);
    // PGPtray asks the display server for the clipboard as soon as the command reaches it: our
    // ownership must be there by then, not in our output buffer.
    QGuiApplication::sync();

    // PGPtray reads the clipboard from us while it works, so the event loop must keep running;
    // the modal box keeps the user's hands off the body meanwhile.
    m_bRunning = true;
    emit statesChanged();
    struct Call {
        WindowCommandResult result = WindowCommandResult::NoAnswer;
        WindowCommandFailure failure;
    };
    auto call = std::make_shared<Call>();
    QEventLoop loop;
    QProgressDialog wait(T(u"PGPtray の処理を待っています..."), QString(), 0, 0, m_body.window());
    wait.setWindowTitle(T(u"Tessora"));
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    wait.setCancelButton(nullptr);
    wait.setAccessibleName(wait.labelText());
    wait.show();
    IWindowSystem* windows = m_pWindows;
    const int command = PgpTrayCommand(op);
    std::thread worker([call, windows, command, &loop] {
        call->result = windows->CallCommand(kPgpTrayWindowClass, command, kPgpCommandTimeoutMs,
                                            &call->failure);
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    wait.hide();
    m_bRunning = false;

    PgpFailure callFailure = PgpFailure::None;
    switch (call->result) {
        case WindowCommandResult::Done:
            break;
        case WindowCommandResult::NoWindow:
            callFailure = PgpFailure::NotRunning;
            break;
        case WindowCommandResult::Failed:
            callFailure = PgpFailureFromCode(call->failure.strCode);
            break;
        case WindowCommandResult::NoAnswer:
            callFailure = PgpFailure::NoAnswer;
            break;
    }
    // Qt's own wait for another program's clipboard is bounded (a few seconds), and so is
    // the wait for the result to replace the hand-over.
    std::optional<std::string> result;
    if (callFailure == PgpFailure::None) {
        QElapsedTimer waited;
        waited.start();
        while (!(result = ReadResult(kanjiCode)).has_value() && StillHandOver() &&
               waited.elapsed() < kPgpResultWaitMs) {
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }
    const PgpOutcome outcome = DecidePgpOutcome(op, kanjiCode, clearClipboard, callFailure, result);
    if (outcome.bReplace) {
        selection.beginEditBlock();
        selection.insertText(BodyText(outcome.strReplacement));
        selection.endEditBlock();
        m_body.setTextCursor(selection);
    }
    if (outcome.bClearClipboard)
        clipboard->clear();
    emit statesChanged();
    if (outcome.failure != PgpFailure::None)
        ShowFailure(outcome.failure, call->failure.strText);
    return outcome.bReplace;
}

}  // namespace tessora
