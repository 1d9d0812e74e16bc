#pragma once

#include "documents/editor/core/TextSearch.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace documents {

// The find and replace window over the editor: modeless, owned by the main window, so the user goes on
// working in the editor while it stays open. Every button reads the editor afresh.
class frm_Find final : public QDialog
{
    Q_OBJECT

public:
    // `editor` is the body to search; the window's icon is taken from `owner`.
    frm_Find(QTextEdit* editor, QWidget* owner);

    void Load_Lang();
    // Shows the replace controls (the search-and-replace command does this before showing the window).
    void setReplaceLayout();
    bool isReplaceLayout() const;

    // Asked before each replacement: true when the body may not change now, the reason already told.
    void setChangeRefusal(std::function<bool()> refuse) { m_refuseChange = std::move(refuse); }

    FindOptions options() const;
    // True while Find searches on from the selection ("Find next"), false while it starts at the top.
    bool isFindingNext() const { return m_findNext; }

public Q_SLOTS:
    void cmdFind_Click();
    void cmdReplace_Click();
    void cmdReplaceAll_Click();

private:
    void placeControls();
    // Searches from `from`; the match is selected in the editor.
    bool searchFrom(int from);
    // For Replace: the next match from `from` selected, or the search ended with a word when there is none.
    void showNextMatch(int from);
    void setFindNext(bool findNext);
    void setReplaceEnabled(bool enabled);
    void notFound();
    bool refusesChange() const { return m_refuseChange && m_refuseChange(); }

    QTextEdit* m_editor;
    QLabel* m_lblFind;
    QComboBox* m_cboFind;
    QLabel* m_lblReplace;
    QComboBox* m_cboReplace;
    QPushButton* m_cmdFind;
    QPushButton* m_cmdCancel;
    QWidget* m_picBar;
    QGroupBox* m_fraPara;
    QCheckBox* m_chkWholeWord;
    QCheckBox* m_chkMatchCase;
    QPushButton* m_cmdReplace;
    QPushButton* m_cmdReplaceAll;
    bool m_findNext = false;
    bool m_replaceLayout = false;
    std::function<bool()> m_refuseChange;
};

} // namespace documents
