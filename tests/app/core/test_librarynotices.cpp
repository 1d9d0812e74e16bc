/*
 * Checks the wording shown when a file at the library path cannot be used, and when the library is
 * held open by another process. Each unusable-file row builds a real file in a temporary folder
 * and lets store::TestDataBaseFindings classify it. unusableLibraryText must then start with the
 * path and carry the reason string from the loaded language table. The open-elsewhere rows give
 * libraryOpenElsewhereText a ClaimResult directly, and at most one of the three reasons may
 * appear. init reloads English before each data row, so a language loaded by an earlier row does
 * not carry over.
 */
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

// Registers ClaimOutcome with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry it as a column value.
Q_DECLARE_METATYPE(app::ClaimOutcome)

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
        // A database that holds only an unrelated table is expected to be reported as lacking
        // tables, while the article-style tables of the row above are reported as another
        // program's library.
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
            // Forty rows of 4000 characters each make a file of well over 100 KB; cutting it to a
            // third keeps the start of a real database and loses most of the rest, which must read
            // as damaged rather than as not a database.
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
        // Each kind must fail the check, since a file that passed would have no unusable text to
        // test.
        QVERIFY(tested.kind != store::DataBase_Own);

        const QString text = unusableLibraryText(path, tested);

        QVERIFY2(text.startsWith(path + " is not a usable library: "), qPrintable(text));
        // Only the part of the table string before any '(' is looked for, so whatever follows a
        // parenthesis need not appear literally in the notice.
        const QString expected = LS(Str::Id(reason)).section(QLatin1Char('('), 0, 0);
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    void aLibraryOpenElsewhereIsSaidWithWhy_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<ClaimOutcome>("outcome");
        QTest::addColumn<int>("reason"); // 0: the text of its own
        // Both languages run the same four outcomes, so the wording checks hold for a translation
        // as well as for English.
        for (const char* language : {"English", "GB2312"}) {
            QTest::addRow("%s, nobody of this user listens", language)
                << QByteArray(language) << ClaimOutcome::OpenElsewhere << int(Str::Str_HolderNotOnThisAccount);
            QTest::addRow("%s, no answer", language)
                << QByteArray(language) << ClaimOutcome::NoAnswer << int(Str::Str_HolderNoAnswer);
            QTest::addRow("%s, another user listens", language)
                << QByteArray(language) << ClaimOutcome::Unreachable << int(Str::Str_HolderUnreachable);
            QTest::addRow("%s, untestable", language) << QByteArray(language) << ClaimOutcome::Untestable << 0;
        }
    }

    // Which library, and the one reason that holds: a holder of this user that does not answer is not said to run
    // as another user, nor the other way round.
    void aLibraryOpenElsewhereIsSaidWithWhy()
    {
        QFETCH(QByteArray, language);
        QFETCH(ClaimOutcome, outcome);
        QFETCH(int, reason);
        LoadLanguage(QString::fromLatin1(language));
        const QString path = QStringLiteral("/home/someone/data/Ravelo.db");
        const QString detail = QStringLiteral("/tmp/ravelo-0123456789abcdef");

        const QString text = libraryOpenElsewhereText(path, ClaimResult(outcome, detail));

        QVERIFY2(text.contains(path), qPrintable(text));
        // The detail string is expected in the notice only for Unreachable and Untestable; the
        // other two outcomes must leave it out.
        QCOMPARE(text.contains(detail), outcome == ClaimOutcome::Unreachable || outcome == ClaimOutcome::Untestable);
        for (const int other : {Str::Str_HolderNotOnThisAccount, Str::Str_HolderNoAnswer, Str::Str_HolderUnreachable}) {
            // Each reason string is cut at its %1 placeholder, and the fixed text before it is
            // what must appear; for Untestable, reason is 0, so none of the three may appear.
            const QString said = LS(Str::Id(other)).section(QStringLiteral("%1"), 0, 0);
            QVERIFY2(text.contains(said) == (other == reason), qPrintable(text));
        }
        // Under GB2312 the notice may start with neither English opening, which shows that the
        // text follows the loaded language.
        QCOMPARE(text.startsWith(QStringLiteral("The library")) || text.startsWith(QStringLiteral("Whether")),
                 language == "English");
    }
};

QTEST_GUILESS_MAIN(TestLibraryNotices)
#include "test_librarynotices.moc"
