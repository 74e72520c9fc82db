#pragma once
// All fakes of the services a mailer adapter uses, with the bundle that points at them.

#include "core/mailers/mailer_services.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_mailer_ui.h"
#include "fakes/fake_window_system.h"
#include "fakes/system_error_print.h"

namespace tessora::testing {

struct FakeServices {
    FakeLauncher launcher;
    FakeClock clock;
    FakeFileSystem files;
    FakeWindowSystem windows;
    FakeMailerUi ui;

    MailerServices Bundle(ISettingsStore* settings = nullptr) {
        MailerServices services;
        services.launcher = &launcher;
        services.windows = &windows;
        services.clock = &clock;
        services.files = &files;
        services.ui = &ui;
        services.settings = settings;
        return services;
    }
};

}  // namespace tessora::testing
