#pragma once

#include "mainwindow/browse/core/FindRequest.h"
#include "store/Ids.h"
#include "store/Records.h"

#include <QFrame>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace controls {
class U_ComboBox;
}

namespace mainwindow {

// `Pic_Find`: the floating quick-find panel. Its caption strip moves it (press and drag) and folds it to the
// strip or back (double click); "×" hides it. The search itself is the controller's: the panel hands over
// what it holds and takes the history step back.
class FindPanel final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int HeightTwips = 1545;
    static constexpr int WidthTwips = 7275;
    static constexpr int CaptionTwips = 315;

    explicit FindPanel(QWidget* parent = nullptr);

    // Opening (`Mnu_S_Find`): centred in the parent, enabled and shown, the big-class filter refilled with
    // "All" and the given classes, item 0 chosen, the focus in the keyword combo.
    void open(const QList<QPair<store::ClassId, QString>>& classes);
    void close();
    // The big-class filter: "All", then the given classes; the chosen one stays chosen while it is listed.
    void setClasses(const QList<QPair<store::ClassId, QString>>& classes);
    // The small-class filter: "No class" first, then the small classes of the chosen big class; the chosen one
    // stays chosen while it is listed.
    void setSmallClasses(const QList<store::SmallClassInfo>& smallClasses);

    FindPanelInput input() const;
    void setText(const QString& text);
    void tickTitle();
    void focusKeys();
    controls::U_ComboBox* keys() const { return m_keys; }
    // The history after a search for `text`: append, keep, or drop the oldest and append.
    void addToHistory(const QString& text, int keysNum);

    bool isCollapsed() const;
    // Double click on the caption: folds to the strip, or back to the full height.
    void toggleCollapsed();

    void Load_Lang();

Q_SIGNALS:
    void searchRequested();
    // Escape, or the close mark while the keys were in the panel, closed it: the keyboard goes to the hits.
    void dismissed();
    // The big-class filter changed: none for item 0.
    void classChosen(std::optional<store::ClassId> classId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab go round the panel's own controls while it is open: the keys leave it by Escape or by
    // its close mark, never by wandering into the window behind it.
    bool focusNextPrevChild(bool next) override;

private:
    // The close mark, by the mouse or the keyboard: hidden, and keys that were in the panel go to the list.
    void closeByMark();

    QWidget* m_caption;
    QLabel* m_captionLabel;
    QLabel* m_close;
    controls::U_ComboBox* m_keys;
    QCheckBox* m_like;
    QCheckBox* m_mode[3];
    QPushButton* m_find;
    QComboBox* m_class;
    QComboBox* m_smallClass;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace mainwindow
