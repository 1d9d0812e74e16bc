/*
 * A modeless find-and-replace window over a QTextEdit. The constructor builds the widgets with
 * fixed positions, hides the replace controls and puts the editor's selection into the search box.
 * Find moves through two states in m_findNext. In the first it searches from the top. After a
 * match it searches on from the end of the selection, until the end of the text puts it back to
 * the first state. Replace and Replace All ask the hook set by setChangeRefusal before they change
 * the body. They read the search text and the options afresh at each press. Load_Lang and
 * setReplaceLayout both end in placeControls, because the widths depend on the captions.
 */
#include "documents/editor/frm_Find.h"

#include "documents/editor/Captions.h"
#include "documents/editor/EditorMessages.h"

#include "app/core/LanguageStrings.h"
#include "platform/base/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace documents {

namespace {

using base::twipsToPixels;

// Room around a button's or check box's text beyond what the style asks.
constexpr int TextPadding = 16;

// The width in pixels: the base width in twips, widened to the widget's own size hint when the
// text needs more.
int fitted(QWidget* widget, int baseTwips)
{
    return std::max(twipsToPixels(baseTwips), widget->sizeHint().width());
}

int buttonWidth(QPushButton* button, int baseTwips)
{
    // The '&' is removed because it marks the mnemonic and is not drawn, so "&Find" is measured as
    // "Find" plus 16 pixels.
    const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + TextPadding;
    return std::max(twipsToPixels(baseTwips), text);
}

// A search box that takes typing, its text field made with it so that the field follows it in the order Tab goes
// through the dialog. Made later, the field sits at the end of that order, and placing the boxes in the order then
// cuts the buttons and check boxes out of it: Tab never leaves the search box.
QComboBox* textBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Text typed and confirmed with Enter is not added to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

frm_Find::frm_Find(QTextEdit* editor, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_editor(editor)
    , m_lblFind(new QLabel(this))
    , m_cboFind(textBox(this))
    , m_lblReplace(new QLabel(this))
    , m_cboReplace(textBox(this))
    , m_cmdFind(new QPushButton(this))
    , m_cmdCancel(new QPushButton(this))
    , m_picBar(new QWidget(this))
    , m_fraPara(new QGroupBox(m_picBar))
    , m_chkWholeWord(new QCheckBox(m_fraPara))
    , m_chkMatchCase(new QCheckBox(m_fraPara))
    , m_cmdReplace(new QPushButton(m_picBar))
    , m_cmdReplaceAll(new QPushButton(m_picBar))
{
    setObjectName(QStringLiteral("frm_Find"));
    m_lblFind->setObjectName(QStringLiteral("lblFind"));
    m_cboFind->setObjectName(QStringLiteral("cboFind"));
    m_lblReplace->setObjectName(QStringLiteral("lblReplace"));
    m_cboReplace->setObjectName(QStringLiteral("cboReplace"));
    m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_picBar->setObjectName(QStringLiteral("picBar"));
    m_fraPara->setObjectName(QStringLiteral("Fra_para"));
    m_chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    m_cmdReplaceAll->setObjectName(QStringLiteral("cmdReplaceAll"));

    // Closing deletes the window, so a pointer to it must not be used after Cancel or the close
    // button.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    // No button is the default: Enter in a text box must not run a command by surprise.
    for (QPushButton* button : {m_cmdFind, m_cmdCancel, m_cmdReplace, m_cmdReplaceAll})
        button->setAutoDefault(false);

    connect(m_cmdFind, &QPushButton::clicked, this, &frm_Find::cmdFind_Click);
    connect(m_cmdReplace, &QPushButton::clicked, this, &frm_Find::cmdReplace_Click);
    connect(m_cmdReplaceAll, &QPushButton::clicked, this, &frm_Find::cmdReplaceAll_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // A change of language recaptions the window and places the controls again.
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this, &frm_Find::Load_Lang);

    // Find only until the caller asks for the replace controls.
    m_lblReplace->hide();
    m_cboReplace->hide();
    m_cmdReplaceAll->hide();

    const QString selected = m_editor ? m_editor->textCursor().selectedText() : QString();
    // The selection, even when it is empty, becomes the one item of the list and the current
    // search text.
    m_cboFind->addItem(selected);
    m_cboFind->setCurrentText(selected);

    setWindowModality(Qt::NonModal);
    // The chain goes on past Cancel into the replace controls, the check boxes and the replace
    // buttons. Tab passes over the ones that are hidden.
    setTabOrder(m_cboFind, m_cmdFind);
    setTabOrder(m_cmdFind, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_cboReplace);
    setTabOrder(m_cboReplace, m_chkMatchCase);
    setTabOrder(m_chkMatchCase, m_chkWholeWord);
    setTabOrder(m_chkWholeWord, m_cmdReplace);
    setTabOrder(m_cmdReplace, m_cmdReplaceAll);
    m_lblFind->setBuddy(m_cboFind);
    m_lblReplace->setBuddy(m_cboReplace);
    // Captions come before the first placing, because every width below is measured from the text.
    Load_Lang();
    m_cboFind->setFocus();
}

void frm_Find::Load_Lang()
{
    applyCaptions(this, QStringLiteral("frm_Find"));
    // The caption of Find carries the search state, and Replace keeps the replace layout's caption.
    m_cmdFind->setText(app::LS(m_findNext ? Str::Str_FindNext : Str::Str_FindButton));
    // Without the replace layout, Replace keeps the caption that applyCaptions gave it.
    if (m_replaceLayout)
        m_cmdReplace->setText(app::LS(Str::Str_ReplaceButton));
    // The captions may have changed length, so the sizes are worked out again.
    placeControls();
}

void frm_Find::placeControls()
{
    // Both labels share the width of the wider one, so the two boxes start at the same left edge.
    const int labelWidth =
        std::max({twipsToPixels(900), m_lblFind->sizeHint().width(), m_lblReplace->sizeHint().width()});
    const int comboLeft = twipsToPixels(120) + labelWidth + 4;
    const int comboWidth = twipsToPixels(2295);
    const int buttonLeft = comboLeft + comboWidth + twipsToPixels(105);
    // All four buttons take the widest width, so the column on the right lines up whichever
    // caption is longest.
    const int buttons = std::max({buttonWidth(m_cmdFind, 1215), buttonWidth(m_cmdCancel, 1215),
                                  buttonWidth(m_cmdReplace, 1215), buttonWidth(m_cmdReplaceAll, 1215)});
    const int buttonHeight = std::max(twipsToPixels(315), m_cmdFind->sizeHint().height());
    const int comboHeight = std::max(twipsToPixels(300), m_cboFind->sizeHint().height());

    m_lblFind->setGeometry(twipsToPixels(120), twipsToPixels(75), labelWidth, comboHeight);
    m_cboFind->setGeometry(comboLeft, twipsToPixels(75), comboWidth, comboHeight);
    m_lblReplace->setGeometry(twipsToPixels(120), twipsToPixels(450), labelWidth, comboHeight);
    m_cboReplace->setGeometry(comboLeft, twipsToPixels(450), comboWidth, comboHeight);
    m_cmdFind->setGeometry(buttonLeft, twipsToPixels(75), buttons, buttonHeight);
    m_cmdCancel->setGeometry(buttonLeft, twipsToPixels(450), buttons, buttonHeight);

    const int checkWidth = std::max(fitted(m_chkWholeWord, 1485), fitted(m_chkMatchCase, 1485));
    const int checkHeight = std::max(twipsToPixels(240), m_chkWholeWord->sizeHint().height());
    // The check boxes start below the group box's title: one font height plus 2 pixels, at least
    // 240 twips.
    const int frameTop = std::max(twipsToPixels(240), m_fraPara->fontMetrics().height() + 2);
    m_chkWholeWord->setGeometry(twipsToPixels(120), frameTop, checkWidth, checkHeight);
    m_chkMatchCase->setGeometry(twipsToPixels(120), frameTop + std::max(twipsToPixels(280), checkHeight + 2),
                                checkWidth, checkHeight);
    const int frameWidth = std::max(twipsToPixels(3105), twipsToPixels(240) + checkWidth);
    const int frameHeight = std::max(twipsToPixels(855), m_chkMatchCase->geometry().bottom() + 6);
    // The frame is cut off before the button column so it never runs under the buttons. Its
    // position is relative to m_picBar, its parent.
    m_fraPara->setGeometry(twipsToPixels(75), 0, std::min(frameWidth, buttonLeft - twipsToPixels(150)), frameHeight);

    // These positions are inside m_picBar, which starts at 840 twips. With the replace controls
    // shown, Replace moves up to 150 to sit above Replace All at 480; in the find-only layout it
    // sits at 525.
    const int replaceTop = twipsToPixels(m_replaceLayout ? 150 : 525);
    m_cmdReplace->setGeometry(buttonLeft, replaceTop, buttons, buttonHeight);
    m_cmdReplaceAll->setGeometry(buttonLeft, twipsToPixels(480), buttons, buttonHeight);

    const int width = std::max(twipsToPixels(4620), buttonLeft + buttons + twipsToPixels(105));
    const int barHeight = std::max({twipsToPixels(930), frameHeight + 4, m_cmdReplaceAll->geometry().bottom() + 4,
                                    m_cmdReplace->geometry().bottom() + 4});
    m_picBar->setGeometry(0, twipsToPixels(840), width, barHeight);
    // geometry().bottom() is the last row in pixels, so adding 1 makes the window exactly reach
    // the bar's lower edge.
    setFixedSize(width, m_picBar->geometry().bottom() + 1);
}

void frm_Find::setReplaceLayout()
{
    // The flag is set before placeControls so that Replace gets its upper position.
    m_replaceLayout = true;
    m_cmdReplace->setText(app::LS(Str::Str_ReplaceButton));
    m_lblReplace->show();
    m_cboReplace->show();
    m_cmdReplaceAll->show();
    placeControls();
}

bool frm_Find::isReplaceLayout() const
{
    return m_replaceLayout;
}

FindOptions frm_Find::options() const
{
    // The options are read from the check boxes at each call, so ticking one takes effect at the
    // next search.
    return {m_chkWholeWord->isChecked(), m_chkMatchCase->isChecked()};
}

void frm_Find::setFindNext(bool findNext)
{
    m_findNext = findNext;
    m_cmdFind->setText(app::LS(findNext ? Str::Str_FindNext : Str::Str_FindButton));
}

void frm_Find::setReplaceEnabled(bool enabled)
{
    m_cmdReplace->setEnabled(enabled);
    m_cmdReplaceAll->setEnabled(enabled);
}

bool frm_Find::searchFrom(int from)
{
    if (!m_editor)
        return false;
    const QTextCursor found = findInDocument(*m_editor->document(), m_cboFind->currentText(), from, options());
    // A null cursor means no match; the editor's selection is left as it was.
    if (found.isNull())
        return false;
    m_editor->setTextCursor(found);
    return true;
}

void frm_Find::notFound()
{
    controls::msgBox(this, app::LS(Str::Msg_NotFound) + m_cboFind->currentText() + u'!', controls::MsgButtons::Ok,
                     controls::MsgIcon::Information, appTitle());
}

void frm_Find::cmdFind_Click()
{
    if (!m_editor)
        return;
    // First state: the search starts at the top of the text. A match enables the replace buttons
    // and turns the button into "Find next".
    if (!m_findNext) {
        if (searchFrom(0)) {
            m_editor->setFocus();
            setReplaceEnabled(true);
            setFindNext(true);
        } else {
            notFound();
        }
        return;
    }
    // The search continues from the end of the selection, so the match already shown is not found
    // again.
    if (searchFrom(m_editor->textCursor().selectionEnd())) {
        m_editor->setFocus();
        return;
    }
    // Nothing more after the selection: the user is told the search is finished. The window goes
    // back to searching from the top, with the replace buttons disabled.
    controls::msgBox(this, app::LS(Str::Msg_SearchFinished));
    setFindNext(false);
    setReplaceEnabled(false);
}

void frm_Find::cmdReplace_Click()
{
    if (!m_editor)
        return;
    QTextCursor cursor = m_editor->textCursor();
    // Only a match the search shows is replaced: a bare caret or other selected text is left alone, and the press
    // shows the next match from there instead.
    if (!selectsMatch(cursor, m_cboFind->currentText(), options())) {
        showNextMatch(cursor.selectionStart());
        return;
    }
    // The refusal is asked only once a match is selected, so a press that only moves to the next
    // match never asks it.
    if (refusesChange())
        return;
    // insertText puts the replacement in place of the selection and leaves the caret after it. The
    // next search therefore starts past the new text. Replacing "a" with "aa" does not find the
    // inserted "a" again.
    cursor.insertText(m_cboReplace->currentText());
    m_editor->setTextCursor(cursor);
    showNextMatch(cursor.position());
}

void frm_Find::showNextMatch(int from)
{
    if (searchFrom(from)) {
        m_editor->setFocus();
        return;
    }
    // No match is left: the user is told, and the window goes back to its first state.
    notFound();
    setFindNext(false);
    setReplaceEnabled(false);
}

void frm_Find::cmdReplaceAll_Click()
{
    if (!m_editor || refusesChange())
        return;
    const qint64 count =
        replaceAll(*m_editor->document(), m_cboFind->currentText(), m_cboReplace->currentText(), options());
    // A count of 0 shows no message. In every case the window returns to searching from the top.
    if (count > 0)
        controls::msgBox(this, QString::number(count) + app::LS(Str::Msg_ReplacedCount));
    setFindNext(false);
    setReplaceEnabled(false);
}

} // namespace documents
