#pragma once
/// CTreeSheet: a modal dialog of pages chosen from a tree on the left, with a caption line above
/// the page area that shows the active page's caption, and OK, Cancel and (optionally) Apply
/// below. Pages are registered with their tree item and caption and a factory; a page is built
/// the first time it is shown, gets OnInitDialog() once then, and takes part in OK and Apply
/// only if it was shown. Both the header detail sheet and the settings sheet are built on it.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessora {

class CTreeSheet;

/// One page of a CTreeSheet. Derived pages build their controls in OnInitDialog(), not in the
/// constructor, so a page never shown costs nothing and passes its data through unchanged.
class CTreeSheetPage : public QWidget {
    Q_OBJECT
  public:
    explicit CTreeSheetPage(QWidget* parent = nullptr);

    /// True once the page has been shown and OnInitDialog() has run.
    bool IsCreated() const { return m_bCreated; }
    /// True after SetModified(true) until an Apply or OK that succeeded, or SetModified(false).
    bool IsModified() const { return m_bModified; }
    /// Marks the page changed (or unchanged): the sheet's Apply button is enabled while any of
    /// its pages is changed. Does nothing but record the state on a page not in a sheet.
    void SetModified(bool changed = true);
    /// The sheet the page was built in; null before its first showing.
    CTreeSheet* Sheet() const { return m_pSheet; }

    /// Called once, the first time the page is shown, before OnSetActive(): builds the
    /// controls and shows the data.
    virtual void OnInitDialog() {}
    /// Called each time the page becomes the active one (the first time too).
    virtual void OnSetActive() {}
    /// Called when the page stops being the active one and before OK or Apply; false keeps the
    /// page active (another page is not shown, OK and Apply do nothing).
    virtual bool OnKillActive() { return true; }
    /// Called on OK and Apply for every page built so far, in page order; false stops there,
    /// makes this page the active one and keeps the sheet open.
    virtual bool OnApply() { return true; }

  private:
    friend class CTreeSheet;
    CTreeSheet* m_pSheet = nullptr;
    bool m_bCreated = false;
    bool m_bModified = false;
};

class CTreeSheet : public QDialog {
    Q_OBJECT
  public:
    enum ControlId : int { IDC_TREE = 1070, IDC_CAPTION = 0xFFFF, IDC_APPLY = 12321 };

    struct Options {
        QString strTitle;      ///< the window title
        QString strTreeLabel;  ///< the label above the tree (also the tree's accessible name)
        int nTreeWidth = 96;   ///< the tree's fixed width in pixels
        bool bApply = false;   ///< whether the sheet has an Apply button
        int nStartPage = 0;    ///< the page shown when the sheet opens
        Qt::Alignment captionAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    /// A page as registered: its tree item, caption and how it is built.
    struct PageInfo {
        QString strTreeText;
        QString strCaption;
        int nParent = -1;        ///< index of the page whose tree item holds this one; -1: root
        bool bExpanded = false;  ///< whether this page's item shows its children at opening
        /// Builds the page when it is first shown. A page it returns without a parent becomes
        /// the sheet's to delete; a page that is a member of a derived sheet is destroyed with
        /// it before the sheet's own widgets, which Qt allows. Returning null shows no page.
        std::function<CTreeSheetPage*()> create;
    };

    explicit CTreeSheet(Options options, QWidget* parent = nullptr);
    ~CTreeSheet() override;

    /// Registers a page after those before it and returns its index. A parent index that names
    /// no page registered earlier puts the item at the root. Pages are registered before the
    /// sheet opens.
    int AddPage(PageInfo info);
    int PageCount() const { return static_cast<int>(m_entries.size()); }
    /// The page at `index` if it has been built; null otherwise and for an index out of range.
    CTreeSheetPage* CreatedPage(int index) const;

    /// Makes the page at `index` the shown one, as selecting its tree item does (its parents
    /// are expanded so the item can be seen); before the sheet opens, the page it opens on.
    /// An index out of range or a page whose predecessor refuses to be left changes nothing.
    void SetActivePage(int index);
    int ActivePage() const { return m_nActive; }

    QTreeWidget* Tree() const { return m_pTree; }
    QLabel* Explanation() const { return m_pExplanation; }
    /// Null when the sheet has no Apply button.
    QPushButton* ApplyButton() const { return m_pApply; }

    /// Applies the tree items' expansion and shows the start page; runs once, and exec() and
    /// the first showing call it when it has not run yet.
    void OnInitDialog();
    int exec() override;
    /// OK: OnKillActive() of the shown page, then OnApply() of every built page; closes with
    /// Accepted only when all of them agreed.
    void accept() override;
    /// Apply: as OK but the sheet stays open; afterwards no page is marked changed.
    bool OnApplyNow();

  protected:
    void showEvent(QShowEvent* event) override;
    /// OK and Apply: OnKillActive() of the shown page, then OnApply() of every built page in
    /// page order; true when all agreed, and then no page is marked changed any more. A derived
    /// sheet overrides it to wrap the pages' writes (one unit of work, a commit of its own) and
    /// calls this one inside.
    virtual bool ApplyPages();

  private:
    friend class CTreeSheetPage;
    struct Entry {
        PageInfo info;
        QTreeWidgetItem* pItem = nullptr;
        CTreeSheetPage* pPage = nullptr;
    };

    void OnTreeSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    CTreeSheetPage* Build(int index);
    void UpdateApplyButton();
    int IndexOf(const QTreeWidgetItem* item) const;

    Options m_options;
    std::vector<Entry> m_entries;
    QLabel* m_pTreeLabel = nullptr;
    QLabel* m_pExplanation = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pApply = nullptr;
    int m_nActive = -1;
    bool m_bInitDone = false;
    bool m_bRevertingSelection = false;
};

}  // namespace tessora
