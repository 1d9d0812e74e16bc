#include "platform/office/WordConverter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QtTest>

using office::OfficeError;
using office::WordConverter;

class TestWordConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsBesideTheSource();
    void exitZeroWithoutOutputIsAFailure();
    void missingProgramNamesThePackage();
    void cancelStopsTheConversion();
};

void TestWordConverter::convertsBesideTheSource()
{
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("Word 文档"));
    const QString source = dir.filePath("body.odt");
    QVERIFY(QTextDocumentWriter(source, "odf").write(&document));

    const auto converted = WordConverter().toWord97(source, dir.path());
    QVERIFY2(converted.ok(), qPrintable(converted.errorText()));
    QCOMPARE(*converted, dir.filePath("body.doc"));
    QFile doc(*converted);
    QVERIFY(doc.open(QIODevice::ReadOnly));
    // A Word 97 file is an OLE compound file.
    QVERIFY(doc.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1"));
}

void TestWordConverter::exitZeroWithoutOutputIsAFailure()
{
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto converted = WordConverter().toWord97(dir.filePath("missing.odt"), dir.path());
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::ConversionFailed);
    QVERIFY(!QFileInfo::exists(dir.filePath("missing.doc")));
}

void TestWordConverter::missingProgramNamesThePackage()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const WordConverter converter({empty.path()});
    const auto converted = converter.toWord97(empty.filePath("body.odt"), empty.path());
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::ProgramMissing);
    QVERIFY(converted.errorText().contains("libreoffice-writer-nogui"));
}

void TestWordConverter::cancelStopsTheConversion()
{
    if (WordConverter().program().isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTextDocument document;
    QTextCursor(&document).insertText("never converted");
    const QString source = dir.filePath("body.odt");
    QVERIFY(QTextDocumentWriter(source, "odf").write(&document));
    const auto converted = WordConverter().toWord97(source, dir.path(), [] { return false; });
    QVERIFY(!converted.ok());
    QCOMPARE(converted.kind(), OfficeError::Cancelled);
    QVERIFY(!QFileInfo::exists(dir.filePath("body.doc")));
}

QTEST_MAIN(TestWordConverter)
#include "test_wordconverter.moc"
