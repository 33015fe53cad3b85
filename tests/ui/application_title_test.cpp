/*
 * Pins how a program's path becomes its title, with one path and one expected title per row; Qt
 * Test runs the checking slot once for each row. The rows fix the rules together: folders go
 * first, then whatever follows the first dot, and of what is left only the characters after the
 * first are folded to lower case.
 */
#include "ui/application_title.h"

#include <QTest>

class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void FromProgramFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("lower-case name stays") << "/usr/bin/quimbel"
                                           << "quimbel";
    QTest::newRow("capitals fold after the first") << "/opt/QUIMBEL"
                                                   << "Quimbel";
    QTest::newRow("cut at the first dot") << "/opt/Quimbel.v1.2.x86_64"
                                          << "Quimbel";
    // Cutting before the folders are dropped would leave "/a" here.
    QTest::newRow("dots in folders do not count") << "/a.b/c.d/MiPrograma"
                                                  << "Miprograma";
    QTest::newRow("no folder") << "DTMF.EXE"
                               << "Dtmf";
    QTest::newRow("first character keeps its case") << "/x/qUIMBEL"
                                                    << "quimbel";
    QTest::newRow("non-ASCII letters fold too") << "/x/ÑANDÚ"
                                                << "Ñandú";
    // The first dot is at index 0, so nothing remains and the title is empty.
    QTest::newRow("name starting with a dot") << "/x/.quimbel"
                                              << "";
  }
  void FromProgramFile() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(quimbel::ApplicationTitle(path), title);
  }
};

QUIMBEL_WINDOW_TEST(ApplicationTitleTest, None)
#include "application_title_test.moc"
#include "window_tests.h"
