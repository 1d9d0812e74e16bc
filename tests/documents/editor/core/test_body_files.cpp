#include "documents/editor/core/BodyFiles.h"

#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace documents;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestBodyFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_body = std::make_unique<QTextDocument>();
        QTextCursor cursor(m_body.get());
        cursor.insertText(QStringLiteral("Plain "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("bold 中文"), bold);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("second line"), QTextCharFormat());
    }

    void saveAsChoosesByTheNamesEnding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("rich");
        QTest::newRow("txt") << "copy.txt"
                             << "copy.txt" << false;
        QTest::newRow("upper-case TXT keeps its name") << "COPY.TXT"
                                                       << "COPY.TXT" << false;
        QTest::newRow("rtf") << "copy.rtf"
                             << "copy.rtf" << true;
        QTest::newRow("Rtf") << "copy.Rtf"
                             << "copy.Rtf" << true;
        QTest::newRow("doc gets .txt added") << "copy.doc"
                                             << "copy.doc.txt" << false;
        QTest::newRow("no extension") << "copy"
                                      << "copy.txt" << false;
    }

    void saveAsChoosesByTheNamesEnding()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(bool, rich);
        const auto saved = saveBodyAs(*m_body, m_dir.filePath(name));
        QVERIFY(saved.ok());
        QCOMPARE(saved->path, m_dir.filePath(written));
        QCOMPARE(saved->format, rich ? SavedAs::RichText : SavedAs::PlainText);
        const QByteArray bytes = readAll(saved->path);
        if (rich) {
            QVERIFY(bytes.startsWith("{\\rtf"));
        } else {
            QCOMPARE(QString::fromUtf8(bytes), QStringLiteral("Plain bold 中文\nsecond line"));
        }
    }

    void saveAsReportsAFolderThatIsNotThere()
    {
        const auto saved = saveBodyAs(*m_body, m_dir.filePath(QStringLiteral("missing/copy.txt")));
        QVERIFY(!saved.ok());
        QCOMPARE(saved.kind(), BodyFileError::Write);
        QVERIFY(!saved.errorText().isEmpty());
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("txt") << "round.txt";
        QTest::newRow("rtf") << "round.rtf";
    }

    void roundTrips()
    {
        QFETCH(QString, name);
        QVERIFY(saveBodyAs(*m_body, m_dir.filePath(name)).ok());
        QTextDocument back;
        back.setPlainText(QStringLiteral("old body"));
        const auto imported = importBody(m_dir.filePath(name), back);
        QVERIFY(imported.ok());
        QCOMPARE(back.toPlainText(), m_body->toPlainText());
        QTextCursor at(&back);
        at.setPosition(8);
        const bool rich = name.endsWith(QLatin1String("rtf"));
        QCOMPARE(*imported, rich ? Imported::RichText : Imported::PlainText);
        QCOMPARE(at.charFormat().fontWeight() == QFont::Bold, rich);
        // The import is one step of the history: undo brings the old body back.
        back.undo();
        QCOMPARE(back.toPlainText(), QStringLiteral("old body"));
    }

    void importsTextInUtf8OrElseGb18030_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString chinese = QStringLiteral("中文 text\n第二行");
        QStringEncoder gb("GB18030");
        QTest::newRow("UTF-8") << chinese.toUtf8() << chinese;
        QTest::newRow("GB18030") << QByteArray(gb(chinese)) << chinese;
        QTest::newRow("Windows line ends") << QByteArray("a\r\nb\rc") << QStringLiteral("a\nb\nc");
    }

    void importsTextInUtf8OrElseGb18030()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("in.TXT"));
        writeAll(path, bytes);
        QTextDocument body;
        QVERIFY(importBody(path, body).ok());
        QTEST(body.toPlainText(), "text");
    }

    void importOfAnotherEndingLoadsNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("in.doc"));
        writeAll(path, "something");
        QTextDocument body;
        body.setPlainText(QStringLiteral("kept"));
        const auto imported = importBody(path, body);
        QVERIFY(imported.ok());
        QCOMPARE(*imported, Imported::Nothing);
        QCOMPARE(body.toPlainText(), QStringLiteral("kept"));
    }

    void importOfAMissingFileFails()
    {
        QTextDocument body;
        const auto imported = importBody(m_dir.filePath(QStringLiteral("none.rtf")), body);
        QVERIFY(!imported.ok());
        QCOMPARE(imported.kind(), BodyFileError::Read);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QTextDocument> m_body;
};

QTEST_MAIN(TestBodyFiles)
#include "test_body_files.moc"
