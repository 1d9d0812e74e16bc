#pragma once

#include "documents/editor/core/BodyFiles.h"
#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/LargeBody.h"
#include "documents/editor/core/PictureIntake.h"
#include "documents/editor/core/PicturesLeftOut.h"

#include <QSet>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace base {
class Progress;
}

namespace documents {

// The editor box `Txt_Content`. Whatever is pasted or dropped is brought down to what a body can store (the
// RTF engine's subset); pictures are taken in as pictures, made smaller where a body could not keep them as they
// are. It reports the events the pane acts on. Tab types a tab; Ctrl+Tab and Ctrl+Shift+Tab leave the box, as in
// every text area that takes Tab. The formatting keys (Ctrl+B, Ctrl+I, Ctrl+U) are the window's commands: the box
// keeps none of them for its own editing.
class ContentEdit final : public QTextEdit
{
    Q_OBJECT

public:
    explicit ContentEdit(QWidget* parent = nullptr);

    // Inserts clipboard or dropped content at the caret, replacing the selection, as one undo step; also
    // while the box is read-only, for the commands that insert into a locked body.
    void insertContent(const QMimeData* source);
    // Inserts plain text at the caret in place of the selection, as a paste of it goes: refused past the body's limits
    // (said by textRefused), a long one a part at a time under the progress box, between longPasteStarted and, when the
    // person stops it, longPasteCancelled; one undo step. True when the body took it.
    bool insertPlainText(const QString& text);
    // Puts a file read for Import File in place of the whole body, as one undo step, as a paste goes: refused past
    // the body's limits (said by textRefused), a long one read on a thread of its own and laid out a part at a time
    // under the progress box, between longPasteStarted and, when the person stops it, longPasteCancelled. True when
    // the body took it.
    bool replaceWithFile(const ImportFile& file);
    // Inserts a picture taken in for this box's document at the caret in the same way, and says what became of it.
    void insertPicture(const IntakeResult& taken);
    PictureIntake pictureIntake() const { return PictureIntake(*document()); }
    // Undo and redo as every way to them takes them (the keys, the box's menu, the window's commands): a step that
    // puts a large text back is laid out under a progress box, the window answering. Cancelled, the step stays
    // taken and the body is shown from its start while the rest is laid out.
    void takeStep(documents::HistoryStep step);
    // Read-only, the box takes no input method's text: Qt's box, selectable while read-only, would insert it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void keyReleased();
    // In the box's own coordinates, pixels.
    void mouseMoved(QPoint position);
    void focusEntered();
    // A picture was made smaller than it came, to what a body keeps; `forRoom` when the room the document's
    // other pictures left made it so, rather than the limits of one picture.
    void pictureReduced(QSize from, QSize to, bool forRoom);
    // `stated` is the size a picture refused as too large says it has.
    void pictureRefused(documents::IntakeError why, QSize stated = {});
    // Pictures of pasted or dropped rich content that did not come in.
    void picturesLeftOut(documents::PicturesLeftOut leftOut);
    // The paste key was pressed while the box is read-only.
    void pasteRefused();
    // A plain text was not inserted: with it the body would pass a limit. The body is as it was.
    void textRefused(documents::BodyRefusal refusal);
    // A large plain text goes in a part at a time under a progress box; cancelled, it was taken out again and the
    // body is as it was.
    void longPasteStarted();
    void longPasteCancelled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // What Ctrl+A, a copy or a drag hands on, made in time that grows with the selection.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Picture files a drop names, each taken in as Insert Picture takes it; false where the drop names other things.
    bool insertPictureFiles(const QMimeData& source);
    // A page, or rich text where `rtf` holds it, in place of the selection of `cursor`: refused past the body's
    // limits; a page, and long rich text, read on a thread of its own, and a long one laid out a part at a time,
    // under the progress box. `picture`: the source offers a picture beside it.
    void insertPage(const QMimeData& source, QTextCursor& cursor, const QByteArray& rtf, bool picture);
    // Runs `read`, which fills `storable`, on a thread of its own under the progress box, the window's other events
    // going on; false when the person stopped it: what was read is then not used. The box is up at once for a
    // `large` read, else once the read has lasted a moment, the person's input held until then.
    bool readAside(QTextDocument& storable, const std::function<void()>& read, bool large = true);
    // Inserts `source` at `cursor` after `opening`, as one undo step, a part at a time under the progress box of a
    // large change; stopped, it is taken back (longPasteCancelled).
    bool changeInParts(QTextCursor& cursor, const std::shared_ptr<QTextDocument>& source,
                       const std::function<void(QTextCursor&)>& opening);

    // Makes a large change again at a cursor over the selection it replaced, under `progress`; false when stopped,
    // the body as it was.
    using LargeChangeMaker = std::function<bool(QTextCursor&, base::Progress&)>;
    struct Selection
    {
        int start = 0;
        int end = 0;
    };
    // A large change made a part at a time: the selection it replaced, and how it is made again.
    struct LargeChange
    {
        int undoSteps = 0; // the body's undo steps while it is the last
        Selection before;
        LargeChangeMaker make;
    };
    // Remembers the large change just made over the selection `before`.
    void rememberLargeChange(Selection before, const LargeChangeMaker& make);
    // Qt's own redo puts all of a large change back before the window can answer: once undone, the change is made
    // again a part at a time instead, while nothing else changed the body.
    bool undoesLargeChange() const;
    void redoLargeChange();
    // A page (`html`) or rich text (`rtf`) whose text alone would take the body past its limits is refused, and said.
    bool refusedBeforeReading(const QTextCursor& cursor, const QByteArray& rtf, const QString& html);
    // The letters typed at the caret.
    QFont lettersAt(const QTextCursor& cursor) const;

    bool m_dropping = false; // what is inserted is dropped, not pasted
    // The last large change while it is the body's last step, and, once undone, the change to make again.
    std::optional<LargeChange> m_largeChange;
    std::optional<LargeChange> m_largeRedo;
    // An undo or redo of this box's own is under way: the large change is not forgotten for it.
    bool m_ownChange = false;
    // Keys pressed while the box had the keyboard and not yet released. The release of a key pressed elsewhere
    // (Enter on the list that opened the document into the box) is no edit of the box.
    QSet<int> m_keysDown;
};

} // namespace documents
