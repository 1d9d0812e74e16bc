#pragma once

#include <QList>
#include <QStringView>

namespace rtf {

struct HtmlAttribute
{
    QStringView name;
    QStringView value;  // as written, without its quotes
    qsizetype from = 0; // the attribute in the text, with the blanks before it
    qsizetype to = 0;
};

// A blank between the words and tags of an HTML text.
bool isHtmlBlank(QChar c);

// A tag of an HTML text, from its '<' to after its '>'.
struct HtmlTag
{
    QStringView name;
    qsizetype from = 0;
    qsizetype nameEnd = 0;
    qsizetype to = 0;
    bool closing = false;
    bool selfClosing = false;
    QList<HtmlAttribute> attributes; // of a start tag
    QStringView rawText;             // of a script or style element this tag starts, up to its end tag

    bool is(QStringView tagName) const { return name.compare(tagName, Qt::CaseInsensitive) == 0; }
    const HtmlAttribute* attribute(QStringView attributeName) const;
};

// The tags of an HTML text in their order, as a browser finds them: none in a comment, in an attribute's value
// or in the text of a script or style element.
class HtmlTags
{
public:
    explicit HtmlTags(QStringView html)
        : m_html(html)
    {
    }

    // The next tag; false after the last.
    bool next(HtmlTag& tag);

private:
    QStringView m_html;
    qsizetype m_at = 0;
};

} // namespace rtf
