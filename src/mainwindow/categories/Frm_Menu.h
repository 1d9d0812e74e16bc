#pragma once

#include "mainwindow/categories/core/PopupMenuModel.h"

#include <QList>
#include <QWidget>

class QFrame;
class QLabel;

namespace mainwindow {

// `Frm_Menu`: the category tree's popup menu, a borderless window of its own with a coloured strip, one
// label and one picture per item, separator lines and a highlight box that follows the mouse and the arrow
// keys. A click or Enter on an enabled item reports its key and closes the menu; Esc, a click elsewhere or
// losing the focus close it without running anything.
class Frm_Menu final : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Menu(QWidget* parent = nullptr);

    // `AddMenuItem`: key, caption, picture, enabled, tooltip; the key "-" adds a separator.
    void AddMenuItem(const QString& key, const QString& caption, int picture, bool enabled, const QString& tooltip);
    // Shows the menu at the mouse position `cursor` (pixels), flipped to stay on `screen`.
    void popupAt(const QPoint& cursor, const QRect& screen);
    // Lights the first item, as a menu opened from the keyboard shows it: Enter takes it.
    void highlightFirstItem();

    const PopupMenuModel& model() const { return m_model; }
    QLabel* itemLabel(int slot) const;
    // 1875 twips, or wider where a caption needs it.
    int widthTwips() const;
    // What a click on the item of `slot` does: a disabled item or a separator closes the menu and runs nothing.
    void choose(int slot);

Q_SIGNALS:
    void itemChosen(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void highlight(int slot);
    void showHighlight();

    PopupMenuModel m_model;
    QFrame* m_box;
    QList<QLabel*> m_labels;   // by slot - FirstSlot; null for separators
    QList<QLabel*> m_pictures; // likewise
    QList<QFrame*> m_lines;
    int m_labelWidth = 0;
};

// The pictures of the menu's image list: 1 new class, 2 new document, 3 new small class, 4 delete class,
// 5 delete small class; drawn here.
QPixmap menuPicture(int index);

} // namespace mainwindow
