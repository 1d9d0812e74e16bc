#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace controls {

// A drop-down combo whose list opens as its own top-level popup below (or above) the box, with hot
// tracking, Up/Down stepping through the items without opening the list, and case-insensitive type-ahead
// that marks the first item beginning with what was typed and shows that item's rest behind the typed text,
// selected, so that Enter takes exactly what the box shows; Backspace or Delete drops the rest. The mark
// belongs to what typing and the list put in the box: text that arrives any other way (a paste, an input
// method, a drop, an assistive tool, the host) drops it.
// Parts: the frame "Pic_ComboList" holding the line edit "Txt_ComboList" and the arrow button
// "Cmd_ComboList"; the popup list "Lst_ComboList".
class U_ComboBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool LockedKb READ LockedKb WRITE setLockedKb)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setInputEnabled)
    Q_PROPERTY(bool Echo READ Echo WRITE setEcho)
    Q_PROPERTY(float ListWidth READ ListWidth WRITE setListWidth)

public:
    explicit U_ComboBox(QWidget* parent = nullptr);

    // Appends `item`; with Echo false only when no item begins with it (letter case ignored).
    // Returns whether it was added.
    bool AddItem(const QString& item);
    void Clear();
    // Ignores an index outside the list.
    void RemoveItem(int index);
    QString List(int index) const;
    int ListCount() const;

    int ListIndex() const; // -1: none
    // Marks the item, shows its text ("" for -1) and records the position; ignores other indexes.
    void setListIndex(int index);
    QString Text() const;
    void setText(const QString& text);
    // What a screen reader calls the field (its label's text): the box and the edit inside it bear it.
    void setFieldName(const QString& name);
    bool LockedKb() const { return m_lockedKb; }
    void setLockedKb(bool locked) { m_lockedKb = locked; }
    QColor ForeColor() const;
    void setForeColor(const QColor& color);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    int MaxLength() const;
    void setMaxLength(int length); // 0: no limit
    bool Enabled() const;
    void setInputEnabled(bool enabled);
    bool Echo() const { return m_echo; }
    void setEcho(bool echo) { m_echo = echo; }
    float ListWidth() const { return m_listWidth; } // twips; 0: as wide as the box
    void setListWidth(float twips) { m_listWidth = twips; }

    bool isListOpen() const;
    void openList();
    void HideList();
    // The list's height in twips, as the items added and removed have set it.
    int listHeightTwips() const { return m_listHeightTwips; }
    // Where a list of `size` opens for a box at `box` (global pixels) on a screen of `screen`:
    // below the box, above it when it would reach the screen's bottom, shifted left by its own width
    // when it would reach the right edge.
    static QRect placeList(const QRect& box, const QSize& size, const QRect& screen);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void Change();
    void DblClick();
    // Raised for each typed character (Enter once the box shows what it takes); set KeyAscii to 0 to swallow it.
    void KeyPress(int& KeyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool handleEditKey(QKeyEvent* event);
    bool handleListEvent(QEvent* event);
    int typeCharacter(int keyAscii);
    // After a typed character: the marked item's rest behind the box's text, selected, when the item begins
    // with that text and the caret is at its end.
    void suggestFromMark();
    // Whether the box still shows the rest that suggestFromMark put there, selected as it left it.
    bool showsSuggestion() const;
    // Backspace or Delete on a shown suggestion: the rest goes, the typed text and the mark stay.
    void dropSuggestion();
    // Text the type-ahead, the arrow keys or the list chose: the mark stays with it.
    void showChosenText(const QString& text);
    void forgetMark();
    void step(int delta);
    void trackList(const QPoint& pos, bool choose);
    void markRow(int row);
    void setListHeightAfterRemove();

    QFrame* m_frame;
    QLineEdit* m_edit;
    QToolButton* m_button;
    QListWidget* m_list;
    QString m_typed;
    int m_position = 0;
    int m_listHeightTwips = 210;
    bool m_lockedKb = false;
    bool m_echo = true;
    float m_listWidth = 0;
    bool m_changingText = false; // the box's text is being changed by typing or a choice
    int m_suggestionAt = -1;     // where the suggested rest begins; -1: none shown
};

} // namespace controls
