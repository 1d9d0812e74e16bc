// Long lists through the RTF engine and the editor's list commands.
#include "bench_rtf_lists.h"

#include "Bench.h"
#include "documents/editor/core/ContentTransfer.h"
#include "documents/editor/core/SelectionCopy.h"
#include "documents/editor/core/SelectionStatus.h"
#include "documents/editor/core/TextFormatting.h"
#include "platform/rtf/ListLayout.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCopy.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A bullet list as the rich-edit control writes it: every paragraph restates its marker.
QByteArray bulletList(int paragraphs)
{
    // The header declares code page 936 and three fonts: f1 for the bullet marker and f2 for the
    // Chinese words.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset134 SimSun;}}\r\n"
                     "\\viewkind4\\uc1\\pard";
    for (int i = 1; i <= paragraphs; ++i) {
        // Each paragraph restates both the \pntext marker text and a \pn description, with a
        // hanging indent. The reader must join them into one list, not one per paragraph, and
        // runReadBullets checks for that.
        rtf += "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720\\f0\\fs22 ";
        rtf += "item " + QByteArray::number(i);
        // Every other item ends in a Chinese word, 文档 as GBK bytes.
        rtf += i % 2 ? " of the list\\par\r\n" : " \\f2\\'ce\\'c4\\'b5\\'b5\\f0\\par\r\n";
    }
    return rtf + "}\r\n";
}

// A word processor's numbered list table, whose list is named by `overrides` ids from 1.
QByteArray listTables(int overrides)
{
    // Only one list, id 1, is defined, with a single level starting at 1; the overrides that
    // follow all point at it.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
                     "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc0\\levelstartat1"
                     "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\r\n"
                     "{\\*\\listoverridetable";
    // Override i gives paragraphs the id \lsi; every override refers to list 1.
    for (int i = 1; i <= overrides; ++i)
        rtf += "{\\listoverride\\listid1\\listoverridecount0\\ls" + QByteArray::number(i) + "}";
    return rtf + "}\r\n";
}

// Paragraphs of that list, each in the list `ls(i)` names and with the marker `marker(i)`.
template <typename Ls, typename Marker> QByteArray listParagraphs(int paragraphs, Ls ls, Marker marker)
{
    // ls(paragraphs) sizes the override table: 1 for numberedList and paragraphs for ownListIds.
    // Since neither ls ever exceeds that, every \ls a paragraph uses exists.
    QByteArray rtf = listTables(ls(paragraphs));
    // Item 3 of numberedList, for example, becomes \pard\ls1\ilvl0…{\listtext 3.\tab}item 3\par.
    for (int i = 1; i <= paragraphs; ++i)
        rtf += "\\pard\\ls" + QByteArray::number(ls(i)) + "\\ilvl0\\fi-360\\li720{\\listtext " +
               QByteArray::number(marker(i)) + ".\\tab}item " + QByteArray::number(i) + "\\par\r\n";
    return rtf + "}\r\n";
}

// One numbered list of every paragraph.
QByteArray numberedList(int paragraphs)
{
    // Every paragraph is in override 1 and is marked with its own number.
    return listParagraphs(
        paragraphs, [](int) { return 1; }, [](int i) { return i; });
}

// Every paragraph in a list of its own, each named in the override table.
QByteArray ownListIds(int paragraphs)
{
    // Paragraph i is in override i, and as each list has one item its marker is always 1.
    return listParagraphs(
        paragraphs, [](int i) { return i; }, [](int) { return 1; });
}

// This counts blocks in any list, so 0 means no list is left.
int listItems(const QTextDocument& document)
{
    int items = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        items += block.textList() != nullptr;
    return items;
}

// This takes the upper middle of an even count, so four times give index 2; no times give 0.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

int runReadBullets(const BenchOptions& options)
{
    const int paragraphs = int(scaled(options.size, 20000, 100));
    const QByteArray rtf = bulletList(paragraphs);
    reportLine(QStringLiteral("bullet list: %1 paragraphs, each with its own marker, %2 KB of RTF")
                   .arg(paragraphs)
                   .arg(rtf.size() / 1024));
    bool oneList = true;
    const double readMs = medianMs(options.repeats, [&] {
        QTextDocument document;
        const rtf::ReadResult read = rtf::RtfReader::read(rtf, document);
        const QTextList* list = document.begin().textList();
        // The first block's list must hold every paragraph, which proves the reader merged them.
        oneList = oneList && read.ok() && read->complete && list && list->count() == paragraphs;
    });
    // fromLatin1 maps each byte to one code point below 256, so the RTF, GBK bytes included,
    // reaches PlainText unchanged.
    const QString latin1 = QString::fromLatin1(rtf);
    qsizetype searchTextSize = 0;
    const double plainMs = medianMs(options.repeats, [&] { searchTextSize = rtf::PlainText(latin1).size(); });

    int missed = 0;
    if (!oneList) {
        reportLine(QStringLiteral("read bullet list: the paragraphs did not make one list MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("read the bullet list into QTextDocument"), readMs, 1000);
    missed += !reportMs(QStringLiteral("search text of the bullet list"), plainMs, 1000);
    reportLine(QStringLiteral("  (search text: %1 characters)").arg(searchTextSize));
    return missed;
}

// What the editor does to a whole list: select every item (its toolbar state and the copy Ctrl+A hands to
// the selection clipboard), bullets off, bullets on, undo, redo; each step timed on its own.
int runListEditing(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    const QByteArray rtf = bulletList(items);
    // A failed read returns one miss without timing anything.
    rtf::LongListDocument document; // the editor's
    if (!rtf::RtfReader::read(rtf, document).ok())
        return 1;
    std::vector<double> selectAll, off, on, undo, redo;
    bool right = true;
    // Each call's milliseconds go into that step's vector, and the medians are reported after all
    // passes.
    auto timed = [](std::vector<double>& times, const auto& step) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    };
    // At least one pass runs even when repeats is 0 or negative, so every median has a value.
    for (int i = 0; i < std::max(1, options.repeats); ++i) {
        QTextCursor cursor(&document);
        timed(selectAll, [&] {
            cursor.select(QTextCursor::Document);
            right = right && documents::selectionStatus(cursor).bullet;
            const std::unique_ptr<QMimeData> copy = documents::copySelection(cursor);
            right = right && copy->formats().contains(QStringLiteral("text/html"));
        });
        // toggleBullet returns false when it removes the bullets and true when it adds them. The
        // checks run outside the timed calls so counting does not add to a step's time.
        timed(off, [&] { right = !documents::formatting::toggleBullet(cursor) && right; });
        right = right && listItems(document) == 0;
        timed(on, [&] { right = documents::formatting::toggleBullet(cursor) && right; });
        right = right && document.begin().textList() && document.begin().textList()->count() == items;
        // Undo reverts the bullets-on step, leaving no list, and redo restores one list of every
        // item. Each pass thus ends as it began, and the next pass starts from the same state.
        timed(undo, [&] { document.undo(); });
        right = right && listItems(document) == 0;
        timed(redo, [&] { document.redo(); });
        right = right && document.begin().textList() && document.begin().textList()->count() == items;
    }
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("list editing: a step did not do what it should MISSED"));
        ++missed;
    }
    const QString of = QStringLiteral(" (%1 items)").arg(items);
    missed += !reportMs(QStringLiteral("list: select all, its status and copy") + of, median(selectAll), 1000);
    missed += !reportMs(QStringLiteral("list: bullets off") + of, median(off), 1000);
    missed += !reportMs(QStringLiteral("list: bullets on") + of, median(on), 1000);
    missed += !reportMs(QStringLiteral("list: undo") + of, median(undo), 1000);
    missed += !reportMs(QStringLiteral("list: redo") + of, median(redo), 1000);
    return missed;
}

// The copy that printing and every export make of the body before they change it for the page.
int runListCopy(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    rtf::LongListDocument document;
    if (!rtf::RtfReader::read(bulletList(items), document).ok())
        return 1;
    bool right = true;
    const double copyMs = medianMs(options.repeats, [&] {
        // The copy must keep one list of every item, as in the source.
        const std::unique_ptr<QTextDocument> copy = rtf::copyDocument(document);
        right = right && copy->begin().textList() && copy->begin().textList()->count() == items;
    });
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("list copy: not one list of every item MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("list: the print or export copy (%1 items)").arg(items), copyMs, 1000);
    return missed;
}

// A long list pasted as HTML, as a browser puts it on the clipboard, into the editor's document.
int runPastedList(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    QString html = QStringLiteral("<ol>");
    for (int i = 1; i <= items; ++i)
        html += QStringLiteral("<li>item %1</li>").arg(i);
    html += QStringLiteral("</ol>");
    bool right = true;
    const double pasteMs = medianMs(options.repeats, [&] {
        rtf::LongListDocument editor;
        QTextDocument storable;
        // The result is ignored; only the list the paste produces is checked.
        documents::readStorable(html, {}, storable);
        QTextCursor at(&editor);
        // Inserting into an empty editor document puts the list at its first block, where the
        // check looks.
        documents::insertDocument(at, storable);
        right = right && editor.begin().textList() && editor.begin().textList()->count() == items;
    });
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("pasted list: not one list of every item MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("list: paste as HTML (%1 items)").arg(items), pasteMs, 1000);
    return missed;
}

// Lists nested in each other as deep as HTML from outside may nest them, pasted into the editor's document.
int runNestedPaste(const BenchOptions& options)
{
    const int depth = int(scaled(options.size, 10000, 100));
    QString html;
    // Depth 2 gives <ol><li>item 1<ol><li>item 2</li></ol></li></ol>; every level is closed only
    // at the end.
    for (int i = 1; i <= depth; ++i)
        html += QStringLiteral("<ol><li>item %1").arg(i);
    for (int i = 1; i <= depth; ++i)
        html += QStringLiteral("</li></ol>");
    bool right = true;
    // This runs at most three repeats.
    const double pasteMs = medianMs(std::min(options.repeats, 3), [&] {
        rtf::LongListDocument editor;
        QTextDocument storable;
        documents::readStorable(html, {}, storable);
        QTextCursor at(&editor);
        documents::insertDocument(at, storable);
        // Each level should leave one list item.
        right = right && listItems(editor) == depth;
    });
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("nested lists: an item was lost MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("list: paste %1 lists nested in each other as HTML").arg(depth), pasteMs, 1000);
    return missed;
}

// A page of many items left open, as a definition list often is, with end tags that match nothing open among
// them: each such tag is passed over in the time of one.
int runStrayEndTags(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    QString html = QStringLiteral("<div style=\"font-size: 10pt\"><dl>");
    for (int i = 1; i <= items; ++i)
        html += QStringLiteral("<dt>term %1<dd><span style=\"font-size: 1.5em\">said</span></i>").arg(i);
    html += QStringLiteral("</dl></div>");
    bool right = true;
    const double pasteMs = medianMs(std::min(options.repeats, 3), [&] {
        QTextDocument storable;
        documents::readStorable(html, {}, storable);
        // Each item should yield at least a term block and a definition block, so fewer than 2 ×
        // items blocks means an item was lost.
        right = right && storable.blockCount() >= 2 * items;
    });
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("stray end tags: an item was lost MISSED"));
        ++missed;
    }
    missed +=
        !reportMs(QStringLiteral("paste %1 items left open among end tags of nothing open").arg(items), pasteMs, 1000);
    return missed;
}

int runNumberedList(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    const QByteArray rtf = numberedList(items);
    QTextDocument document;
    bool right = true;
    // The same document is read into on each repeat, and its first block's list is checked after
    // each read.
    const double readMs = medianMs(options.repeats, [&] {
        right = rtf::RtfReader::read(rtf, document).ok() && right;
        right = right && document.begin().textList() && document.begin().textList()->count() == items;
    });
    QByteArray written;
    const double writeMs = medianMs(options.repeats, [&] { written = rtf::RtfWriter::toRtf(document); });
    // The written RTF must contain the last item's number as marker text; for 20,000 items that is
    // {\pntext 20000.\tab}.
    right = right && written.contains(QByteArray("{\\pntext " + QByteArray::number(items) + ".\\tab}"));
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("numbered list: not read or written whole MISSED"));
        ++missed;
    }
    const QString of = QStringLiteral(" (%1 items)").arg(items);
    missed += !reportMs(QStringLiteral("read a numbered list table") + of, readMs, 1000);
    missed += !reportMs(QStringLiteral("write the numbered list") + of, writeMs, 1000);
    return missed;
}

// A page of a long numbered list that counts from 3 drawn in the editor's layout, which numbers the items
// itself: the first page and the last.
int runDrawnList(const BenchOptions& options)
{
    const int items = int(scaled(options.size, 20000, 100));
    rtf::LongListDocument document;
    // List starts are turned on before reading; either failure returns one miss.
    if (!rtf::drawListStarts(document) || !rtf::RtfReader::read(numberedList(items), document).ok())
        return 1;
    QTextList* list = document.begin().textList();
    if (!list)
        return 1;
    QTextListFormat fromThree = list->format();
    // Numbering from 3 means the layout must work out each item's number itself when drawing.
    rtf::setListStart(fromThree, 3);
    list->setFormat(fromThree);
    const QSize page(800, 1000);
    document.setTextWidth(page.width());
    // Asking for the height lays out the whole list before timing, so only drawing is measured.
    const qreal height = document.size().height(); // lays the whole list out, as the editor has by then
    QImage image(page, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](qreal top) {
        return medianMs(options.repeats, [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            // Shifting by -top and clipping to the page's rectangle at top draws only that page's
            // strip.
            painter.translate(0, -top);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(QPointF(0, top), page);
            document.documentLayout()->draw(&painter, context);
        });
    };
    const double firstMs = draw(0);
    // The last page starts at height − 1000, or at 0 when the list is shorter than a page.
    const double lastMs = draw(std::max<qreal>(0, height - page.height()));
    const QString of = QStringLiteral(" (%1 items)").arg(items);
    int missed = 0;
    missed += !reportMs(QStringLiteral("draw the first page of a list counting from 3") + of, firstMs, 100);
    missed += !reportMs(QStringLiteral("draw the last page of a list counting from 3") + of, lastMs, 100);
    return missed;
}

int runOwnListIds(const BenchOptions& options)
{
    const int paragraphs = int(scaled(options.size, 64000, 100));
    const QByteArray rtf = ownListIds(paragraphs);
    bool right = true;
    const double readMs = medianMs(options.repeats, [&] {
        QTextDocument document;
        right = rtf::RtfReader::read(rtf, document).ok() && right;
        // The first block's list is compared with that of the block before the last; they must
        // differ, since each paragraph names its own list.
        const QTextBlock last = document.lastBlock().previous();
        right =
            right && document.begin().textList() && last.textList() && document.begin().textList() != last.textList();
    });
    int missed = 0;
    if (!right) {
        reportLine(QStringLiteral("own list ids: the paragraphs did not make lists of their own MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("read %1 paragraphs, each with its own list id").arg(paragraphs), readMs, 1000);
    return missed;
}

} // namespace

// Misses from each list benchmark are added up in this order; runRtf adds the total to its own.
int runRtfLists(const BenchOptions& options)
{
    return runReadBullets(options) + runListEditing(options) + runListCopy(options) + runPastedList(options) +
           runNestedPaste(options) + runStrayEndTags(options) + runNumberedList(options) + runDrawnList(options) +
           runOwnListIds(options);
}
