/*
 * Checks that controls::toQtFileFilter rewrites bar-separated description and pattern pairs as
 * Qt's double-semicolon filter list. The conversion needs no QApplication, so the test runs under
 * QTEST_APPLESS_MAIN.
 */
#include "controls/FileFilter.h"

#include <QtTest>

class TestFileFilter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void converts_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("expected");
        // Trailing blanks are dropped, and the description gets a space before its bracketed
        // patterns.
        QTest::newRow("one pair, trailing blank") << "Help File(*.chm)|*.chm "
                                                  << "Help File (*.chm)";
        QTest::newRow("two pairs") << "Text File(*.txt)|*.txt|RTF File(*.rtf)|*.rtf "
                                   << "Text File (*.txt);;RTF File (*.rtf)";
        // "*.*" is written as "*".
        QTest::newRow("every file") << "All(*.*)|*.*"
                                    << "All (*)";
        // Patterns separated by semicolons become one space-separated list, and a pair with no
        // pattern gets "(*)".
        QTest::newRow("several patterns") << "Pictures|*.jpg;*.bmp"
                                          << "Pictures (*.jpg *.bmp)";
        QTest::newRow("chinese description") << "帮助文件(*.chm)|*.chm"
                                             << "帮助文件 (*.chm)";
        QTest::newRow("missing pattern") << "Anything"
                                         << "Anything (*)";
        QTest::newRow("empty") << ""
                               << "";
    }

    void converts()
    {
        QFETCH(QString, pairs);
        QFETCH(QString, expected);
        QCOMPARE(controls::toQtFileFilter(pairs), expected);
    }
};

QTEST_APPLESS_MAIN(TestFileFilter)
#include "test_filefilter.moc"
