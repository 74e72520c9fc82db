/*
 * Each prompt override first logs its call, once in a list for that kind of prompt and once as a
 * prefixed line in the shared m_asked, and then returns a scripted answer. A test fills the answer
 * queues before it triggers the code under test and reads the lists afterwards. The per-kind lists
 * hold the details, while m_asked alone keeps the order between different kinds.
 */
#pragma once
// A recording IUserPrompts for the UI tests: every question is answered from a queue (or a
// default when the queue is empty) and every call is recorded, so a test can say what the user
// was asked and in which order, without a modal loop.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "ui/editor/user_prompts.h"

namespace tessora {

class CFakeUserPrompts : public IUserPrompts {
  public:
    struct Error {
        QString headline;
        QString osReason;
    };

    void ShowError(const QString& headline, const QString& osReason) override {
        m_errors.push_back({headline, osReason});
        // Only the headline goes into the common log; the system's reason has to be checked
        // through m_errors or ErrorTexts().
        m_asked << QStringLiteral(u"error: ") + headline;
    }
    void ShowInfo(const QString& text) override {
        m_infos << text;
        m_asked << QStringLiteral(u"info: ") + text;
    }
    bool AskYesNo(const QString& text) override {
        m_questions << text;
        m_asked << QStringLiteral(u"yes/no: ") + text;
        // With m_yesNo = {false} and the default left at true, the first question gets false and
        // each later one true.
        return Take(m_yesNo, m_bDefaultYes);
    }
    SaveAnswer AskSaveChanges(const QString& text) override {
        m_saveQuestions << text;
        m_asked << QStringLiteral(u"save changes: ") + text;
        return Take(m_saveAnswers, m_defaultSave);
    }
    JournalAnswer AskRecoverJournal(const QString& text) override {
        m_journalQuestions << text;
        m_asked << QStringLiteral(u"journal: ") + text;
        // The fallback is fixed here, unlike the yes/no and save questions, whose defaults a test
        // can change.
        return Take(m_journalAnswers, JournalAnswer::OpenWithout);
    }
    QString AskOpenName(const QString& suggested, const QString& filter) override {
        m_openSuggested << suggested;
        m_openFilters << filter;
        m_asked << QStringLiteral(u"open name");
        return Take(m_openNames, QString());
    }
    // The three lists grow together, so the same index in each describes the same call.
    QString AskSaveName(const QString& suggested, const QString& filter,
                        const QString& defaultSuffix) override {
        m_suggested << suggested;
        m_filters << filter;
        m_suffixes << defaultSuffix;
        m_asked << QStringLiteral(u"save name: ") + suggested;
        return Take(m_saveNames, QString());
    }
    int RunModal(QDialog& dialog) override {
        m_dialogs << dialog.objectName();
        // Logged before the dialog runs, so prompts raised from inside m_runModal come after their
        // dialog in m_asked.
        m_asked << QStringLiteral(u"dialog: ") + dialog.objectName();
        // Calling an empty std::function would throw std::bad_function_call.
        if (m_runModal)
            return m_runModal(dialog);
        return QDialog::Rejected;
    }
    // Nothing is opened: the path is recorded and m_bOpenSucceeds is the result for every path.
    bool OpenDocument(const QString& path) override {
        m_opened << path;
        m_asked << QStringLiteral(u"open document: ") + path;
        return m_bOpenSucceeds;
    }

    // One entry per error, headline and reason joined by a line break, so a test can compare the
    // whole list at once.
    QStringList ErrorTexts() const {
        QStringList texts;
        for (const Error& e : m_errors)
            texts << e.headline + u'\n' + e.osReason;
        return texts;
    }

    // Answers, taken front first.
    std::deque<bool> m_yesNo;
    // Read at the time of each question, so a change between two questions affects the second.
    bool m_bDefaultYes = true;
    std::deque<SaveAnswer> m_saveAnswers;
    SaveAnswer m_defaultSave = SaveAnswer::Cancel;
    std::deque<JournalAnswer> m_journalAnswers;
    std::deque<QString> m_openNames;
    std::deque<QString> m_saveNames;
    /// Runs a modal dialog; without it every dialog is rejected at once.
    std::function<int(QDialog&)> m_runModal;
    bool m_bOpenSucceeds = true;

    // What was asked.
    std::vector<Error> m_errors;
    QStringList m_infos;
    QStringList m_questions;
    QStringList m_saveQuestions;
    QStringList m_journalQuestions;
    QStringList m_suggested;
    QStringList m_filters;
    QStringList m_suffixes;
    QStringList m_openSuggested;
    QStringList m_openFilters;
    QStringList m_dialogs;
    QStringList m_opened;
    QStringList m_asked;

  private:
    template <typename T>
    static T Take(std::deque<T>& queue, T fallback) {
        // front() on an empty deque is undefined, so this check has to come first.
        if (queue.empty())
            return fallback;
        // Copied out before pop_front(), which destroys the element that front() refers to.
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

}  // namespace tessora
