/*
 * Checks that WriteDefaultIcons creates three 16 by 16 icons in a folder it makes as needed. It
 * reports by name the files it wrote and passes over any file already present, whatever that file
 * holds. When the folder cannot be made, it returns a FolderFailed error. Each test builds its own
 * temporary directory, so the tests share no state.
 */
#include "app/DefaultIcons.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;

class TestDefaultIcons final : public QObject
{
    Q_OBJECT

private:
    // The expected list for a first write. The returned list is compared to this exactly, so the
    // order of the names matters.
    static const inline QStringList kNames{QStringLiteral("Home.ico"), QStringLiteral("book.ico"),
                                           QStringLiteral("note.ico")};

private Q_SLOTS:
    void firstStartWritesAllThree()
    {
        QTemporaryDir dir;
        // Neither data nor data/ico exists yet, so the call must create both levels before
        // writing.
        const QString ico = dir.filePath(QStringLiteral("data/ico"));
        const auto written = WriteDefaultIcons(ico);
        QVERIFY2(written.ok(), qPrintable(written.errorText()));
        QCOMPARE(written.value(), kNames);

        QList<QImage> images;
        for (const QString& name : kNames) {
            QImageReader reader(QDir(ico).filePath(name));
            QCOMPARE(reader.format(), QByteArray("ico"));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(name));
            // Each file must decode through the ico reader at exactly 16 by 16 pixels.
            QCOMPARE(image.size(), QSize(16, 16));
            // Drawn, with a transparent background.
            QVERIFY(image.pixelColor(8, 8).alpha() == 255);
            QCOMPARE(image.pixelColor(0, 15).alpha(), 0);
            // The images are converted to one format so the comparison below looks at pixels
            // rather than at each file's stored format.
            images.append(image.convertToFormat(QImage::Format_ARGB32));
        }
        // All three pairs must differ, so no two defaults are the same picture.
        QVERIFY(images.at(0) != images.at(1) && images.at(1) != images.at(2) && images.at(0) != images.at(2));
    }

    void presentFilesAreLeftAlone()
    {
        QTemporaryDir dir;
        const QString ico = dir.filePath(QStringLiteral("ico"));
        QVERIFY(QDir().mkpath(ico));
        QFile empty(QDir(ico).filePath(QStringLiteral("book.ico")));
        QVERIFY(empty.open(QIODevice::WriteOnly)); // an empty, damaged icon still counts as there
        empty.close();

        const auto written = WriteDefaultIcons(ico);
        QVERIFY(written.ok());
        // Only the two missing names are reported. The empty book.ico is not rewritten, and the
        // size check below confirms it.
        QCOMPARE(written.value(), (QStringList{QStringLiteral("Home.ico"), QStringLiteral("note.ico")}));
        QCOMPARE(QFileInfo(empty.fileName()).size(), 0);

        // A second run finds all three files present and writes nothing. The result is an empty
        // list, not an error.
        const auto again = WriteDefaultIcons(ico);
        QVERIFY(again.ok());
        QVERIFY(again.value().isEmpty());
    }

    void unwritableFolderIsReported()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const auto written = WriteDefaultIcons(dir.filePath(QStringLiteral("data/ico")));
        QVERIFY(!written.ok());
        // The error kind names the folder step.
        QCOMPARE(written.kind(), DefaultIconError::FolderFailed);
    }
};

QTEST_MAIN(TestDefaultIcons)
#include "test_defaulticons.moc"
