#include "ui/app/qt_translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace tessora {

bool InstallQtTranslation(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    // QTranslator::load maps the file to memory and tries the locale's UI languages in turn
    // (ja_JP, then ja), so this costs next to nothing at start-up.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace tessora
