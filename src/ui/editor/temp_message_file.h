#pragma once
/// Temporary message files for Send: "tsr", one to four upper-case hexadecimal digits, ".TMP",
/// created new (never an existing file) in a chosen folder.

#include <QString>

#include <string>

namespace tessora {

/// The folder for temporary message files: `TempPath` when `ReserveTempPath` is nonzero (a
/// Windows-style "\" counts as a separator; a relative folder is taken from the current
/// folder), else TMPDIR, else /tmp.
QString TempMessageFolder();

/// Creates a new file "tsr<hex>.TMP" in `folder` (readable by the user alone) and writes
/// `bytes` through the very file it created, never reopening the name. A name taken by
/// anything, a dangling symbolic link included, moves on to the next number. Returns the
/// file's absolute path, or an empty string with the system's reason in `error` when no such
/// file can be made or written (the folder is missing or not writable, every name is taken,
/// the disk is full); a file that could not be written whole is removed again.
QString WriteTempMessageFile(const QString& folder, const std::string& bytes, QString* error);

}  // namespace tessora
