#pragma once

#include <QString>

namespace mainwindow {

// The question before a category is deleted: the prefix, the name, the suffix, two line breaks, Str_Tips,
// a line break, eight blanks and the warning, in the current language.
QString deleteClassQuestion(const QString& className);
// A small class is named with its big class: "Big-Small".
QString deleteSmallClassQuestion(const QString& className, const QString& smallClassName);

} // namespace mainwindow
