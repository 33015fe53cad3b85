// Under a Hebrew, Arabic or Persian desktop Qt's translation turns the application right
// to left; the window stays as it is everywhere else, and only Qt's own menu follows.
#include <QMenu>
#include <memory>

#include "form_fixture.h"
#include "ui/look/window_fonts.h"
#include "ui/qt_translations.h"
#include "window_tests.h"

using quimbel::FormFixture;

class RightToLeftLanguageTest : public QObject {
  Q_OBJECT

  QImage left_to_right_;  // the window before the translation

 private slots:
  void initTestCase() {
    quimbel::LoadWindowFonts();
    FormFixture f;
    QVERIFY(f.Ready());
    left_to_right_ = f.form.grab().toImage();
    QVERIFY2(quimbel::LoadQtTranslations(*qApp, QLocale(QStringLiteral("he_IL"))),
             "no Hebrew translation of Qt (qt6-translations-l10n)");
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
  }

  void TheWindowLooksAsInEveryOtherLanguage() {
    FormFixture f;
    QVERIFY(f.Ready());
    QCOMPARE(f.form.grab().toImage(), left_to_right_);
  }

  void TheKeyStringReadsInTheOrderItPlays() {
    FormFixture f;
    QVERIFY(f.Ready());
    auto* edit = f.Get<quimbel::KeyStringEdit>("Edit1");
    edit->setText(QStringLiteral("123*#AB"));
    QVERIFY(edit->characterRect(0).x() < edit->characterRect(6).x());
  }

  void TheContextMenuFollowsTheLanguage() {
    FormFixture f;
    QVERIFY(f.Ready());
    const std::unique_ptr<QMenu> menu(
        f.Get<quimbel::KeyStringEdit>("Edit1")->createStandardContextMenu());
    QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
  }
};

QUIMBEL_WINDOW_TEST(RightToLeftLanguageTest, Widgets)
#include "right_to_left_language_test.moc"
