// The first start on a new profile where the default mailer (Al-Mail32, a Windows program)
// cannot work: the editor says so once, offers the settings sheet on its mailer page, and
// remembers that it asked, whatever the answer; a failure to remember is told.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/mailers/mailer.h"
#include "core/mailers/mailer_holder.h"
#include "core/mailers/mailer_services.h"
#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_launcher.h"
#include "fakes/ui_prompts_fake.h"
#include "platform/posix/posix_file_system.h"
#include "ui/app/tessora_app.h"
#include "ui/editor/main_frame.h"
#include "ui/editor/tessora_doc.h"
#include "ui/settings_ui/mailer_page.h"
#include "ui/settings_ui/settings_sheet.h"

using namespace tessora;

class MailerNoticeTest : public QObject {
    Q_OBJECT
    testing::FakeLauncher m_launcher;
    CFakeClock m_clock;
    CPosixFileSystem m_files;
    std::shared_ptr<CMemorySettingsStore> m_store;
    std::unique_ptr<CFakeUserPrompts> m_prompts;
    std::unique_ptr<CTessoraApp> m_app;

    static HostSystem Linux() { return HostSystem{}; }

    void Start() {
        m_app.reset();
        MailerServices services;
        services.launcher = &m_launcher;
        services.clock = &m_clock;
        services.files = &m_files;
        services.settings = m_store.get();
        m_app = std::make_unique<CTessoraApp>(services, *m_prompts);
        QVERIFY(m_app->InitInstance({}));
        m_app->Frame()->show();
    }
    bool NoticeRemembered() {
        return OpenProductKey(*m_store).GetDWord(kMailerNoticeGiven.name, 0) == 1;
    }
    bool MailerTypeStored() {
        DWORD size = 0;
        return OpenProductKey(*m_store).QueryValue(kMailerType.name, nullptr, nullptr, &size) == 0;
    }

  private slots:
    void init() {
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        m_prompts = std::make_unique<CFakeUserPrompts>();
    }
    void cleanup() {
        m_app.reset();
        m_prompts.reset();
        SetDefaultSettingsStore(nullptr);
    }

    // No: one question that names the mailer that cannot work and the one to choose instead;
    // no sheet, no mailer chosen for the user, and the next start asks nothing.
    void answeredNoIsSaidOnce() {
        Start();
        m_prompts->m_yesNo = {false};
        QVERIFY(m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_questions.size(), 1);
        const QString& text = m_prompts->m_questions[0];
        QVERIFY2(text.contains(QStringLiteral(u"Al-Mail32")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf16(u"「一般のﾒｰﾗ」")), qPrintable(text));
        QVERIFY(m_prompts->m_dialogs.isEmpty());
        QVERIFY(m_prompts->m_errors.empty());
        QVERIFY(NoticeRemembered());
        QVERIFY(!MailerTypeStored());

        Start();
        QVERIFY(!m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_questions.size(), 1);
    }

    // Yes: the settings sheet opens on the mailer page; choosing the general mailer there and
    // OK makes it the editor's mailer, as the settings command would.
    void answeredYesOpensTheMailerPage() {
        Start();
        QCOMPARE(m_app->Document()->Mailers().GetType(), DWORD{MAILER_ALMAIL32});
        m_prompts->m_yesNo = {true};
        int shownPage = -1;
        m_prompts->m_runModal = [&shownPage](QDialog& dialog) {
            auto* sheet = qobject_cast<CSettingSheet*>(&dialog);
            if (sheet == nullptr)
                return int(QDialog::Rejected);
            sheet->OnInitDialog();
            shownPage = sheet->ActivePage();
            CMailerPage& page = sheet->m_mailerPage;
            page.MailerList()->setCurrentIndex(3);
            emit page.MailerList()->activated(3);
            sheet->accept();
            return sheet->result();
        };
        QVERIFY(m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_dialogs, QStringList{QStringLiteral(u"CSettingSheet")});
        QCOMPARE(shownPage, int(CSettingSheet::kMailer));
        QCOMPARE(OpenProductKey(*m_store).GetDWord(kMailerType.name, 0), DWORD{MAILER_NORMAL});
        QCOMPARE(m_app->Document()->Mailers().GetType(), DWORD{MAILER_NORMAL});
        QVERIFY(NoticeRemembered());
    }

    // Yes, then Cancel in the sheet: still said once; the mailer stays unchosen.
    void sheetCancelledAfterYesIsNotAskedAgain() {
        Start();
        m_prompts->m_yesNo = {true};
        QVERIFY(m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_dialogs.size(), 1);
        QVERIFY(NoticeRemembered());
        QVERIFY(!MailerTypeStored());
        Start();
        QVERIFY(!m_app->OfferMailerChoice(Linux()));
    }

    // A chosen mailer, or a system where the default one works: nothing is said or stored.
    void nothingSaidWhenNotNeeded() {
        OpenProductKey(*m_store).SetDWord(kMailerType.name, MAILER_ALMAIL32);
        Start();
        QVERIFY(!m_app->OfferMailerChoice(Linux()));
        m_store = std::make_shared<CMemorySettingsStore>();
        SetDefaultSettingsStore(m_store);
        Start();
        HostSystem windows;
        windows.runsWindowsPrograms = true;
        QVERIFY(!m_app->OfferMailerChoice(windows));
        QVERIFY(m_prompts->m_asked.isEmpty());
        QVERIFY(!NoticeRemembered());
    }

    // The store cannot keep the answer (a full disk): the user is told that the notice will
    // come again, and it does.
    void failureToRememberIsTold() {
        Start();
        m_store->SetFailCommits(true);
        m_prompts->m_yesNo = {false};
        QVERIFY(m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_errors.size(), std::size_t{1});
        QVERIFY2(m_prompts->m_errors[0].headline.contains(QString::fromUtf16(u"次回の起動時にも")),
                 qPrintable(m_prompts->m_errors[0].headline));
        m_store->SetFailCommits(false);
        QVERIFY(!NoticeRemembered());
        Start();
        m_prompts->m_yesNo = {false};
        QVERIFY(m_app->OfferMailerChoice(Linux()));
        QCOMPARE(m_prompts->m_questions.size(), 2);
    }
};

QTEST_MAIN(MailerNoticeTest)
#include "mailer_notice_test.moc"
