/*
 * Unit tests of OpenDocument, which keeps the state around an editor body. They cover opening from
 * and saving to a FakeDocumentRepository, the modified mark, the stored mark, the edit mode, and
 * the consent needed before overwriting a body the RTF reader could read only in part. Before each
 * test, init builds a fresh QTextDocument, an OpenDocument over it and an empty repository, so no
 * state carries over between tests or data rows. Data-driven rows also cover the refusals of
 * checkSave and the choice of which document a delete targets. The formatting, search and picture
 * helpers appear only as ways to change the body.
 */
#include "documents/editor/FakeDocumentRepository.h"
#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/DeleteTarget.h"
#include "documents/editor/core/OpenDocument.h"
#include "documents/editor/core/TextFormatting.h"
#include "documents/editor/core/TextSearch.h"

#include "platform/rtf/RtfReader.h"

#include <QImage>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace documents;

// The metatype declarations let QTest use these types as data columns and QFETCH them back.
Q_DECLARE_METATYPE(std::function<void(QTextDocument&)>)
Q_DECLARE_METATYPE(rtf::ReadShortfall)

namespace {

// A small RTF body with one bold run; the tests that open it expect its plain text to read "Hello
// world".
const QString RichBody = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0}");
// A picture whose data stops inside its header.
const QString DamagedPicture = QStringLiteral("{\\rtf1 before{\\pict\\pngblip 89504e470d0a1a0a0000}after}");

// The defaults make a set of fields that passes every save check; saveChecks passes an empty
// second argument to reach the SelectSubclass refusal.
DocumentFields fields(const QString& title = QStringLiteral("Title"), const QString& small = QStringLiteral("Home"))
{
    return {title, QStringLiteral("keys"), QStringLiteral("Letters"), small};
}

// Something that puts another body in the place of the open one.
using Replace = std::function<void(OpenDocument&, FakeDocumentRepository&)>;

// The cursor spans the whole document, so formatting helpers that act on the selection change
// every character the body has.
QTextCursor selectAll(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    return cursor;
}

} // namespace

// Replace is a std::function, so it needs its own metatype before it can serve as a data column.
Q_DECLARE_METATYPE(Replace)

class TestOpenDocument final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The OpenDocument is built over the body it is given, so the body has to exist before the
    // document.
    void init()
    {
        m_body = std::make_unique<QTextDocument>();
        m_document = std::make_unique<OpenDocument>(*m_body);
        m_repository = FakeDocumentRepository();
    }

    void openShowsTheBodyUnmarked()
    {
        // The same string is used as the code id and is expected back as the stored mark after
        // opening.
        m_repository.add(QStringLiteral("20230101120000"), QStringLiteral("Stored"), RichBody);
        const auto opened = m_document->open(m_repository, QStringLiteral("20230101120000"));
        QVERIFY(opened.ok());
        QCOMPARE(opened->title, QStringLiteral("Stored"));
        QCOMPARE(m_body->toPlainText(), QStringLiteral("Hello world"));
        QVERIFY(!m_document->modifiedMark());
        QCOMPARE(m_document->codeId(), QStringLiteral("20230101120000"));
        QCOMPARE(m_document->storedMark(), QStringLiteral("20230101120000"));
        QCOMPARE(m_document->editMode(), EditMode::Update);
        QVERIFY(m_document->isOpen());
        // Opening leaves nothing to undo: the loaded body is where the history starts.
        QVERIFY(!m_body->isUndoAvailable());
    }

    // A failed open must leave whatever was already in the body and the code id untouched.
    void openOfAMissingDocumentChangesNothing()
    {
        m_body->setPlainText(QStringLiteral("before"));
        m_document->setModifiedMark(false);
        const auto opened = m_document->open(m_repository, QStringLiteral("nothing"));
        QCOMPARE(opened.kind(), RepositoryError::NotFound);
        QCOMPARE(m_body->toPlainText(), QStringLiteral("before"));
        QVERIFY(m_document->codeId().isEmpty());
        QVERIFY(!m_document->isOpen());
    }

    // new -> save (insert) -> edit -> save (update, same row) -> return to the list.
    void lifecycle()
    {
        // The leftover id is set on purpose: startNew must still lead to an insert, checked below
        // by the code id "0" sent with the first save.
        m_document->setCodeId(QStringLiteral("left-from-before"));
        m_document->startNew();
        QVERIFY(m_document->modifiedMark());
        QCOMPARE(m_document->editMode(), EditMode::New);
        QVERIFY(m_document->storedMark().isEmpty());
        QVERIFY(m_document->isOpen());

        m_body->setPlainText(QStringLiteral("first"));
        auto saved = m_document->save(m_repository, fields());
        QVERIFY(saved.ok());
        QVERIFY(saved->inserted);
        // In New mode the save sends "0" as the code id; the repository's answer then becomes the
        // document's codeId.
        QCOMPARE(m_repository.saves.last().codeId, QStringLiteral("0"));
        const QString id = m_document->codeId();
        QCOMPARE(id, saved->codeId);
        QCOMPARE(m_document->editMode(), EditMode::Update);
        // After an insert, the fake repository's stored mark is expected to read "X".
        QCOMPARE(m_document->storedMark(), QStringLiteral("X"));
        QVERIFY(!m_document->modifiedMark());
        // The body goes to the repository as RTF text, not as plain text.
        QVERIFY(rtf::RtfReader::looksLikeRtf(*m_repository.saves.last().body));

        QTextCursor(m_body.get()).insertText(QStringLiteral("again "));
        QVERIFY(m_document->modifiedMark());
        saved = m_document->save(m_repository, fields(QStringLiteral("Renamed")));
        QVERIFY(saved.ok());
        QVERIFY(!saved->inserted);
        QCOMPARE(m_repository.saves.last().codeId, id);
        QCOMPARE(m_repository.documents.size(), 1);
        QCOMPARE(m_repository.documents.value(id).title, QStringLiteral("Renamed"));

        // A save with nothing changed in the body leaves the stored body as it is.
        QVERIFY(m_document->save(m_repository, fields()).ok());
        // An empty optional body tells the repository to keep the body it already has, while the
        // other fields are still written.
        QVERIFY(!m_repository.saves.last().body.has_value());

        // Returning to the list closes the document and forgets the stored mark, but keeps the
        // code id and Update mode.
        m_document->returnToList();
        QVERIFY(!m_document->isOpen());
        QVERIFY(m_document->storedMark().isEmpty());
        QCOMPARE(m_document->codeId(), id);
        QCOMPARE(m_document->editMode(), EditMode::Update);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("smallClass");
        QTest::addColumn<int>("refusal");
        // Both the body and the title are empty here, and ContentEmpty is what comes back, so the
        // body is checked before the title.
        QTest::newRow("empty body before empty title") << ""
                                                       << ""
                                                       << "" << int(SaveRefusal::ContentEmpty);
        QTest::newRow("empty title") << "text"
                                     << ""
                                     << "Home" << int(SaveRefusal::TitleEmpty);
        // A complete title with an empty small class gives SelectSubclass.
        QTest::newRow("placeholder small class") << "text"
                                                 << "T"
                                                 << "" << int(SaveRefusal::SelectSubclass);
        QTest::newRow("complete") << "text"
                                  << "T"
                                  << "Home" << int(SaveRefusal::None);
    }

    void saveChecks()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, smallClass);
        QFETCH(int, refusal);
        m_body->setPlainText(body);
        // checkSave is static: it judges only a body and a set of fields, with no open document.
        QCOMPARE(int(OpenDocument::checkSave(*m_body, fields(title, smallClass))), refusal);
    }

    // An image with no text still counts as content, so ContentEmpty is not returned.
    void aPictureAloneIsContent()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QTextCursor(m_body.get()).insertImage(addPicture(*m_body, image));
        QCOMPARE(OpenDocument::checkSave(*m_body, fields()), SaveRefusal::None);
    }

    // The repository's error text reaches the caller unchanged, the modified mark stays set, and
    // the stored mark keeps the opened id "1".
    void failedSaveKeepsEverythingButTheMark()
    {
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), QStringLiteral("plain"));
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        m_repository.failNext = QStringLiteral("disk full");
        const auto saved = m_document->save(m_repository, fields());
        QVERIFY(!saved.ok());
        QCOMPARE(saved.errorText(), QStringLiteral("disk full"));
        QVERIFY(m_document->modifiedMark());
        QCOMPARE(m_document->storedMark(), QStringLiteral("1"));

        // A new document stays new, so the next save still inserts.
        m_document->startNew();
        m_body->setPlainText(QStringLiteral("x"));
        m_repository.failNext = QStringLiteral("locked");
        QVERIFY(!m_document->save(m_repository, fields()).ok());
        // A failed insert must not switch the document to Update mode; the save that follows still
        // sends "0".
        QCOMPARE(m_document->editMode(), EditMode::New);
        QVERIFY(m_document->storedMark().isEmpty());
        QVERIFY(m_document->save(m_repository, fields()).ok());
        QCOMPARE(m_repository.saves.last().codeId, QStringLiteral("0"));
    }

    // Every kind of change to the body sets the mark, through the document's own signal.
    void everyChangeMarks_data()
    {
        using Change = std::function<void(QTextDocument&)>;
        // Each row carries a callable that edits the body in one way.
        QTest::addColumn<Change>("change");
        QTest::newRow("typing") << Change([](QTextDocument& d) { QTextCursor(&d).insertText(QStringLiteral("x")); });
        QTest::newRow("bold") << Change([](QTextDocument& d) {
            QTextCursor c = selectAll(d);
            formatting::toggleBold(c);
        });
        QTest::newRow("strike-through") << Change([](QTextDocument& d) {
            QTextCursor c = selectAll(d);
            formatting::toggleStrikeOut(c);
        });
        QTest::newRow("alignment") << Change([](QTextDocument& d) {
            QTextCursor c(&d);
            formatting::setAlignment(c, Alignment::Center);
        });
        QTest::newRow("bullet") << Change([](QTextDocument& d) {
            QTextCursor c(&d);
            formatting::toggleBullet(c);
        });
        QTest::newRow("indent") << Change([](QTextDocument& d) {
            QTextCursor c(&d);
            formatting::changeIndent(c, formatting::IndentStepTwips);
        });
        QTest::newRow("numbered lines") << Change(
            [](QTextDocument& d) { QTextCursor(&d).insertText(formatting::numberedLines(1, 2)); });
        QTest::newRow("colour") << Change([](QTextDocument& d) {
            QTextCursor c = selectAll(d);
            formatting::setColor(c, Qt::red);
        });
        QTest::newRow("font") << Change([](QTextDocument& d) {
            QTextCursor c = selectAll(d);
            formatting::applyFont(c, QFont(QStringLiteral("Serif"), 20));
        });
        QTest::newRow("picture") << Change([](QTextDocument& d) {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QTextCursor(&d).insertImage(addPicture(d, image));
        });
        QTest::newRow("replace all") << Change(
            [](QTextDocument& d) { replaceAll(d, QStringLiteral("o"), QStringLiteral("0"), {}); });
        // This undo relies on the "typed " insert made in everyChangeMarks, which leaves a step to
        // undo.
        QTest::newRow("undo") << Change([](QTextDocument& d) { d.undo(); });
    }

    void everyChangeMarks()
    {
        QFETCH(std::function<void(QTextDocument&)>, change);
        // The document is opened, edited and then given a clean mark, so each change starts from
        // an unmarked body that has history.
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), RichBody);
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        // Something to undo, then a clean mark as after a save.
        QTextCursor(m_body.get()).insertText(QStringLiteral("typed "));
        m_document->setModifiedMark(false);

        // Exactly one signal is expected, so a change that touches many characters still emits
        // only once.
        QSignalSpy marked(m_document.get(), &OpenDocument::modifiedMarkChanged);
        change(*m_body);
        QVERIFY(m_document->modifiedMark());
        QCOMPARE(marked.count(), 1);
    }

    // Of a library that may only be read nothing is kept, so nothing is ever unsaved: no change marks the
    // document, nor does a copy (which marks it elsewhere).
    void aReadOnlyLibrarysDocumentIsNeverMarked()
    {
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), RichBody);
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        // While the library is read-only, both edits and an explicit setModifiedMark(true) leave
        // the mark unset and emit nothing; clearing the flag makes the setter work again.
        m_document->setLibraryReadOnly(true);
        QSignalSpy marked(m_document.get(), &OpenDocument::modifiedMarkChanged);
        QTextCursor(m_body.get()).insertText(QStringLiteral("x"));
        m_document->setModifiedMark(true);
        QVERIFY(!m_document->modifiedMark());
        QCOMPARE(marked.count(), 0);
        m_document->setLibraryReadOnly(false);
        m_document->setModifiedMark(true);
        QVERIFY(m_document->modifiedMark());
    }

    void layoutAndFontsDoNotMark()
    {
        m_body->setPlainText(QStringLiteral("text"));
        m_document->setModifiedMark(false);
        // Changing the text width and the default font alters layout only; like the empty edit
        // block below, neither may set the mark.
        m_body->setTextWidth(120);
        m_body->setDefaultFont(QFont(QStringLiteral("Serif"), 14));
        // An edit that changes nothing, as Qt makes around a drop the editor refuses.
        QTextCursor nothing(m_body.get());
        nothing.beginEditBlock();
        nothing.endEditBlock();
        QVERIFY(!m_document->modifiedMark());
    }

    // Stored bodies the reader cannot read whole: what it left out is still in the store.
    void aBodyReadInPartIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<rtf::ReadShortfall>("shortfall");
        // Ten thousand nested groups are more than the reader follows: nothing is shown and the
        // shortfall is NestedTooDeep.
        QTest::newRow("nested 10,000 groups deep") << QStringLiteral("{\\rtf1 ") + QString(10000, u'{') +
                                                          QStringLiteral("deep text") + QString(10000, u'}') + u'}'
                                                   << "" << rtf::ReadShortfall::NestedTooDeep;
        // The text around the unreadable picture is still shown, run together as "beforeafter".
        QTest::newRow("a damaged picture") << DamagedPicture << "beforeafter" << rtf::ReadShortfall::Pictures;
        // The groups are never closed, so the reader keeps what it reached and reports CutShort.
        QTest::newRow("cut short") << "{\\rtf1 kept {\\b bold"
                                   << "kept bold" << rtf::ReadShortfall::CutShort;
    }

    void aBodyReadInPartIsNotWrittenOver()
    {
        QFETCH(QString, body);
        QFETCH(QString, shown);
        QFETCH(rtf::ReadShortfall, shortfall);
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), body);
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        QCOMPARE(m_body->toPlainText(), shown);
        QVERIFY(!m_document->bodyRead().complete);
        QCOMPARE(m_document->bodyRead().shortfall, shortfall);
        // Consent is not needed until the body has been edited; opening alone does not ask for it.
        QVERIFY(!m_document->needsConsentToReplaceBody());

        QTextCursor(m_body.get()).insertText(QStringLiteral("typed "));
        QVERIFY(m_document->needsConsentToReplaceBody());
        // While consent is needed, save fails before anything reaches the repository: no save is
        // recorded, the mark stays set and the stored RTF is byte for byte the original.
        QVERIFY(!m_document->save(m_repository, fields()).ok());
        QVERIFY(m_repository.saves.isEmpty());
        QVERIFY(m_document->modifiedMark());
        QCOMPARE(m_repository.documents.value(QStringLiteral("1")).body, body);
    }

    // The other fields are saved over a body read in part without a question; the body itself once the person
    // agrees, and from then on like any other.
    void aBodyReadInPartIsReplacedOnlyWithConsent()
    {
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), DamagedPicture);
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        // The mark is set without any edit to the body, so the save goes through, writes the new
        // title and sends no body.
        m_document->setModifiedMark(true);
        QVERIFY(m_document->save(m_repository, fields(QStringLiteral("Renamed"))).ok());
        QVERIFY(!m_repository.saves.last().body.has_value());
        QCOMPARE(m_repository.documents.value(QStringLiteral("1")).body, DamagedPicture);
        QCOMPARE(m_repository.documents.value(QStringLiteral("1")).title, QStringLiteral("Renamed"));

        QTextCursor(m_body.get()).insertText(QStringLiteral("typed "));
        // Consent is given only after the edit; the next save then writes a body in which the
        // typed text sits before the surviving "beforeafter".
        m_document->agreeToReplaceBody();
        QVERIFY(!m_document->needsConsentToReplaceBody());
        QVERIFY(m_document->save(m_repository, fields()).ok());
        QVERIFY(m_repository.documents.value(QStringLiteral("1")).body.contains(QStringLiteral("typed beforeafter")));
        QTextCursor(m_body.get()).insertText(QStringLiteral("more "));
        // Once given, consent covers later edits to the same document too.
        QVERIFY(!m_document->needsConsentToReplaceBody());

        // The next document starts over, whole or not.
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        // The stored body is now the one written by the save above, so it reads whole; startNew
        // also resets the read state to complete.
        QVERIFY(m_document->bodyRead().complete);
        m_document->startNew();
        QVERIFY(m_document->bodyRead().complete);
    }

    void deleteClearsTheOpenDocument()
    {
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), RichBody);
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        QTextCursor(m_body.get()).insertText(QStringLiteral("x"));
        // Deleting the open document clears its code id, stored mark, modified mark and open
        // state, even though it held an unsaved edit; the result lists one caption.
        const auto deleted = m_document->remove(m_repository, QStringLiteral("1"));
        QVERIFY(deleted.ok());
        QCOMPARE(deleted->captions.size(), 1);
        QVERIFY(m_document->codeId().isEmpty());
        QVERIFY(m_document->storedMark().isEmpty());
        QVERIFY(!m_document->modifiedMark());
        QVERIFY(!m_document->isOpen());

        // Removing an id the repository lacks returns NotFound and leaves the current code id as
        // it was.
        m_document->setCodeId(QStringLiteral("kept"));
        QCOMPARE(m_document->remove(m_repository, QStringLiteral("gone")).kind(), RepositoryError::NotFound);
        QCOMPARE(m_document->codeId(), QStringLiteral("kept"));
    }

    // Whatever takes the body's place (a new document, another one opened, back to the list, a delete), the old
    // body's pictures go with it, and the bytes kept for saving them too.
    void aReplacedBodyKeepsNoPictures_data()
    {
        QTest::addColumn<Replace>("replace");
        QTest::newRow("new document") << Replace([](OpenDocument& d, FakeDocumentRepository&) { d.startNew(); });
        QTest::newRow("another opened") << Replace(
            [](OpenDocument& d, FakeDocumentRepository& r) { QVERIFY(d.open(r, QStringLiteral("2")).ok()); });
        QTest::newRow("back to the list")
            << Replace([](OpenDocument& d, FakeDocumentRepository&) { d.returnToList(); });
        QTest::newRow("deleted") << Replace(
            [](OpenDocument& d, FakeDocumentRepository& r) { QVERIFY(d.remove(r, QStringLiteral("1")).ok()); });
    }

    // Each row replaces the body in a different way, and each must drop both the image resource
    // and the encoded bytes kept for saving it.
    void aReplacedBodyKeepsNoPictures()
    {
        QFETCH(Replace, replace);
        m_repository.add(QStringLiteral("1"), QStringLiteral("T"), RichBody);
        m_repository.add(QStringLiteral("2"), QStringLiteral("U"), QStringLiteral("plain"));
        QVERIFY(m_document->open(m_repository, QStringLiteral("1")).ok());
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        // The picture carries its JPEG bytes and its size alongside the image, so that
        // PictureBytes::of can find those bytes under the name it was added with.
        const TakenPicture taken{photo, pictures::PictureBytes::encode(photo, pictures::EncodedPicture::Jpeg),
                                 photo.size()};
        const QString name = addPicture(*m_body, taken).name();
        QTextCursor(m_body.get()).insertImage(name);
        QVERIFY(!m_body->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
        QVERIFY(pictures::PictureBytes::of(*m_body, name, photo));

        replace(*m_document, m_repository);

        QVERIFY(m_body->resource(QTextDocument::ImageResource, QUrl(name)).isNull());
        QVERIFY(!pictures::PictureBytes::of(*m_body, name, photo));
    }

    // The rows cover the delete rules: an empty list gives nothing; an open document wins over a
    // different selection or over no selection, with the open title and row 1; if the open
    // document is the selected row, the list's title and row 2 are used; with nothing open, the
    // selection is used; with nothing open or selected, there is no target.
    void deleteTarget_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<QString>("openId");
        QTest::addColumn<QString>("targetId");
        QTest::addColumn<QString>("targetTitle");
        QTest::addColumn<int>("targetRow");
        QTest::newRow("empty list, even with an open document") << 0 << ""
                                                                << "A"
                                                                << ""
                                                                << "" << 0;
        QTest::newRow("open document differs from the selection") << 3 << "B"
                                                                  << "A"
                                                                  << "A"
                                                                  << "open title" << 1;
        QTest::newRow("open document and no selection") << 3 << ""
                                                        << "A"
                                                        << "A"
                                                        << "open title" << 1;
        QTest::newRow("open document is the selected row") << 3 << "A"
                                                           << "A"
                                                           << "A"
                                                           << "list title" << 2;
        QTest::newRow("nothing open: the selection") << 3 << "B"
                                                     << ""
                                                     << "B"
                                                     << "list title" << 2;
        QTest::newRow("rows but nothing chosen") << 3 << ""
                                                 << ""
                                                 << ""
                                                 << "" << 0;
    }

    void deleteTarget()
    {
        QFETCH(int, rows);
        QFETCH(QString, selectedId);
        QFETCH(QString, openId);
        QFETCH(QString, targetId);
        QFETCH(QString, targetTitle);
        QFETCH(int, targetRow);
        // A selected row exists only when the row names an id; its title and row index are always
        // "list title" and 2.
        std::optional<ListRow> selected;
        if (!selectedId.isEmpty())
            selected = ListRow{selectedId, QStringLiteral("list title"), 2};
        // The open document's title and list row are fixed at "open title" and 1, so the expected
        // title and row show which side was chosen.
        const auto target = chooseDeleteTarget(rows, selected, openId, QStringLiteral("open title"), 1);
        QCOMPARE(target.has_value(), !targetId.isEmpty());
        if (target) {
            QCOMPARE(target->codeId, targetId);
            QCOMPARE(target->title, targetTitle);
            QCOMPARE(target->listRow, targetRow);
        }
    }

private:
    // The body and the document are held through pointers so that init can build new ones for each
    // test.
    std::unique_ptr<QTextDocument> m_body;
    std::unique_ptr<OpenDocument> m_document;
    FakeDocumentRepository m_repository;
};

QTEST_MAIN(TestOpenDocument)
#include "test_open_document.moc"
