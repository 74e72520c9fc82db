/*
 * Prepares one PGP command for PGPtray and turns what comes back into an instruction for the
 * editor. On the way out the command number, the clipboard type and the bytes are worked out by
 * separate functions; on the way back a reported code becomes a PgpFailure, and DecidePgpOutcome
 * weighs it together with the clipboard's content. No state is kept between calls, so the caller
 * must pass the same KanjiCode at each step: it picks the type, the conversion out and the
 * conversion back, and the returned bytes are not examined to find their encoding.
 */
#include "core/app/pgp_exchange.h"

#include <algorithm>
#include <cctype>

#include "core/text/kanji_convert.h"

namespace tessora {
namespace {

// One row ties a failure to its code and its headline. PgpFailure::None has no row, so RowOf gives
// nullptr for it and the lookups return empty text. A new enumerator without a row would travel
// under an empty code and come back as Failed.
struct FailureRow {
    PgpFailure failure;
    const char* code;
    // Where a Shift_JIS second byte is the letter A or B, the literal is split, as in "\x81" "B":
    // a hex escape takes in all hex digits that follow, so "\x81B" would be read as one number too
    // large for a char.
    const char* message;  // Shift_JIS
};

// clang-format off
constexpr FailureRow kFailures[] = {
    // PGPtray が起動していません。
    {PgpFailure::NotRunning, "NotRunning",
     "PGPtray \x82\xAA\x8BN\x93\xAE\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    // PGPtray から結果が返りませんでした。選択範囲はそのままです。
    {PgpFailure::NoResult, "NoResult",
     "PGPtray \x82\xA9\x82\xE7\x8C\x8B\x89\xCA\x82\xAA\x95\xD4\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
     "\x82\xC5\x82\xB5\x82\xBD\x81" "B\x91I\x91\xF0\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82"
     "\xDC\x82\xDC\x82\xC5\x82\xB7\x81" "B"},
    // 鍵が見つからないか、使えません。選択範囲はそのままです。
    {PgpFailure::NoKey, "NoKey",
     "\x8C\xAE\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xA9\x81" "A\x8Eg\x82"
     "\xA6\x82\xDC\x82\xB9\x82\xF1\x81" "B\x91I\x91\xF0\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC"
     "\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81" "B"},
    // 受取人が選ばれていません。選択範囲はそのままです。
    {PgpFailure::NoRecipient, "NoRecipient",
     "\x8E\xF3\x8E\xE6\x90l\x82\xAA\x91I\x82\xCE\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"
     "\x81" "B\x91I\x91\xF0\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82"
     "\xB7\x81" "B"},
    // 操作が取り消されました。選択範囲はそのままです。
    {PgpFailure::Cancelled, "Cancelled",
     "\x91\x80\x8D\xEC\x82\xAA\x8E\xE6\x82\xE8\x8F\xC1\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"
     "\x81" "B\x91I\x91\xF0\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82"
     "\xB7\x81" "B"},
    // GnuPG を実行できません。選択範囲はそのままです。
    {PgpFailure::NoGnuPG, "NoGnuPG",
     "GnuPG \x82\xF0\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x91I\x91\xF0"
     "\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81" "B"},
    // PGPtray がｸﾘｯﾌﾟﾎﾞｰﾄﾞのﾃｷｽﾄを読めませんでした。選択範囲はそのままです。
    {PgpFailure::BadInput, "BadInput",
     "PGPtray \x82\xAA\xB8\xD8\xAF\xCC\xDF\xCE\xDE\xB0\xC4\xDE\x82\xCC\xC3\xB7\xBD\xC4\x82\xF0"
     "\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\x91I\x91\xF0\x94"
     "\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81" "B"},
    // PGPtray が応答しません。選択範囲はそのままです。
    {PgpFailure::NoAnswer, "NoAnswer",
     "PGPtray \x82\xAA\x89\x9E\x93\x9A\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81" "B\x91I\x91\xF0\x94"
     "\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81" "B"},
    // PGP の処理に失敗しました。選択範囲はそのままです。
    {PgpFailure::Failed, "Failed",
     "PGP \x82\xCC\x8F\x88\x97\x9D\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"
     "\x91I\x91\xF0\x94\xCD\x88\xCD\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81"
     "B"},
};
// clang-format on

const FailureRow* RowOf(PgpFailure failure) {
    for (const FailureRow& row : kFailures) {
        if (row.failure == failure) {
            return &row;
        }
    }
    return nullptr;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many bytes from `b` as
    // `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a signed char
               // above 0x7F would give; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

int PgpTrayCommand(PgpOperation op) {
    switch (op) {
        case PgpOperation::Encrypt:
            return kPgpTrayEncrypt;
        case PgpOperation::Sign:
            return kPgpTraySign;
        case PgpOperation::EncryptSign:
            return kPgpTrayEncryptSign;
    }
    // Reached only for a value outside the enumerators, which is treated as Encrypt.
    return kPgpTrayEncrypt;
}

const char* PgpClipboardType(DWORD kanjiCode) {
    return kanjiCode == 0 ? kPgpJisClipboardType : kPgpSjisClipboardType;
}

std::string PgpHandOverBytes(std::string_view sjisSelection, DWORD kanjiCode) {
    // Tests KanjiCode just as PgpClipboardType does, so the bytes and the type they are offered
    // under agree; change both together.
    return kanjiCode == 0 ? SjisToJis(sjisSelection) : std::string(sjisSelection);
}

std::string_view PgpFailureCode(PgpFailure failure) {
    const FailureRow* row = RowOf(failure);
    return row != nullptr ? row->code : "";
}

PgpFailure PgpFailureFromCode(std::string_view code) {
    for (const FailureRow& row : kFailures) {
        // The match is exact, letter case included. None never comes out of here, as its empty
        // code equals no row's.
        if (code == row.code) {
            return row.failure;
        }
    }
    return PgpFailure::Failed;
}

std::string PgpFailureMessage(PgpFailure failure) {
    const FailureRow* row = RowOf(failure);
    return row != nullptr ? row->message : "";
}

PgpOutcome DecidePgpOutcome(PgpOperation op, DWORD kanjiCode, DWORD clearClipboard,
                            PgpFailure callFailure, const std::optional<std::string>& result) {
    PgpOutcome outcome;
    // Set before the first return so that the failure paths carry the request as well.
    outcome.bClearClipboard = clearClipboard != 0;
    if (callFailure != PgpFailure::None) {
        outcome.failure = callFailure;
        return outcome;
    }
    // A clipboard text ends at its first zero byte.
    std::string text = result.value_or(std::string());
    // Cuts "abc\0xyz" to "abc". A text that starts with a zero byte becomes empty and is reported
    // as NoResult below, like a missing one.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos) {
        text.resize(zero);
    }
    if (text.empty()) {
        outcome.failure = PgpFailure::NoResult;
        return outcome;
    }
    outcome.bReplace = true;
    // Undoes the SjisToJis of PgpHandOverBytes for a signed text. With KanjiCode 1, or for the two
    // encrypting operations, the text is moved over unchanged.
    outcome.strReplacement =
        (op == PgpOperation::Sign && kanjiCode == 0) ? JisToSjis(text) : std::move(text);
    return outcome;
}

std::vector<std::string> PgpTrayStartArgv(DWORD check, bool trayRunning, const std::string& path) {
    if (check == 0 || trayRunning || path.empty()) {
        return {};
    }
    // The path is a single list element, so blanks in it do not split it into arguments.
    return {path};
}

std::optional<std::string> PgpBytesToSjis(std::string_view bytes, std::string_view charset) {
    if (EqualsIgnoringCase(charset, "ISO-2022-JP")) {
        return JisToSjis(bytes);
    }
    if (EqualsIgnoringCase(charset, "Shift_JIS")) {
        return std::string(bytes);
    }
    return std::nullopt;
}

}  // namespace tessora
