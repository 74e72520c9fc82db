// Saves a message through the editor's own save path (document, prompts, writer), offscreen,
// for the scripts that kill it mid-save or fill the disk under it.
//
//   ui_save_helper once FILE BYTES   open FILE, make the body BYTES "x" characters, save once;
//                                    prints each error the user would see, exit 1 on failure
//   ui_save_helper kill FILE BYTES US
//                                    open FILE, then save bodies of about BYTES in lines of
//                                    "a" and of "b" in turn; a timer started with the first
//                                    save kills the process with SIGKILL after US microseconds
//   ui_save_helper time FILE BYTES   prints how many microseconds composing such a message
//                                    takes and how many the whole save takes (median of 5)
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/file_names.h"
#include "platform/system_services.h"
#include "ui/text/system_error_text.h"
#include "ui/editor/tessora_doc.h"

using namespace tessora;

int main(int argc, char** argv) {
    if (argc < 4 || (std::string(argv[1]) == "kill" && argc < 5)) {
        std::fprintf(stderr, "usage: ui_save_helper once|time|kill FILE BYTES [US]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string mode = argv[1];
    const std::string path = SystemNameToSjis(argv[2]);
    const qsizetype bytes = std::stoll(argv[3]);

    auto store = std::make_shared<CMemorySettingsStore>();
    SetDefaultSettingsStore(store);
    OpenProductKey().SetDWord(kMailerType.name, 100);
    MailerServices services;
    services.settings = store.get();
    CMailerHolder mailers(services);
    CFakeUserPrompts prompts;
    const std::unique_ptr<IFileSystem> files = CreateFileSystem();
    CTessoraDoc doc(mailers, prompts, *files);
    SystemError error;
    if (!doc.OnOpenDocument(path, &error)) {
        std::printf("open failed: %s\n", SystemErrorText(error).toLocal8Bit().constData());
        return 1;
    }
    const auto report = [&prompts] {
        for (const QString& text : prompts.ErrorTexts())
            std::printf("%s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
    };
    if (mode == "once") {
        doc.Body()->setPlainText(QString(bytes, u'x'));
        const bool saved = doc.DoSave(false);
        report();
        return saved ? 0 : 1;
    }
    // Lines of 63 letters, as a long message has them.
    const auto lines = [bytes](char16_t letter) {
        QString line(63, letter);
        line += u'\n';
        return line.repeated(bytes / 64);
    };
    const QString bodies[] = {lines(u'a'), lines(u'b')};
    if (mode == "time") {
        using Clock = std::chrono::steady_clock;
        const auto us = [](Clock::duration d) {
            return static_cast<long long>(
                std::chrono::duration_cast<std::chrono::microseconds>(d).count());
        };
        doc.Body()->setPlainText(bodies[1]);
        const auto start = Clock::now();
        doc.ComposeMessage();
        const auto composed = Clock::now();
        // The median of five saves.
        std::vector<long long> saves;
        for (int i = 0; i < 5; ++i) {
            const auto before = Clock::now();
            if (!doc.DoSave(false))
                return 1;
            saves.push_back(us(Clock::now() - before));
        }
        std::sort(saves.begin(), saves.end());
        std::printf("%lld %lld\n", us(composed - start), saves[2]);
        return 0;
    }
    const long delay = std::stol(argv[4]);
    doc.Body()->setPlainText(bodies[1]);
    std::thread([delay] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        std::raise(SIGKILL);
    }).detach();
    for (long n = 1;; ++n) {
        if (!doc.DoSave(false)) {
            report();
            return 1;
        }
        doc.Body()->setPlainText(bodies[(n + 1) % 2]);
    }
}
