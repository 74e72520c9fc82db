#pragma once
/// File names between Qt and the core. Qt spells a name as a QString decoded from the system's
/// bytes (QFile::encodeName gives them back); the core spells it in Shift_JIS. Both directions
/// go through the platform's one name boundary (platform/file_names.h), so bytes the locale
/// cannot read survive as the escapes the rest of the program uses.

#include <QString>

#include <string>
#include <string_view>

namespace tessora {

/// The core's Shift_JIS spelling of a name Qt gave (a file dialog, QDir). Empty for empty.
std::string QtFileNameToSjis(const QString& name);

/// Qt's spelling of a Shift_JIS name, for Qt's file dialogs and QDir. FALSE when the system
/// has no spelling for it (`name` is then unchanged).
bool SjisToQtFileName(std::string_view sjis, QString* name);

}  // namespace tessora
