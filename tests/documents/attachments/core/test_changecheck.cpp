/*
 * Checks editAndCompare, which hands a file to a FileOpener's openAndWait and then classifies what
 * happened to the file while it was open. FakeOpener replaces the desktop: its whileOpen callback
 * rewrites, changes, deletes or empties the file at the point where the real program would be
 * running, and the result is compared with the expected EditOutcome.
 */
#include "documents/attachments/core/ChangeCheck.h"
#include "documents/attachments/core/FakeOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace documents;

namespace {

// Overwrites the file; a failed open records a test failure and returns from this helper only.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Registers EditOutcome with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(documents::EditOutcome)

class TestChangeCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<int>("action"); // 0 nothing, 1 rewrite same, 2 change, 3 delete, 4 empty it
        QTest::addColumn<EditOutcome>("expected");
        QTest::newRow("closed without saving") << QByteArray("report") << 0 << EditOutcome::Unchanged;
        // Rewriting identical bytes must count as unchanged, so only the contents decide, not the
        // write itself.
        QTest::newRow("saved unchanged") << QByteArray("report") << 1 << EditOutcome::Unchanged;
        QTest::newRow("changed") << QByteArray("report") << 2 << EditOutcome::Changed;
        QTest::newRow("deleted meanwhile") << QByteArray("report") << 3 << EditOutcome::Deleted;
        // Emptying a non-empty file counts as a change, while an empty file left empty does not.
        QTest::newRow("emptied") << QByteArray("report") << 4 << EditOutcome::Changed;
        QTest::newRow("empty and left so") << QByteArray() << 0 << EditOutcome::Unchanged;
        QTest::newRow("empty, then filled") << QByteArray() << 2 << EditOutcome::Changed;
    }
    void outcomes()
    {
        QFETCH(QByteArray, original);
        QFETCH(int, action);
        QFETCH(EditOutcome, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        writeBytes(path, original);

        FakeOpener opener;
        // Runs inside openAndWait, after the file is handed over and before the comparison.
        opener.whileOpen = [&](const QString& opened) {
            switch (action) {
            case 1: writeBytes(opened, original); break;
            case 2: writeBytes(opened, original + "edited"); break;
            case 3: QFile::remove(opened); break;
            case 4: writeBytes(opened, {}); break;
            default: break;
            }
        };
        const auto outcome = editAndCompare(path, opener);
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome, expected);
        // The opener must have received exactly this path, once.
        QCOMPARE(opener.edited, QStringList{path});
    }

    void failures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        FakeOpener opener;
        // No copy to start from: nothing is opened.
        auto outcome = editAndCompare(path, opener);
        QCOMPARE(outcome.kind(), AttachmentError::File);
        QVERIFY(opener.edited.isEmpty());

        writeBytes(path, "x");
        opener.canOpen = false;
        outcome = editAndCompare(path, opener);
        // When the opener reports it cannot open the file, the outcome is NoProgram.
        QCOMPARE(outcome.kind(), AttachmentError::NoProgram);
    }
};

QTEST_APPLESS_MAIN(TestChangeCheck)
#include "test_changecheck.moc"
