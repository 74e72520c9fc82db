#include "ui/text/file_name_text.h"

#include <QByteArray>
#include <QFile>

#include "platform/file_names.h"

namespace tessora {
namespace {

// The system's spelling of names: the locale's bytes on Linux (QFile's own encoding), UTF-8 of
// the UTF-16 name on Windows (platform/file_names.h), where QFile would use the lossy ANSI code
// page instead.
QByteArray ToSystemBytes(const QString& name) {
#if defined(Q_OS_WIN)
    return name.toUtf8();
#else
    return QFile::encodeName(name);
#endif
}

QString FromSystemBytes(const QByteArray& bytes) {
#if defined(Q_OS_WIN)
    return QString::fromUtf8(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

}  // namespace

std::string QtFileNameToSjis(const QString& name) {
    const QByteArray system = ToSystemBytes(name);
    return SystemNameToSjis(std::string_view(system.constData(), system.size()));
}

bool SjisToQtFileName(std::string_view sjis, QString* name) {
    std::string system;
    if (!SjisToSystemName(sjis, &system))
        return false;
    *name = FromSystemBytes(QByteArray(system.data(), static_cast<qsizetype>(system.size())));
    return true;
}

}  // namespace tessora
