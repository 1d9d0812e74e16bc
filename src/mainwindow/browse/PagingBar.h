#pragma once

#include "mainwindow/browse/core/PageRules.h"

#include <QFrame>
#include <QLabel>

class QLineEdit;

namespace mainwindow {

// A page link: a label with a hand pointer that reports clicks while enabled.
class LinkLabel final : public QLabel
{
    Q_OBJECT

public:
    LinkLabel(const QString& name, const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// `Fra_PageInfo`: the counts of the listing, the page box `Txt_Page` with the four page links, the page-size
// label, and the editor's line and caret labels (`Lbl_sum`, `Lbl_row`, `Lbl_col`, filled by the editor).
class PagingBar final : public QFrame
{
    Q_OBJECT

public:
    explicit PagingBar(QWidget* parent = nullptr);

    QString pageBox() const;
    // Writes the box; the correction runs as on every change.
    void setPageBox(const QString& text);
    void setPageBoxEnabled(bool enabled);
    QString pageCountCaption() const;
    void setCounts(qint64 recordNum, qint64 pageCount, qint64 nowPage);
    // A page shown before its listing is counted: the rows on it, no figures of the whole.
    void setCountsPending(qint64 nowPage);
    void setCodeTotal(qint64 total);
    void setLinks(const PageLinks& links);
    void disableLinks();
    // `Lbl_EveryPage`: `Str_PerPage`, the page size, `Str_ItemsUnit`.
    void setPageSize(int maxRecord);

    QLabel* label(const QString& objectName) const;
    QLineEdit* pageBoxEdit() const { return m_page; }

    // `Load_Lang` for the bar's labels.
    void Load_Lang();

Q_SIGNALS:
    void linkClicked(mainwindow::PageLink link);
    // Enter in the page box.
    void pageEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const QString& name, const QString& text = QString());
    void correctPageBox();

    QLineEdit* m_page;
    LinkLabel* m_links[4];
    int m_pageSize = 0;
    bool m_correcting = false;
};

} // namespace mainwindow
