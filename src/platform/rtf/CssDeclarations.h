#pragma once

#include <QList>
#include <QStringView>

namespace rtf {

// One declaration of a style: a property and its value.
struct CssDeclaration
{
    QStringView property;    // without the blanks around it
    QStringView value;       // without the blanks around it and without its "!important"
    qsizetype valueFrom = 0; // the value in the style's text
    bool important = false;
};

// The declarations of a style attribute's text or of a rule's block, in their order. A semicolon in quotes or in
// parentheses does not end one. `endsOpen`, where given, is told whether the text ends in quotes or parentheses
// still open, where a declaration written after it would be read as a part of the last one.
QList<CssDeclaration> cssDeclarationsOf(QStringView css, bool* endsOpen = nullptr);

// Whether `property` is `name`, as CSS compares them, without regard to case.
bool isCssProperty(const CssDeclaration& declaration, QStringView name);

} // namespace rtf
