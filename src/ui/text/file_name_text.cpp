#include "ui/text/file_name_text.h"

#include <QByteArray>
#include <QFile>

#include "platform/file_names.h"

namespace tessora {

std::string QtFileNameToSjis(const QString& name) {
    const QByteArray system = QFile::encodeName(name);
    return SystemNameToSjis(std::string_view(system.constData(), system.size()));
}

bool SjisToQtFileName(std::string_view sjis, QString* name) {
    std::string system;
    if (!SjisToSystemName(sjis, &system))
        return false;
    *name = QFile::decodeName(QByteArray(system.data(), static_cast<qsizetype>(system.size())));
    return true;
}

}  // namespace tessora
