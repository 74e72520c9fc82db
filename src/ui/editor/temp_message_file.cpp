#include "ui/editor/temp_message_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/text/sjis_codec.h"

namespace tessora {

QString TempMessageFolder() {
    const CSettingsRootKey root = OpenProductKey();
    if (root.GetDWord(kReserveTempPath.name, kReserveTempPath.def) != 0) {
        char buffer[kTempPathBufferSize];
        root.GetString(kTempPath.name, buffer, kTempPathBufferSize, kTempPath.def);
        QString folder = SjisToQString(buffer);
        folder.replace(u'\\', u'/');
        if (folder.isEmpty())
            folder = QStringLiteral(u".");
        return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    }
    const QByteArray tmp = qgetenv("TMPDIR");
    if (!tmp.isEmpty())
        return QFile::decodeName(tmp);
    return QStringLiteral(u"/tmp");
}

QString WriteTempMessageFile(const QString& folder, const std::string& bytes, QString* error) {
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir()) {
        if (error != nullptr)
            *error =
                QStringLiteral(u"%1: ").arg(folder) + QString::fromUtf16(u"ﾌｫﾙﾀﾞがありません。");
        return {};
    }
    // Like the system's temporary names: start at a varying number and count up until a name
    // is free, over all 65535 four-digit numbers.
    const quint32 start = QRandomGenerator::global()->bounded(1u, 65536u);
    QString lastError;
    for (quint32 i = 0; i < 65535; ++i) {
        const quint32 unique = ((start - 1 + i) % 65535) + 1;
        const QString path =
            dir.absoluteFilePath(QStringLiteral(u"tsr") + QString::number(unique, 16).toUpper() +
                                 QStringLiteral(u".TMP"));
        QFile file(path);
        // Readable by the user alone: the message may be private, and /tmp is shared.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const bool written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                                     static_cast<qint64>(bytes.size()) &&
                                 file.flush();
            if (!written) {
                if (error != nullptr)
                    *error = file.errorString();
                file.close();
                file.remove();
                return {};
            }
            file.close();
            return path;
        }
        lastError = file.errorString();
        // A dangling symbolic link does not "exist" but still takes the name.
        const QFileInfo there(path);
        if (!there.exists() && !there.isSymLink())
            break;  // not a name clash: the folder refuses new files
    }
    if (error != nullptr)
        *error = QStringLiteral(u"%1: %2").arg(folder, lastError);
    return {};
}

}  // namespace tessora
