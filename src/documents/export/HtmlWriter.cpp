#include "documents/export/HtmlWriter.h"

#include "documents/export/AttachmentFiles.h"
#include "documents/export/PictureFiles.h"
#include "platform/rtf/HtmlTags.h"
#include "platform/rtf/ListHtml.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

namespace docexport {

namespace {

// The page with each picture's source, as Qt wrote it (its name), replaced by its link, and the pictures without one
// left out.
QString linked(const QString& html, const QHash<QString, QString>& hrefOfSource)
{
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype copied = 0;
    rtf::HtmlTags tags(html);
    for (rtf::HtmlTag tag; tags.next(tag);) {
        if (tag.closing || !tag.is(u"img"))
            continue;
        const rtf::HtmlAttribute* source = tag.attribute(u"src");
        const auto href = source ? hrefOfSource.constFind(source->value.toString()) : hrefOfSource.constEnd();
        if (href == hrefOfSource.constEnd())
            continue;
        if (href->isEmpty()) {
            out += QStringView(html).sliced(copied, tag.from - copied);
            copied = tag.to;
            continue;
        }
        const qsizetype at = source->value.constData() - html.constData();
        out += QStringView(html).sliced(copied, at - copied);
        out += href->toHtmlEscaped();
        copied = at + source->value.size();
    }
    out += QStringView(html).sliced(copied);
    return out;
}

} // namespace

HtmlPage HtmlWriter::write(const QTextDocument& document, const QString& picturesFolder, PictureLinks links,
                           PictureFiles::PhotoTags tags)
{
    HtmlPage page;
    // The links go into the page's text rather than into the pictures' formats in a copy, where Qt laid the whole
    // paragraph out again for each picture changed. The document is left as it was.
    QHash<QString, QString> hrefOfSource; // "" leaves the picture out
    // Blocks run through table cells as well, so every picture is met here.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QString source = name.toHtmlEscaped();
            if (hrefOfSource.contains(source))
                continue;
            QString href;
            if (const std::optional<PictureFile> picture = PictureFiles::of(document, name, tags)) {
                const QString file = QStringLiteral("image%1.%2").arg(page.pictures.size() + 1).arg(picture->extension);
                href = links == PictureLinks::ContentId
                           ? QStringLiteral("cid:%1@export").arg(file)
                           : AttachmentFiles::href(picturesFolder) + QLatin1Char('/') + file;
                page.pictures.append({picturesFolder + QLatin1Char('/') + file, href, picture->bytes, picture->type});
            }
            hrefOfSource.insert(source, href);
        }
    }
    page.html = linked(rtf::toHtmlForBrowsers(document), hrefOfSource).toUtf8();
    return page;
}

} // namespace docexport
