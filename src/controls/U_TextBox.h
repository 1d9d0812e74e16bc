#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QFrame;
class QLineEdit;
class QMenu;

namespace controls {

// A single-line box that lets only the characters of its input type through, rejects the characters
// its LeachString pattern matches, turns Enter into a move to the next control, moves on with the
// arrow keys at the ends, can insist on a value, formats numbers when left and is white while focused.
// Parts: the border frame "Pic_Border" and the line edit "Txt_Input" inside it.
class U_TextBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setInputEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(bool Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(bool AutoSelText READ AutoSelText WRITE setAutoSelText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool EnterToTab READ EnterToTab WRITE setEnterToTab)
    Q_PROPERTY(bool AllowNull READ AllowNull WRITE setAllowNull)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(TextInputType InputType READ InputType WRITE setInputType)
    Q_PROPERTY(bool UnPaste READ UnPaste WRITE setUnPaste)
    Q_PROPERTY(QString DefaultValue READ DefaultValue WRITE setDefaultValue)
    Q_PROPERTY(int DecimalFractionLen READ DecimalFractionLen WRITE setDecimalFractionLen)
    Q_PROPERTY(QString LeachString READ LeachString WRITE setLeachString)

public:
    enum TextInputType { Input_Any = 0, Input_Number = 1, Input_Letter = 2, Input_Currency = 3 };
    Q_ENUM(TextInputType)

    explicit U_TextBox(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text); // also the box's tooltip
    // What a screen reader calls the field (its label's text): the box and the edit inside it bear it.
    void setFieldName(const QString& name);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    bool BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(bool border);
    int Alignment() const { return m_alignment; } // 0 left, 1 right, 2 centre
    void setAlignment(int alignment);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);
    bool Enabled() const;
    void setInputEnabled(bool enabled);
    bool Appearance() const { return m_appearance; } // true: sunken, false: flat
    void setAppearance(bool threeD);
    bool AutoSelText() const { return m_autoSelText; }
    void setAutoSelText(bool value) { m_autoSelText = value; }
    int MaxLength() const;
    void setMaxLength(int length); // 0: no limit
    bool EnterToTab() const { return m_enterToTab; }
    void setEnterToTab(bool value) { m_enterToTab = value; }
    bool AllowNull() const { return m_allowNull; }
    void setAllowNull(bool value) { m_allowNull = value; }
    bool Locked() const;
    void setLocked(bool locked);
    TextInputType InputType() const { return m_inputType; }
    void setInputType(TextInputType type) { m_inputType = type; }
    bool UnPaste() const { return m_unPaste; }
    void setUnPaste(bool value) { m_unPaste = value; }
    QString DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& value) { m_defaultValue = value; }
    int DecimalFractionLen() const { return m_decimalFractionLen; }
    void setDecimalFractionLen(int value) { m_decimalFractionLen = value; }
    QString LeachString() const { return m_leachString; }
    void setLeachString(const QString& pattern) { m_leachString = pattern; }

    // One typed character code through KeyPress and the box's rules; 0 when it is refused.
    // 3 is the copy shortcut, 22 the paste shortcut, 8 backspace, 13 Enter.
    int filterKeyAscii(int keyAscii);
    // Whether pasting `text` is allowed: with UnPaste every character must be one the box lets through.
    bool pasteAllowed(const QString& text) const;
    // The box's context menu, its paste entry disabled when the clipboard's text may not be pasted.
    QMenu* createContextMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Raised for every typed character before the box's own checks; set KeyAscii to 0 to cancel it.
    void KeyPress(int& KeyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void enterBox();
    void leaveBox();
    void applyColors();
    void applyFrame();
    bool characterPasses(QChar c) const;
    int inputHeight() const;

    QFrame* m_border;
    QLineEdit* m_input;
    QColor m_backColor;
    QColor m_foreColor;
    QColor m_rememberedBack;
    bool m_borderStyle = false;
    bool m_appearance = false;
    int m_alignment = 0;
    bool m_autoSelText = true;
    bool m_enterToTab = true;
    bool m_allowNull = true;
    TextInputType m_inputType = Input_Any;
    bool m_unPaste = false;
    QString m_defaultValue = QStringLiteral("0");
    int m_decimalFractionLen = 4;
    QString m_leachString;
    bool m_focused = false;
};

} // namespace controls
