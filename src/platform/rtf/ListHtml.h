#pragma once

#include <QString>

class QTextDocument;

namespace rtf {

// This Qt neither writes nor reads where a numbered list starts (<ol start="3">); a list keeps it in its format
// (ListStart.h).

// QTextDocument::toHtml, where each numbered list that does not count from 1 says where it starts, and the text
// around a list's numbers is written so that Qt's reader reads it back.
QString toHtmlWithListStarts(const QTextDocument& document);

// toHtmlWithListStarts for web browsers as well: each numbered list with text around its numbers is given a
// counter style of theirs that draws its numbers as the editor does.
QString toHtmlForBrowsers(const QTextDocument& document);

// QTextDocument::setHtml, keeping where each numbered list starts. A list nested in another without a style
// of its own is drawn as a web browser draws it: rings at the second level, squares below. Lists nested deeper
// than limits::MaxListNesting join the innermost list kept.
void setHtmlWithListStarts(QTextDocument& document, const QString& html);

} // namespace rtf
