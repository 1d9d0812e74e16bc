#pragma once

#include "documents/export/PictureFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QTextDocument;

namespace docexport {

// A picture of a page: where it goes relative to the page, the link the page uses for it, its bytes and their
// media type.
// A web archive links its pictures by content id ("cid:image1.png@export"): readers refuse to take
// file: locations from inside an archive.
struct PagePicture
{
    QString path;
    QString href;
    QByteArray bytes;
    QByteArray type; // "image/jpeg", "image/png"
};

struct HtmlPage
{
    QByteArray html; // UTF-8
    QList<PagePicture> pictures;
};

// A web page from a document: UTF-8, formatting as inline styles, lists, tables and links as the
// document has them, and each picture as a file in a folder beside the page: a photo's JPEG or a PNG in the bytes
// the body keeps it in, else a PNG of its pixels.
class HtmlWriter
{
public:
    enum class PictureLinks { Folder, ContentId };

    // picturesFolder: the folder's name relative to the page, like "report_files". A picture that the
    // document cannot provide is left out rather than linked to a file that is not there. `tags`: whether the
    // page's reader turns a photo as its tag says.
    static HtmlPage write(const QTextDocument& document, const QString& picturesFolder,
                          PictureLinks links = PictureLinks::Folder,
                          PictureFiles::PhotoTags tags = PictureFiles::PhotoTags::Followed);
};

} // namespace docexport
