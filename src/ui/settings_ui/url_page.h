#pragma once
/// CURLPage: the settings page "URL", the list of registered URLs (a title and a URL each)
/// that the body's context menu offers. Showing the page loads the list from `URL`; it is
/// then edited in memory only, and OK or Apply replaces the whole `URL` key with the list as
/// shown, renumbered URL0, URL1, ... in one unit of work.

#include <QString>

#include "ui/dialogs/tree_sheet.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessora {

class IUrlEntryDialog;
class IUserPrompts;

class CURLPage : public CTreeSheetPage {
    Q_OBJECT
  public:
    enum ControlId : int {
        IDD = 122,
        IDC_LIST = 1049,
        IDC_ADD = 1033,
        IDC_EDIT = 1050,
        IDC_DELETE = 1035,
    };

    /// `prompts` asks the delete question and tells store failures; `entry` asks for a title
    /// and URL. Both must outlive the page.
    CURLPage(IUserPrompts& prompts, IUrlEntryDialog& entry, QWidget* parent = nullptr);

    static QString TreeText();
    static QString Caption();

    /// Builds the controls and loads the rows in the store's order of the entries.
    void OnInitDialog() override;
    /// Replaces `URL` with the rows; false (the store unchanged, the user told) when a text
    /// holds characters Shift_JIS lacks or the store refused.
    bool OnApply() override;

    /// "追加": asks for a new entry and appends it (it does not become the current row).
    void OnAdd();
    /// "編集" or a double click: edits the current row through the entry dialog.
    void OnEdit();
    /// "削除" or the Delete key: asks "<title> を削除します" and deletes the current row on Yes.
    void OnDelete();

    /// The index of the current row; -1 when there is none.
    int Current() const { return m_nCurrent; }

    QTreeWidget* List() const { return m_pList; }
    QPushButton* AddButton() const { return m_pAdd; }
    QPushButton* EditButton() const { return m_pEdit; }
    QPushButton* DeleteButton() const { return m_pDelete; }

  private:
    QTreeWidgetItem* AppendRow(const QString& title, const QString& url);
    void SetCurrent(int index);

    IUserPrompts& m_prompts;
    IUrlEntryDialog& m_entry;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pDelete = nullptr;
    int m_nCurrent = -1;
    bool m_bFilling = false;
};

}  // namespace tessora
