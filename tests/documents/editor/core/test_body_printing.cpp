#include "documents/editor/PdfText.h"
#include "documents/editor/core/BodyPrinting.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtTest>

class TestBodyPrinting final : public QObject
{
    Q_OBJECT

private:
    QByteArray printed(const QTextDocument& body, const QTextCursor& selection, int resolution = 1200)
    {
        const QString path = m_dir.filePath(QStringLiteral("out.pdf"));
        {
            QPdfWriter writer(path);
            writer.setResolution(resolution);
            documents::printBody(body, selection, writer);
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A picture of `pixels` shown at `shown` (the screen's pixels, 96 to the inch), as the editor keeps one.
    static void insertPicture(QTextDocument& body, const QString& name, QSize pixels, QSize shown)
    {
        QImage image(pixels, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 255 / image.width(), y * 255 / image.height(), 90));
        body.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(shown.width());
        format.setHeight(shown.height());
        QTextCursor(&body).insertImage(format);
    }

    // Stops when asked for the step after `steps`, and notes what it was told.
    class StopAfter final : public base::Progress
    {
    public:
        explicit StopAfter(int steps)
            : m_steps(steps)
        {
        }
        bool step(qint64 done, qint64 total) override
        {
            told.append({done, total});
            return told.size() <= m_steps;
        }
        QList<QPair<qint64, qint64>> told;

    private:
        int m_steps;
    };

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

    // The paint engine is given each picture at the size the page shows it at the device's resolution, never larger
    // than the picture itself, and only the part of it on the page.
    void picturesArePrintedAtTheSizeThePageShows_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QSize>("most");
        // 2.5 by 1.875 inches.
        QTest::newRow("a photo shown small, 300 dpi")
            << QSize(1200, 900) << QSize(240, 180) << 300 << QSize(749, 561) << QSize(751, 563);
        QTest::newRow("a photo shown small, 150 dpi")
            << QSize(1200, 900) << QSize(240, 180) << 150 << QSize(374, 280) << QSize(376, 282);
        QTest::newRow("a small picture shown large")
            << QSize(40, 30) << QSize(400, 300) << 300 << QSize(40, 30) << QSize(40, 30);
        // The page (A4, 8.27 inches) shows some 720 of its 3,000 columns, right of the margin.
        QTest::newRow("a picture wider than the page")
            << QSize(3000, 200) << QSize(3000, 200) << 300 << QSize(600, 200) << QSize(800, 200);
        QTest::newRow("the same shown at a tenth")
            << QSize(3000, 200) << QSize(300, 20) << 300 << QSize(938, 62) << QSize(939, 63);
    }

    void picturesArePrintedAtTheSizeThePageShows()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSize, shown);
        QFETCH(int, resolution);
        QFETCH(QSize, least);
        QFETCH(QSize, most);
        QTextDocument body;
        insertPicture(body, QStringLiteral("rtfimage:1"), pixels, shown);
        const QList<QSize> sizes = pdftext::pictureSizes(printed(body, QTextCursor(&body), resolution));
        QCOMPARE(sizes.size(), 1);
        const QSize size = sizes.first();
        QVERIFY2(size.width() >= least.width() && size.height() >= least.height() && size.width() <= most.width() &&
                     size.height() <= most.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // A picture taller than a page is printed across the pages it runs over, each page with its own part of it.
    void aPictureTallerThanThePage()
    {
        QTextDocument body;
        insertPicture(body, QStringLiteral("rtfimage:1"), QSize(400, 6000), QSize(400, 6000));
        const QByteArray pdf = printed(body, QTextCursor(&body), 150);
        const int pages = pdftext::pageCount(pdf);
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        const QList<QSize> sizes = pdftext::pictureSizes(pdf);
        // The last page may hold no more than the margin under it.
        QVERIFY2(sizes.size() == pages || sizes.size() == pages - 1, qPrintable(QString::number(sizes.size())));
        int rows = 0;
        for (const QSize& size : sizes) {
            QCOMPARE(size.width(), 400);
            QVERIFY(size.height() < 1200);
            rows += size.height();
        }
        QVERIFY2(rows >= 6000, qPrintable(QString::number(rows)));
    }

    // Each page is a step; a stop leaves the pages after it unprinted.
    void stopsBetweenPages()
    {
        QTextDocument body;
        body.setPlainText(QStringLiteral("line\n").repeated(300));
        const int pages = pdftext::pageCount(printed(body, QTextCursor(&body)));
        QVERIFY(pages > 3);

        StopAfter all(1000);
        {
            QPdfWriter writer(m_dir.filePath(QStringLiteral("all.pdf")));
            QVERIFY(documents::printBody(body, QTextCursor(&body), writer, all));
        }
        QCOMPARE(all.told.last(), qMakePair(qint64(pages), qint64(pages)));

        StopAfter three(3);
        const QString path = m_dir.filePath(QStringLiteral("part.pdf"));
        {
            QPdfWriter writer(path);
            QVERIFY(!documents::printBody(body, QTextCursor(&body), writer, three));
        }
        QCOMPARE(three.told.size(), 4);
        QCOMPARE(three.told.last(), qMakePair(qint64(2), qint64(pages)));
        QFile part(path);
        QVERIFY(part.open(QIODevice::ReadOnly));
        QCOMPARE(pdftext::pageCount(part.readAll()), 2);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestBodyPrinting)
#include "test_body_printing.moc"
