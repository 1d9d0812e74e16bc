#include "documents/editor/PdfText.h"
#include "documents/editor/core/BodyPrinting.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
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
        QTextCursor at(&body);
        insertPicture(at, name, pixels, shown);
    }

    static void insertPicture(QTextCursor& at, const QString& name, QSize pixels, QSize shown)
    {
        QTextDocument& body = *at.document();
        QImage image(pixels, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), 90);
        }
        body.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(shown.width());
        format.setHeight(shown.height());
        at.insertImage(format);
    }

    static QTextImageFormat pictureFormat(const QTextDocument& body)
    {
        for (QTextBlock block = body.begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    return it.fragment().charFormat().toImageFormat();
        return {};
    }

    // Stops when asked for the step after `steps` (or, if asked, once told how many pages there are), and notes what
    // it was told.
    class StopAfter final : public base::Progress
    {
    public:
        enum Also { Never, AtThePageCount };

        explicit StopAfter(int steps, Also also = Never)
            : m_steps(steps)
            , m_also(also)
        {
        }
        bool step(qint64 done, qint64 total) override
        {
            told.append({done, total});
            return told.size() <= m_steps && !(m_also == AtThePageCount && total > 0);
        }
        QList<QPair<qint64, qint64>> told;

    private:
        int m_steps;
        Also m_also;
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
        // A picture with a few more pixels than the page covers goes as it is; with more, it is made smaller.
        QTest::newRow("a little larger than the page needs")
            << QSize(800, 600) << QSize(240, 180) << 300 << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("larger than the page needs")
            << QSize(900, 675) << QSize(240, 180) << 300 << QSize(749, 561) << QSize(751, 563);
        QTest::newRow("a small picture shown large")
            << QSize(40, 30) << QSize(400, 300) << 300 << QSize(40, 30) << QSize(40, 30);
        // Made to fit the 1,926 dots between the page's margins, whole.
        QTest::newRow("a picture wider than the page")
            << QSize(3000, 200) << QSize(3000, 200) << 300 << QSize(1918, 127) << QSize(1927, 129);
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

    // A picture made smaller for the page keeps its colours, whatever form its pixels are kept in.
    void printedPixelsAreThePictures_data()
    {
        QTest::addColumn<QImage::Format>("form");
        QTest::newRow("grey") << QImage::Format_Grayscale8;
        QTest::newRow("three bytes a pixel") << QImage::Format_RGB888;
        QTest::newRow("four bytes a pixel") << QImage::Format_RGB32;
    }

    void printedPixelsAreThePictures()
    {
        QFETCH(QImage::Format, form);
        // Four quarters of their own colour, shown at an inch: 150 of its 400 columns at 150 dpi.
        const QList<QRgb> colours =
            form == QImage::Format_Grayscale8
                ? QList<QRgb>{qRgb(20, 20, 20), qRgb(90, 90, 90), qRgb(160, 160, 160), qRgb(235, 235, 235)}
                : QList<QRgb>{qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(230, 230, 40)};
        QImage picture(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, colours.at((y < 150 ? 0 : 2) + (x < 200 ? 0 : 1)));
        picture = picture.convertToFormat(form);
        QTextDocument body;
        body.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfimage:1")), picture);
        QTextImageFormat format;
        format.setName(QStringLiteral("rtfimage:1"));
        format.setWidth(96);
        format.setHeight(72);
        QTextCursor(&body).insertImage(format);

        const QList<QImage> printedPictures = pdftext::jpegPictures(printed(body, QTextCursor(&body), 150));
        QCOMPARE(printedPictures.size(), 1);
        const QImage shown = printedPictures.first();
        QCOMPARE(shown.size(), QSize(150, 113));
        const QList<QPoint> middles{{37, 28}, {112, 28}, {37, 84}, {112, 84}};
        for (qsizetype i = 0; i < middles.size(); ++i) {
            const QRgb got = shown.pixel(middles.at(i));
            const QRgb want = colours.at(i);
            QVERIFY2(qAbs(qRed(got) - qRed(want)) <= 8 && qAbs(qGreen(got) - qGreen(want)) <= 8 &&
                         qAbs(qBlue(got) - qBlue(want)) <= 8,
                     qPrintable(QStringLiteral("quarter %1: %2").arg(i).arg(got, 8, 16)));
        }
    }

    // A picture taller than the page is printed whole on one page, made smaller to the page's height (1,478 dots at
    // 150 dpi) less the descent of a line.
    void aPictureTallerThanThePage()
    {
        QTextDocument body;
        insertPicture(body, QStringLiteral("rtfimage:1"), QSize(400, 6000), QSize(400, 6000));
        const QByteArray pdf = printed(body, QTextCursor(&body), 150);
        QCOMPARE(pdftext::pageCount(pdf), 1);
        const QList<QSize> sizes = pdftext::pictureSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        const QSize size = sizes.first();
        QVERIFY2(size.width() >= 96 && size.width() <= 99 && size.height() >= 1450 && size.height() <= 1478,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // A picture wider or taller than the room its line has on the page is printed whole, made smaller to fit it with
    // its proportions kept, and at as many of its pixels as the page then covers; the editor's body keeps its size.
    // The page: A4 less the PDF writer's 10-point margins, 2,395 by 3,424 dots at 300 dpi, of which the 2 cm margins
    // leave some 1,926 by 2,954.
    void aPictureLargerThanItsRoomIsPrintedWhole_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QSize>("most");
        QTest::newRow("a 6000 x 4000 photo") << "" << QSize(6000, 4000) << QSize(1918, 1278) << QSize(1927, 1285);
        QTest::newRow("after text on its line")
            << "text" << QSize(3000, 2000) << QSize(1918, 1278) << QSize(1927, 1285);
        // Qt indents a paragraph by its margins as they are (96 dots here), and a list's level by 40 pixels scaled to
        // the device (125 dots).
        QTest::newRow("in an indented paragraph")
            << "indented" << QSize(3000, 2000) << QSize(1826, 1217) << QSize(1831, 1221);
        QTest::newRow("in a list item") << "list" << QSize(3000, 2000) << QSize(1797, 1198) << QSize(1802, 1202);
        // A table sizes its columns from what they hold: the picture is kept to the page's width.
        QTest::newRow("in a table's cell") << "table" << QSize(3000, 2000) << QSize(1880, 1253) << QSize(1927, 1285);
        QTest::newRow("wider and taller") << "" << QSize(3000, 6000) << QSize(1460, 2920) << QSize(1477, 2954);
    }

    void aPictureLargerThanItsRoomIsPrintedWhole()
    {
        QFETCH(QString, where);
        QFETCH(QSize, pixels);
        QFETCH(QSize, least);
        QFETCH(QSize, most);
        QTextDocument body;
        QTextCursor at(&body);
        if (where == QLatin1String("text")) {
            at.insertText(QStringLiteral("Photo 1 "));
        } else if (where == QLatin1String("indented")) {
            QTextBlockFormat indented;
            indented.setLeftMargin(96);
            at.setBlockFormat(indented);
        } else if (where == QLatin1String("list")) {
            at.createList(QTextListFormat::ListDisc);
        } else if (where == QLatin1String("table")) {
            at.insertTable(1, 1);
        }
        insertPicture(at, QStringLiteral("rtfimage:1"), pixels, pixels);
        const QByteArray pdf = printed(body, QTextCursor(&body), 300);
        QCOMPARE(pdftext::pageCount(pdf), 1);
        const QList<QSize> sizes = pdftext::pictureSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        const QSize size = sizes.first();
        QVERIFY2(size.width() >= least.width() && size.height() >= least.height() && size.width() <= most.width() &&
                     size.height() <= most.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // Whole: a part would not keep the picture's proportions.
        QVERIFY2(qAbs(qreal(size.width()) / size.height() - qreal(pixels.width()) / pixels.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QTextImageFormat kept = pictureFormat(body);
        QCOMPARE(QSize(qRound(kept.width()), qRound(kept.height())), pixels);
    }

    // A long body is copied and laid out in steps, before its pages are counted, so that the window can answer and
    // the user can stop it; a stop there prints nothing.
    void aLongBodyIsPreparedInSteps()
    {
        QTextDocument body;
        body.setPlainText(QStringLiteral("A line of the body to print\n").repeated(20000));
        StopAfter counted(100000, StopAfter::AtThePageCount);
        {
            QPdfWriter writer(m_dir.filePath(QStringLiteral("counted.pdf")));
            QVERIFY(!documents::printBody(body, QTextCursor(&body), writer, counted));
        }
        const qsizetype preparing = counted.told.size() - 1;
        QVERIFY2(preparing >= 10, qPrintable(QString::number(preparing)));
        for (qsizetype i = 0; i < preparing; ++i)
            QCOMPARE(counted.told.at(i), qMakePair(qint64(0), qint64(0)));
        QCOMPARE(counted.told.last().first, 0);
        QVERIFY(counted.told.last().second > 1);

        // Stopped while the body is laid out, and while it is copied.
        for (const int steps : {int(preparing) - 2, 2}) {
            StopAfter stop(steps);
            const QString path = m_dir.filePath(QStringLiteral("stopped.pdf"));
            {
                QPdfWriter writer(path);
                QVERIFY(!documents::printBody(body, QTextCursor(&body), writer, stop));
            }
            QCOMPARE(stop.told.size(), steps + 1);
            QCOMPARE(stop.told.last(), qMakePair(qint64(0), qint64(0)));
            QVERIFY(!QFile::exists(path));
        }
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
