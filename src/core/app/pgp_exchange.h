#pragma once
/// The PGP commands' exchange with PGPtray (tessora-pgptray here), as data: which command
/// number goes to its window, the bytes handed over by KanjiCode, how the result comes back,
/// and what the editor does after the call. No Qt and no platform calls: the view does the
/// clipboard and the window call and asks this file what follows.
///
/// The exchange. The editor puts the selection on the clipboard in the kanji code KanjiCode
/// names (0 JIS through SjisToJis, any other value Shift_JIS unchanged), as the bytes of the
/// clipboard type PgpClipboardType(KanjiCode), and sends the window of class
/// kPgpTrayWindowClass the command PgpTrayCommand(op). When the call returns, PGPtray has left
/// its result on the clipboard in the same type. A failure PGPtray reports comes back as a
/// code (PgpFailureCode) and a text of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace tessora {

/// Window class of PGPtray's hidden window.
inline constexpr const char* kPgpTrayWindowClass = "PGPtray_Hidden_Window";
/// Command numbers PGPtray's window serves.
inline constexpr int kPgpTrayEncrypt = 40017;
inline constexpr int kPgpTraySign = 40018;
inline constexpr int kPgpTrayEncryptSign = 40007;

/// Clipboard types that carry the exact bytes, by kanji code.
inline constexpr const char* kPgpJisClipboardType = "text/plain;charset=ISO-2022-JP";
inline constexpr const char* kPgpSjisClipboardType = "text/plain;charset=Shift_JIS";

/// How long the editor waits for PGPtray to finish one command: the user may be choosing
/// recipients or typing a passphrase in PGPtray's own windows meanwhile.
inline constexpr int kPgpCommandTimeoutMs = 10 * 60 * 1000;

enum class PgpOperation { Encrypt, Sign, EncryptSign };

/// 40017, 40018 or 40007.
int PgpTrayCommand(PgpOperation op);

/// kPgpJisClipboardType for KanjiCode 0, kPgpSjisClipboardType for any other value.
const char* PgpClipboardType(DWORD kanjiCode);

/// The bytes handed to PGPtray for a Shift_JIS selection: SjisToJis of it for KanjiCode 0, the
/// selection unchanged otherwise.
std::string PgpHandOverBytes(std::string_view sjisSelection, DWORD kanjiCode);

/// Why a PGP command did not replace the selection.
enum class PgpFailure {
    None,
    NotRunning,   ///< no PGPtray window (it ended after the last update)
    NoResult,     ///< the call returned but left no text on the clipboard
    NoKey,        ///< a recipient's public key or the signer's secret key is missing or unusable
    NoRecipient,  ///< no recipient was chosen
    Cancelled,    ///< the user cancelled (the recipient dialog or the passphrase entry)
    NoGnuPG,      ///< GnuPG (or its agent) could not be run
    BadInput,     ///< the clipboard held no text PGPtray could take
    NoAnswer,     ///< PGPtray did not answer within kPgpCommandTimeoutMs, or the call broke off
    Failed,       ///< any other failure PGPtray reported
};

/// The code a failure travels under between PGPtray and the editor ("NoKey", "NoRecipient",
/// "Cancelled", "NoGnuPG", "BadInput", "Failed"; the editor's own kinds have codes too).
/// Letters only, so it can name a bus error. None gives an empty code.
std::string_view PgpFailureCode(PgpFailure failure);
/// The failure of a code; an unknown or empty code is Failed.
PgpFailure PgpFailureFromCode(std::string_view code);

/// The headline the editor shows for a failure (Shift_JIS); PGPtray's own text, when it sent
/// one, goes under it. Empty for None.
std::string PgpFailureMessage(PgpFailure failure);

/// What the editor does once the call is over.
struct PgpOutcome {
    /// Replace the selection with `strReplacement` (Shift_JIS), as one undoable edit.
    bool bReplace = false;
    std::string strReplacement;
    /// Why the selection stays; None when it is replaced.
    PgpFailure failure = PgpFailure::None;
    /// Empty the clipboard now (PGPClearClipBord nonzero): after success and after failure
    /// alike, so the plain text meant to be encrypted does not stay there.
    bool bClearClipboard = false;
};

/// Decides the outcome. `callFailure` is None when PGPtray's window handled the command;
/// `result` the bytes of the clipboard afterwards (no value: the clipboard held no text).
/// Encrypt and encrypt-and-sign put the result back as it is; sign converts it back with
/// JisToSjis for KanjiCode 0. A failed call, or a result that is missing or empty, never
/// replaces the selection.
PgpOutcome DecidePgpOutcome(PgpOperation op, DWORD kanjiCode, DWORD clearClipboard,
                            PgpFailure callFailure, const std::optional<std::string>& result);

/// The program to start at view creation: {PGPtrayPath} when PGPtrayCheck is nonzero, no
/// PGPtray window exists and the path is not empty; otherwise an empty list (start nothing).
std::vector<std::string> PgpTrayStartArgv(DWORD check, bool trayRunning, const std::string& path);

/// The bytes of a clipboard text in `charset` (the part after "charset=" of the type) as
/// Shift_JIS: "ISO-2022-JP" (any letter case) through JisToSjis, Shift_JIS unchanged. Empty
/// value for any other charset.
std::optional<std::string> PgpBytesToSjis(std::string_view bytes, std::string_view charset);

}  // namespace tessora
