// Qt's own texts follow the user's language; the window's own texts stay as they are.
#include "ui/qt_translations.h"

#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "form_fixture.h"
#include "ui/key_string_box/key_string_edit.h"
#include "ui/look/window_fonts.h"
#include "window_tests.h"

using quimbel::FormFixture;

// The translation is loaded into the application once, before a form is built, and serves both
// tests.
class QtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    QApplication::setApplicationName(QStringLiteral("Quimbel"));
    // The locale is fixed, so the result does not depend on the machine's language. A failure here
    // keeps the tests from running.
    QVERIFY2(quimbel::LoadQtTranslations(*qApp, QLocale(QStringLiteral("es_ES"))),
             "no Spanish translation of Qt (qt6-translations-l10n)");
  }

  void TheContextMenuIsSpanish() {
    FormFixture f;
    QVERIFY(f.Ready());
    // The caller owns this menu; declared after the form, it is deleted before it.
    std::unique_ptr<QMenu> menu(
        f.Get<quimbel::KeyStringEdit>("Edit1")->createStandardContextMenu());
    QStringList items;
    for (QAction* action : menu->actions()) {
      // Cuts the shortcut after the tab and the mnemonic sign, so "&Pegar\tCtrl+V" becomes
      // "Pegar".
      if (!action->isSeparator()) items << action->text().section(u'\t', 0, 0).remove(u'&');
    }
    QCOMPARE(items.first(), QStringLiteral("Deshacer"));
    QVERIFY2(items.contains(QStringLiteral("Pegar")), qPrintable(items.join(u',')));
  }

  void TheWindowsOwnTextsStay() {
    FormFixture f;
    QVERIFY(f.Ready());
    // The trailing spaces belong to the expected text, as the comparison is exact.
    QCOMPARE(f.Text("CheckBox1"), QStringLiteral("Sonidos     "));
    QCOMPARE(f.Text("Button17"), QStringLiteral(" OK "));
    QCOMPARE(f.Text("Button18"), QStringLiteral("Borra"));
    QCOMPARE(f.form.windowTitle(), QStringLiteral("Quimbel   "));
    QCOMPARE(f.form.menuBar()->actions().first()->text(), QStringLiteral("Web "));
  }
};

QUIMBEL_WINDOW_TEST(QtTranslationsTest, Widgets)
#include "qt_translations_test.moc"
