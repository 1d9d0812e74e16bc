#pragma once

#include "documents/editor/core/WordCount.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace documents {

// The floating word-count panel `Pic_Count` of the main window: seven figures under a caption strip that
// moves the panel when dragged, folds it to the strip on a double click and closes it with "×" or Escape. It
// sizes itself to its captions; the main window only moves it. Hidden and disabled until the first count.
class WordCountPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit WordCountPanel(QWidget* parent = nullptr);

    void Load_Lang();
    // Writes the figures and shows the panel where it was last placed.
    void showCounts(const WordCounts& counts);
    // The value labels' texts, in the order of the panel's rows.
    QStringList figures() const;

    bool isFolded() const;

public Q_SLOTS:
    // `Lbl_CountCaption` double click: only the caption strip shows, or the whole panel again.
    void fold();
    // `lbl_CloseCount`: hidden and disabled; the figures stay until the next count.
    void closePanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeControls();

    QWidget* m_strip;
    QLabel* m_caption;
    QLabel* m_close;
    QList<QLabel*> m_names;
    QList<QLabel*> m_values;
    int m_fullHeight = 0;
    QPoint m_dragOffset;
    QPointer<QWidget> m_focusBefore; // where the keyboard goes back to when the panel closes
    bool m_dragging = false;
};

} // namespace documents
