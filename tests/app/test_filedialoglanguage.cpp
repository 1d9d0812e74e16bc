/*
 * Opens the program's file dialog through dialogProvider on a temporary folder holding one
 * subfolder and one 386-byte file. It reads the name, size, type and date columns of the two rows
 * from the dialog's detail view. A zero-delay timer, queued before the modal call, does the
 * reading and then rejects the dialog so that chooseFiles returns. The test switches the language
 * with LoadLanguage between dialogs, and cleanupTestCase restores English for anything that runs
 * afterwards.
 */
#include "app/core/LanguageStrings.h"
#include "controls/DialogProvider.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Qt's file dialog as the program opens it: its columns speak the interface language, at start and after a
// switch, whatever the system's own locale.
class TestFileDialogLanguage final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // A fixed modification time makes the shown date predictable, for example 2020/1/1 00:00 in
    // the Chinese format.
    const QDateTime m_modified{QDate(2020, 1, 1), QTime(0, 0)};

    // Name, size, type and date of every row the dialog's detail view shows, in name order.
    QMap<QString, QStringList> shownRows()
    {
        QMap<QString, QStringList> rows;
        // The timer fires only once the dialog's modal loop runs inside chooseFiles, so the dialog
        // can be found as the active modal widget. The rows map is captured by reference and is
        // filled before chooseFiles returns.
        QTimer::singleShot(0, [&rows, this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                qWarning("no file dialog");
                return;
            }
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            // The model lists the folder asynchronously. Waiting for exactly two rows with a
            // non-empty date column means both entries and their details have loaded.
            const auto listed = [view, this] {
                return view && view->model()->rowCount(view->rootIndex()) == 2 &&
                       !view->model()->index(0, 3, view->rootIndex()).data().toString().isEmpty();
            };
            // If the wait times out, rows stays empty and the comparisons in the test fail instead
            // of hanging. The dialog is still rejected.
            if (QTest::qWaitFor(listed)) {
                const QAbstractItemModel* model = view->model();
                for (int row = 0; row < 2; ++row) {
                    QStringList texts;
                    for (int column = 0; column < 4; ++column)
                        texts << model->index(row, column, view->rootIndex()).data().toString();
                    // Keyed by the name column, so the rows come out in name order whatever order
                    // the view sorts them in.
                    rows.insert(texts.first(), texts);
                }
            }
            // Rejecting ends the modal loop; without it, chooseFiles would never return.
            dialog->reject();
        });
        controls::FileDialogRequest request;
        request.folder = m_dir.path();
        controls::dialogProvider().chooseFiles(nullptr, request);
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        QFile file(m_dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 386 bytes is below a kilobyte, so the size column shows a plain byte count.
        QCOMPARE(file.write(QByteArray(386, 'x')), 386);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(m_modified, QFileDevice::FileModificationTime));
        file.close();
    }

    void cleanupTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void columnsFollowTheLanguage()
    {
        app::LoadLanguage(QStringLiteral("GB2312"));
        QMap<QString, QStringList> rows = shownRows();
        // Columns 1 and 2 of the folder row are checked: the size is empty for a folder, and only
        // the type text carries the language.
        QCOMPARE(rows.value(QStringLiteral("folder")).mid(1, 2), (QStringList{"", "文件夹"}));
        QCOMPARE(rows.value(QStringLiteral("notes.txt")).value(1), QStringLiteral("386 字节"));
        QCOMPARE(rows.value(QStringLiteral("notes.txt")).value(3), QStringLiteral("2020/1/1 00:00"));

        // A live switch: the next dialog is English through and through.
        app::LoadLanguage(QStringLiteral("ENGLISH"));
        rows = shownRows();
        // The expected English date comes from the default QLocale, which LoadLanguage has set, as
        // the language check below confirms.
        const QString date = QLocale().toString(m_modified, QLocale::ShortFormat);
        QCOMPARE(rows.value(QStringLiteral("folder")).mid(1, 2), (QStringList{"", "Folder"}));
        QCOMPARE(rows.value(QStringLiteral("notes.txt")).value(1), QStringLiteral("386 bytes"));
        QCOMPARE(rows.value(QStringLiteral("notes.txt")).value(3), date);
        QCOMPARE(QLocale().language(), QLocale::English);

        // Switching to Chinese once more shows that each new dialog follows the current language,
        // not only the language loaded first.
        app::LoadLanguage(QStringLiteral("GB2312"));
        QCOMPARE(shownRows().value(QStringLiteral("folder")).value(2), QStringLiteral("文件夹"));
    }
};

QTEST_MAIN(TestFileDialogLanguage)
#include "test_filedialoglanguage.moc"
