#pragma once
/// The body's PGP commands (encrypt 32774, sign 32772, encrypt and sign 32773) as the view
/// carries them out, through PGPtray's window (tessora-pgptray) and the clipboard.
///
/// Enabled exactly when a window of class "PGPtray_Hidden_Window" exists and the body's
/// selection is not empty. Whether the window exists is asked on the bus when a menu opens
/// (Refresh) and otherwise at most every kPgpPollMs, so selecting text costs no bus call.
///
/// A command: the selection, as Shift_JIS with CR LF line ends, goes to the clipboard in the
/// kanji code KanjiCode names (the type PgpClipboardType, beside the Unicode text); the window
/// gets the command; the editor keeps running its event loop meanwhile (the clipboard is ours to
/// serve while PGPtray reads it) behind a modal wait box. Then the result replaces the
/// selection as one undoable edit, or - when PGPtray reported a failure, left no text or did
/// not answer - the selection stays and the user is told why. With PGPClearClipBord nonzero
/// the clipboard is emptied afterwards, after a failure too.

#include <QObject>

#include <string>

#include "core/app/pgp_exchange.h"

class QMimeData;
class QPlainTextEdit;
class QTimer;

namespace tessora {

class IProcessLauncher;
class IUserPrompts;
class IWindowSystem;

/// How long the editor waits, after PGPtray's call returned, for the clipboard to show
/// PGPtray's result rather than the hand-over (the display server may pass the new owner on a
/// moment later).
inline constexpr int kPgpResultWaitMs = 2000;

/// How often the tool bar's state looks for PGPtray's window between menu openings.
inline constexpr int kPgpPollMs = 2000;

class CPgpCommands : public QObject {
    Q_OBJECT
  public:
    /// `body` and `prompts` must outlive the object.
    CPgpCommands(QPlainTextEdit& body, IUserPrompts& prompts, QObject* parent = nullptr);
    ~CPgpCommands() override;

    /// Gives the commands their window system (may be null: PGPtray is never found) and runs
    /// the start check: with PGPtrayCheck nonzero and no PGPtray window, the program
    /// PGPtrayPath is started through `launcher` without waiting for it; a program that cannot
    /// be started is reported. Both must outlive the object.
    void Attach(IWindowSystem* windows, IProcessLauncher* launcher);

    /// Whether the commands can run now (PGPtray's window known to exist, a selection).
    bool IsEnabled() const;
    /// Asks the bus again whether PGPtray's window exists; emits statesChanged on a change.
    void Refresh();

    /// Carries out one command. Returns true when the selection was replaced.
    bool Run(PgpOperation op);

    /// True while a command waits for PGPtray.
    bool IsRunning() const { return m_bRunning; }

  signals:
    /// IsEnabled() may have changed.
    void statesChanged();

  private:
    void Poll();
    void ShowFailure(PgpFailure failure, const std::string& detail);

    QPlainTextEdit& m_body;
    IUserPrompts& m_prompts;
    IWindowSystem* m_pWindows = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bTrayFound = false;
    bool m_bHadSelection = false;
    bool m_bRunning = false;
};

}  // namespace tessora
