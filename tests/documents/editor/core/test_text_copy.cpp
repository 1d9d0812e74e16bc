#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/PastedPage.h"
#include "documents/editor/core/SelectionCopy.h"
#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCopy.h"
#include "support/PeakMemory.h"
#include "support/Watchdog.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

#include <chrono>

#include <sys/stat.h>

using namespace documents;

Q_DECLARE_METATYPE(documents::PicturesLeftOut)

namespace {

// Block by block: block format, list (numbered as lists first appear, with format), then each fragment's
// text and character format.
QStringList describe(const QTextDocument& document)
{
    listdescription::ListNumbers lists;
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QString line = QStringLiteral("block align %1 margin %2").arg(int(f.alignment())).arg(f.leftMargin());
        if (const QTextList* list = b.textList()) {
            line += QStringLiteral(" list %1 style %2 indent %3")
                        .arg(lists.of(list))
                        .arg(int(list->format().style()))
                        .arg(list->format().indent());
        }
        out << line;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            out << QStringLiteral("  '%1' bold %2 image '%3'")
                       .arg(it.fragment().text())
                       .arg(c.fontWeight() >= QFont::Bold)
                       .arg(c.isImageFormat() ? c.toImageFormat().name() : QString());
        }
    }
    return out;
}

// "intro bold", a numbered list of three whose second item holds a list of two letters, a picture, "end".
void fill(QTextDocument& document)
{
    QTextCursor at(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    at.insertText("intro ");
    at.insertText("bold", bold);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(1);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    at.insertBlock(centred, QTextCharFormat());
    QTextList* outer = at.createList(numbers);
    at.insertText("one");
    at.insertBlock();
    at.insertText("two");
    QTextListFormat letters;
    letters.setStyle(QTextListFormat::ListLowerAlpha);
    letters.setIndent(2);
    at.insertBlock();
    at.createList(letters);
    at.insertText("two a");
    at.insertBlock();
    at.insertText("two b");
    at.insertBlock();
    outer->add(at.block());
    at.insertText("three");
    at.insertBlock(QTextBlockFormat());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    document.addResource(QTextDocument::ImageResource, QUrl("picture:1"), image);
    QTextImageFormat picture;
    picture.setName("picture:1");
    at.insertImage(picture);
    at.insertText(" end");
}

// The bytes each picture of `document` is kept in, in the order of the text.
QList<QByteArray> keptBytes(const QTextDocument& document)
{
    QList<QByteArray> out;
    for (const QString& name : pictureNames(document)) {
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        out << pictures::PictureBytes::of(document, name, image).value_or(pictures::EncodedPicture{}).bytes;
    }
    return out;
}

} // namespace

class TestTextCopy final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asQtCopiesIt_data();
    void asQtCopiesIt();
    void asQtInsertsIt_data();
    void asQtInsertsIt();
    void offersRichTextPageAndText();
    void copiedPicturesKeepTheirBytes_data();
    void copiedPicturesKeepTheirBytes();
    void copiedPhonePhotosStandUprightElsewhere_data();
    void copiedPhonePhotosStandUprightElsewhere();
    void copyAndHtmlPasteKeepWhereAListStarts();
    void aWholeDocumentAsQtClonesIt_data();
    void aWholeDocumentAsQtClonesIt();
    void aDocumentOfOneEmptyListItem();
    void pastedPagesBringPicturesThatPassTheCheck_data();
    void pastedPagesBringPicturesThatPassTheCheck();
    void pastedPagesSayWhatIsLeftOut_data();
    void pastedPagesSayWhatIsLeftOut();
    void pastedPagesReadOnlyPictureFiles_data();
    void pastedPagesReadOnlyPictureFiles();
    void pastedPicturesKeepTheirProportions_data();
    void pastedPicturesKeepTheirProportions();
    void pastedPagesFindPicturesBesideThemselves_data();
    void pastedPagesFindPicturesBesideThemselves();
    void pastedTextKeepsTheSizeItShows_data();
    void pastedTextKeepsTheSizeItShows();
    void pastedPicturesAreHeldToTheText();

private:
    QTemporaryDir m_folder;
};

// Whatever the selection, the copy holds what Qt's own copy of it holds.
void TestTextCopy::asQtCopiesIt_data()
{
    QTest::addColumn<QString>("from"); // the selection starts at this text, or at 0 when empty
    QTest::addColumn<QString>("to");   // and ends after this text, or at the end when empty
    QTest::newRow("everything") << QString() << QString();
    QTest::newRow("from the start into the list") << QString() << "tw";
    QTest::newRow("from inside a line into the list") << "old"
                                                      << "two a";
    QTest::newRow("from inside an item") << "ne"
                                         << "three";
    QTest::newRow("up to where a paragraph starts") << "one"
                                                    << "three\n";
    QTest::newRow("a word of an item") << "two b"
                                       << "two b";
    QTest::newRow("the picture and after") << "\xef\xbf\xbc" << QString();
}

void TestTextCopy::asQtCopiesIt()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    rtf::LongListDocument document;
    fill(document);
    const QString text = document.toPlainText();
    QTextCursor selection(&document);
    selection.setPosition(from.isEmpty() ? 0 : int(text.indexOf(from)));
    const int end = to.isEmpty() ? document.characterCount() - 1 : int(text.indexOf(to) + to.size());
    selection.setPosition(end, QTextCursor::KeepAnchor);
    QVERIFY(selection.hasSelection());

    const QTextDocumentFragment qtCopy(selection);
    QTextDocument expected;
    QTextCursor(&expected).insertFragment(qtCopy);
    rtf::LongListDocument copy;
    copySelectionInto(selection, copy);
    QCOMPARE(describe(copy), describe(expected));
    QCOMPARE(copy.toPlainText(), qtCopy.toPlainText());
}

// A document put into another where the caret is comes out as Qt's own insertion of it.
void TestTextCopy::asQtInsertsIt_data()
{
    QTest::addColumn<QString>("at");       // the caret stands before this text of the target, at its end when empty
    QTest::addColumn<QString>("selected"); // and selects this text after it
    QTest::newRow("at the start") << "first" << QString();
    QTest::newRow("inside a paragraph") << "rst line" << QString();
    QTest::newRow("inside a list item") << "tem" << QString();
    QTest::newRow("at an empty item's start") << "\n" << QString();
    QTest::newRow("at the end") << QString() << QString();
    QTest::newRow("over a selection") << "line"
                                      << "line\nitem";
}

void TestTextCopy::asQtInsertsIt()
{
    QFETCH(QString, at);
    QFETCH(QString, selected);
    rtf::LongListDocument source;
    fill(source);
    // "first line", then a bullet list of "item" and an empty item.
    auto makeTarget = [](QTextDocument& target) {
        QTextCursor cursor(&target);
        cursor.insertText("first line");
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.insertBlock();
        cursor.createList(bullets);
        cursor.insertText("item");
        cursor.insertBlock();
    };
    rtf::LongListDocument target;
    QTextDocument expected;
    makeTarget(target);
    makeTarget(expected);
    const QString text = target.toPlainText();
    const int position = at.isEmpty() ? target.characterCount() - 1
                                      : (at == "\n" ? int(text.lastIndexOf('\n')) + 1 : int(text.indexOf(at)));
    auto placed = [&](QTextDocument& document) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        if (!selected.isEmpty())
            cursor.setPosition(position + int(selected.size()), QTextCursor::KeepAnchor);
        return cursor;
    };
    QTextCursor mine = placed(target);
    insertDocument(mine, source);
    QTextCursor theirs = placed(expected);
    theirs.insertFragment(QTextDocumentFragment(&source));
    // Pictures are renamed on the way in (in the source as well): compare where they stand, not their names.
    const QRegularExpression name("image 'picture:[^']+'");
    QCOMPARE(describe(target).replaceInStrings(name, "picture"), describe(expected).replaceInStrings(name, "picture"));
    QCOMPARE(mine.position(), theirs.position());
}

void TestTextCopy::offersRichTextPageAndText()
{
    rtf::LongListDocument document;
    fill(document);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    const std::unique_ptr<QMimeData> data = copySelection(all);
    QCOMPARE(data->formats(), (QStringList{"text/rtf", "text/html", "text/plain"}));
    // Made now, it keeps the selection as it was.
    const QString before = document.toPlainText();
    QTextCursor(&document).insertText("later ");
    QCOMPARE(data->text(), before);
    for (const QString& page : {QString::fromLatin1(data->data("text/rtf")), data->html()}) {
        QTextDocument pasted;
        readStorable(page.startsWith("{") ? QString() : page, page.toLatin1(), pasted);
        QCOMPARE(pasted.toPlainText(), "intro bold\none\ntwo\ntwo a\ntwo b\nthree\n\xef\xbf\xbc end");
        QVERIFY(pasted.begin().next().textList());
        QCOMPARE(pasted.begin().next().textList()->count(), 3);
        QCOMPARE(picturesOf(pasted).value(0).size(), QSize(8, 6));
    }
    QVERIFY(copySelection(QTextCursor(&document))->formats().isEmpty());
}

// Pictures travel in the bytes the body keeps for them, in the rich text and in the page; a selection that is one
// picture is offered as that picture too.
void TestTextCopy::copiedPicturesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("text"); // before the picture
    QTest::newRow("a PNG among text") << QByteArray("png") << "text ";
    QTest::newRow("a photo among text") << QByteArray("jpeg") << "text ";
    QTest::newRow("a PNG alone") << QByteArray("png") << QString();
    QTest::newRow("a photo alone") << QByteArray("jpeg") << QString();
    // Half of a pair of UTF-16 units, as a paste from elsewhere may leave in a body.
    const QString lone = QStringLiteral("half ") + QChar(0xD83D) + QStringLiteral(" a pair ");
    QTest::newRow("a PNG after a lone surrogate") << QByteArray("png") << lone;
    QTest::newRow("a photo after a lone surrogate") << QByteArray("jpeg") << lone;
}

void TestTextCopy::copiedPicturesKeepTheirBytes()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, text);
    const bool alone = text.isEmpty();
    const QByteArray bytes = encodedPicture(photoLikePicture(40, 30), format.constData());
    rtf::LongListDocument document;
    QTextCursor at(&document);
    at.insertText(text);
    const IntakeResult taken = PictureIntake(document).fromBytes(bytes);
    QVERIFY(taken);
    at.insertImage(addPicture(document, *taken));
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    const std::unique_ptr<QMimeData> data = copySelection(all);
    const QString mimeType = QStringLiteral("image/") + QString::fromLatin1(format);
    QCOMPARE(data->hasFormat(mimeType), alone);
    if (alone)
        QCOMPARE(data->data(mimeType), bytes);

    QTextDocument pasted;
    readStorable({}, data->data("text/rtf"), pasted);
    QCOMPARE(keptBytes(pasted), QList<QByteArray>{bytes});
    QVERIFY(data->html().contains(QStringLiteral("src=\"data:%1;base64,%2\"").arg(mimeType, bytes.toBase64())));
    QTextDocument fromPage;
    readStorable(data->html(), {}, fromPage);
    QCOMPARE(picturesOf(fromPage).value(0).size(), QSize(40, 30));
    QCOMPARE(keptBytes(fromPage), QList<QByteArray>{bytes});
}

// A phone photo its tag turns goes to other programs upright, in the rich text and in the page: many of them show
// a photo's pixels as they lie. This program's own paste still gets the bytes the body keeps.
void TestTextCopy::copiedPhonePhotosStandUprightElsewhere_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("as stored") << 1;
    QTest::newRow("turned a quarter to the right") << 6;
    QTest::newRow("turned half round") << 3;
    QTest::newRow("mirrored and turned a quarter") << 7;
}

void TestTextCopy::copiedPhonePhotosStandUprightElsewhere()
{
    QFETCH(int, orientation);
    const QImage upright = phone::quarters(QSize(120, 80));
    const QByteArray bytes = phone::photo(upright, orientation);
    rtf::LongListDocument document;
    QTextCursor at(&document);
    at.insertText("photo ");
    const IntakeResult taken = PictureIntake(document).fromBytes(bytes);
    QVERIFY(taken);
    at.insertImage(addPicture(document, *taken));
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    const std::unique_ptr<QMimeData> data = copySelection(all);
    for (const QString& format : {QStringLiteral("text/rtf"), QStringLiteral("text/html")}) {
        QTextDocument elsewhere;
        if (format == QLatin1String("text/rtf"))
            QVERIFY(rtf::RtfReader::read(data->data(format), elsewhere));
        else
            readStorable(data->html(), {}, elsewhere);
        const QByteArray given = keptBytes(elsewhere).value(0);
        QCOMPARE(pictures::PhotoOrientation::of(given), 1);
        QVERIFY(phone::sameQuarters(QImage::fromData(given), upright));
        if (orientation == 1)
            QCOMPARE(given, bytes);
        QTextCursor picture(&elsewhere);
        picture.setPosition(int(elsewhere.toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
        const QTextImageFormat shown = picture.charFormat().toImageFormat();
        QCOMPARE(QSizeF(shown.width(), shown.height()), QSizeF(120, 80));
    }
    const QString own = data->hasFormat(OwnRtfFormat) ? QString::fromLatin1(OwnRtfFormat) : QStringLiteral("text/rtf");
    QTextDocument here;
    readStorable({}, data->data(own), here);
    QCOMPARE(keptBytes(here), QList<QByteArray>{bytes});
}

// Another program reads where a copied numbered list starts from its HTML, and so does a paste: of the
// editor's own copy, with the text around the numbers, and of another program's HTML.
void TestTextCopy::copyAndHtmlPasteKeepWhereAListStarts()
{
    rtf::LongListDocument document;
    QTextCursor at(&document);
    at.insertText("intro");
    listdescription::insertList(at, QTextListFormat::ListDecimal, 3, {"three", "four"});
    QTextList* roman = listdescription::insertList(at, QTextListFormat::ListLowerRoman, 1, {"i"});
    QTextListFormat withParenthesis = roman->format();
    withParenthesis.setNumberSuffix(")");
    roman->setFormat(withParenthesis);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    const std::unique_ptr<QMimeData> copied = copySelection(all);
    QVERIFY2(copied->html().contains("<ol start=\"3\""), qPrintable(copied->html()));

    QTextDocument pasted;
    readStorable(copied->html(), {}, pasted);
    QCOMPARE(listdescription::describeLists(pasted), listdescription::describeLists(document));
    QCOMPARE(pasted.lastBlock().textList()->format().numberSuffix(), ")");

    QTextDocument fromElsewhere;
    readStorable("<p>x</p><ol type=\"a\" start=\"5\"><li>e</li><li>f</li></ol>", {}, fromElsewhere);
    QCOMPARE(listdescription::describeLists(fromElsewhere), (QStringList{"- x", "L0 1 a 5 e", "L0 1 a 5 f"}));
}

// The copy that printing and export work on holds what Qt's clone holds, tables and frames included.
void TestTextCopy::aWholeDocumentAsQtClonesIt_data()
{
    QTest::addColumn<QString>("before"); // where a table goes: before this text, none when empty
    QTest::addColumn<bool>("frame");     // a frame after the table
    QTest::newRow("paragraphs, lists and a picture") << QString() << false;
    QTest::newRow("a table at the start") << "intro" << false;
    QTest::newRow("a table inside an item, a frame after it") << "two a" << true;
    QTest::newRow("a table after the picture") << " end" << false;
}

void TestTextCopy::aWholeDocumentAsQtClonesIt()
{
    QFETCH(QString, before);
    QFETCH(bool, frame);
    rtf::LongListDocument document;
    fill(document);
    QFont font(QStringLiteral("Noto Sans"), 13);
    document.setDefaultFont(font);
    document.setIndentWidth(33);
    if (!before.isEmpty()) {
        QTextCursor at(&document);
        at.setPosition(int(document.toPlainText().indexOf(before)));
        QTextTableFormat format;
        format.setBorder(2);
        QTextTable* table = at.insertTable(2, 3, format);
        table->cellAt(0, 0).firstCursorPosition().insertText("cell");
        QTextCursor inCell = table->cellAt(1, 2).firstCursorPosition();
        inCell.insertText("first");
        inCell.insertBlock();
        inCell.createList(QTextListFormat::ListSquare);
        inCell.insertText("listed");
        table->mergeCells(0, 1, 2, 1);
        if (frame) {
            QTextCursor after(&document);
            after.setPosition(table->lastPosition() + 1);
            QTextFrameFormat boxed;
            boxed.setBorder(1);
            after.insertFrame(boxed)->firstCursorPosition().insertText("framed");
        }
    }
    const std::unique_ptr<QTextDocument> expected(document.clone());
    const std::unique_ptr<QTextDocument> copy = rtf::copyDocument(document);
    QCOMPARE(describe(*copy), describe(*expected));
    QCOMPARE(copy->toHtml(), expected->toHtml());
    QCOMPARE(copy->toHtml().contains("<table"), !before.isEmpty());
    QCOMPARE(copy->toHtml().contains("framed"), frame);
    QCOMPARE(copy->defaultFont(), font);
    QCOMPARE(copy->indentWidth(), 33.0);
    QCOMPARE(copy->resource(QTextDocument::ImageResource, QUrl("picture:1")).value<QImage>().pixelColor(0, 0),
             QColor(Qt::red));
}

// Qt's clone crashes on it; the copy keeps the item and its list.
void TestTextCopy::aDocumentOfOneEmptyListItem()
{
    rtf::LongListDocument document;
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    numbers.setNumberSuffix(")");
    QTextCursor(&document).createList(numbers);
    const std::unique_ptr<QTextDocument> copy = rtf::copyDocument(document);
    QCOMPARE(copy->blockCount(), 1);
    QVERIFY(copy->begin().textList());
    QCOMPARE(copy->begin().textList()->format().style(), QTextListFormat::ListUpperRoman);
    QCOMPARE(copy->begin().textList()->format().numberSuffix(), QStringLiteral(")"));
    QCOMPARE(rtf::copyDocument(document, 0, 0)->begin().textList()->count(), 1);
}

// A page pasted or dropped from elsewhere names its pictures by address: those in the page itself and those in
// files are read, and each is checked before it is decoded.
void TestTextCopy::pastedPagesBringPicturesThatPassTheCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QByteArray>("kept"); // the bytes the picture is kept in, where it keeps its own
    const QByteArray sound = encodedPicture(photoLikePicture(40, 30), "png");
    const QByteArray photo = encodedPicture(photoLikePicture(40, 30), "jpeg");
    const QByteArray claiming = forged::greyPixelPng({forged::textClaimingTwoGigabytes()});
    const auto inPage = [](const QByteArray& png) -> QString {
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    };
    const auto inFile = [this](const QString& name, const QByteArray& png) -> QString {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            return QString();
        return QUrl::fromLocalFile(file.fileName()).toString();
    };
    QTest::newRow("a PNG in the page") << inPage(sound) << 1 << sound;
    QTest::newRow("a PNG in the page whose note claims 2 GB") << inPage(claiming) << 0 << QByteArray();
    QTest::newRow("a PNG file") << inFile(QStringLiteral("sound.png"), sound) << 1 << sound;
    QTest::newRow("a PNG file whose note claims 2 GB")
        << inFile(QStringLiteral("claiming.png"), claiming) << 0 << QByteArray();
    QTest::newRow("a photo in the page") << QString(QStringLiteral("data:image/jpeg;base64,") + photo.toBase64()) << 1
                                         << photo;
    QTest::newRow("a photo file") << inFile(QStringLiteral("photo.jpg"), photo) << 1 << photo;
    QTest::newRow("a photo file named by its path") << m_folder.filePath(QStringLiteral("photo.jpg")) << 1 << photo;
    QTest::newRow("a photo file on this computer by name")
        << QStringLiteral("file://localhost") +
               QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("photo.jpg"))).path()
        << 1 << photo;
    QTest::newRow("a photo file whose name needs escapes")
        << inFile(QStringLiteral("a photo #1 100%.jpg"), photo) << 1 << photo;
    QTest::newRow("a photo file on another computer")
        << QStringLiteral("file://elsewhere") +
               QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("photo.jpg"))).path()
        << 0 << QByteArray();
    const QByteArray bitmap = encodedPicture(photoLikePicture(40, 30), "bmp");
    QTest::newRow("a bitmap in the page, stored as PNG")
        << QString(QStringLiteral("data:image/bmp;base64,") + bitmap.toBase64()) << 1 << QByteArray();
    // Qt unpacks a compressed drawing whole, by its content, whatever the address names it.
    const QString packed = QString::fromLatin1(forged::gzipped(forged::drawing(64 << 20)).toBase64());
    QTest::newRow("a compressed drawing of 64 MB in the page")
        << QStringLiteral("data:image/svg+xml;base64,") + packed << 0 << QByteArray();
    QTest::newRow("the same named a PNG") << QStringLiteral("data:image/png;base64,") + packed << 0 << QByteArray();
    // An icon's PNG is decoded whole, whatever size the icon's directory gives it.
    QTest::newRow("an icon of 16 x 16 holding a PNG of 11000 x 11000")
        << QStringLiteral("data:image/x-icon;base64,") +
               QString::fromLatin1(forged::iconHolding({forged::zeroFilledPng(11000, 11000, 6, 8)}).toBase64())
        << 0 << QByteArray();
    // The address decoded as Qt decodes it, whatever its spelling: a JPEG of 2000 scans is refused however written.
    const QByteArray scans = forged::manyScanJpeg(512, 384, 2000);
    for (const char* spelling : {";BASE64,", ";base64 ,", ";base64%2C"}) {
        const QString written = QStringLiteral("data:image/jpeg") + QLatin1String(spelling);
        QTest::newRow(qPrintable(QStringLiteral("a JPEG of 2000 scans written %1").arg(written)))
            << written + QString::fromLatin1(scans.toBase64()) << 0 << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("a PNG written %1").arg(written)))
            << QStringLiteral("data:image/png") + QLatin1String(spelling) + QString::fromLatin1(sound.toBase64()) << 1
            << sound;
    }
}

void TestTextCopy::pastedPagesBringPicturesThatPassTheCheck()
{
    QFETCH(QString, address);
    QFETCH(int, pictures);
    QFETCH(QByteArray, kept);
    QVERIFY(!address.isEmpty());
    QTextDocument pasted;
    const PeakMemory peak;
    QVERIFY(peak.started());
    readStorable(QStringLiteral("<p>seen</p><p><img src=\"%1\"></p>").arg(address), {}, pasted);
    QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
    QCOMPARE(picturesOf(pasted).size(), pictures);
    QVERIFY(pasted.toPlainText().startsWith(QStringLiteral("seen")));
    if (!kept.isEmpty())
        QCOMPARE(keptBytes(pasted).value(0), kept);
}

// A page's pictures that do not come in are counted, each where it stands, by why: those named by a web address
// (nothing is fetched on a paste), those that cannot be read or that the check refuses, and those past the room.
void TestTextCopy::pastedPagesSayWhatIsLeftOut_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<PicturesLeftOut>("leftOut");
    const qint64 all = pictures::limits::MaxDocumentPictureBytes;
    const auto img = [](const QString& address) { return QStringLiteral("<img src=\"%1\">").arg(address); };
    const auto inPage = [](const QByteArray& bytes) -> QString {
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
    };
    const QByteArray png = encodedPicture(photoLikePicture(40, 30), "png");
    const QString sound = inPage(png);
    const QString other = inPage(encodedPicture(photoLikePicture(40, 30, 2), "png"));
    const QString third = inPage(encodedPicture(photoLikePicture(40, 30, 3), "png"));
    const QString claiming = inPage(forged::greyPixelPng({forged::textClaimingTwoGigabytes()}));
    QTest::newRow("a picture at a web address")
        << "<p>text</p>" + img("http://127.0.0.1:9/red.png") << all << 0 << PicturesLeftOut{1, 0, 0};
    QTest::newRow("secure and relative addresses, one twice")
        << "<p>text " + img("https://example.invalid/a.png") + img("red.png") + img("red.png") + "</p>" << all << 0
        << PicturesLeftOut{3, 0, 0};
    QTest::newRow("a picture the check refuses")
        << "<p>text</p>" + img(claiming) << all << 0 << PicturesLeftOut{0, 1, 0};
    QTest::newRow("bytes that are no picture")
        << "<p>text</p>" + img("data:image/png;base64,AAAA") << all << 0 << PicturesLeftOut{0, 1, 0};
    QTest::newRow("a folder") << "<p>text</p>" + img(QUrl::fromLocalFile(m_folder.path()).toString()) << all << 0
                              << PicturesLeftOut{0, 1, 0};
    QTest::newRow("a file that is not there")
        << "<p>text</p>" + img(QUrl::fromLocalFile(m_folder.filePath("missing.png")).toString()) << all << 0
        << PicturesLeftOut{1, 0, 0};
    QTest::newRow("a file in a folder that is not there")
        << "<p>text</p>" + img(QUrl::fromLocalFile(m_folder.filePath("missing/a.png")).toString()) << all << 0
        << PicturesLeftOut{1, 0, 0};
    // 40 x 30 pixels take 4,800 bytes.
    QTest::newRow("past the room") << "<p>text</p>" + img(sound) + img(other) + img(third) << qint64(10000) << 2
                                   << PicturesLeftOut{0, 0, 1};
    QTest::newRow("one of each, and one that comes in")
        << "<p>text</p>" + img("http://127.0.0.1:9/red.png") + img(sound) + img(claiming) + img(other) << qint64(6000)
        << 1 << PicturesLeftOut{1, 1, 1};
    QTest::newRow("all of them come in") << "<p>text</p>" + img(sound) + img(other) << all << 2 << PicturesLeftOut{};
    // One picture in many places is taken in once; each further place stores its bytes in the body again.
    const QString fifty = "<p>text</p>" + QStringList(50, img(sound)).join(QString());
    QTest::newRow("one picture in 50 places") << fifty << 4800 + 49 * qint64(png.size()) << 50 << PicturesLeftOut{};
    QTest::newRow("one picture in 50 places, a byte short")
        << fifty << 4799 + 49 * qint64(png.size()) << 49 << PicturesLeftOut{0, 0, 1};
    // Files are read within the room as well, each once however its address is spelled: no more than a picture's
    // room of them in all. A picture of one grey pixel takes 4 bytes.
    const auto inFile = [this](const QString& name, const QByteArray& bytes) {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
    };
    const auto noted = [](char letter) {
        return forged::greyPixelPng(
            {forged::pngChunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(3000, letter))});
    };
    // The same bytes under another address are the same picture.
    QTest::newRow("one picture in the page and in a file") << "<p>text</p>" + img(sound) + img(inFile("same.png", png))
                                                           << 4800 + qint64(png.size()) << 2 << PicturesLeftOut{};
    const QString junk = inFile(QStringLiteral("junk"), QByteArray(1000, 'x'));
    const QString first = inFile(QStringLiteral("first.png"), noted('a'));
    const QString second = inFile(QStringLiteral("second.png"), noted('b'));
    QString spellings;
    for (int i = 0; i < 10; ++i)
        spellings += img(QUrl::fromLocalFile(junk).toString() + QStringLiteral("?%1").arg(i));
    spellings += img(m_folder.path() + QStringLiteral("/./junk")) + img(m_folder.path() + QStringLiteral("//junk"));
    QTest::newRow("a file of junk under twelve spellings, read once")
        << "<p>text</p>" + spellings + img(first) << qint64(1000 + noted('a').size() + 8) << 1
        << PicturesLeftOut{0, 12, 0};
    QTest::newRow("files past the room") << "<p>text</p>" + img(first) + img(second) << qint64(noted('a').size() + 1000)
                                         << 1 << PicturesLeftOut{0, 0, 1};
}

void TestTextCopy::pastedPagesSayWhatIsLeftOut()
{
    QFETCH(QString, html);
    QFETCH(qint64, room);
    QFETCH(int, pictures);
    QFETCH(PicturesLeftOut, leftOut);
    QTextDocument pasted;
    const PicturesLeftOut said = readStorable(html, {}, pasted, room);
    QCOMPARE(picturesOf(pasted).size(), pictures);
    QVERIFY(pasted.toPlainText().startsWith(QStringLiteral("text")));
    QCOMPARE(said.notFetched, leftOut.notFetched);
    QCOMPARE(said.unreadable, leftOut.unreadable);
    QCOMPARE(said.noRoom, leftOut.noRoom);
}

// A page names files by their paths as well: only a regular file is read for a picture, and no more of it than one
// picture may have. Style sheets and whatever else a page names are not read at all. A device would give bytes
// without end, a pipe none and wait for them.
void TestTextCopy::pastedPagesReadOnlyPictureFiles_data()
{
    QTest::addColumn<QString>("html");
    const QString fifo = m_folder.filePath(QStringLiteral("pipe"));
    QVERIFY(QFile::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString sparse = m_folder.filePath(QStringLiteral("huge.png"));
    {
        // A picture's bytes and one more, taking no room on the disk.
        QFile file(sparse);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(encodedPicture(photoLikePicture(40, 30), "png")) > 0);
        QVERIFY(file.resize(qint64(pictures::limits::MaxPictureBytes) + 1));
    }
    const QString sheet = m_folder.filePath(QStringLiteral("red.css"));
    {
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("p { color: #ff0000 }") > 0);
    }
    const auto img = [](const QString& address) {
        return QStringLiteral("<p>seen</p><p><img src=\"%1\"></p>").arg(address);
    };
    const auto sheetAt = [](const QString& address) {
        return QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" "
                              "href=\"%1\"></head><body><p>seen</p></body></html>")
            .arg(address);
    };
    const auto imported = [](const QString& address) {
        return QStringLiteral("<style>@import url(\"%1\");</style><p>seen</p>").arg(address);
    };
    QTest::newRow("a device as a picture file") << img(QStringLiteral("file:///dev/zero"));
    QTest::newRow("a device by its path") << img(QStringLiteral("/dev/zero"));
    QTest::newRow("a pipe as a picture file") << img(QUrl::fromLocalFile(fifo).toString());
    QTest::newRow("standard input") << img(QStringLiteral("file:///dev/stdin"));
    QTest::newRow("a file larger than a picture may be") << img(QUrl::fromLocalFile(sparse).toString());
    QTest::newRow("a device as a style sheet") << sheetAt(QStringLiteral("file:///dev/zero"));
    QTest::newRow("a pipe as a style sheet") << sheetAt(QUrl::fromLocalFile(fifo).toString());
    QTest::newRow("a device as an imported style sheet") << imported(QStringLiteral("file:///dev/zero"));
    QTest::newRow("a pipe as an imported style sheet") << imported(fifo);
    QTest::newRow("a style sheet file") << sheetAt(QUrl::fromLocalFile(sheet).toString());
    QTest::newRow("an imported style sheet file") << imported(QUrl::fromLocalFile(sheet).toString());
}

void TestTextCopy::pastedPagesReadOnlyPictureFiles()
{
    QFETCH(QString, html);
    QTextDocument pasted;
    const PeakMemory peak;
    QVERIFY(peak.started());
    {
        const Watchdog watchdog(std::chrono::seconds(20), 512);
        readStorable(html, {}, pasted);
    }
    QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
    QVERIFY(picturesOf(pasted).isEmpty());
    QCOMPARE(pasted.toPlainText().trimmed(), QStringLiteral("seen"));
    QTextCursor text(&pasted);
    text.movePosition(QTextCursor::NextCharacter);
    QVERIFY(text.charFormat().foreground().color() != QColor(Qt::red));
}

// A page's picture sized by one side takes the other from its own shape, in the body and in the body stored and
// read again; one sized by both is shown as the page says.
void TestTextCopy::pastedPicturesKeepTheirProportions_data()
{
    QTest::addColumn<QString>("sizes"); // the attributes of the picture
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QString>("sheet"); // of the page, where it has one
    // 160 x 107, as a photo of 1600 x 1067.
    QTest::newRow("width alone") << "width=\"48\"" << QSizeF(48, 32.1) << QString();
    QTest::newRow("height alone") << "height=\"32.1\"" << QSizeF(48, 32.1) << QString();
    QTest::newRow("a width wider than the picture") << "width=\"320\"" << QSizeF(320, 214) << QString();
    QTest::newRow("both, out of proportion") << "width=\"48\" height=\"50\"" << QSizeF(48, 50) << QString();
    QTest::newRow("neither") << QString() << QSizeF(160, 107) << QString();
    // Qt's reader reads a number of pixels alone: a picture sized otherwise shows at its own size.
    QTest::newRow("a width in per cent") << "width=\"50%\"" << QSizeF(160, 107) << QString();
    QTest::newRow("a width with a unit, a height alone")
        << "width=\"48px\" height=\"53.5\"" << QSizeF(80, 53.5) << QString();
    // As a browser shows it, a width or height a style gives wins over the attribute.
    QTest::newRow("a width in its style") << "style=\"width:320px\"" << QSizeF(320, 214) << QString();
    QTest::newRow("a height in its style") << "style=\"border: 0; height: 53.5px\"" << QSizeF(80, 53.5) << QString();
    QTest::newRow("its style over the attribute")
        << "width=\"200\" style=\"width:80px\"" << QSizeF(80, 53.5) << QString();
    QTest::newRow("its style's width, the attribute's height")
        << "width=\"200\" height=\"50\" style=\"WIDTH: 80PX\"" << QSizeF(80, 50) << QString();
    QTest::newRow("points in its style") << "style=\"width: 36pt\"" << QSizeF(48, 32.1) << QString();
    QTest::newRow("auto in its style") << "width=\"200\" height=\"53.5\" style=\"width: auto\"" << QSizeF(80, 53.5)
                                       << QString();
    QTest::newRow("per cent in its style") << "width=\"48\" style=\"width: 50%\"" << QSizeF(48, 32.1) << QString();
    QTest::newRow("a class of a style sheet") << "class=\"w\"" << QSizeF(48, 32.1) << ".w { width: 48px }";
    QTest::newRow("an id over a class") << "class=\"w\" id=\"p\"" << QSizeF(80, 53.5)
                                        << "#p { width: 80px } img.w { width: 48px }";
    QTest::newRow("the later of two rules")
        << "class=\"a  b\"" << QSizeF(48, 32.1) << "<!-- .a, .c { height: 53.5px } /* } */ .b { height: 32.1px } -->";
    QTest::newRow("its style over the sheet")
        << "class=\"w\" style=\"width:80px\" width=\"20\"" << QSizeF(80, 53.5) << "img.w { width: 48px }";
    QTest::newRow("rules for other elements and within at-rules")
        << "class=\"w\"" << QSizeF(160, 107)
        << "p img { width: 48px } @media print { img { width: 48px } } div.w { width: 48px } .w:hover { width: 48px }";
}

void TestTextCopy::pastedPicturesKeepTheirProportions()
{
    QFETCH(QString, sizes);
    QFETCH(QSizeF, shown);
    QFETCH(QString, sheet);
    const QByteArray png = encodedPicture(photoLikePicture(160, 107), "png");
    const QString html = QStringLiteral("<style>%3</style><p>seen <img src=\"data:image/png;base64,%1\" %2></p>")
                             .arg(QString::fromLatin1(png.toBase64()), sizes, sheet);
    QTextDocument pasted;
    readStorable(html, {}, pasted);
    QTextDocument reopened;
    QVERIFY(rtf::RtfReader::read(rtf::RtfWriter::write(pasted), reopened));
    for (const QTextDocument* document : {&pasted, &reopened}) {
        const QStringList names = pictureNames(*document);
        QCOMPARE(names.size(), 1);
        QTextCursor at(const_cast<QTextDocument*>(document));
        at.setPosition(int(document->toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
        const QTextImageFormat format = at.charFormat().toImageFormat();
        QVERIFY2(qAbs(format.width() - shown.width()) < 0.1 && qAbs(format.height() - shown.height()) < 0.1,
                 qPrintable(QStringLiteral("%1 x %2").arg(format.width()).arg(format.height())));
    }
}

// A browser copies a page opened from a file with the pictures' addresses as the page writes them, relative to the
// page, and says where the page is: they are files beside it. Beside a page on the web they are not fetched.
void TestTextCopy::pastedPagesFindPicturesBesideThemselves_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("page");
    QTest::addColumn<PicturesLeftOut>("leftOut");
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("beside/pictures")));
    const QByteArray png = encodedPicture(photoLikePicture(40, 30), "png");
    for (const QString& name : {QStringLiteral("beside/photo24.png"), QStringLiteral("beside/pictures/a photo.png"),
                                QStringLiteral("above.png")}) {
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
    }
    const QString page = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("beside/page.html"))).toString();
    QTest::newRow("beside the page") << "photo24.png" << page << PicturesLeftOut{};
    QTest::newRow("in a folder below it, with escapes") << "pictures/a%20photo.png" << page << PicturesLeftOut{};
    QTest::newRow("in the folder above it") << "../above.png" << page << PicturesLeftOut{};
    QTest::newRow("beside a page on the web") << "photo24.png"
                                              << "http://127.0.0.1:9/page.html" << PicturesLeftOut{1, 0, 0};
    QTest::newRow("beside a page on another computer")
        << "photo24.png" << QStringLiteral("file://elsewhere") + QUrl(page).path() << PicturesLeftOut{1, 0, 0};
    QTest::newRow("where the page is not said") << "photo24.png" << QString() << PicturesLeftOut{1, 0, 0};
    QTest::newRow("not there") << "missing.png" << page << PicturesLeftOut{1, 0, 0};
}

void TestTextCopy::pastedPagesFindPicturesBesideThemselves()
{
    QFETCH(QString, source);
    QFETCH(QString, page);
    QFETCH(PicturesLeftOut, leftOut);
    QTextDocument pasted;
    const PicturesLeftOut said = PastedPage(QStringLiteral("<p>seen <img src=\"%1\"></p>").arg(source),
                                            pictures::limits::MaxDocumentPictureBytes, QUrl(page))
                                     .readInto(pasted);
    QCOMPARE(said.notFetched, leftOut.notFetched);
    QCOMPARE(said.unreadable, leftOut.unreadable);
    QCOMPARE(picturesOf(pasted).size(), leftOut.total() == 0 ? 1 : 0);
}

// Text comes in at the size it shows in the page: a browser's copy gives sizes in pixels, at 96 to the inch, often
// with a fraction; a size in em or per cent is one of the size around it.
void TestTextCopy::pastedTextKeepsTheSizeItShows_data()
{
    QTest::addColumn<QString>("html"); // the text "x" in it
    QTest::addColumn<qreal>("points"); // 0 for the body's own size
    QTest::newRow("pixels") << "<p><span style=\"font-size: 24px\">x</span></p>" << 18.0;
    QTest::newRow("pixels with a fraction") << "<p style=\"color: red; font-size:13.3333px;\">x</p>" << 10.0;
    QTest::newRow("points") << "<p style=\"font-size: 18pt\">x</p>" << 18.0;
    QTest::newRow("em in pixels") << "<div style=\"font-size: 20px\"><span style=\"font-size: 1.5em\">x</span></div>"
                                  << 22.5;
    QTest::newRow("per cent in points") << "<div style=\"font-size: 16pt\"><p style=\"font-size: 150%\">x</p></div>"
                                        << 24.0;
    QTest::newRow("em in em") << "<div style=\"font-size: 2em\"><b style=\"font-size: 0.75em\">x</b></div>" << 18.0;
    // A page that sets no size of its own shows its text at a browser's 16 pixels, whatever the editor's size.
    QTest::newRow("em of a browser's text") << "<p style=\"font-size: 2EM !important\">x</p>" << 24.0;
    QTest::newRow("em in a span") << "<p><span style=\"font-size: 1.5em\">x</span></p>" << 18.0;
    QTest::newRow("per cent of a browser's text") << "<p style=\"font-size: 75%\">x</p>" << 9.0;
    QTest::newRow("em of the page's body")
        << "<body style=\"font-size: 10pt\"><span style=\"font-size: 1.5em\">x</span></body>" << 15.0;
    // Headings are as large as a browser makes them, of the text around them.
    QTest::newRow("a first heading") << "<h1>x</h1>" << 24.0;
    QTest::newRow("a second heading with a style") << "<h2 style=\"color: red\">x</h2>" << 18.0;
    QTest::newRow("a heading in sized text") << "<div style=\"font-size: 10pt\"><h2>x</h2></div>" << 15.0;
    QTest::newRow("a heading's own size") << "<h1 style=\"font-size: 10pt\">x</h1>" << 10.0;
    QTest::newRow("a heading's size in the short form") << "<h1 style=\"font: bold 30px serif\">x</h1>" << 22.5;
    QTest::newRow("em in a heading") << "<h2>a <span style=\"font-size: 0.5em\">x</span></h2>" << 9.0;
    QTest::newRow("past end tags that match nothing open")
        << "<div style=\"font-size: 10pt\"><dl><dt>a<dd>b</i></b><dd><span style=\"font-size: 2em\">x</span></dl></div>"
        << 20.0;
    QTest::newRow("after an element closes")
        << "<div style=\"font-size: 10pt\"><span style=\"font-size: 3em\">a</span><i style=\"font-size: 2em\">x</i>"
           "</div>"
        << 20.0;
    QTest::newRow("past an element left open")
        << "<div style=\"font-size: 10pt\"><p style=\"font-size: 2em\">a<p style=\"font-size: 1.5em\">x</div>" << 15.0;
    QTest::newRow("a style sheet in pixels") << "<style>p { font-size: 30px }</style><p>x</p>" << 22.5;
    QTest::newRow("pixels in the short form") << "<p style=\"font: bold 24px serif\">x</p>" << 18.0;
    QTest::newRow("no size") << "<p>x</p>" << 0.0;
}

void TestTextCopy::pastedTextKeepsTheSizeItShows()
{
    QFETCH(QString, html);
    QFETCH(qreal, points);
    QTextDocument pasted;
    readStorable(html, {}, pasted);
    QTextCursor at(&pasted);
    at.setPosition(int(pasted.toPlainText().indexOf(u'x')) + 1);
    const QTextCharFormat format = at.charFormat();
    QCOMPARE(format.hasProperty(QTextFormat::FontPointSize), points > 0);
    if (points > 0)
        QCOMPARE(format.fontPointSize(), points);
}

// A page's picture held to its column comes in no wider than the text the editor gives it, in its own proportions;
// in a figure, it is a paragraph of its own.
void TestTextCopy::pastedPicturesAreHeldToTheText()
{
    const QByteArray png = encodedPicture(photoLikePicture(800, 534), "png");
    const QString html = QStringLiteral("<p>seen</p><figure><img src=\"data:image/png;base64,%1\" style=\"max-width: "
                                        "100%; height: auto\"></figure>")
                             .arg(QString::fromLatin1(png.toBase64()));
    QTextDocument pasted;
    const PicturesLeftOut leftOut =
        PastedPage(html, pictures::limits::MaxDocumentPictureBytes, QUrl(), 400).readInto(pasted);
    QCOMPARE(leftOut.total(), 0);
    QTextCursor at(&pasted);
    at.setPosition(int(pasted.toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
    const QTextImageFormat format = at.charFormat().toImageFormat();
    QVERIFY2(qAbs(format.width() - 400) < 0.1 && qAbs(format.height() - 267) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(format.width()).arg(format.height())));
    QCOMPARE(at.block().text(), QString(QChar::ObjectReplacementCharacter));
}

QTEST_MAIN(TestTextCopy)
#include "test_text_copy.moc"
