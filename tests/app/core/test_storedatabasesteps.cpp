/*
 * Runs the real StoreDatabaseSteps on files in a fresh TempHome. The first case calls
 * GetConfigInfo twice: the first call creates the library and Config.ini. The second must find
 * both, repair no keys and leave Config.ini byte for byte as written, with no error log. The
 * second case checks that NewDataBase refuses a path already holding a file and keeps its bytes.
 */
#include "app/core/Settings.h"
#include "app/core/StoreDatabaseSteps.h"
#include "store/DataBaseTest.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace app;

// The settings start with the real store: the database it creates is one of ours.
class TestStoreDatabaseSteps final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesAnOwnDatabase()
    {
        TempHome home;
        StoreDatabaseSteps steps;
        ConfigInfo info;
        const ConfigReport first = GetConfigInfo(steps, info);

        QVERIFY(first.databaseCreated);
        QVERIFY(!first.errorLogged);
        QVERIFY(info.DataBaseOk());
        // home.path() is joined without a separator here, so it ends in one.
        QCOMPARE(info.get(config::DataBaseName), home.path() + "data/Ravelo.db");
        QCOMPARE(store::TestDataBase(info.get(config::DataBaseName)), store::DataBase_Own);

        QFile config(home.filePath("Config.ini"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray written = config.readAll();
        config.close();

        const ConfigReport second = GetConfigInfo(steps, info);
        QVERIFY(!second.databaseCreated);
        QVERIFY(second.repairedKeys.isEmpty());
        QVERIFY(info.DataBaseOk());
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), written);
        QVERIFY(!QFile::exists(home.filePath("data/ErrorLog.log")));
    }

    void creationNeverReplacesAFile()
    {
        TempHome home;
        const QString path = home.filePath("occupied.db");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes");
        file.close();

        StoreDatabaseSteps steps;
        QCOMPARE(steps.NewDataBase(path).kind(), DatabaseStepError::CreateFailed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("notes"));
        QCOMPARE(steps.TestDataBase(path).kind, store::DataBase_Invalid);
        // Nothing besides the original file is left in the folder, such as a journal or a
        // temporary file.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList({"occupied.db"}));
    }
};

QTEST_APPLESS_MAIN(TestStoreDatabaseSteps)
#include "test_storedatabasesteps.moc"
