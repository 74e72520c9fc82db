#pragma once
// Helpers the UI tests share to drive widgets: answering modal dialogs and popups from the
// event loop, reading lists, and files by their bytes.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tessora::testing {

/// A RunModal answer for dialogs of a known kind: `answer` gets the dialog as a `Dialog&`.
template <typename Dialog, typename Answer>
std::function<int(QDialog&)> As(Answer answer) {
    return [answer](QDialog& dialog) mutable { return answer(static_cast<Dialog&>(dialog)); };
}

/// Calls `act` once with each modal window that comes up, while the returned timer lives (the
/// caller deletes it). `act` runs from the event loop, so a box that it opens in turn is seen.
inline QTimer* OnModals(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [act, seen = QList<QWidget*>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || seen.contains(modal))
            return;
        seen << modal;
        QMetaObject::invokeMethod(
            modal, [act, modal] { act(modal); }, Qt::QueuedConnection);
    });
    timer->start();
    return timer;
}

/// The texts and command IDs ("text|id") of the popup a right click at `pos` on `target`
/// opens; the popup is closed again. Empty when none opened.
inline QStringList PopupTexts(QWidget* target, QPoint pos) {
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr)
            return;
        for (const QAction* action : popup->actions())
            texts.append(action->text() + u'|' + QString::number(action->data().toInt()));
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
    // A menu that pops up without its own loop is read once events have run.
    for (int i = 0; i < 20 && texts.isEmpty(); ++i)
        QTest::qWait(10);
    return texts;
}

/// The item texts of a list widget in order.
inline QStringList ListTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

/// A file's bytes, by the system's name; "<missing>" when it cannot be read.
inline std::string ReadBytes(const std::string& systemPath) {
    std::ifstream in(systemPath, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
              : std::string("<missing>");
}

/// Writes `bytes` as the whole file named by the system's name.
inline void WriteBytes(const std::string& systemPath, const std::string& bytes) {
    std::ofstream(systemPath, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace tessora::testing
