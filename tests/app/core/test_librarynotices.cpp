#include "app/core/LanguageStrings.h"
#include "app/core/LibraryNotices.h"
#include "store/DataBaseTest.h"
#include "store/Schema.h"
#include "support/OtherProgram.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace app;

class TestLibraryNotices final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LoadLanguage(QStringLiteral("English")); }

    // What the user is told of each kind of file found where the library should be, made as such files come.
    void unusableFileIsNamedWithWhatIsWrong_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        QTest::newRow("zero bytes") << "empty" << int(Str::Str_LibraryEmpty);
        QTest::newRow("text") << "text" << int(Str::Str_LibraryNotDatabase);
        QTest::newRow("truncated") << "truncated" << int(Str::Str_LibraryDamaged);
        QTest::newRow("another program's library") << "article" << int(Str::Str_LibraryOfAnotherProgram);
        QTest::newRow("another program's database") << "other" << int(Str::Str_LibraryLacksTables);
    }

    void unusableFileIsNamedWithWhatIsWrong()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ravelo.db"));
        if (kind == "empty") {
            writeText(path, QByteArray());
        } else if (kind == "text") {
            writeText(path, QByteArray("These are my notes, not a library.\n").repeated(200));
        } else if (kind == "truncated") {
            QVERIFY(store::NewDataBase(path));
            QStringList rows;
            for (int i = 0; i < 40; ++i)
                rows << QStringLiteral("INSERT INTO Code_Info (Code_ID, Code_Title, Code_Content) VALUES ('%1', 't', "
                                       "'%2')")
                            .arg(i)
                            .arg(QString(4000, QLatin1Char('x')));
            writeDatabase(path, rows);
            QFile file(path);
            QVERIFY(file.resize(file.size() / 3));
        } else if (kind == "article") {
            writeDatabase(path, {"CREATE TABLE article (classid, Nclassid, title, content, dateandtime, writer, "
                                 "writefrom, name, Nkey)",
                                 "CREATE TABLE Aclass (classid, class)",
                                 "CREATE TABLE ANclass (Nclassid, Nclass, ClassID, ClassNum)"});
        } else {
            writeDatabase(path, {"CREATE TABLE songs (title TEXT)"});
        }
        const store::DataBaseTestResult tested = store::TestDataBaseFindings(path);
        QVERIFY(tested.kind != store::DataBase_Own);

        const QString text = unusableLibraryText(path, tested);

        QVERIFY2(text.startsWith(path + " is not a usable library: "), qPrintable(text));
        const QString expected = LS(Str::Id(reason)).section(QLatin1Char('('), 0, 0);
        QVERIFY2(text.contains(expected), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestLibraryNotices)
#include "test_librarynotices.moc"
