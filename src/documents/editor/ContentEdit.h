#pragma once

#include <QTextEdit>

class QMimeData;

namespace documents {

// The editor box `Txt_Content`. Whatever is pasted or dropped is brought down to what a body can store (the
// RTF engine's subset); pictures are taken in as pictures. It reports the events the pane acts on.
class ContentEdit final : public QTextEdit
{
    Q_OBJECT

public:
    explicit ContentEdit(QWidget* parent = nullptr);

    // Inserts clipboard or dropped content at the caret, replacing the selection, as one undo step; also
    // while the box is read-only, for the commands that insert into a locked body.
    void insertContent(const QMimeData* source);

Q_SIGNALS:
    void keyReleased();
    // In the box's own coordinates, pixels.
    void mouseMoved(QPoint position);
    void focusEntered();

protected:
    // What Ctrl+A, a copy or a drag hands on, made in time that grows with the selection.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace documents
