#pragma once
/// Temporary message files for Send: "tsr", one to four upper-case hexadecimal digits, ".TMP",
/// created new and empty (never an existing file) in a chosen folder.

#include <QString>

namespace tessora {

/// The folder for temporary message files: `TempPath` when `ReserveTempPath` is nonzero (a
/// Windows-style "\" counts as a separator; a relative folder is taken from the current
/// folder), else TMPDIR, else /tmp.
QString TempMessageFolder();

/// Creates a new empty file "tsr<hex>.TMP" in `folder`. Returns its absolute path, or an empty
/// string with the reason in `error` when no such file can be made (the folder is missing or
/// not writable, or every name is taken).
QString CreateTempMessageFile(const QString& folder, QString* error);

}  // namespace tessora
