/*
 * Builds the attachments table at the end of a rich-text document. append moves a cursor to the
 * end, starts the table on a block with no formatting, sets fixed column widths, then fills a bold
 * header row and one numbered row per attachment through put. The name cell becomes a blue
 * underlined anchor only when its row has an href.
 */
#include "documents/export/AttachmentTable.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace docexport {

namespace {

void put(QTextTable& table, int row, int column, const QString& text, const QTextCharFormat& format)
{
    // Each cell is written at its own first cursor position with an explicit format, so no cell
    // takes the look of text written before it.
    QTextCursor cursor = table.cellAt(row, column).firstCursorPosition();
    cursor.insertText(text, format);
}

} // namespace

void AttachmentTable::append(QTextDocument& document, const QList<AttachmentRow>& rows,
                             const AttachmentTableHeaders& headers)
{
    // With no attachments there is no table at all, not even the header row.
    if (rows.isEmpty())
        return;

    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // The table starts on a line of its own and takes nothing of the last paragraph's look.
    if (!cursor.block().text().isEmpty() || cursor.currentTable())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    else
        cursor.setBlockFormat(QTextBlockFormat());

    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    // Points become pixels at 96 per inch: the 51-point number column is 51 * 96 / 72 = 68 pixels
    // wide.
    for (const int points : ColumnPoints)
        widths.append(QTextLength(QTextLength::FixedLength, points * 96.0 / 72.0));
    format.setColumnWidthConstraints(widths);

    // One row more than there are entries, for the header; the four columns match ColumnPoints and
    // the header array.
    QTextTable* table = cursor.insertTable(rows.size() + 1, 4, format);

    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QString header[4] = {headers.number, headers.name, headers.size, headers.added};
    for (int column = 0; column < 4; ++column)
        put(*table, 0, column, header[column], bold);

    QTextCharFormat link;
    link.setAnchor(true);
    link.setFontUnderline(true);
    link.setForeground(QColor(0, 0, 255));
    // The single link format is reused: setAnchorHref replaces the previous row's target before
    // each use. Numbers count from 1 whether or not a row has a link.
    for (int i = 0; i < rows.size(); ++i) {
        const AttachmentRow& row = rows.at(i);
        put(*table, i + 1, 0, QString::number(i + 1), plain);
        if (row.href.isEmpty()) {
            put(*table, i + 1, 1, row.name, plain);
        } else {
            link.setAnchorHref(row.href);
            put(*table, i + 1, 1, row.name, link);
        }
        put(*table, i + 1, 2, row.sizeText, plain);
        put(*table, i + 1, 3, row.addedText, plain);
    }
}

} // namespace docexport
