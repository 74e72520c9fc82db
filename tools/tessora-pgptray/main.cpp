// tessora-pgptray: the PGP helper Tessora's PGP commands talk to. It keeps the window class
// "PGPtray_Hidden_Window" on the session bus and serves encrypt (40017), clear-sign (40018) and
// encrypt and sign (40007) on the clipboard's text with GnuPG. One runs per user session; it
// shows no window of its own except the recipient dialog, and ends on SIGTERM, SIGINT or SIGHUP.

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/app/pgp_exchange.h"
#include "pgptray_service.h"
#include "platform/window_bus.h"
#include "recipient_dlg.h"

namespace {

const char kUsage[] =
    "Usage: tessora-pgptray [OPTION]...\n"
    "Serves Tessora's PGP commands (encrypt, sign, encrypt and sign) on the clipboard's\n"
    "text with GnuPG, as the window class \"PGPtray_Hidden_Window\" on the session bus.\n"
    "\n"
    "  --recipient KEY   encrypt to KEY (a fingerprint, key id or address); repeatable;\n"
    "                    without it the recipients are chosen in a dialog\n"
    "  --local-user KEY  sign with the secret key KEY instead of gpg's default key\n"
    "  --batch           never open a window: encrypt to the --recipient keys only\n"
    "                    (none given: encrypting fails), sign with the default key\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "\n"
    "GnuPG's home is GNUPGHOME, else ~/.gnupg; passphrases are asked by gpg-agent's\n"
    "pinentry. Exit status: 0 when ended by a signal or when one is already running,\n"
    "1 when the window cannot be registered (no session bus), 2 for a wrong option.\n";

// OnSignal writes to end [1] and the event loop watches end [0]. Both stay -1 until main creates
// the pipe, which has to happen before the handlers are installed.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls are not allowed but write() is. The byte wakes the
// notifier in main, which then quits from ordinary code.
void OnSignal(int) {
    const char byte = 1;
    ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
    tessora::PgpTrayOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Accepts both "--recipient KEY" and "--recipient=KEY". The first form advances the loop's
        // i past KEY, which is why i is captured by reference. For "--recipient=a@b" the
        // 12-character prefix is cut off and "a@b" remains. A name given last with no value
        // matches neither form and ends up as an unknown option.
        auto value = [&](const char* name, std::string& out) {
            const std::string prefix = std::string(name) + "=";
            if (arg == name && i + 1 < argc) {
                out = argv[++i];
                return true;
            }
            if (arg.compare(0, prefix.size(), prefix) == 0) {
                out = arg.substr(prefix.size());
                return true;
            }
            return false;
        };
        std::string v;
        // Options are read before QApplication exists, so help, version and usage errors need no
        // display. It also means that Qt's own options, such as -platform, are refused here as
        // unknown.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tessora-pgptray %s\n", TESSORA_VERSION);
            return 0;
        }
        if (arg == "--batch") {
            options.bBatch = true;
        } else if (value("--recipient", v)) {
            if (v.empty()) {
                std::fputs("tessora-pgptray: --recipient needs a key\n", stderr);
                return 2;
            }
            options.recipients.push_back(v);
        } else if (value("--local-user", v)) {
            // An empty "--local-user=" is accepted, unlike an empty recipient: an empty signer
            // already stands for gpg's default key.
            options.signer = v;
        } else {
            std::fprintf(stderr, "tessora-pgptray: unknown option \"%s\"\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral(u"Tessora"));
    QApplication::setApplicationName(QStringLiteral(u"tessora-pgptray"));
    // The recipient dialog can be the only window, so closing it would otherwise end the helper
    // after one command.
    app.setQuitOnLastWindowClosed(false);

    // Declared before the chooser and the service so that it is destroyed after them: the
    // service's registration goes while the window system still exists.
    const std::unique_ptr<tessora::IWindowSystem> windows = tessora::CreateWindowSystem();
    if (windows->FindWindow(tessora::kPgpTrayWindowClass, nullptr)) {
        std::fputs("tessora-pgptray: already running in this session\n", stderr);
        return 0;
    }

    // Non-blocking, so a full pipe cannot hang the signal handler; close-on-exec, so programs
    // started from here do not inherit the ends.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("tessora-pgptray: pipe");
        return 1;
    }
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);

    tessora::CRecipientDialogChooser chooser;
    tessora::CPgpTrayService service(options, options.bBatch ? nullptr : &chooser);
    if (!service.Register(*windows)) {
        std::fputs(
            "tessora-pgptray: cannot register on the session bus "
            "(is DBUS_SESSION_BUS_ADDRESS set?)\n",
            stderr);
        return 1;
    }
    // A signal reaches this through quit(), which makes exec() return 0, the status the usage text
    // promises.
    return app.exec();
}
