/*
 * Works out the folder for temporary message files, reading the settings afresh on each call, and
 * returns it in Shift_JIS whichever branch supplies it.
 */
#include "ui/editor/temp_message_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "core/files/mailer_paths.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "platform/file_names.h"
#include "platform/user_folders.h"
#include "ui/text/file_name_text.h"

namespace tessora {
std::string TempMessageFolder() {
    const CSettingsRootKey root = OpenProductKey();
    if (root.GetDWord(kReserveTempPath.name, kReserveTempPath.def) != 0) {
        char buffer[kTempPathBufferSize];
        root.GetString(kTempPath.name, buffer, kTempPathBufferSize, kTempPath.def);
        std::string folder = ToNativePath(buffer);
        // Tested after the conversion, on the "/" form. From /home/a, "work\tmp" becomes
        // /home/a/work/tmp, and an empty setting gives /home/a itself.
        if (!IsAbsoluteSystemPath(folder)) {
            std::string here = QtFileNameToSjis(QDir::currentPath());
            if (!folder.empty() && here.back() != '/')
                here += '/';
            folder = here + folder;
        }
        // Stopping at one character keeps the root "/" intact. Comparing bytes works because "/"
        // is never the second byte of a Shift_JIS character.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    // The system's spelling goes to the core through the name boundary.
    return SystemNameToSjis(SystemTempFolder());
}

}  // namespace tessora
