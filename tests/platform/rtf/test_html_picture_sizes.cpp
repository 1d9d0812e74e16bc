/*
 * Checks that withPictureSizesOfStyles rewrites a page's HTML so that Qt's reader shows each
 * picture at the size a browser gives it in a column 620 pixels wide. shownSizes loads the
 * rewritten page into a QTextDocument that holds gray pictures at their own sizes, then reads back
 * one size per picture. Each size comes from the width and height the image format carries, with a
 * side left out taken from the picture's own proportions. One test compares a single picture's
 * size within 0.1 pixel, and the other checks that a picture shown at no size leaves no image
 * behind.
 */
#include "platform/rtf/HtmlPictureSizes.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QtTest>

using rtf::withPictureSizesOfStyles;

namespace {

// The pictures of the pages below, at their own sizes: a photo and two small pictures.
const QHash<QString, QSize>& ownSizes()
{
    // The photo's proportions give every expected height below; at the full column of 620 it is
    // 620 * 1067 / 1600 = 413.46 high, which the tests write as 413.5.
    static const QHash<QString, QSize> sizes{{QStringLiteral("photo.jpg"), QSize(1600, 1067)},
                                             {QStringLiteral("small.png"), QSize(40, 30)}};
    return sizes;
}

// The width the editor gives the text in these pages, as the column the pages were measured in.
constexpr qreal TextWidth = 620;

// The sizes at which Qt's reader shows the pictures of `html` once the styles' sizes are written for it; Qt takes
// a side that is not given from the picture's own proportions.
QList<QSizeF> shownSizes(const QString& html)
{
    rtf::PictureContext context;
    context.textWidth = TextWidth;
    // A source not in the table gets QHash's default QSize, an invalid size.
    context.ownSize = [](const QString& source) { return ownSizes().value(source); };
    QTextDocument document;
    // Each picture is registered under its src text, so Qt's reader finds an image for every page
    // below without loading files.
    for (auto it = ownSizes().cbegin(); it != ownSizes().cend(); ++it) {
        QImage picture(it.value(), QImage::Format_RGB32);
        picture.fill(Qt::gray);
        document.addResource(QTextDocument::ImageResource, QUrl(it.key()), picture);
    }
    // Qt reads only the rewritten page, so every size checked is one the rewriting wrote into the
    // attributes.
    document.setHtml(withPictureSizesOfStyles(html, context));
    QList<QSizeF> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Only image characters count; the text "seen" and any other characters in the block
            // are skipped.
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            const QSizeF own = ownSizes().value(format.name());
            // Whether a side is present is read from the property itself, so a side Qt was never
            // given is told apart from one written as 0.
            const bool width = format.hasProperty(QTextFormat::ImageWidth);
            const bool height = format.hasProperty(QTextFormat::ImageHeight);
            QSizeF size = own;
            if (width && height)
                size = QSizeF(format.width(), format.height());
            else if (width)
                size = QSizeF(format.width(), format.width() * own.height() / own.width());
            else if (height)
                size = QSizeF(format.height() * own.width() / own.height(), format.height());
            // Neighbouring pictures with the same format can merge into one fragment of several
            // characters, and each character is one picture.
            for (int i = 0; i < it.fragment().length(); ++i)
                shown << size;
        }
    }
    return shown;
}

} // namespace

// Data-driven tests; each _data slot feeds rows to the slot of the same name.
class TestHtmlPictureSizes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each picture comes in at the size Chromium shows it in a column as wide as the editor's text.
    void sizesAsABrowserShowsThem_data();
    void sizesAsABrowserShowsThem();
    // A picture a browser shows at no size is not there.
    void hiddenPicturesAreLeftOut_data();
    void hiddenPicturesAreLeftOut();
};

// A page of one paragraph that shows a picture of the attributes `picture`, with the style sheet `sheet`.
QString pageOf(const QString& picture, const QString& sheet = QString())
{
    // %1 goes inside the style element and can close it and open another, which the print rows
    // below use.
    return QStringLiteral("<style>%1</style><p>seen <img %2></p>").arg(sheet, picture);
}

void TestHtmlPictureSizes::sizesAsABrowserShowsThem_data()
{
    // Each row's page holds exactly one picture; the test slot checks that count.
    QTest::addColumn<QString>("html"); // of one picture
    QTest::addColumn<QSizeF>("shown"); // as Chromium shows it
    // Most blog themes hold pictures to their column.
    QTest::newRow("a photo held to its column")
        << pageOf("src=\"photo.jpg\" style=\"max-width: 100%; height: auto\"") << QSizeF(620, 413.5);
    // The width and height attributes give way to the style: height auto drops the attribute's
    // height, and 1600 is held to the column of 620.
    QTest::newRow("a photo sized by its attributes held to its column")
        << pageOf("src=\"photo.jpg\" width=\"1600\" height=\"1067\" style=\"max-width: 100%; height: auto;\"")
        << QSizeF(620, 413.5);
    // The rule reaches the picture through its class; the attribute's 800 is held to 620.
    QTest::newRow("held to its column by a rule")
        << pageOf("src=\"photo.jpg\" width=\"800\" class=\"r\"", "img.r { max-width: 100%; height: auto }")
        << QSizeF(620, 413.5);
    // Half the column is 310, so the height is 310 * 1067 / 1600 = 206.7.
    QTest::newRow("held to half its column")
        << pageOf("src=\"photo.jpg\" style=\"max-width: 50%\"") << QSizeF(310, 206.7);
    // A most width only lowers a width; the 40 by 30 picture keeps its own size.
    QTest::newRow("a small picture in a wide column")
        << pageOf("src=\"small.png\" style=\"max-width: 100%\"") << QSizeF(40, 30);
    // 200 is held to 160, and the height follows: 160 * 30 / 40 = 120.
    QTest::newRow("a width over its most")
        << pageOf("src=\"small.png\" style=\"width: 200px; max-width: 160px\"") << QSizeF(160, 120);
    // 50% of 620 is 310, which is more than 100, so 100 stands.
    QTest::newRow("a width under its most in per cent")
        << pageOf("src=\"small.png\" style=\"width: 100px; max-width: 50%\"") << QSizeF(100, 75);
    // 100% is 620, held to 300, which gives a height of 300 * 30 / 40 = 225.
    QTest::newRow("a width in per cent over its most")
        << pageOf("src=\"small.png\" style=\"width: 100%; max-width: 300px\"") << QSizeF(300, 225);
    QTest::newRow("no most") << pageOf("src=\"small.png\" style=\"width: 200px; max-width: none\"") << QSizeF(200, 150);
    // With the height held to 100, the width is 100 * 1600 / 1067 = 149.95.
    QTest::newRow("a most height") << pageOf("src=\"photo.jpg\" style=\"max-height: 100px\"") << QSizeF(149.95, 100);
    // 150pt at 96 pixels to the inch is 200 pixels, which gives a height of 133.4.
    QTest::newRow("a most width in points")
        << pageOf("src=\"photo.jpg\" style=\"max-width: 150pt\"") << QSizeF(200, 133.4);
    // The width of 300 would give a height of 200.06, over the most of 100, so the height governs.
    QTest::newRow("both most sides, the height the closer")
        << pageOf("src=\"photo.jpg\" style=\"max-width: 300px; max-height: 100px\"") << QSizeF(149.95, 100);
    // 620 wide gives a height of 413.5, under the 500 allowed, so the column governs.
    QTest::newRow("both most sides, the column the closer")
        << pageOf("src=\"photo.jpg\" style=\"max-width: 100%; max-height: 500px\"") << QSizeF(620, 413.5);
    // A per cent height needs a sized container; with none, the most is ignored.
    QTest::newRow("a most height in per cent of no height")
        << pageOf("src=\"small.png\" style=\"max-height: 50%\"") << QSizeF(40, 30);
    // A given height stays at 300 while the width it implies, 449.9, is cut to 100, so the
    // proportions are lost as a browser loses them.
    QTest::newRow("a height given, its width held")
        << pageOf("src=\"photo.jpg\" style=\"height: 300px; max-width: 100px\"") << QSizeF(100, 300);
    // The height of 60 implies a width of 80, which is cut to 20.
    QTest::newRow("a height given, its width held by less")
        << pageOf("src=\"small.png\" style=\"max-width: 20px; height: 60px\"") << QSizeF(20, 60);
    // With both sides given, only the width is cut and the height of 100 stays.
    QTest::newRow("both given, the width held")
        << pageOf("src=\"photo.jpg\" width=\"800\" height=\"100\" style=\"max-width: 400px\"") << QSizeF(400, 100);
    // The per cent is of the column: 310 wide, 310 * 30 / 40 = 232.5 high.
    QTest::newRow("a width in per cent of the column")
        << pageOf("src=\"small.png\" style=\"width: 50%\"") << QSizeF(310, 232.5);
    // em is of the picture's own text size, rem of the root's.
    QTest::newRow("a width in em") << pageOf("src=\"small.png\" style=\"width: 10EM\"") << QSizeF(160, 120);
    // The text size comes from an enclosing element here: 10 * 20 = 200.
    QTest::newRow("a width in em of sized text")
        << "<div style=\"font-size: 20px\"><img src=\"small.png\" style=\"width: 10em\"></div>" << QSizeF(200, 150);
    // The picture's own font-size counts for its em: 10 * 10 = 100.
    QTest::newRow("a width in em of its own size")
        << pageOf("src=\"small.png\" style=\"font-size: 10px; width: 10em\"") << QSizeF(100, 75);
    // rem uses the root's 16 pixels even where em would differ.
    QTest::newRow("a width in rem") << pageOf("src=\"small.png\" style=\"width: 10rem\"") << QSizeF(160, 120);
    // Important declarations win over those that are not, the picture's own over the sheet's.
    QTest::newRow("an important rule over its style")
        << pageOf("src=\"small.png\" class=\"w\" style=\"width: 50px\"", "img.w { width: 100px !important }")
        << QSizeF(100, 75);
    // Both declarations are important, so the inline one beats the sheet's.
    QTest::newRow("its important style over an important rule")
        << pageOf("src=\"small.png\" class=\"w\" style=\"width: 50px !important\"", "img.w { width: 100px !important }")
        << QSizeF(50, 37.5);
    // The keyword and the unit are matched in any case.
    QTest::newRow("its important style in capitals")
        << pageOf("src=\"small.png\" style=\"WIDTH: 80PX !IMPORTANT\"") << QSizeF(80, 60);
    // An important most width still caps a width from a rule that is not important: 200 becomes
    // 100.
    QTest::newRow("an important most over a rule's width")
        << pageOf("src=\"small.png\" class=\"w\" style=\"max-width: 100px !important\"", ".w { width: 200px }")
        << QSizeF(100, 75);
    // Importance outranks the order of the rules.
    QTest::newRow("an important rule over a later one")
        << pageOf("src=\"small.png\" class=\"w\"", "img.w { width: 100px !important } .w { width: 60px }")
        << QSizeF(100, 75);
    // Of two rules of the same weight, the later wins.
    QTest::newRow("the later of two class rules")
        << pageOf("src=\"small.png\" class=\"a b\"", ".b { width: 60px } .a { width: 80px }") << QSizeF(80, 60);
    // The order of the rules in the sheet decides, not the order of the classes in the attribute.
    QTest::newRow("the later of two class rules, the other way")
        << pageOf("src=\"small.png\" class=\"a b\"", ".a { width: 80px } .b { width: 60px }") << QSizeF(60, 45);
    // Rules for print do not size what the screen shows.
    QTest::newRow("a print sheet") << pageOf("src=\"small.png\" class=\"p\"",
                                             "</style><style media=\"print\">.p { width: 200px }")
                                   << QSizeF(40, 30);
    // A media list without screen keeps the sheet out.
    QTest::newRow("a sheet for print and speech")
        << pageOf("src=\"small.png\" class=\"p\"", "</style><style media=\"print, speech\">.p { width: 200px }")
        << QSizeF(40, 30);
    // A media list that names screen lets the sheet apply, even beside print.
    QTest::newRow("a sheet for the screen and print")
        << pageOf("src=\"small.png\" class=\"p\"", "</style><style media=\"screen, print\">.p { width: 200px }")
        << QSizeF(200, 150);
    // An @media print block inside a screen sheet is skipped as well.
    QTest::newRow("print rules") << pageOf("src=\"small.png\" class=\"p\"", "@media print { img.p { width: 200px } }")
                                 << QSizeF(40, 30);
}

// Each row must yield exactly one picture whose sides are within 0.1 of the expected size, which
// allows for expected values rounded to one or two decimals.
void TestHtmlPictureSizes::sizesAsABrowserShowsThem()
{
    QFETCH(QString, html);
    QFETCH(QSizeF, shown);
    const QList<QSizeF> sizes = shownSizes(html);
    QCOMPARE(sizes.size(), 1);
    // On failure the message gives the size actually shown.
    QVERIFY2(qAbs(sizes.first().width() - shown.width()) < 0.1 && qAbs(sizes.first().height() - shown.height()) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(sizes.first().width()).arg(sizes.first().height())));
}

// Each row is the attributes of a picture that a browser shows at no size.
void TestHtmlPictureSizes::hiddenPicturesAreLeftOut_data()
{
    QTest::addColumn<QString>("picture");
    QTest::newRow("nothing wide and high") << "src=\"small.png\" style=\"width: 0; height: 0\"";
    QTest::newRow("by its attributes") << "src=\"small.png\" width=\"0\" height=\"0\"";
    // One side of zero is enough: a zero width hides the picture whatever its height would be.
    QTest::newRow("nothing wide") << "src=\"small.png\" style=\"width: 0px\"";
    QTest::newRow("nothing wide by its attribute") << "src=\"small.png\" width=\"0\"";
    // A most width of zero forces the photo's width to zero.
    QTest::newRow("its most nothing") << "src=\"photo.jpg\" style=\"max-width: 0pt\"";
}

void TestHtmlPictureSizes::hiddenPicturesAreLeftOut()
{
    QFETCH(QString, picture);
    // A plain small picture follows the hidden one, so the page always shows one picture.
    const QString html = QStringLiteral("<p>seen <img %1> and <img src=\"small.png\"></p>").arg(picture);
    // The comparison against the whole list shows that the hidden picture adds no entry, not even
    // one of size zero.
    QCOMPARE(shownSizes(html), QList<QSizeF>{QSizeF(40, 30)});
}

QTEST_MAIN(TestHtmlPictureSizes)
#include "test_html_picture_sizes.moc"
