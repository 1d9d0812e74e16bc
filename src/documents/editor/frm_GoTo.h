#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

namespace controls {
class OskaButton;
}

namespace documents {

// The go-to window: moves the editor's caret to the start of a line, of the text, or to its end. Modal.
class frm_GoTo final : public QDialog
{
    Q_OBJECT

public:
    frm_GoTo(QTextEdit* editor, QWidget* owner);

    void Load_Lang();

public Q_SLOTS:
    // Performs the move and closes; a line the editor does not have keeps the window open.
    void cmdGo_Click();

private:
    void choiceChanged();
    void updateGo();
    void placeControls();

    QTextEdit* m_editor;
    QGroupBox* m_fraGoto;
    QRadioButton* m_gotoLine;
    QRadioButton* m_gotoStart;
    QRadioButton* m_gotoEnd;
    QLabel* m_labLineNum;
    QLineEdit* m_txtGo;
    controls::OskaButton* m_cmdGo;
    controls::OskaButton* m_cmdClose;
};

} // namespace documents
