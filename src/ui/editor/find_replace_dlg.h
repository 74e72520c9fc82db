#pragma once
/// CFindReplaceDlg: the modeless Find and Replace dialogs as the desktop's standard ones offer
/// them: the text to find, match case, whole word, the direction (Find only), and for Replace
/// the replacement with "replace" and "replace all".

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessora {

/// What the dialogs search in (the body view).
class IFindTarget {
  public:
    virtual ~IFindTarget() = default;
    /// Searches from the selection in the given direction; selects the hit and returns true,
    /// or returns false and leaves the selection.
    virtual bool FindText(const QString& what, bool matchCase, bool wholeWord, bool down) = 0;
    /// Replaces the selection when it matches `what`, then finds the next hit.
    virtual bool ReplaceCurrent(const QString& what, const QString& with, bool matchCase,
                                bool wholeWord) = 0;
    /// Replaces every hit as one undo step; returns how many.
    virtual int ReplaceAll(const QString& what, const QString& with, bool matchCase,
                           bool wholeWord) = 0;
};

class CFindReplaceDlg : public QDialog {
    Q_OBJECT
  public:
    /// `target` must outlive the dialog.
    CFindReplaceDlg(IFindTarget& target, bool replace, QWidget* parent);

    bool IsReplace() const { return m_bReplace; }
    void SetFindText(const QString& text);
    QLineEdit* FindEdit() const { return m_pFind; }
    QLineEdit* ReplaceEdit() const { return m_pReplace; }
    QCheckBox* MatchCase() const { return m_pMatchCase; }
    QCheckBox* WholeWord() const { return m_pWholeWord; }
    QRadioButton* Down() const { return m_pDown; }

    /// "次を検索": finds the next hit; notFound() when there is none.
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

  signals:
    /// The search settings changed (the view remembers them for Find Next).
    void searchChanged(const QString& what, bool matchCase, bool wholeWord, bool down);
    /// A search or replacement found nothing; `text` says so, for the user.
    void notFound(const QString& text);

  private:
    void NotFound();
    void UpdateButtons();

    IFindTarget& m_target;
    bool m_bReplace;
    QLineEdit* m_pFind = nullptr;
    QLineEdit* m_pReplace = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QCheckBox* m_pWholeWord = nullptr;
    QRadioButton* m_pUp = nullptr;
    QRadioButton* m_pDown = nullptr;
    QPushButton* m_pFindNext = nullptr;
    QPushButton* m_pReplaceOne = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
};

}  // namespace tessora
