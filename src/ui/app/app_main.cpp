#include "ui/app/app_main.h"

#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "core/mailers/mailer_services.h"
#include "core/settings/settings_store.h"
#include "platform/host_system.h"
#include "platform/process.h"
#include "platform/program_places.h"
#include "platform/settings_location.h"
#include "platform/system_services.h"
#include "platform/file_names.h"
#include "platform/user_folders.h"
#include "platform/window_bus.h"
#include "ui/app/qt_translation.h"
#include "ui/app/session_bus.h"
#include "ui/app/tessora_app.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/qt_user_prompts.h"
#include "ui/editor/temp_message_folder.h"
#include "ui/editor/tessora_view.h"
#include "ui/images/app_icon.h"
#include "ui/text/sjis_codec.h"

namespace tessora {
namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// What the mailer adapters ask of the windows: message boxes without owner and commands
// posted to the frame.
class CMailerUi : public IMailerUi {
  public:
    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    void ShowMessage(const std::string& text) override { m_prompts.ShowInfo(SjisToQString(text)); }
    void PostCommand(int command) override {
        QPointer<CMainFrame> frame(m_pFrame);
        QMetaObject::invokeMethod(
            qApp,
            [frame, command] {
                if (frame)
                    frame->OnCommand(command);
            },
            Qt::QueuedConnection);
    }

  private:
    CMainFrame* m_pFrame = nullptr;
    CQtUserPrompts m_prompts;
};

}  // namespace

int RunEditor(QApplication& app, const std::vector<std::string>& args,
              std::shared_ptr<ISettingsStore> store) {
    // First: the connection is made while the document and the window are built.
    const CSessionBusWarmUp bus;
    app.setApplicationName(T(u"Tessora"));
    InstallQtTranslation(app);
    if (store == nullptr)
        store = OpenUserSettingsStore();
    SetDefaultSettingsStore(store);
    CQtUserPrompts prompts;
    // A damaged store reads as defaults, a read-only one as stored; say so once, before
    // anything else.
    const bool storeUsable = !store->IsReadOnly() && store->LastError().empty();
    if (store->IsReadOnly()) {
        const SystemError failure = store->LastFailure();
        prompts.ShowError(SjisToQString(failure.m_strText),
                          QString::fromLocal8Bit(failure.m_strOsReason.c_str()));
    } else if (const std::string problem = store->LastError(); !problem.empty()) {
        prompts.ShowError(T(u"設定ﾌｧｲﾙを読めないため、既定の設定で起動します。"),
                          QString::fromLocal8Bit(problem.c_str()));
    }

    CMailerUi ui;
    const std::unique_ptr<IProcessLauncher> launcher = CreateProcessLauncher();
    const std::unique_ptr<IWindowSystem> windows = CreateWindowSystem();
    const std::unique_ptr<IClock> clock = CreateSystemClock();
    const std::unique_ptr<IFileSystem> files = CreateFileSystem();
    const std::unique_ptr<IProgramPlaces> places = CreateProgramPlaces();
    MailerServices services;
    services.launcher = launcher.get();
    services.windows = windows.get();
    services.clock = clock.get();
    services.files = files.get();
    services.ui = &ui;
    services.settings = store.get();
    services.places = places.get();

    // Journals go beside the message, or to the state folder for new messages and for the
    // temporary files of mailers (which the mailer may remove, and whose folders others share).
    JournalPlaces journal;
    journal.m_bEnabled = true;
    journal.m_strStateFolder = SystemNameToSjis(UserStateFolder());
    for (const char* folder : {"/tmp", "/var/tmp"})
        journal.m_temporaryFolders.push_back(folder);
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir == '/')
        journal.m_temporaryFolders.push_back(SystemNameToSjis(tmpdir));
    journal.m_temporaryFolders.push_back(TempMessageFolder());
    CTessoraApp editor(services, prompts, std::move(journal));
    editor.LayOutBodyAfterMap();
    if (!editor.InitInstance(args))
        return 1;
    prompts.SetParent(editor.Frame());
    ui.SetFrame(editor.Frame());
    // The window class is registered once the window is up, so that the bus does not delay it.
    QTimer::singleShot(0, editor.Frame(), [&editor, &windows, &launcher] {
        editor.Frame()->RegisterWindowClass(windows.get());
        editor.Frame()->View()->AttachPgpTray(windows.get(), launcher.get());
    });
    editor.ShowWindow();
    // The window icon once the window is mapped (a box before it has set it already).
    QTimer::singleShot(0, &app, [] { InstallAppIcon(); });
    // A new profile whose default mailer cannot work here is told so once the window is up.
    // A store already reported as unusable could not remember the answer: it is not asked.
    if (storeUsable)
        QTimer::singleShot(0, editor.Frame(),
                           [&editor] { editor.OfferMailerChoice(CurrentHostSystem()); });
    return app.exec();
}

}  // namespace tessora
