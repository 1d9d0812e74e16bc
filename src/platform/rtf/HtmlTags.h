#pragma once

#include <QList>
#include <QStringView>

namespace rtf {

struct HtmlAttribute
{
    QStringView name;        // as written, without its quotes
    QStringView value;       // as written, without its quotes; empty where it has none
    qsizetype from = 0;      // the attribute in the text, with the blanks before it
    qsizetype to = 0;        // after it, its closing quote as well
    qsizetype valueFrom = 0; // the value in the text, without its quotes: the end of the name where it has none
    qsizetype valueTo = 0;
    // Written with '='. Qt's reader takes an attribute written without as "1", and passes over an empty value.
    bool hasValue = false;
};

// A blank between the words and tags of an HTML text.
bool isHtmlBlank(QChar c);

// A tag of an HTML text, from its '<' to after its '>'.
struct HtmlTag
{
    QStringView name; // as written, without its quotes
    qsizetype from = 0;
    qsizetype nameFrom = 0;
    qsizetype nameEnd = 0;
    // Where Qt's reader stops reading attributes: one written here is read after the others, and the rest of the
    // tag as it was, unless `takesAttributes` is false. Then a quoted name is followed by what would be read as one.
    qsizetype attributesEnd = 0;
    bool takesAttributes = true;
    qsizetype to = 0;
    bool closing = false;
    bool selfClosing = false;
    QList<HtmlAttribute> attributes; // of a start tag
    QStringView rawText;             // of a script or style element this tag starts, up to its end tag

    bool is(QStringView tagName) const { return name.compare(tagName, Qt::CaseInsensitive) == 0; }
    const HtmlAttribute* attribute(QStringView attributeName) const;
};

// The tags of an HTML text in their order, as Qt's reader finds them, who hands the page to: each '<' begins one,
// its name and attributes end where that reader ends them, and a tag runs to the next '>'; a comment holds none.
// The text of a script or style element holds none either, as in a browser: the paste gives Qt's reader no tag
// there (ListHtml.h).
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
