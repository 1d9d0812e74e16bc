/*
 * Tests where per-user data lives and how a library left in the program folder by an earlier run
 * is moved there. PersonEnvironment points HOME at a temporary folder and clears the data-folder
 * variables. fillProgramFolder builds a used program folder, and treeListing turns a folder into
 * sorted lines of path, permissions and digest, so before and after states compare exactly.
 * moveLibraryFromProgramFolder is tested directly for each outcome, and settleDataHome is tested
 * as the start-up step that chooses, moves and reports through a notice, with GetAppPath showing
 * its choice.
 */
#include "app/core/DataHome.h"
#include "app/core/Helpers.h"
#include "platform/ini/IniFile.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace app;

namespace {

// A person's environment in temporary folders: HOME is one of them, XDG_DATA_HOME and RAVELO_HOME are unset
// until a test sets them; all three come back as they were.
class PersonEnvironment
{
public:
    // Records each variable's value and whether it was set before changing anything, because
    // qgetenv alone cannot tell an unset variable from an empty one.
    PersonEnvironment()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "RAVELO_HOME"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", QFile::encodeName(home()));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("RAVELO_HOME");
    }
    // Restores each variable exactly: one that was unset is removed again rather than left empty.
    // QTemporaryDir then deletes the folders.
    ~PersonEnvironment()
    {
        for (const Saved& saved : std::as_const(m_saved)) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }
    // The fake home folder; the constructor points HOME at this path, which need not exist yet.
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};

// What a build folder held after the program had run there: settings, a library with its log beside it,
// a picture, the private scratch folder.
void fillProgramFolder(const QString& folder)
{
    // DATABASE_NAME names the database in full inside this folder, while EXPORT_NAME uses the
    // relative backslash form, so a move can be seen to rewrite one and keep the other.
    writeText(folder + QStringLiteral("/Config.ini"),
              QStringLiteral("[Page]\nLANGUAGE=English\n[DataBase]\nCH_PATH=1\nDATABASE_NAME=%1/data/Mine.db\n"
                             "EXPORT_NAME=\\data\\Ravelo_bak.db\n")
                  .arg(folder)
                  .toUtf8());
    // A 100000-byte database and its -wal file beside it, so a move must carry both and their
    // content.
    writeText(folder + QStringLiteral("/data/Mine.db"), QByteArray(100000, 'd'));
    writeText(folder + QStringLiteral("/data/Mine.db-wal"), QByteArray("wal"));
    writeText(folder + QStringLiteral("/data/img/back.png"), QByteArray("picture"));
    writeText(folder + QStringLiteral("/data/ErrorLog.log"), QByteArray("log"));
    // An owner-only scratch folder, whose permissions the listing also compares after a move.
    QVERIFY(QDir().mkdir(folder + QStringLiteral("/data/temp"),
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Every entry under a folder with its permissions and, for files, a digest of the bytes.
QStringList treeListing(const QString& folder)
{
    QStringList listing;
    // Hidden and system entries are included, and subfolders are walked, so no leftover escapes
    // the listing.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(' ') +
                       QString::number(int(info.permissions()), 16);
        if (info.isFile()) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                line += QLatin1Char(' ') + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        }
        listing << line;
    }
    // Sorted because the iterator's order is not fixed, which lets listings compare as lists.
    listing.sort();
    return listing;
}

// The listing of a program folder's library with Config.ini left out: its database path changes on a move.
QStringList dataListing(const QString& folder)
{
    return treeListing(folder + QStringLiteral("/data"));
}

} // namespace

class TestDataHome final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void perUserFolder_data();
    void perUserFolder();
    void aChosenFolderWins();
    void moves_data();
    void moves();
    void aLibraryOfTheirOwnKeepsBothApart();
    void nothingToMove();
    void aFailedMoveLeavesTheLibraryInUse();
    void theStartMovesAnEarlierBuildsLibrary();
};

void TestDataHome::perUserFolder_data()
{
    // Rows give the data-folder variable, null for unset, and the folder expected. A relative
    // value is ignored, and a trailing slash makes no difference.
    QTest::addColumn<QString>("xdgDataHome"); // "<tmp>/" stands for the temporary folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME unset") << QString() << "<tmp>/home/.local/share/Ravelo";
    QTest::newRow("XDG_DATA_HOME set") << "<tmp>/xdg"
                                       << "<tmp>/xdg/Ravelo";
    QTest::newRow("XDG_DATA_HOME with a trailing slash") << "<tmp>/xdg/"
                                                         << "<tmp>/xdg/Ravelo";
    QTest::newRow("XDG_DATA_HOME relative: ignored") << "xdg"
                                                     << "<tmp>/home/.local/share/Ravelo";
}

void TestDataHome::perUserFolder()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);
    PersonEnvironment person;
    // The temporary root with a slash, which replaces the "<tmp>/" marker in both columns.
    const QString tmp = person.path(QString()) + QLatin1Char('/');
    if (!xdgDataHome.isNull())
        qputenv("XDG_DATA_HOME", QFile::encodeName(QString(xdgDataHome).replace(QStringLiteral("<tmp>/"), tmp)));
    expected.replace(QStringLiteral("<tmp>/"), tmp);

    QCOMPARE(perUserDataFolder(), expected);
    // The program's own folder is writable here, and still not where the data goes.
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath()).isWritable());
    // GetAppPath adds a trailing slash and creates the folder, which the next check confirms.
    QCOMPARE(GetAppPath(), expected + QLatin1Char('/'));
    QVERIFY(QFileInfo(expected).isDir());
}

void TestDataHome::aChosenFolderWins()
{
    PersonEnvironment person;
    // A folder chosen through the environment is used as it is, with a slash added.
    qputenv("RAVELO_HOME", QFile::encodeName(person.path(QStringLiteral("chosen"))));
    QCOMPARE(GetAppPath(), person.path(QStringLiteral("chosen/")));
    const QString program = person.path(QStringLiteral("build/src/launch"));
    fillProgramFolder(program);
    const QStringList before = treeListing(program);
    // The person chose a folder: nothing is moved, and nothing is said.
    QCOMPARE(settleDataHome(program), QString());
    QCOMPARE(treeListing(program), before);
    // The per-user folder is not even created.
    QVERIFY(!QFileInfo::exists(perUserDataFolder()));
}

void TestDataHome::moves_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("renamed") << int(MoveMethod::RenameOrCopy);
    QTest::newRow("copied, as to another file system") << int(MoveMethod::Copy);
}

void TestDataHome::moves()
{
    QFETCH(int, method);
    PersonEnvironment person;
    const QString program = person.path(QStringLiteral("build/src/launch"));
    const QString home = person.path(QStringLiteral("home/.local/share/Ravelo"));
    fillProgramFolder(program);
    const QStringList data = dataListing(program);

    // Both move methods must give the same result. The program folder is passed with a trailing
    // slash and reported without one.
    const LibraryMove move = moveLibraryFromProgramFolder(program + QLatin1Char('/'), home, MoveMethod(method));
    QCOMPARE(move.outcome, LibraryMove::Outcome::Moved);
    QCOMPARE(move.from, program);
    QCOMPARE(move.to, home);
    QVERIFY(move.notice().contains(program) && move.notice().contains(home));
    // Config.ini is left out of the data comparison because its full database path is rewritten to
    // the new home.
    QCOMPARE(dataListing(home), data);
    // The program folder ends up with no entries at all.
    QCOMPARE(treeListing(program), QStringList());
    // No staging entries named ".moving" remain in the new home.
    QCOMPARE(treeListing(home).filter(QStringLiteral(".moving")), QStringList());
    // The database named in full moves with it; a path relative to the folder stays as it was.
    const QString config = home + QStringLiteral("/Config.ini");
    QCOMPARE(ini::readIniValue(config, QStringLiteral("DataBase"), QStringLiteral("DATABASE_NAME")).value(),
             home + QStringLiteral("/data/Mine.db"));
    QCOMPARE(ini::readIniValue(config, QStringLiteral("DataBase"), QStringLiteral("EXPORT_NAME")).value(),
             QStringLiteral("\\data\\Ravelo_bak.db"));
    QCOMPARE(ini::readIniValue(config, QStringLiteral("Page"), QStringLiteral("LANGUAGE")).value(),
             QStringLiteral("English"));
}

void TestDataHome::aLibraryOfTheirOwnKeepsBothApart()
{
    PersonEnvironment person;
    const QString program = person.path(QStringLiteral("build/src/launch"));
    const QString home = person.path(QStringLiteral("home/.local/share/Ravelo"));
    fillProgramFolder(program);
    // A home that already has its own settings makes the move refuse to merge, so both folders
    // stay as they were and the notice names both.
    writeText(home + QStringLiteral("/Config.ini"), QByteArray("[Page]\nLANGUAGE=Chinese\n"));
    const QStringList programBefore = treeListing(program);
    const QStringList homeBefore = treeListing(home);

    const LibraryMove move = moveLibraryFromProgramFolder(program, home);
    QCOMPARE(move.outcome, LibraryMove::Outcome::KeptApart);
    QCOMPARE(treeListing(program), programBefore);
    QCOMPARE(treeListing(home), homeBefore);
    QVERIFY(move.notice().contains(program) && move.notice().contains(home));
}

void TestDataHome::nothingToMove()
{
    PersonEnvironment person;
    const QString program = person.path(QStringLiteral("build/src/launch"));
    QVERIFY(QDir().mkpath(program));
    writeText(program + QStringLiteral("/ravelo"), QByteArray("program"));
    const QString home = person.path(QStringLiteral("home/.local/share/Ravelo"));
    const LibraryMove move = moveLibraryFromProgramFolder(program, home);
    QCOMPARE(move.outcome, LibraryMove::Outcome::Nothing);
    QCOMPARE(move.notice(), QString());
    QVERIFY(!QFileInfo::exists(home));
    // A program that sits in its own data folder has nowhere to move to.
    fillProgramFolder(home);
    const QStringList before = treeListing(home);
    // Program folder and data folder are the same, so there is nothing to move and nothing
    // changes.
    QCOMPARE(moveLibraryFromProgramFolder(home + QStringLiteral("/"), home).outcome, LibraryMove::Outcome::Nothing);
    QCOMPARE(treeListing(home), before);
}

void TestDataHome::aFailedMoveLeavesTheLibraryInUse()
{
    PersonEnvironment person;
    const QString program = person.path(QStringLiteral("build/src/launch"));
    fillProgramFolder(program);
    const QStringList before = treeListing(program);
    // The per-user folder cannot be made: a file stands where its parent should be.
    writeText(person.path(QStringLiteral("xdg")), QByteArray("not a folder"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(person.path(QStringLiteral("xdg"))));

    // The notice names the program folder, and the library stays there untouched.
    const QString notice = settleDataHome(program);
    QVERIFY2(notice.contains(program), qPrintable(notice));
    QCOMPARE(treeListing(program), before);
    // When the per-user folder cannot be made, the program folder stays the data path.
    QCOMPARE(GetAppPath(), program + QLatin1Char('/'));
}

void TestDataHome::theStartMovesAnEarlierBuildsLibrary()
{
    PersonEnvironment person;
    const QString program = person.path(QStringLiteral("build-release/src/launch"));
    fillProgramFolder(program);
    const QStringList data = dataListing(program);

    // The start-up step finds the library, moves it, and names the new home in its notice.
    const QString notice = settleDataHome(program);
    const QString home = person.home() + QStringLiteral("/.local/share/Ravelo");
    QVERIFY2(notice.contains(home), qPrintable(notice));
    QCOMPARE(GetAppPath(), home + QLatin1Char('/'));
    QCOMPARE(dataListing(home), data);
    QCOMPARE(treeListing(program), QStringList());
    // The next start finds nothing more to move.
    QCOMPARE(settleDataHome(program), QString());
}

QTEST_GUILESS_MAIN(TestDataHome)
#include "test_datahome.moc"
