#include "documents/editor/ContentEdit.h"

#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/LargeBody.h"
#include "documents/editor/core/PageTextBytes.h"
#include "documents/editor/core/PastedPage.h"
#include "documents/editor/core/SelectionCopy.h"
#include "platform/pictures/PictureDrawing.h"
#include "platform/rtf/ListLayout.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"

#include "app/core/LanguageStrings.h"
#include "controls/BusyPointer.h"
#include "controls/FocusProxyAccessible.h"
#include "controls/LongJobDialog.h"
#include "controls/LongJobProgress.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace documents {

namespace {

// Rich text formats other programs put on the clipboard, read by the RTF engine itself; our own copy's first.
const char* const RtfFormats[] = {OwnRtfFormat, "text/rtf", "application/rtf", "text/richtext"};

bool isFormattingKey(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Bold) || key->matches(QKeySequence::Italic) ||
           key->matches(QKeySequence::Underline);
}

// Ctrl+Tab forwards, Ctrl+Shift+Tab (which arrives as Backtab) backwards.
std::optional<bool> leavingForwards(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)))
        return false;
    if (key->key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

// Whether `source` offers a picture: its pixels, or the bytes of any picture format, known to Qt or not.
bool offersPicture(const QMimeData& source)
{
    if (source.hasImage())
        return true;
    const QStringList formats = source.formats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QString& format) {
        return format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
    });
}

// Where the page of `source` is, as a browser says it beside its copy.
QUrl pageAddressOf(const QMimeData& source)
{
    return QUrl(QString::fromUtf8(source.data(QStringLiteral("chromium/x-source-url"))).trimmed());
}

QByteArray rtfOf(const QMimeData* source)
{
    for (const char* format : RtfFormats) {
        const QString name = QString::fromLatin1(format);
        if (source->hasFormat(name))
            return source->data(name);
    }
    return {};
}

// The progress box of a large change (an undo, a redo, a page pasted), up at its first part: a small one shows none.
class StepProgress final : public base::Progress
{
public:
    explicit StepProgress(QWidget* parent)
        : m_parent(parent)
    {
    }
    ~StepProgress() override
    {
        if (m_box)
            m_box->finish();
    }
    bool step(qint64 done, qint64 total) override
    {
        if (!m_box) {
            m_box = std::make_unique<controls::LongJobDialog>(app::LS(Str::Msg_Processing),
                                                              app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), m_parent);
            // Up at once: the window takes no other edit while the body is laid out.
            m_box->show();
            m_progress = std::make_unique<controls::LongJobProgress>(*m_box);
            m_busy.emplace();
        }
        return m_progress->step(done, total);
    }

private:
    QWidget* m_parent;
    std::unique_ptr<controls::LongJobDialog> m_box;
    std::unique_ptr<controls::LongJobProgress> m_progress;
    std::optional<controls::BusyPointer> m_busy;
};

} // namespace

ContentEdit::ContentEdit(QWidget* parent)
    : QTextEdit(parent)
{
    // Long lists stay quick to edit in a document of this kind; it keeps the font and metrics Qt gave its own.
    auto* body = new rtf::LongListDocument(this);
    // It draws each list's numbers from the list's start, which Qt's own layout does not, and pictures from their
    // pixels as they are.
    rtf::drawListStarts(*body);
    pictures::drawPicturesAsTheyAre(*body);
    body->setDefaultFont(document()->defaultFont());
    body->documentLayout()->setPaintDevice(document()->documentLayout()->paintDevice());
    setDocument(body);
    // Any other change to the body makes an undone large change one Qt's redo would not make either.
    connect(body, &QTextDocument::contentsChange, this, [this] {
        if (m_ownChange)
            return;
        m_largeChange.reset();
        m_largeRedo.reset();
    });
    setObjectName(QStringLiteral("Txt_Content"));
    // The viewport hands the keyboard to the box: only the box claims it.
    controls::installFocusProxyAccessible();
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // The rulers follow the mouse without a button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

QMimeData* ContentEdit::createMimeDataFromSelection() const
{
    // Each form is made when a paste or another program asks for it; a photo takes a moment.
    return copySelection(textCursor(),
                         [](const std::function<void()>& work) {
                             const controls::BusyPointer busy;
                             work();
                         })
        .release();
}

bool ContentEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return offersPicture(*source) || !PictureIntake::droppedFilesOf(*source).isEmpty() ||
           QTextEdit::canInsertFromMimeData(source);
}

void ContentEdit::dropEvent(QDropEvent* event)
{
    // The box places the caret where the drop is, then inserts it as it would a paste.
    m_dropping = true;
    QTextEdit::dropEvent(event);
    m_dropping = false;
}

bool ContentEdit::insertPictureFiles(const QMimeData& source)
{
    const QList<DroppedFile> files = PictureIntake::droppedFilesOf(source);
    if (files.isEmpty())
        return false;
    const controls::BusyPointer busy;
    QTextCursor all = textCursor();
    all.beginEditBlock();
    // Each picture takes what room the ones before it leave; the other files come in after them as their text, a
    // line each, as one dropped alone does.
    QStringList texts;
    for (const DroppedFile& file : files) {
        if (file.picture.isEmpty())
            texts << file.text;
        else
            insertPicture(pictureIntake().fromFile(file.picture));
    }
    if (!texts.isEmpty())
        insertPlainText(texts.join(u'\n'));
    all.endEditBlock();
    return true;
}

void ContentEdit::insertFromMimeData(const QMimeData* source)
{
    insertContent(source);
}

void ContentEdit::insertContent(const QMimeData* source)
{
    if (!source)
        return;
    if (m_dropping && insertPictureFiles(*source))
        return;
    QTextCursor cursor = textCursor();
    // Rich text first, our own copy's form, which carries pictures as the body stores them; then a page.
    const QByteArray rtf = rtfOf(source);
    const bool isRtf = rtf::RtfReader::looksLikeRtf(QString::fromLatin1(rtf.left(8)));
    const bool picture = offersPicture(*source);
    if (isRtf || source->hasHtml()) {
        insertPage(*source, cursor, isRtf ? rtf : QByteArray(), picture);
        return;
    }
    if (picture) {
        // A large picture takes a while to be made smaller and stored as PNG.
        const controls::BusyPointer busy;
        insertPicture(pictureIntake().fromMimeData(*source));
        return;
    }
    if (!source->hasText())
        return;
    insertPlainText(source->text());
}

void ContentEdit::insertPage(const QMimeData& source, QTextCursor& cursor, const QByteArray& rtf, bool picture)
{
    const controls::BusyPointer busy;
    const QString html = rtf.isEmpty() ? source.html() : QString();
    // A small page is measured once it is read.
    const bool large = std::max(rtf.size(), html.size()) > LongStepCharacters;
    if (large && refusedBeforeReading(cursor, rtf, html))
        return;
    const auto kept = std::make_shared<QTextDocument>();
    QTextDocument& storable = *kept;
    storable.setDefaultFont(document()->defaultFont());
    const qint64 room = pictures::limits::MaxDocumentPictureBytes - PictureIntake::pictureMemory(*document());
    const QUrl address = rtf.isEmpty() ? pageAddressOf(source) : QUrl();
    // A page's sizes in per cent are of its column, which here is the text's width; without a wrap, the view's.
    const qreal laidOut = document()->textWidth() > 0 ? document()->textWidth() : viewport()->width();
    const qreal textWidth = std::max(0.0, laidOut - 2 * document()->documentMargin());
    PicturesLeftOut leftOut;
    std::optional<IntakeResult> standIn;
    bool onePicture = false;
    const auto read = [&](const StandIn& offered) {
        if (!rtf.isEmpty()) {
            leftOut = readStorable(QString(), rtf, storable, room);
            return;
        }
        PastedPage page(html, room, address, textWidth);
        // A browser copies a picture as the picture and a page of it alone, whose address it may be that only the
        // browser can reach: the picture is what was copied.
        if (picture && page.isOnePicture()) {
            onePicture = true;
            return;
        }
        leftOut = page.readInto(storable, offered);
        standIn = page.standIn();
    };
    if (picture && rtf.isEmpty()) {
        // The picture beside the page stands in for its pictures that cannot be had; the source gives it here.
        read([&source](const PictureIntake& intake) { return intake.fromMimeData(source); });
    } else if (large || rtf.isEmpty()) {
        // Qt takes time that grows with the square of its size to read a small page of some kinds: every page is
        // read aside.
        if (!readAside(storable, [&] { read(StandIn()); }, large))
            return;
    } else {
        read(StandIn());
    }
    if (onePicture) {
        insertPicture(pictureIntake().fromMimeData(source));
        return;
    }
    if (const std::optional<BodyRefusal> refusal = refusalOf(sizeAfterInsert(cursor, storable), lettersAt(cursor))) {
        Q_EMIT textRefused(*refusal);
        return;
    }
    if (!changeInParts(cursor, kept, [](QTextCursor& at) { at.removeSelectedText(); }))
        return;
    setTextCursor(cursor);
    ensureCursorVisible();
    if (standIn && *standIn && (*standIn)->reduced())
        Q_EMIT pictureReduced((*standIn)->original, (*standIn)->image.size(), (*standIn)->forRoom);
    leftOut.dropped = m_dropping;
    if (leftOut.total() > 0)
        Q_EMIT picturesLeftOut(leftOut);
}

bool ContentEdit::changeInParts(QTextCursor& cursor, const std::shared_ptr<QTextDocument>& source,
                                const std::function<void(QTextCursor&)>& opening)
{
    Q_EMIT longPasteStarted();
    const Selection before{cursor.selectionStart(), cursor.selectionEnd()};
    bool done = false;
    {
        StepProgress progress(this);
        // Stopped, what came in goes again, as a plain text does.
        done = insertDocument(
            cursor, *source, [&] { opening(cursor); }, progress);
    }
    if (!done) {
        Q_EMIT longPasteCancelled();
        return false;
    }
    if (source->characterCount() > LongTextCharacters) {
        // Its pictures are the body's already, under the names the source now has.
        rememberLargeChange(before, [source, opening](QTextCursor& at, base::Progress& progress) {
            return copyInParts(
                at, *source, [&] { opening(at); }, progress);
        });
    }
    return true;
}

bool ContentEdit::replaceWithFile(const ImportFile& file)
{
    const controls::BusyPointer busy;
    const bool rich = !file.rtf.isEmpty();
    // Measured as the body would be with the file alone in it: the body it replaces goes.
    QTextDocument alone;
    alone.setDefaultFont(document()->defaultFont());
    alone.setDocumentMargin(document()->documentMargin());
    alone.setTextWidth(document()->textWidth());
    const QTextCursor start(&alone);
    const qsizetype length = rich ? file.rtf.size() : file.text.size();
    const bool large = length > LongStepCharacters;
    if (rich && large && refusedBeforeReading(start, file.rtf, QString()))
        return false;
    if (!rich) {
        if (const std::optional<BodyRefusal> refusal = refusalOf(sizeAfterInsert(start, file.text), lettersAt(start))) {
            Q_EMIT textRefused(*refusal);
            return false;
        }
    }
    const auto kept = std::make_shared<QTextDocument>();
    QTextDocument& storable = *kept;
    storable.setDefaultFont(document()->defaultFont());
    const auto read = [&] {
        if (rich)
            static_cast<void>(rtf::RtfReader::read(file.rtf, storable));
        else
            storable.setPlainText(file.text);
    };
    if (large) {
        if (!readAside(storable, read))
            return false;
    } else {
        read();
    }
    if (rich) {
        if (const std::optional<BodyRefusal> refusal = refusalOf(sizeAfterInsert(start, storable), lettersAt(start))) {
            Q_EMIT textRefused(*refusal);
            return false;
        }
    }
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    const bool done = changeInParts(cursor, kept, [](QTextCursor& at) {
        at.removeSelectedText();
        // The file's text comes in its own letters, not those of the body it replaces.
        at.setBlockFormat(QTextBlockFormat());
        at.setCharFormat(QTextCharFormat());
    });
    if (!done)
        return false;
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool ContentEdit::readAside(QTextDocument& storable, const std::function<void()>& read, bool large)
{
    controls::LongJobDialog box(app::LS(Str::Msg_Processing), app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), this);
    // The window takes no other edit while the page is read: up at once where that is long, and a short read holds
    // the person's input back, to come after it, until the box is up.
    if (large)
        box.show();
    QEventLoop reading;
    QThread* const here = thread();
    const std::unique_ptr<QThread> reader(QThread::create([&storable, &read, here] {
        read();
        storable.moveToThread(here);
    }));
    storable.moveToThread(reader.get());
    bool done = false;
    connect(reader.get(), &QThread::finished, &reading, [&] {
        done = true;
        reading.quit();
    });
    reader->start();
    if (!large) {
        QTimer moment;
        moment.setSingleShot(true);
        connect(&moment, &QTimer::timeout, &reading, &QEventLoop::quit);
        moment.start(box.minimumDuration());
        reading.exec(QEventLoop::ExcludeUserInputEvents);
        if (!done)
            box.show();
    }
    if (!done)
        reading.exec();
    reader->wait();
    box.finish();
    return !box.cancelRequested();
}

QFont ContentEdit::lettersAt(const QTextCursor& cursor) const
{
    return cursor.charFormat().font().resolve(document()->defaultFont());
}

bool ContentEdit::refusedBeforeReading(const QTextCursor& cursor, const QByteArray& rtf, const QString& html)
{
    // Qt takes longer to read a page than to lay it out: one whose text alone takes the body past its bytes is
    // refused before it is read. Its paragraphs and height are known once it is.
    const qint64 added = rtf.isEmpty() ? pageTextBytes(html) : richTextBytes(rtf);
    const std::optional<BodyRefusal> refusal = refusalOf(bytesAfterInsert(cursor, added), lettersAt(cursor));
    if (refusal)
        Q_EMIT textRefused(*refusal);
    return refusal.has_value();
}

bool ContentEdit::insertPlainText(const QString& text)
{
    QTextCursor cursor = textCursor();
    const QFont letters = lettersAt(cursor);
    if (const std::optional<BodyRefusal> refusal = refusalOf(sizeAfterInsert(cursor, text), letters)) {
        Q_EMIT textRefused(*refusal);
        return false;
    }
    if (text.size() <= LongTextCharacters) {
        cursor.insertText(text);
    } else {
        Q_EMIT longPasteStarted();
        controls::LongJobDialog box(app::LS(Str::Msg_Processing), app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel), this);
        // Up at once: the window takes no other edit while the text goes in.
        box.show();
        controls::LongJobProgress progress(box);
        const controls::BusyPointer busy;
        const Selection before{cursor.selectionStart(), cursor.selectionEnd()};
        const QTextCharFormat letters = insertedLetters(cursor);
        const bool done = insertTextInParts(cursor, text, letters, progress);
        box.finish();
        if (!done) {
            Q_EMIT longPasteCancelled();
            return false;
        }
        rememberLargeChange(before, [text, letters](QTextCursor& at, base::Progress& again) {
            return insertTextInParts(at, text, letters, again);
        });
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void ContentEdit::insertPicture(const IntakeResult& taken)
{
    if (!taken) {
        Q_EMIT pictureRefused(taken.kind(), taken.stated());
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.insertImage(addPicture(*document(), *taken));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    if (taken->reduced())
        Q_EMIT pictureReduced(taken->original, taken->image.size(), taken->forRoom);
}

void ContentEdit::takeStep(HistoryStep step)
{
    const QScopedValueRollback own(m_ownChange, true);
    if (step == HistoryStep::Redo && m_largeRedo && !document()->isRedoAvailable()) {
        redoLargeChange();
        return;
    }
    const bool large = step == HistoryStep::Undo && undoesLargeChange();
    QTextCursor cursor = textCursor();
    bool done = false;
    {
        StepProgress progress(this);
        done = documents::takeHistoryStep(cursor, step, progress);
    }
    if (large) {
        // Qt's redo is all of the step at once; it is made again a part at a time.
        document()->clearUndoRedoStacks(QTextDocument::RedoStack);
        m_largeRedo = std::exchange(m_largeChange, std::nullopt);
    }
    // Stopped, the body is laid out only so far: shown from its start, it is laid out further while the window is
    // idle, where putting the caret at the step would lay all of it out up to there at once.
    setTextCursor(done ? cursor : QTextCursor(document()));
}

void ContentEdit::rememberLargeChange(Selection before, const LargeChangeMaker& make)
{
    m_largeChange = LargeChange{document()->availableUndoSteps(), before, make};
    m_largeRedo.reset();
}

bool ContentEdit::undoesLargeChange() const
{
    return m_largeChange && !document()->isRedoAvailable() &&
           document()->availableUndoSteps() == m_largeChange->undoSteps;
}

void ContentEdit::redoLargeChange()
{
    const LargeChange change = *m_largeRedo;
    QTextCursor cursor(document());
    cursor.setPosition(change.before.start);
    cursor.setPosition(change.before.end, QTextCursor::KeepAnchor);
    bool done = false;
    {
        StepProgress progress(this);
        done = change.make(cursor, progress);
    }
    // Stopped, the body is as it was, and the change still to redo.
    if (!done)
        return;
    rememberLargeChange(change.before, change.make);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ContentEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // Its undo and redo are Qt's own, which lay out at once what they put back.
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (!undo && action->objectName() != QLatin1String("edit-redo"))
            continue;
        if (!undo && m_largeRedo)
            action->setEnabled(true);
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this, undo] { takeStep(undo ? HistoryStep::Undo : HistoryStep::Redo); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool ContentEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // On X11 the toolkit's text box deletes the line on Ctrl+U; here the key underlines, through the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isFormattingKey(key)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void ContentEdit::keyPressEvent(QKeyEvent* event)
{
    m_keysDown.insert(event->key());
    // The box pastes nothing then; whoever holds it says why, as it does for the menu's paste.
    if (isReadOnly() && event->matches(QKeySequence::Paste)) {
        event->accept();
        Q_EMIT pasteRefused();
        return;
    }
    if (!isReadOnly() && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        event->accept();
        takeStep(event->matches(QKeySequence::Undo) ? HistoryStep::Undo : HistoryStep::Redo);
        return;
    }
    if (const std::optional<bool> forwards = leavingForwards(event)) {
        // The box's own step refuses to leave an editable box; the window's does.
        QWidget::focusNextPrevChild(*forwards);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QVariant ContentEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QTextEdit::inputMethodQuery(query);
}

void ContentEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void ContentEdit::keyReleaseEvent(QKeyEvent* event)
{
    QTextEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && m_keysDown.remove(event->key()))
        Q_EMIT keyReleased();
}

void ContentEdit::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    Q_EMIT mouseMoved(event->position().toPoint());
}

void ContentEdit::focusOutEvent(QFocusEvent* event)
{
    m_keysDown.clear();
    QTextEdit::focusOutEvent(event);
}

void ContentEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    Q_EMIT focusEntered();
}

} // namespace documents
