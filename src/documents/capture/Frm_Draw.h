#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace documents {

class PadView;

// The drawing pad: freehand strokes with the mouse in a chosen pen colour, the right button erasing; Copy
// puts the drawn part on the clipboard, cropped to the strokes, and a picture on the clipboard can be loaded
// as the pad's background.
class Frm_Draw final : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Draw(QWidget* parent = nullptr);

    // Captions from the string table; run at creation and again at each language switch.
    void Load_Lang();

    QColor penColor() const;
    void setPenColor(const QColor& colour);

    // The commands of the form's buttons and swatch.
    void clearPad();
    void copyToClipboard();
    void loadFromClipboard();
    void choosePenColor();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();

    QPushButton* m_clear;
    QLabel* m_penLabel;
    QLabel* m_swatch;
    QPushButton* m_paste;
    QPushButton* m_copy;
    PadView* m_pad;
    bool m_centred = false;
};

} // namespace documents
