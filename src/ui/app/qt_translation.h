#pragma once
/// Qt's own texts (the standard edit menu of line edits, the standard dialog buttons) in the
/// user's language.

#include <QCoreApplication>
#include <QLocale>

namespace tessora {

/// Loads Qt's "qtbase" translation for `locale`'s languages from Qt's translations folder and
/// installs it on `app` (the translator is owned by `app`). Returns false, and installs nothing,
/// when no translation for those languages is found there (an English or C locale, or the
/// translations package missing); Qt's English texts then stay.
bool InstallQtTranslation(QCoreApplication& app, const QLocale& locale = QLocale::system());

}  // namespace tessora
