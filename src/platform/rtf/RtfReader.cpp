#include "platform/rtf/RtfReader.h"

#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/ListMembers.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfParser.h"
#include "platform/rtf/RtfPicture.h"

#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace rtf {

namespace {

qreal pixels(int twips)
{
    return twips / 15.0;
}

// A read is one edit that lays out every block it makes, so a block joins its list without the list's other
// members being marked changed again; where the running Qt does not allow that, it joins the public way,
// which marks them all each time (time in the square of the list's length).
void join(QTextList& list, const QTextBlock& block)
{
    if (!listmembers::joinUnmarked(list, block))
        list.add(block);
}

QTextListFormat::Style styleOf(const ParaFormat& para)
{
    if (para.list == ListKind::Bullet) {
        switch (para.listBullet) {
        case ListBullet::Circle: return QTextListFormat::ListCircle;
        case ListBullet::Square: return QTextListFormat::ListSquare;
        case ListBullet::Disc: break;
        }
        return QTextListFormat::ListDisc;
    }
    switch (para.listNumbering) {
    case ListNumbering::UpperLetter: return QTextListFormat::ListUpperAlpha;
    case ListNumbering::LowerLetter: return QTextListFormat::ListLowerAlpha;
    case ListNumbering::UpperRoman: return QTextListFormat::ListUpperRoman;
    case ListNumbering::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListNumbering::Decimal: break;
    }
    return QTextListFormat::ListDecimal;
}

// What keeps classic \pn paragraphs in a row in one list.
struct ClassicList
{
    ListKind kind;
    int level;
    QTextListFormat::Style style;
    QString prefix;
    QString suffix;
    bool operator==(const ClassicList&) const = default;
};

size_t qHash(const ClassicList& list, size_t seed = 0)
{
    return qHashMulti(seed, int(list.kind), list.level, int(list.style), list.prefix, list.suffix);
}

// Builds the document through one cursor, which is what QTextDocument::setHtml does as well.
class DocumentSink final : public RtfSink
{
public:
    DocumentSink(QTextDocument& document, qint64 pictureBudget)
        : m_document(document)
        , m_cursor(&document)
        , m_pictureBudget(pictureBudget)
    {
        // One edit block: the document reports its change once instead of after every insertion.
        m_cursor.beginEditBlock();
    }

    ~DocumentSink() override { m_cursor.endEditBlock(); }

    void text(const QString& text, const RunFormat& format) override { m_cursor.insertText(text, charFormat(format)); }

    void paragraphEnd(const ParaFormat& format) override
    {
        applyBlock(format);
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }

    void picture(const PictureData& picture, const RunFormat& format) override
    {
        const bool kept = picture.kind == PictureData::Png || picture.kind == PictureData::Jpeg;
        // A picture stored in many places is read once and shown from one resource in each: its bytes are kept
        // anyway, and so are the key that finds it again.
        const std::pair<int, QByteArray> key(picture.overflow ? -1 : int(picture.kind), picture.bytes);
        const auto before = kept ? m_read.constFind(key) : m_read.constEnd();
        const Read read = before != m_read.constEnd() ? *before : readPicture(picture);
        if (kept && before == m_read.constEnd())
            m_read.insert(key, read);
        if (read.name.isEmpty()) {
            ++m_picturesSkipped;
            m_overBudget = m_overBudget || read.overBudget;
            return;
        }
        const QSizeF size = RtfPicture::displaySize(picture, read.size);
        const QString& name = read.name;
        QTextImageFormat imageFormat;
        imageFormat.merge(charFormat(format));
        imageFormat.setName(name);
        imageFormat.setWidth(size.width());
        imageFormat.setHeight(size.height());
        m_cursor.insertImage(imageFormat);
    }

    void finish(const ParaFormat& format) override { applyBlock(format); }

private:
    // A picture read: the name of its resource, or empty where it could not be shown.
    struct Read
    {
        QString name;
        QSize size;
        bool overBudget = false;
    };

    Read readPicture(const PictureData& picture)
    {
        const RtfPicture::Decoded decoded = RtfPicture::decode(picture, m_pictureBudget - m_pictureBytes);
        if (!decoded)
            return {QString(), QSize(), decoded.kind() == pictures::PictureError::OverBudget};
        const QImage& image = decoded.value();
        m_pictureBytes += image.sizeInBytes();
        const QString name = QStringLiteral("rtfimage:%1").arg(++m_images);
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        if (picture.kind == PictureData::Png || picture.kind == PictureData::Jpeg)
            pictures::PictureBytes::keep(
                m_document, name, image,
                {picture.kind == PictureData::Jpeg ? pictures::EncodedPicture::Jpeg : pictures::EncodedPicture::Png,
                 picture.bytes});
        return {name, image.size()};
    }

    const QTextCharFormat& charFormat(const RunFormat& run)
    {
        if (m_lastValid && run == m_last)
            return m_lastFormat;
        auto it = m_formats.constFind(run);
        if (it == m_formats.constEnd()) {
            QTextCharFormat f;
            if (!run.family.isEmpty()) {
                f.setFontFamilies(QStringList{run.family});
                f.setProperty(QTextFormat::FontFamily, run.family);
            }
            if (run.halfPoints > 0)
                f.setFontPointSize(run.halfPoints / 2.0);
            if (run.bold)
                f.setFontWeight(QFont::Bold);
            if (run.italic)
                f.setFontItalic(true);
            if (run.underline)
                f.setFontUnderline(true);
            if (run.strike)
                f.setFontStrikeOut(true);
            if (run.vertical == 1)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (run.vertical == 2)
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            if (run.color.isValid())
                f.setForeground(run.color);
            if (run.background.isValid())
                f.setBackground(run.background);
            it = m_formats.insert(run, f);
        }
        m_last = run;
        m_lastFormat = *it;
        m_lastValid = true;
        return m_lastFormat;
    }

    void applyBlock(const ParaFormat& para)
    {
        QTextBlockFormat f;
        switch (para.align) {
        case ParaFormat::Centre: f.setAlignment(Qt::AlignHCenter); break;
        case ParaFormat::Right: f.setAlignment(Qt::AlignRight); break;
        case ParaFormat::Justify: f.setAlignment(Qt::AlignJustify); break;
        case ParaFormat::Left: break;
        }
        // Qt keeps a block in its list through the block format, so the list is joined after the format is set.
        QTextList* list = openList(para);
        std::optional<QTextListFormat> newList;
        if (!list && para.list != ListKind::None)
            newList = listFormat(para);
        const int listIndent = list ? list->format().indent() : (newList ? newList->indent() : 0);
        qreal left = pixels(para.leftTwips);
        qreal first = pixels(para.firstTwips);
        if (list || newList) {
            // The list's own indent is where its markers are drawn; the rest of \li is the paragraph's margin.
            left = std::max<qreal>(0, left - listIndent * indentStep());
            // A hanging first line is where Qt draws the marker.
            if (first < 0)
                first = 0;
        }
        if (left != 0)
            f.setLeftMargin(left);
        if (first != 0)
            f.setTextIndent(first);
        if (para.rightTwips != 0)
            f.setRightMargin(pixels(para.rightTwips));
        m_cursor.setBlockFormat(f);
        if (list)
            join(*list, m_cursor.block());
        else if (newList)
            rememberList(para, m_cursor.createList(*newList));
    }

    qreal indentStep() const { return m_document.indentWidth() > 0 ? m_document.indentWidth() : 40; }

    // A paragraph of a word processor's list belongs to the list its \ls id and level name, wherever it
    // stands; an item of a higher level ends the lists of the levels below it, which count anew after it.
    // Classic \pn paragraphs in a row share a list while its kind, level and numbering stay the same,
    // whatever their indents; a paragraph of another level in between does not end it, one outside any list
    // does.
    QTextList* openList(const ParaFormat& para)
    {
        if (para.list == ListKind::None) {
            m_classicLists.clear();
            return nullptr;
        }
        if (para.listId > 0) {
            auto& levels = m_tableLists[para.listId];
            const int level = std::clamp(para.listLevel, 0, int(levels.size()) - 1);
            std::fill(levels.begin() + level + 1, levels.end(), nullptr);
            return levels[level];
        }
        return m_classicLists.value(classicKey(para));
    }

    void rememberList(const ParaFormat& para, QTextList* list)
    {
        if (para.listId > 0)
            m_tableLists[para.listId][std::clamp(para.listLevel, 0, 8)] = list;
        else
            m_classicLists.insert(classicKey(para), list);
    }

    static ClassicList classicKey(const ParaFormat& para)
    {
        return {para.list, para.listLevel, styleOf(para), para.listPrefix, para.listSuffix};
    }

    // A list's level is Qt's list indent, at least 1: a list needs room left of its text for the markers.
    // A word processor's list counts its levels from 0; a classic one gives \pnlvlN, or the indent it
    // reserves for its markers (\pnindent).
    int levelOf(const ParaFormat& para) const
    {
        if (para.listId > 0)
            return std::clamp(para.listLevel, 0, 8) + 1;
        const int fromIndent = static_cast<int>(std::lround(pixels(para.listIndentTwips) / indentStep()));
        const int named = para.listLevel >= 1 && para.listLevel <= 9 ? para.listLevel : 1;
        return std::max(named, fromIndent);
    }

    QTextListFormat listFormat(const ParaFormat& para) const
    {
        QTextListFormat lf;
        lf.setStyle(styleOf(para));
        lf.setIndent(levelOf(para));
        if (para.list == ListKind::Numbered) {
            if (para.listStart != 1)
                setListStart(lf, para.listStart);
            // Qt's own marker is "1."; only what differs is kept, so that a list reads back as Qt made it.
            if (!para.listPrefix.isEmpty())
                lf.setNumberPrefix(para.listPrefix);
            if (para.listSuffix != QLatin1String("."))
                lf.setNumberSuffix(para.listSuffix);
        }
        return lf;
    }

public:
    bool m_overBudget = false;
    int m_picturesSkipped = 0;

private:
    QTextDocument& m_document;
    QTextCursor m_cursor;
    qint64 m_pictureBudget;
    qint64 m_pictureBytes = 0;
    QHash<int, std::array<QTextList*, 9>> m_tableLists; // \ls id -> the open list of each level
    QHash<ClassicList, QTextList*> m_classicLists;      // the \pn lists of the paragraphs in a row before this
    int m_images = 0;
    QHash<std::pair<int, QByteArray>, Read> m_read; // the PNG and JPEG pictures read, by kind and bytes
    QHash<RunFormat, QTextCharFormat> m_formats;
    RunFormat m_last;
    QTextCharFormat m_lastFormat;
    bool m_lastValid = false;
};

} // namespace

bool RtfReader::looksLikeRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

ReadResult RtfReader::read(const QByteArray& rtf, QTextDocument& document, qint64 pictureBudget)
{
    return read(QString::fromLatin1(rtf), document, pictureBudget);
}

ReadResult RtfReader::read(const QString& rtf, QTextDocument& document, qint64 pictureBudget)
{
    if (!looksLikeRtf(rtf))
        return ReadResult::fail(ReadError::NotRtf, QStringLiteral("The text is not in rich-text format."));
    ReadReport report;
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        DocumentSink sink(document, pictureBudget);
        RtfParser parser(sink);
        const ParseStatus status = parser.parse(rtf);
        report.picturesSkipped = sink.m_picturesSkipped;
        report.picturesOverBudget = sink.m_overBudget;
        report.complete = status.complete && report.picturesSkipped == 0;
        report.problem = status.problem;
        report.shortfall = status.shortfall;
        if (report.shortfall == ReadShortfall::None && report.picturesSkipped > 0)
            report.shortfall = ReadShortfall::Pictures;
        if (report.problem.isEmpty() && sink.m_overBudget)
            report.problem = QStringLiteral("The pictures are larger than a document may hold; some were left out.");
        else if (report.problem.isEmpty() && report.picturesSkipped == 1)
            report.problem = QStringLiteral("A picture could not be shown and was left out.");
        else if (report.problem.isEmpty() && report.picturesSkipped > 1)
            report.problem =
                QStringLiteral("%1 pictures could not be shown and were left out.").arg(report.picturesSkipped);
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return report;
}

} // namespace rtf
