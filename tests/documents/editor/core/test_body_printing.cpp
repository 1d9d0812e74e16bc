#include "documents/editor/PdfText.h"
#include "documents/editor/core/BodyPrinting.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

class TestBodyPrinting final : public QObject
{
    Q_OBJECT

private:
    QByteArray printed(const QTextDocument& body, const QTextCursor& selection)
    {
        const QString path = m_dir.filePath(QStringLiteral("out.pdf"));
        {
            QPdfWriter writer(path);
            documents::printBody(body, selection, writer);
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void wholeBodyOrSelection()
    {
        QTextDocument body;
        body.setPlainText(QStringLiteral("Quick\nzebra"));
        QTextCursor caret(&body);

        const QByteArray whole = printed(body, caret);
        QCOMPARE(pdftext::pageCount(whole), 1);
        const QSet<QChar> all = pdftext::mappedCharacters(whole);
        for (QChar c : QStringLiteral("Quickzebra"))
            QVERIFY2(all.contains(c), qPrintable(QString(c)));

        QTextCursor selection(&body);
        selection.setPosition(6);
        selection.setPosition(11, QTextCursor::KeepAnchor);
        const QSet<QChar> part = pdftext::mappedCharacters(printed(body, selection));
        for (QChar c : QStringLiteral("zebra"))
            QVERIFY(part.contains(c));
        for (QChar c : QStringLiteral("Quick"))
            QVERIFY2(!part.contains(c), qPrintable(QString(c)));
        // The editor's own document is not touched.
        QCOMPARE(body.toPlainText(), QStringLiteral("Quick\nzebra"));
    }

    // A list that counts from 3 is printed with the numbers the editor shows.
    void numbersCountFromTheListsStart()
    {
        QTextDocument body;
        QTextCursor at(&body);
        at.insertText(QStringLiteral("Quick"));
        listdescription::insertList(at, QTextListFormat::ListDecimal, 3, {"zebra", "zebu"});
        const QSet<QChar> printedCharacters = pdftext::mappedCharacters(printed(body, QTextCursor(&body)));
        for (QChar c : QStringLiteral("34.Quickzebu"))
            QVERIFY2(printedCharacters.contains(c), qPrintable(QString(c)));
        QVERIFY(!printedCharacters.contains(QLatin1Char('2'))); // "1" numbers the page
        QCOMPARE(pdftext::pageCount(printed(body, QTextCursor(&body))), 1);
    }

    // A body whose one paragraph is an empty list item: stored so, or a new document with only bullets on.
    void anEmptyListItemPrints_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("stored numbered item") << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}}");
        QTest::newRow("new document, bullets on") << QByteArray();
    }

    void anEmptyListItemPrints()
    {
        QFETCH(QByteArray, stored);
        rtf::LongListDocument body;
        if (stored.isEmpty())
            QTextCursor(&body).createList(QTextListFormat::ListDisc);
        else
            QVERIFY(rtf::RtfReader::read(stored, body).ok());
        QVERIFY(body.begin().textList());
        QCOMPARE(pdftext::pageCount(printed(body, QTextCursor(&body))), 1);
        QTextCursor all(&body);
        all.select(QTextCursor::Document);
        QCOMPARE(pdftext::pageCount(printed(body, all)), 1);
        QVERIFY(body.begin().textList());
    }

    void aLongBodyRunsOverSeveralPages()
    {
        QTextDocument body;
        body.setPlainText(QStringLiteral("line\n").repeated(200));
        QVERIFY(pdftext::pageCount(printed(body, QTextCursor(&body))) > 1);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestBodyPrinting)
#include "test_body_printing.moc"
