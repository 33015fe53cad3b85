#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quimbel {

bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  // The translation of a right-to-left language turns the whole application right to
  // left; the window reads left to right in every language, as its keys play.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  return true;
}

}  // namespace quimbel
