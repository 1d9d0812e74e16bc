/*
 * Converts the classic "description|pattern|description|pattern" filter string into Qt's
 * ";;"-separated filter list. Pairs are read two parts at a time, and a part's semicolon-separated
 * patterns become space-separated ones.
 */
#include "controls/FileFilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace controls {

namespace {

// For example, "*.doc; *.rtf" becomes "*.doc *.rtf", and an empty or blank pattern becomes "*".
QString qtPatterns(const QString& pattern)
{
    QStringList patterns;
    // Empty pieces are skipped twice over: once when splitting, and again after trimming, which
    // catches a piece of spaces only.
    for (QString one : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        one = one.trimmed();
        if (one.isEmpty())
            continue;
        patterns << (one == QLatin1String("*.*") ? QStringLiteral("*") : one);
    }
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(' '));
}

} // namespace

QString toQtFileFilter(const QString& pairs)
{
    // Qt reads the patterns from the last "(...)" of a filter, so the description's own copy is dropped.
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // With an odd number of parts, the last description gets an empty pattern and therefore "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString pattern = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        // Skipping fully blank pairs drops trailing pipes. For example, "Docs|*.doc;*.rtf|" splits
        // into three parts and yields only "Docs (*.doc *.rtf)".
        if (description.isEmpty() && pattern.trimmed().isEmpty())
            continue;
        description.remove(trailingGroup);
        const QString patterns = qtPatterns(pattern);
        // A pair with patterns but no description becomes, for example, "(*.txt)".
        filters << (description.isEmpty() ? QStringLiteral("(%1)").arg(patterns)
                                          : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace controls
