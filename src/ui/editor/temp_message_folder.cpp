#include "ui/editor/temp_message_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "core/files/mailer_paths.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "platform/file_names.h"

namespace tessora {
namespace {

std::string FromSystem(const QByteArray& name) {
    return SystemNameToSjis(std::string_view(name.constData(), name.size()));
}

}  // namespace

std::string TempMessageFolder() {
    const CSettingsRootKey root = OpenProductKey();
    if (root.GetDWord(kReserveTempPath.name, kReserveTempPath.def) != 0) {
        char buffer[kTempPathBufferSize];
        root.GetString(kTempPath.name, buffer, kTempPathBufferSize, kTempPath.def);
        std::string folder = ToNativePath(buffer);
        if (folder.empty() || folder.front() != '/') {
            std::string here = FromSystem(QFile::encodeName(QDir::currentPath()));
            if (!folder.empty() && here.back() != '/')
                here += '/';
            folder = here + folder;
        }
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    const QByteArray tmp = qgetenv("TMPDIR");
    if (!tmp.isEmpty())
        return FromSystem(tmp);
    return "/tmp";
}

}  // namespace tessora
