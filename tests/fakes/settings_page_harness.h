#pragma once
// For the settings page tests: an in-memory default store, a listing of everything below the
// product key, and a small sheet holding an empty first page and the page under test, so a
// test can press OK with the page shown or never shown.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/dialogs/tree_sheet.h"
#include "ui/text/sjis_codec.h"

namespace tessora::testing {

/// Installs a fresh in-memory store as the default one for the life of the object.
class CScopedMemoryStore {
  public:
    CScopedMemoryStore() : m_store(std::make_shared<CMemorySettingsStore>()) {
        SetDefaultSettingsStore(m_store);
    }
    ~CScopedMemoryStore() { SetDefaultSettingsStore(nullptr); }
    CMemorySettingsStore& Store() { return *m_store; }
    /// The product key, as one short unit of work.
    CSettingsRootKey Root() { return OpenProductKey(*m_store); }

  private:
    std::shared_ptr<CMemorySettingsStore> m_store;
};

inline void DumpKey(const CSettingsKey& key, const QString& path, QStringList& out) {
    out << path + u'\\';
    for (const SettingsValue& value : key.GetValues()) {
        QString data;
        if (value.type == REG_DWORD && value.data.size() == 4) {
            DWORD number = 0;
            for (int i = 3; i >= 0; --i)
                number = (number << 8) | static_cast<unsigned char>(value.data[size_t(i)]);
            data = QString::number(number);
        } else {
            data = u'"' + SjisToQString(value.data) + u'"';
        }
        out << path + u'\\' + SjisToQString(value.name) + u'=' + data;
    }
    for (DWORD i = 0; i < key.GetSubKeyCount(); ++i) {
        const CSettingsKey child = key.OpenSubKeyAt(i);
        DumpKey(child, path + u'\\' + SjisToQString(child.GetName()), out);
    }
}

/// Every key (as "path\") and value (as "path\name=value", DWORDs in decimal, texts quoted)
/// below the product key, in the store's order.
inline QStringList DumpStore(CScopedMemoryStore& store) {
    QStringList out;
    DumpKey(store.Root(), QString(), out);
    return out;
}

/// A sheet with Apply: page 0 is empty, page 1 is the page under test built by `make`.
class CPageSheet : public CTreeSheet {
  public:
    explicit CPageSheet(std::function<CTreeSheetPage*()> make)
        : CTreeSheet(Options{QStringLiteral("Test"), QStringLiteral("Tree"), 96, true, 0}) {
        AddPage(PageInfo{QStringLiteral("Empty"), QStringLiteral("Empty"), -1, false,
                         [] { return new CTreeSheetPage; }});
        AddPage(PageInfo{QStringLiteral("Page"), QStringLiteral("Page"), -1, false,
                         [this, make] { return m_pPage = make(); }});
    }
    /// Shows the page under test (building it the first time).
    CTreeSheetPage* ShowPage() {
        OnInitDialog();
        SetActivePage(1);
        return m_pPage;
    }
    template <typename Page>
    Page* PageAs() const {
        return static_cast<Page*>(m_pPage);
    }

  private:
    CTreeSheetPage* m_pPage = nullptr;
};

/// Replaces the text of `edit` as typing does (so the edit reports a user's change), for any
/// text, Japanese included.
inline void TypeText(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&edit, &press);
    }
}

/// The object names of the controls of `page` (buttons, edits, lists) that a screen reader
/// would find without a name.
inline QStringList UnnamedControls(QWidget& page) {
    QStringList unnamed;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) == nullptr &&
            qobject_cast<QLineEdit*>(widget) == nullptr &&
            qobject_cast<QAbstractItemView*>(widget) == nullptr)
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (node == nullptr || node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->objectName() + u'(' +
                           QLatin1StringView(widget->metaObject()->className()) + u')';
    }
    return unnamed;
}

}  // namespace tessora::testing
