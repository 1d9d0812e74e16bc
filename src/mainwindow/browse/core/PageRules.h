#pragma once

#include <QString>

#include <optional>

namespace mainwindow {

// `Lbl_Page`: the rows divided by the page size, rounded up.
qint64 pageCount(qint64 rows, qint64 pageSize);

// `Txt_Page` is enabled when rows / pageSize, rounded to the nearest integer with halves to even, is at
// least 1: 30 of 46 enables it, 23 (exactly half) and 20 do not.
bool pageBoxEnabled(qint64 rows, qint64 pageSize);

// The page box's correction on every change: "1" and "" stay; anything that is not a number, or is below 1,
// becomes "1"; a number beyond the page count becomes the count. The result is a fixed point, so writing it
// back into the box changes nothing further.
QString correctedPageBox(const QString& text, const QString& pageCountCaption);

// The page the box asks for, read as the 16-bit number it is kept in; none for an empty box, a text that
// is no number or one out of that range (the refill then fails and is logged).
std::optional<qint64> pageFromBox(const QString& text);

// `CodePageInfo`: the four links and the page box after page `page` of `pages` was filled.
struct PageLinks
{
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
    QString pageBox;
};
PageLinks codePageInfo(qint64 page, qint64 pages);

// What the four links write into the page box before the refill.
enum class PageLink { First, Previous, Next, Last };
QString pageBoxForLink(PageLink link, const QString& pageBox, const QString& pageCountCaption);

} // namespace mainwindow
