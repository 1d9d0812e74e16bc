#include "documents/editor/core/SelectionCopy.h"

#include "platform/pictures/PhotoOrientation.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/ListHtml.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/rtf/TextCopy.h"

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace documents {

namespace {

using pictures::EncodedPicture;

const QString RtfFormat = QStringLiteral("text/rtf");
const QString HtmlFormat = QStringLiteral("text/html");
const QString TextFormat = QStringLiteral("text/plain");

QString mimeTypeOf(EncodedPicture::Kind kind)
{
    return kind == EncodedPicture::Jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");
}

// The form the body stores the picture `name` of `document` in; PNG where none was kept.
std::optional<EncodedPicture> storedForm(const QTextDocument& document, const QString& name)
{
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (image.isNull())
        return std::nullopt;
    if (std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, image))
        return kept;
    EncodedPicture png = pictures::PictureBytes::encode(image, EncodedPicture::Png);
    return png.bytes.isEmpty() ? std::nullopt : std::optional(std::move(png));
}

// The picture `name` for another program, which may show a photo's pixels as they lie: upright.
std::optional<EncodedPicture> uprightForm(const QTextDocument& document, const QString& name)
{
    std::optional<EncodedPicture> stored = storedForm(document, name);
    if (!stored)
        return std::nullopt;
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    EncodedPicture upright = pictures::PictureBytes::upright(std::move(*stored), image);
    return upright.bytes.isEmpty() ? std::nullopt : std::optional(std::move(upright));
}

// The names of the pictures of `document`, each once, in the order they first stand.
QStringList pictureNames(const QTextDocument& document)
{
    QStringList names;
    QSet<QString> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (!seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
    }
    return names;
}

// Whether a photo of `document` is one its tag turns, which other programs are given turned.
bool holdsTurnedPhoto(const QTextDocument& document)
{
    for (const QString& name : pictureNames(document)) {
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        const std::optional<EncodedPicture> kept = pictures::PictureBytes::of(document, name, image);
        if (kept && pictures::PhotoOrientation::of(kept->bytes) != 1)
            return true;
    }
    return false;
}

// The name of the picture of a document that holds nothing else.
QString onlyPicture(const QTextDocument& document)
{
    if (document.characterCount() != 2)
        return {};
    const QTextBlock::iterator it = document.begin().begin();
    if (it.atEnd() || !it.fragment().charFormat().isImageFormat())
        return {};
    return it.fragment().charFormat().toImageFormat().name();
}

// Pictures of a page copied elsewhere travel in the page: the names the editor gives them mean nothing there.
QString withPicturesInPage(const QString& html, const QTextDocument& document)
{
    QHash<QString, QString> addresses; // by the name as the page writes it
    for (const QString& name : pictureNames(document)) {
        const QString written = name.toHtmlEscaped();
        const std::optional<EncodedPicture> stored = uprightForm(document, name);
        addresses.insert(written,
                         stored ? QStringLiteral("data:%1;base64,%2")
                                      .arg(mimeTypeOf(stored->kind), QString::fromLatin1(stored->bytes.toBase64()))
                                : written);
    }
    if (addresses.isEmpty())
        return html;
    // Qt writes each as `<img src="name"`, escaped: found by plain search, as a pattern search finds nothing at all
    // in a text that holds half of a pair of UTF-16 units.
    const QStringView page(html);
    const QStringView source = u" src=\"";
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    for (qsizetype at = page.indexOf(u"<img "); at >= 0; at = page.indexOf(u"<img ", at + 1)) {
        const qsizetype end = page.indexOf(u'>', at);
        const qsizetype from = page.indexOf(source, at);
        if (end < 0 || from < 0 || from > end)
            continue;
        const qsizetype nameFrom = from + source.size();
        const qsizetype nameTo = page.indexOf(u'"', nameFrom);
        if (nameTo < 0 || nameTo > end)
            continue;
        const auto found = addresses.constFind(page.sliced(nameFrom, nameTo - nameFrom).toString());
        if (found == addresses.cend())
            continue;
        out.append(page.sliced(done, nameFrom - done));
        out.append(*found);
        done = nameTo;
    }
    out.append(page.sliced(done));
    return out;
}

// Holds its copy of the selection and makes each form from it when another program, or a paste, first asks.
class SelectionMimeData final : public QMimeData
{
public:
    SelectionMimeData(std::unique_ptr<QTextDocument> copy, AroundWork around)
        : m_copy(std::move(copy))
        , m_around(std::move(around))
        , m_picture(onlyPicture(*m_copy))
    {
        m_formats = QStringList{RtfFormat, HtmlFormat, TextFormat};
        if (holdsTurnedPhoto(*m_copy))
            m_formats.append(QString::fromLatin1(OwnRtfFormat));
        if (!m_picture.isEmpty()) {
            const QImage image = m_copy->resource(QTextDocument::ImageResource, QUrl(m_picture)).value<QImage>();
            const std::optional<EncodedPicture> kept = pictures::PictureBytes::of(*m_copy, m_picture, image);
            m_pictureFormat = mimeTypeOf(kept ? kept->kind : EncodedPicture::Png);
            m_formats.append(m_pictureFormat);
        }
    }

    QStringList formats() const override { return m_formats; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (m_formats.contains(mimeType) && !m_made.contains(mimeType))
            const_cast<SelectionMimeData*>(this)->make(mimeType);
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    void make(const QString& mimeType)
    {
        m_made.insert(mimeType);
        const auto work = [&] {
            if (mimeType == RtfFormat) {
                setData(RtfFormat, rtf::RtfWriter::toRtf(*m_copy, rtf::RtfWriter::PhotoTags::Ignored));
            } else if (mimeType == QLatin1String(OwnRtfFormat)) {
                setData(mimeType, rtf::RtfWriter::toRtf(*m_copy));
            } else if (mimeType == HtmlFormat) {
                setData(HtmlFormat, withPicturesInPage(rtf::toHtmlWithListStarts(*m_copy), *m_copy).toUtf8());
            } else if (mimeType == TextFormat) {
                setText(m_copy->toPlainText());
            } else if (mimeType == m_pictureFormat) {
                const std::optional<EncodedPicture> stored = storedForm(*m_copy, m_picture);
                setData(mimeType, stored ? stored->bytes : QByteArray());
            }
        };
        if (m_around)
            m_around(work);
        else
            work();
    }

    std::unique_ptr<QTextDocument> m_copy;
    AroundWork m_around;
    QString m_picture; // the name of the one picture the selection holds, if it holds nothing else
    QString m_pictureFormat;
    QStringList m_formats;
    QSet<QString> m_made;
};

} // namespace

void copySelectionInto(const QTextCursor& selection, QTextDocument& target)
{
    if (!selection.hasSelection() || !selection.document())
        return;
    target.setUndoRedoEnabled(false);
    QTextCursor at(&target);
    rtf::copyText(*selection.document(), selection.selectionStart(), selection.selectionEnd(), at);
}

std::unique_ptr<QMimeData> copySelection(const QTextCursor& selection, AroundWork around)
{
    if (!selection.hasSelection())
        return std::make_unique<QMimeData>();
    auto copy = std::make_unique<rtf::LongListDocument>();
    copySelectionInto(selection, *copy);
    return std::make_unique<SelectionMimeData>(std::move(copy), std::move(around));
}

} // namespace documents
