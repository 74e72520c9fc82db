#pragma once
/// CDetailSheet: every header field of the message on its own page (Subject, To, Cc, Bcc,
/// From, Reply-To, the other header lines), chosen from a tree on the left; the active page's
/// caption shows in a line above the page. OK takes the shown page's edits; Cancel leaves the
/// values as they were given. There is no Apply.

#include <QDialog>

#include <array>
#include <string>

#include "ui/dialogs/address_select_dlg.h"
#include "ui/dialogs/detail_pages.h"

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessora {

class CDetailSheet : public QDialog {
    Q_OBJECT
  public:
    enum ControlId : int { IDC_TREE = 1070, IDS_CAPTION = 132 };
    /// Page order: Subject, To, Cc, Bcc, From, Reply-To, other lines.
    enum PageIndex : int { kSubject = 0, kTo, kCc, kBcc, kFrom, kReplyTo, kOther, kPageCount };

    /// `fill` fills the address selection dialog's tree for the To, Cc and Bcc pages.
    explicit CDetailSheet(AddressTreeFiller fill, QWidget* parent = nullptr);
    ~CDetailSheet() override;

    CDetailPage1 m_page1;
    CDetailPage2 m_page2;
    CDetailPage3 m_page3;
    CDetailPage4 m_page4;
    CDetailPage5 m_page5;
    CDetailPage6 m_page6;
    CDetailPage7 m_page7;

    /// The page at `index` (PageIndex order).
    CDetailPage& Page(int index);
    /// The value of the page at `index`.
    std::string& Value(int index) { return Page(index).m_strValue; }

    /// Makes the page at `index` the shown one, as a click on its tree item does.
    void SetActivePage(int index);
    int ActivePage() const { return m_nActive; }

    QTreeWidget* Tree() const { return m_pTree; }
    QLabel* Explanation() const { return m_pExplanation; }

    /// Shows the first page (Subject); exec() calls it when it has not run yet.
    void OnInitDialog();
    int exec() override;
    /// Takes the shown page's edits into its value, then closes with Accepted.
    void accept() override;

  private:
    void OnTreeSelChanged(QTreeWidgetItem* item);

    std::array<CDetailPage*, kPageCount> m_pages{};
    QLabel* m_pHeaderLabel = nullptr;
    QLabel* m_pExplanation = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QStackedWidget* m_pStack = nullptr;
    int m_nActive = -1;
    bool m_bInitDone = false;
};

}  // namespace tessora
