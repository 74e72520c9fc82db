// What the editor is told when it opens a settings file, for scripts that put the file on a
// failing disk:
//
//   store_probe PATH          prints how the store opened and one setting, then exits
//   store_probe --hold PATH   opens the store, reads, prints "ready" and keeps the file open
//                             (as a running editor does) until its standard input ends
//
// The lines printed: "usable: yes|no", "read-only: yes|no", "checked: yes|no" (the whole file
// was read at open), "headline: ..." (the Shift_JIS headline of the store's failure, as bytes),
// "reason: ..." and "MailerType: N" (the setting as read, 2 being the default).
#include <cstdio>
#include <string>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "platform/sqlite_settings_store.h"

int main(int argc, char** argv) {
    using namespace tessora;
    const bool hold = argc == 3 && std::string(argv[1]) == "--hold";
    if (argc != 2 && !hold) {
        std::fprintf(stderr, "usage: store_probe [--hold] PATH\n");
        return 2;
    }
    CSqliteSettingsStore store(argv[hold ? 2 : 1]);
    DWORD mailerType = 0;
    {
        CSettingsRootKey root(store, kMakerName, kProductName);
        mailerType = ReadSetting(root, kMailerType);
        if (hold) {
            std::printf("ready\n");
            std::fflush(stdout);
            // Keeps the unit of work, and with it the files beside the database, until told.
            while (std::getchar() != EOF) {
            }
            return 0;
        }
    }
    const SystemError failure = store.LastFailure();
    std::printf("usable: %s\nread-only: %s\nchecked: %s\nheadline: %s\nreason: %s\n",
                store.IsUsable() ? "yes" : "no", store.IsReadOnly() ? "yes" : "no",
                store.CheckedAtOpen() ? "yes" : "no", failure.m_strText.c_str(),
                failure.m_strOsReason.c_str());
    std::printf("MailerType: %u\n", static_cast<unsigned>(mailerType));
    return 0;
}
