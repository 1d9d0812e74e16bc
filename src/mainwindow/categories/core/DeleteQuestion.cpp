/*
 * Builds the confirmation text shown before a category is deleted, from the current language's
 * strings; a small class reuses the same text under a joined name.
 */
#include "mainwindow/categories/core/DeleteQuestion.h"

#include "app/core/LanguageStrings.h"

namespace mainwindow {

QString deleteClassQuestion(const QString& className)
{
    return app::LS(Str::Msg_ConfirmDeleteClassPrefix) + className + app::LS(Str::Msg_ConfirmDeleteClassSuffix) +
           QStringLiteral("\n\n") + app::LS(Str::Str_Tips) + QLatin1Char('\n') + QString(8, QLatin1Char(' ')) +
           app::LS(Str::Msg_DeleteClassWarning);
}

QString deleteSmallClassQuestion(const QString& className, const QString& smallClassName)
{
    // Big class "A" and small class "B" read as "A-B" in the question.
    return deleteClassQuestion(className + QLatin1Char('-') + smallClassName);
}

} // namespace mainwindow
