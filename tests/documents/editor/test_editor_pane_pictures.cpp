#include "documents/editor/PaneFixture.h"
#include "documents/editor/core/ContentTransfer.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/rtf/RtfWriter.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/PhonePhotos.h"
#include "support/pictures/TestPictures.h"

#include "documents/editor/core/DocumentTexts.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextList>
#include <QtTest>

using namespace documents;
using controls::MsgAnswer;

namespace {

// What another program puts on the clipboard; made anew for each paste, as the clipboard takes it.
using Offer = std::function<QMimeData*()>;
// The messages the person is to see, in the language loaded when they are asked for.
using Said = std::function<QStringList()>;

QMimeData* offer(const QList<std::pair<QString, QByteArray>>& formats)
{
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(format, bytes);
    return data;
}

QStringList leftOut(int notFetched, int unreadable, int noRoom, bool dropped = false)
{
    return {picturesLeftOutText(PicturesLeftOut{notFetched, unreadable, noRoom, dropped})};
}

// A grey picture of a netpbm kind that claims `width` x `height` and holds a few of its pixels.
QByteArray claimingGreyMap(int width, int height)
{
    return QStringLiteral("P5\n%1 %2\n255\n").arg(width).arg(height).toLatin1() + QByteArray(64, '\x80');
}

// "before", a numbered list of "one" and "two", the picture of `bytes` in its own paragraph, as a body stores it.
QString bodyWithListAndPicture(const QByteArray& bytes, const QString& after = QString())
{
    QTextDocument document;
    QTextCursor at(&document);
    at.insertText(QStringLiteral("before"));
    at.insertBlock();
    at.createList(QTextListFormat::ListDecimal);
    at.insertText(QStringLiteral("one"));
    at.insertBlock();
    at.insertText(QStringLiteral("two"));
    at.insertBlock(QTextBlockFormat());
    const IntakeResult taken = PictureIntake(document).fromBytes(bytes);
    if (!taken)
        return {};
    at.insertImage(addPicture(document, *taken));
    at.insertText(after);
    return rtf::RtfWriter::write(document);
}

// The bytes each picture of `document` is kept in, in the order of the text.
QList<QByteArray> storedPictureBytes(const QTextDocument& document)
{
    QList<QByteArray> out;
    for (const QString& name : pictureNames(document)) {
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        out << pictures::PictureBytes::of(document, name, image).value_or(pictures::EncodedPicture{}).bytes;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Offer)
Q_DECLARE_METATYPE(Said)

// Pictures as a person brings them into a document, and bodies the reader could not read whole.
class TestEditorPanePictures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<PaneFixture>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        QGuiApplication::clipboard()->clear();
        m.reset();
    }

    // A 24-megapixel photo pasted with Ctrl+V is saved, opened again, and still there after the next save.
    void aCameraPhotoSurvivesPasteSaveReopenAndSave()
    {
        const QImage photo = photoLikePicture(6000, 4000);
        m->newDocument(QStringLiteral("holiday "));
        m->editor()->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setImage(photo);
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(picturesOf(*m->editor()->document()).size(), 1);
        m->pane->SaveCode();
        const QString id = m->pane->document().codeId();
        QVERIFY(!id.isEmpty());
        QCOMPARE(picturesReadBack(m->repository.documents.value(id).body).size(), 1);

        QVERIFY(m->pane->openDocument(id));
        const QList<QImage> shown = picturesOf(*m->editor()->document());
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().convertToFormat(QImage::Format_RGB32) == photo);
        m->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(m->editor(), QStringLiteral(" beach"));
        m->pane->SaveCode();
        const QString stored = m->repository.documents.value(id).body;
        QVERIFY(stored.contains(QStringLiteral("beach")));
        const QList<QImage> kept = picturesReadBack(stored);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().convertToFormat(QImage::Format_RGB32) == photo);
        QVERIFY(m->messageTexts().isEmpty());
    }

    // Ctrl+A, Ctrl+C in one document and Ctrl+V in a new one bring its text, its list and its picture, which is
    // stored in the very bytes it came in.
    void aCopiedBodyKeepsItsPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a small PNG") << encodedPicture(photoLikePicture(40, 30), "png");
        QTest::newRow("a photo") << encodedPicture(photoLikePicture(600, 400), "jpeg");
        // Other programs are given it upright.
        QTest::newRow("a phone photo its tag turns") << phone::photo(phone::quarters(QSize(120, 80)), 6);
    }
    void aCopiedBodyKeepsItsPictures()
    {
        QFETCH(QByteArray, bytes);
        m->repository.add(QStringLiteral("9"), QStringLiteral("Source"), bodyWithListAndPicture(bytes));
        QVERIFY(m->pane->openDocument(QStringLiteral("9")));
        m->editor()->setFocus();
        QTest::keyClick(m->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m->editor(), Qt::Key_C, Qt::ControlModifier);

        m->newDocument(QString());
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        m->pane->SaveCode();
        const QString stored = m->repository.documents.value(m->pane->document().codeId()).body;
        QTextDocument read;
        QVERIFY(rtf::RtfReader::read(stored, read));
        QVERIFY2(read.toPlainText().startsWith(QStringLiteral("before\none\ntwo\n")), qPrintable(read.toPlainText()));
        QVERIFY(read.begin().next().textList());
        QCOMPARE(storedPictureBytes(read), QList<QByteArray>{bytes});
        QVERIFY(m->messageTexts().isEmpty());
    }

    // A large body pasted with its picture, taken back and made again a part at a time, stores the picture in the very
    // bytes it came in, once.
    void aLargePasteUndoneAndRedoneKeepsItsPicture()
    {
        const QByteArray bytes = encodedPicture(photoLikePicture(600, 400), "jpeg");
        const QString lines = QStringLiteral("\nA line of the body after its picture.").repeated(10000);
        m->repository.add(QStringLiteral("9"), QStringLiteral("Source"), bodyWithListAndPicture(bytes, lines));
        QVERIFY(m->pane->openDocument(QStringLiteral("9")));
        m->editor()->setFocus();
        QTest::keyClick(m->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m->editor(), Qt::Key_C, Qt::ControlModifier);

        m->newDocument(QString());
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QTest::keySequence(m->editor(), QKeySequence::Undo);
        QCOMPARE(m->editor()->toPlainText(), QString());
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        m->pane->SaveCode();
        const QString stored = m->repository.documents.value(m->pane->document().codeId()).body;
        QTextDocument read;
        QVERIFY(rtf::RtfReader::read(stored, read));
        QVERIFY(read.toPlainText().endsWith(QStringLiteral("A line of the body after its picture.")));
        QCOMPARE(storedPictureBytes(read), QList<QByteArray>{bytes});
        QVERIFY(m->messageTexts().isEmpty());
    }

    // A body read only in part is said to be so when it opens, and a save asks before it writes over it.
    void aBodyReadInPartIsToldAndKeptUntilAgreed()
    {
        const QString body = QStringLiteral("{\\rtf1 before{\\pict\\pngblip 89504e470d0a1a0a0000}after}");
        m->repository.add(QStringLiteral("7"), QStringLiteral("Damaged"), body);
        QVERIFY(m->pane->openDocument(QStringLiteral("7")));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("beforeafter"));
        QCOMPARE(m->prompter.messages().size(), 1);
        const controls::MsgRequest notice = m->prompter.messages().first();
        QCOMPARE(notice.text, app::LS(Str::Msg_BodyReadInPart).arg(app::LS(Str::Str_ShortfallPictures).arg(1)));
        QCOMPARE(notice.icon, controls::MsgIcon::Warning);

        // A new title alone is saved without a question, and the stored body stays.
        QTest::keyClicks(m->title(), QStringLiteral(" again"));
        m->pane->SaveCode();
        QCOMPARE(m->prompter.messages().size(), 1);
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).title, QStringLiteral("Damaged again"));
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).body, body);

        m->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(m->editor(), QStringLiteral(" typed"));
        m->prompter.answer(MsgAnswer::No);
        m->pane->SaveCode();
        QCOMPARE(m->prompter.messages().size(), 2);
        const controls::MsgRequest question = m->prompter.messages().last();
        QCOMPARE(question.text, app::LS(Str::Msg_ReplaceBodyReadInPart));
        QCOMPARE(question.buttons, controls::MsgButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MsgAnswer::No);
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).body, body);
        QVERIFY(m->marked());

        m->prompter.answer(MsgAnswer::Yes);
        m->pane->SaveCode();
        QCOMPARE(m->prompter.messages().size(), 3);
        QVERIFY(m->repository.documents.value(QStringLiteral("7")).body.contains(QStringLiteral("beforeafter typed")));
        QVERIFY(!m->marked());
    }

    // A body nested 10,000 groups deep opens empty, says so, and is not saved over without a question.
    void aBodyNestedTooDeeplyIsTold()
    {
        const QString body =
            QStringLiteral("{\\rtf1 ") + QString(10000, u'{') + QStringLiteral("deep") + QString(10000, u'}') + u'}';
        m->repository.add(QStringLiteral("8"), QStringLiteral("Deep"), body);
        QVERIFY(m->pane->openDocument(QStringLiteral("8")));
        QCOMPARE(m->messageTexts(),
                 QStringList{app::LS(Str::Msg_BodyReadInPart).arg(app::LS(Str::Str_ShortfallNestedTooDeep))});
        QTest::keyClicks(m->editor(), QStringLiteral("word"));
        m->prompter.answer(MsgAnswer::No);
        m->pane->SaveCode();
        QCOMPARE(m->repository.documents.value(QStringLiteral("8")).body, body);
    }

    // A picture past what a body keeps is made smaller as it comes in, and the person is told.
    void aPictureTooLargeIsMadeSmallerAndSaid()
    {
        m->newDocument(QStringLiteral("panorama "));
        m->editor()->moveCursor(QTextCursor::End);
        QImage wide(20000, 50, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QGuiApplication::clipboard()->setImage(wide);
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        const QList<QImage> shown = picturesOf(*m->editor()->document());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().size(), QSize(16384, 40));
        QCOMPARE(m->messageTexts(),
                 QStringList{app::LS(Str::Msg_PictureReduced).arg(20000).arg(50).arg(16384).arg(40)});
        m->pane->SaveCode();
        QCOMPARE(picturesReadBack(m->repository.documents.value(m->pane->document().codeId()).body).value(0).size(),
                 QSize(16384, 40));
    }

    // A picture within the limits of one picture, made smaller because the document's other pictures left too
    // little room, says that and not that the picture was too large.
    void aPictureMadeSmallerForTheRoomLeftSaysSo()
    {
        m->newDocument(QStringLiteral("album "));
        QTextDocument& body = *m->editor()->document();
        // Five of them leave a tenth of a body's room.
        QImage earlier(6000, 4000, QImage::Format_RGB32);
        earlier.fill(Qt::darkGreen);
        QTextImageFormat shown = addPicture(body, earlier);
        shown.setWidth(60);
        shown.setHeight(40);
        QTextCursor cursor(&body);
        cursor.movePosition(QTextCursor::End);
        for (int i = 0; i < 5; ++i) {
            cursor.insertImage(shown);
            cursor.insertText(QStringLiteral(" "));
        }
        m->editor()->moveCursor(QTextCursor::End);
        QImage sixth(6000, 4000, QImage::Format_Mono);
        sixth.fill(1);
        QGuiApplication::clipboard()->setImage(sixth);
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        const QList<QImage> shownPictures = picturesOf(body);
        QCOMPARE(shownPictures.size(), 6);
        const QSize kept = shownPictures.last().size();
        const qint64 room = pictures::limits::MaxDocumentPictureBytes - 5 * 4LL * 6000 * 4000;
        QVERIFY(kept.width() < 6000 && 4LL * kept.width() * kept.height() <= room);
        QCOMPARE(m->messageTexts(),
                 QStringList{
                     app::LS(Str::Msg_PictureReducedForRoom).arg(6000).arg(4000).arg(kept.width()).arg(kept.height())});
        QVERIFY(!m->messageTexts().first().contains(QStringLiteral("more than a document can keep")));
    }

    // What other programs offer: a browser's copy of a picture is the picture it offers beside its page of it; a
    // page's picture that cannot be had gives way to a picture offered beside it; whatever is left out is said,
    // how many and why, in the interface's language.
    void pastesFromOtherProgramsSayWhatIsLeftOut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Offer>("offered");
        QTest::addColumn<QString>("text");    // the body after the paste, without its pictures
        QTest::addColumn<int>("pictures");    // in the body after it
        QTest::addColumn<QByteArray>("kept"); // the bytes its picture is kept in, where it keeps the offered ones
        QTest::addColumn<Said>("said");
        const QByteArray red = encodedPicture(photoLikePicture(40, 30), "png");
        const QByteArray claiming = forged::greyPixelPng({forged::textClaimingTwoGigabytes()});
        const QString web = QStringLiteral("http://127.0.0.1:9/red.png");
        const QByteArray onePicture = "<meta charset='utf-8'><img src=\"" + web.toUtf8() + "\" alt=\"red\"/>";
        const QByteArray textAndPicture = "<p>caption</p><p><img src=\"" + web.toUtf8() + "\"></p>";
        const Said nothing = [] { return QStringList(); };
        const QString beside = m_files.filePath(QStringLiteral("page.html"));
        QFile redFile(m_files.filePath(QStringLiteral("red one.png")));
        QVERIFY(redFile.open(QIODevice::WriteOnly) && redFile.write(red) == red.size());
        for (const QString language : {QStringLiteral("ENGLISH"), QStringLiteral("GB2312")}) {
            const auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), language)));
            };
            *row("a browser's copy of a picture") << language << Offer([=] {
                return offer({{"text/html", onePicture}, {"image/png", red}, {"text/x-moz-url", web.toUtf8()}});
            }) << QString() << 1 << red << nothing;
            *row("a page of text and a picture at a web address") << language << Offer([=] {
                return offer({{"text/html", textAndPicture}});
            }) << "caption\n" << 0 << QByteArray() << Said([] { return leftOut(1, 0, 0); });
            *row("the same with the picture offered beside it") << language << Offer([=] {
                return offer({{"text/html", textAndPicture}, {"image/png", red}});
            }) << "caption\n" << 1 << red << nothing;
            *row("a page whose pictures are refused or at web addresses") << language << Offer([=] {
                const QByteArray refused = "data:image/png;base64," + claiming.toBase64();
                return offer({{"text/html", "<p>two<img src=\"" + refused + "\"><img src=\"" + web.toUtf8() +
                                                "\"><img src=\"relative.png\"></p>"}});
            }) << "two" << 0 << QByteArray() << Said([] { return leftOut(2, 1, 0); });
            // A browser's copy of a page opened from a file names its pictures as the page does, and says where it is.
            *row("a page from a file, its picture beside it") << language << Offer([=] {
                return offer({{"text/html", "<p>caption <img src=\"red%20one.png\"></p>"},
                              {"chromium/x-source-url", QUrl::fromLocalFile(beside).toEncoded()}});
            }) << "caption " << 1 << red << nothing;
            *row("a picture of a kind no reader knows") << language << Offer([] {
                return offer({{"image/x-whatever", "neither here nor there"}});
            }) << QString() << 0 << QByteArray() << Said([] {
                return QStringList{app::LS(Str::Msg_PictureUnreadable)};
            });
            *row("a grey map claiming 40000 x 40000") << language << Offer([] {
                return offer({{"image/x-portable-graymap", claimingGreyMap(40000, 40000)}});
            }) << QString() << 0 << QByteArray() << Said([] {
                return QStringList{app::LS(Str::Msg_PictureUnreadable)};
            });
            *row("a browser's copy of a grey map claiming 40000 x 40000") << language << Offer([=] {
                return offer({{"text/html", onePicture}, {"image/x-portable-graymap", claimingGreyMap(40000, 40000)}});
            }) << QString() << 0 << QByteArray() << Said([] {
                return QStringList{app::LS(Str::Msg_PictureUnreadable)};
            });
        }
    }

    void pastesFromOtherProgramsSayWhatIsLeftOut()
    {
        QFETCH(QString, language);
        QFETCH(Offer, offered);
        QFETCH(QString, text);
        QFETCH(int, pictures);
        QFETCH(QByteArray, kept);
        QFETCH(Said, said);
        QVERIFY(app::LoadLanguage(language));
        m->newDocument(QString());
        QGuiApplication::clipboard()->setMimeData(offered());
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m->editor()->toPlainText().remove(QChar::ObjectReplacementCharacter), text);
        QCOMPARE(picturesOf(*m->editor()->document()).size(), pictures);
        if (!kept.isEmpty())
            QCOMPARE(storedPictureBytes(*m->editor()->document()), QList<QByteArray>{kept});
        QCOMPARE(m->messageTexts(), said());
        // The menu's paste does the same.
        m->pane->mnuPaste();
        QCOMPARE(picturesOf(*m->editor()->document()).size(), 2 * pictures);
        QCOMPARE(m->messageTexts(), said() + said());
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    // Files dragged from a file manager: picture files come in as Insert Picture takes them, each of them; a drop
    // that names other files as well comes in as it did, as its text. A page dragged from a browser says what it
    // leaves out as a drop.
    void dropsFromOtherProgramsComeIn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Offer>("offered");
        QTest::addColumn<QString>("text"); // the body after the drop, without its pictures
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("width"); // the first picture is shown at, where it matters
        QTest::addColumn<Said>("said");
        const auto file = [this](const QString& name, const QByteArray& bytes) {
            QFile out(m_files.filePath(name));
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()
                       ? QUrl::fromLocalFile(out.fileName()).toString()
                       : QString();
        };
        const QString photo = file(QStringLiteral("photo.jpg"), encodedPicture(photoLikePicture(60, 40), "jpeg"));
        const QString drawing = file(QStringLiteral("a drawing.png"), encodedPicture(photoLikePicture(30, 20), "png"));
        const QString notes = file(QStringLiteral("notes.txt"), "notes");
        const QString posing = file(QStringLiteral("posing.png"), "no picture at all");
        // As a file manager offers them: the addresses, and the same as text.
        const auto files = [](const QStringList& addresses) {
            return Offer([=] {
                const QByteArray list = addresses.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
                return offer({{"text/uri-list", list}, {"text/plain", addresses.join(u'\n').toUtf8()}});
            });
        };
        const Said nothing = [] { return QStringList(); };
        for (const QString language : {QStringLiteral("ENGLISH"), QStringLiteral("GB2312")}) {
            const auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), language)));
            };
            *row("a picture file") << language << files({photo}) << "before " << 1 << 60 << nothing;
            *row("two picture files") << language << files({photo, drawing}) << "before " << 2 << 60 << nothing;
            // As a file manager drags a selection: the pictures come in, then any other file as its text.
            *row("a picture file and another file")
                << language << files({photo, notes}) << "before " + notes << 1 << 60 << nothing;
            *row("another file and a picture file, then more")
                << language << files({notes, drawing, notes, posing, "http://127.0.0.1:9/page.html"})
                << "before " + notes + "\n" + notes + "\nhttp://127.0.0.1:9/page.html" << 1 << 30
                << Said([] { return QStringList{app::LS(Str::Msg_PictureUnreadable)}; });
            // A browser drags the picture of a page opened from a file as its file, its page and its bytes.
            *row("a picture dragged from a page") << language << Offer([=] {
                return offer({{"text/uri-list", photo.toUtf8() + "\r\n"},
                              {"text/html", "<img src=\"" + photo.toUtf8() + "\" width=\"30\">"},
                              {"application/octet-stream", encodedPicture(photoLikePicture(60, 40), "jpeg")}});
            }) << "before " << 1 << 30 << nothing;
            *row("a file named as a picture that is none")
                << language << files({posing}) << "before " << 0 << 0
                << Said([] { return QStringList{app::LS(Str::Msg_PictureUnreadable)}; });
            *row("a page with a picture at a web address") << language << Offer([] {
                return offer({{"text/html", "<p>caption <img src=\"http://127.0.0.1:9/red.png\"></p>"},
                              {"text/uri-list", "http://127.0.0.1:9/red.png\r\n"}});
            }) << "before caption " << 0 << 0 << Said([] { return leftOut(1, 0, 0, true); });
        }
    }

    void dropsFromOtherProgramsComeIn()
    {
        QFETCH(QString, language);
        QFETCH(Offer, offered);
        QFETCH(QString, text);
        QFETCH(int, pictures);
        QFETCH(int, width);
        QFETCH(Said, said);
        QVERIFY(app::LoadLanguage(language));
        m->newDocument(QStringLiteral("before "));
        const std::unique_ptr<QMimeData> data(offered());
        // Dropped after the text.
        const QRect end = m->editor()->cursorRect(QTextCursor(m->editor()->document()->lastBlock()));
        const QPoint at(end.right() + 200, end.center().y());
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m->editor()->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m->editor()->viewport(), &drop);
        QCOMPARE(m->editor()->toPlainText().remove(QChar::ObjectReplacementCharacter), text);
        QCOMPARE(picturesOf(*m->editor()->document()).size(), pictures);
        if (width > 0) {
            QTextCursor first(m->editor()->document());
            first.setPosition(int(m->editor()->toPlainText().indexOf(QChar::ObjectReplacementCharacter)) + 1);
            QCOMPARE(first.charFormat().toImageFormat().width(), qreal(width));
        }
        QCOMPARE(m->messageTexts(), said());
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    // A paste takes no more room than the document's other pictures leave: what it brings of pictures is what a save
    // keeps and the next open shows, and any picture left out for that is said.
    void aPasteKeepsToTheRoomLeft_data()
    {
        QTest::addColumn<Offer>("offered");
        QImage large(6000, 4000, QImage::Format_RGB32);
        large.fill(Qt::darkBlue);
        const QByteArray png = encodedPicture(large, "png");
        QTextDocument one;
        QTextCursor(&one).insertText(QStringLiteral("more "));
        QTextCursor end(&one);
        end.movePosition(QTextCursor::End);
        end.insertImage(addPicture(one, large));
        const QByteArray rtf = rtf::RtfWriter::toRtf(one);
        QTest::newRow("rich text") << Offer([=] { return offer({{"text/rtf", rtf}}); });
        QTest::newRow("a page") << Offer([=] {
            return offer({{"text/html", "<p>more <img src=\"data:image/png;base64," + png.toBase64() + "\"></p>"}});
        });
    }

    void aPasteKeepsToTheRoomLeft()
    {
        QFETCH(Offer, offered);
        m->newDocument(QStringLiteral("album "));
        QTextDocument& body = *m->editor()->document();
        // Five of them leave a sixteenth of a body's room.
        QImage earlier(6000, 4000, QImage::Format_RGB32);
        earlier.fill(Qt::darkGreen);
        const QTextImageFormat shown = addPicture(body, earlier);
        QTextCursor cursor(&body);
        cursor.movePosition(QTextCursor::End);
        for (int i = 0; i < 5; ++i)
            cursor.insertImage(shown);
        m->editor()->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setMimeData(offered());
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(body.toPlainText().count(QChar::ObjectReplacementCharacter), 5);
        QVERIFY(m->editor()->toPlainText().endsWith(QStringLiteral("more ")));
        // As the next open counts them: all of them are read again.
        QVERIFY(PictureIntake::pictureMemory(body) <= pictures::limits::MaxDocumentPictureBytes);
        QCOMPARE(m->messageTexts(), leftOut(0, 0, 1));
    }

    // Insert Picture offers first the files of every kind it takes, and takes each kind it offers; drawings, which it
    // refuses, are not offered. From the menu and the toolbar alike.
    void insertPictureOffersEveryKindItTakes_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("bytes");
        const auto encoded = [](const char* format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImage dot(6, 4, QImage::Format_RGB32);
            dot.fill(Qt::blue);
            dot.save(&buffer, format);
            return bytes;
        };
        for (const char* format : {"png", "jpg", "jpeg", "bmp", "ico", "ppm", "xpm"})
            QTest::newRow(format) << QString::fromLatin1(format) << encoded(format);
        QTest::newRow("gif") << "gif" << forged::gifWithScreen(6, 4);
    }

    void insertPictureOffersEveryKindItTakes()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        const QString path = m->home.filePath(QStringLiteral("dot.") + suffix);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        m->newDocument(QStringLiteral("ab"));
        m->select(1, 1);

        for (const bool toolbar : {false, true}) {
            m->dialogs.answerFiles(QStringList{path});
            if (toolbar)
                m->pane->Select_Img();
            else
                m->pane->mnu_InsertPicture();
            const QString offered = m->dialogs.fileRequests.last().filter.section(QStringLiteral(";;"), 0, 0);
            QVERIFY2(offered.startsWith(app::LS(Str::Dlg_FilterPictures) + QStringLiteral(" (")), qPrintable(offered));
            const QStringList patterns = offered.section(u'(', 1).chopped(1).split(u' ');
            QVERIFY2(patterns.contains(QStringLiteral("*.") + suffix), qPrintable(offered));
            QVERIFY2(!patterns.contains(QStringLiteral("*.svg")), qPrintable(offered));
        }
        QCOMPARE(m->editor()->toPlainText().count(QChar::ObjectReplacementCharacter), 2);
        QVERIFY(m->messageTexts().isEmpty());
    }

    // A photo inserted from its file is stored in the file's own bytes.
    void anInsertedPhotoStaysJpeg()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
        m->newDocument(QStringLiteral("portrait "));
        m->editor()->moveCursor(QTextCursor::End);
        const QString path = m->home.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(photoLikePicture(600, 400).save(path, "jpeg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        m->dialogs.answerFiles(QStringList{path});
        m->pane->mnu_InsertPicture();
        m->pane->SaveCode();
        const QString stored = m->repository.documents.value(m->pane->document().codeId()).body;
        QVERIFY(stored.contains(QStringLiteral("{\\pict\\jpegblip")));
        QVERIFY(stored.contains(QString::fromLatin1(bytes.toHex().left(128))));
        // What the person had copied is still there, and nothing else.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
        QVERIFY(m->messageTexts().isEmpty());
    }

private:
    std::unique_ptr<PaneFixture> m;
    QTemporaryDir m_files;
};

QTEST_MAIN(TestEditorPanePictures)
#include "test_editor_pane_pictures.moc"
