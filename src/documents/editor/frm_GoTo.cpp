/*
 * A modal window that moves the caret of a QTextEdit to the start of a chosen paragraph, to the
 * start of the text or to its end. Three radio buttons pick the target. The number field is
 * enabled only for the line choice, and Go is enabled unless that field is in use and empty. Each
 * toggle runs choiceChanged and each edit runs updateGo, which keep these states. Go moves the
 * caret, gives the editor focus and accepts the window. A rejected line number keeps the window
 * open.
 */
#include "documents/editor/frm_GoTo.h"

#include "documents/editor/Captions.h"
#include "documents/editor/EditorMessages.h"
#include "documents/editor/core/GoToLine.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "platform/base/Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace documents {

namespace {

using base::twipsToPixels;

} // namespace

frm_GoTo::frm_GoTo(QTextEdit* editor, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_editor(editor)
    , m_fraGoto(new QGroupBox(this))
    , m_gotoLine(new QRadioButton(m_fraGoto))
    , m_gotoStart(new QRadioButton(m_fraGoto))
    , m_gotoEnd(new QRadioButton(m_fraGoto))
    , m_labLineNum(new QLabel(this))
    , m_txtGo(new QLineEdit(this))
    , m_cmdGo(new controls::OskaButton(this))
    , m_cmdClose(new controls::OskaButton(this))
{
    setObjectName(QStringLiteral("frm_GoTo"));
    m_fraGoto->setObjectName(QStringLiteral("Fra_goto"));
    m_gotoLine->setObjectName(QStringLiteral("GotoLine"));
    m_gotoStart->setObjectName(QStringLiteral("GotoStart"));
    m_gotoEnd->setObjectName(QStringLiteral("GoToEnd"));
    m_labLineNum->setObjectName(QStringLiteral("Lab_line_num"));
    m_txtGo->setObjectName(QStringLiteral("txtGo"));
    m_cmdGo->setObjectName(QStringLiteral("cmdGo"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    setModal(true);
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    m_labLineNum->setAlignment(Qt::AlignCenter);
    // The label wraps to the width placeControls gives it, and heightForWidth measures it there.
    m_labLineNum->setWordWrap(true);

    connect(m_gotoLine, &QRadioButton::toggled, this, &frm_GoTo::choiceChanged);
    connect(m_gotoStart, &QRadioButton::toggled, this, &frm_GoTo::choiceChanged);
    connect(m_gotoEnd, &QRadioButton::toggled, this, &frm_GoTo::choiceChanged);
    connect(m_txtGo, &QLineEdit::textChanged, this, &frm_GoTo::updateGo);
    connect(m_cmdGo, &controls::OskaButton::Click, this, &frm_GoTo::cmdGo_Click);
    connect(m_cmdClose, &controls::OskaButton::Click, this, &QDialog::reject);
    // Enter in the number field acts like Go only while Go is enabled, so an empty field does
    // nothing.
    connect(m_txtGo, &QLineEdit::returnPressed, this, [this] {
        if (m_cmdGo->isEnabled())
            cmdGo_Click();
    });

    setTabOrder(m_gotoLine, m_gotoStart);
    setTabOrder(m_gotoStart, m_gotoEnd);
    setTabOrder(m_gotoEnd, m_txtGo);
    setTabOrder(m_txtGo, m_cmdGo);
    setTabOrder(m_cmdGo, m_cmdClose);

    // Checking the line choice fires toggled. The call that follows sets the enabled states even
    // when no toggle fires.
    m_gotoLine->setChecked(true);
    choiceChanged();
    m_labLineNum->setBuddy(m_txtGo);
    Load_Lang();
    m_gotoLine->setFocus();
}

void frm_GoTo::Load_Lang()
{
    applyCaptions(this, QStringLiteral("frm_GoTo"));
    placeControls();
}

void frm_GoTo::placeControls()
{
    const int optionWidth = std::max({twipsToPixels(1095), m_gotoLine->sizeHint().width(),
                                      m_gotoStart->sizeHint().width(), m_gotoEnd->sizeHint().width()});
    const int optionHeight = std::max(twipsToPixels(255), m_gotoLine->sizeHint().height());
    // The option buttons start below the group box's title: one font height plus 2 pixels, at
    // least 240 twips.
    const int frameTop = std::max(twipsToPixels(240), m_fraGoto->fontMetrics().height() + 2);
    m_gotoLine->setGeometry(twipsToPixels(120), frameTop, optionWidth, optionHeight);
    m_gotoStart->setGeometry(twipsToPixels(120), frameTop + optionHeight, optionWidth, optionHeight);
    m_gotoEnd->setGeometry(twipsToPixels(120), frameTop + 2 * optionHeight, optionWidth, optionHeight);
    const int frameWidth = std::max(twipsToPixels(1335), twipsToPixels(240) + optionWidth);
    const int frameHeight = std::max(twipsToPixels(1095), m_gotoEnd->geometry().bottom() + 8);
    m_fraGoto->setGeometry(twipsToPixels(120), twipsToPixels(120), frameWidth, frameHeight);

    const int right = m_fraGoto->geometry().right() + twipsToPixels(105);
    const int labelWidth = twipsToPixels(2730);
    // The label keeps a fixed width and grows downward as its caption wraps.
    const int labelHeight = m_labLineNum->heightForWidth(labelWidth);
    // A caption taller than one 255-twip line is raised by 10 pixels, so the text and the number
    // field stay close together.
    m_labLineNum->setGeometry(right, twipsToPixels(240) - (labelHeight > twipsToPixels(255) ? 10 : 0), labelWidth,
                              std::max(twipsToPixels(255), labelHeight));
    // The number field sits under the label, at least 4 pixels below it and no higher than 480
    // twips, so a tall caption pushes it down.
    const int textTop = std::max(twipsToPixels(480), m_labLineNum->geometry().bottom() + 4);
    m_txtGo->setGeometry(right + twipsToPixels(240), textTop, twipsToPixels(2415),
                         std::max(twipsToPixels(270), m_txtGo->sizeHint().height()));
    const int buttonTop = std::max(twipsToPixels(840), m_txtGo->geometry().bottom() + 6);
    // Both buttons take the wider size hint, so Go and Close stay the same width.
    const int buttonWidth =
        std::max(twipsToPixels(975), std::max(m_cmdGo->sizeHint().width(), m_cmdClose->sizeHint().width()));
    m_cmdGo->setGeometry(right + twipsToPixels(360), buttonTop, buttonWidth, twipsToPixels(375));
    m_cmdClose->setGeometry(m_cmdGo->geometry().right() + twipsToPixels(225), buttonTop, buttonWidth,
                            twipsToPixels(375));

    const int width = std::max({twipsToPixels(4365), m_labLineNum->geometry().right() + twipsToPixels(75),
                                m_cmdClose->geometry().right() + twipsToPixels(150)});
    // The height covers whichever is lower, the frame or the buttons, plus a 120-twip margin.
    const int height = std::max(m_fraGoto->geometry().bottom(), m_cmdClose->geometry().bottom()) + twipsToPixels(120);
    setFixedSize(width, height);
}

void frm_GoTo::choiceChanged()
{
    m_txtGo->setEnabled(m_gotoLine->isChecked());
    updateGo();
}

void frm_GoTo::updateGo()
{
    // Go is enabled whenever the start or end choice is picked, because those need no number.
    m_cmdGo->setEnabled(!m_txtGo->isEnabled() || !m_txtGo->text().isEmpty());
}

void frm_GoTo::cmdGo_Click()
{
    if (!m_editor)
        return;
    QTextDocument* document = m_editor->document();
    QTextCursor cursor = m_editor->textCursor();
    if (m_gotoLine->isChecked()) {
        // lineIndexFromText checks the typed text. Only an InvalidNumber error is reported; any
        // other kind of error returns without a message.
        const auto index = lineIndexFromText(m_txtGo->text());
        if (!index) {
            if (index.kind() == GoToError::InvalidNumber)
                informUser(this, app::LS(Str::Msg_InvalidLineNumber));
            return;
        }
        // targetLine turns the index into a paragraph number from the paragraph count and the
        // caret's current paragraph. It gives nothing when the text has no such paragraph.
        const auto line = targetLine(*index, document->blockCount(), cursor.block().blockNumber());
        if (!line) {
            informUser(this, app::LS(Str::Msg_InvalidLineNumber));
            return;
        }
        // The caret goes to the first character of that paragraph (a QTextBlock), not to a display
        // line.
        cursor.setPosition(document->findBlockByNumber(*line).position());
    } else if (m_gotoStart->isChecked()) {
        cursor.setPosition(0);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
    // The caret is set before accept, so the editor keeps the new position once the window closes.
    accept();
}

} // namespace documents
