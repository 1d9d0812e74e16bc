/*
 * Reads the tab-separated string table into parallel English and Chinese arrays, and converts
 * single texts to and from the escaped form its fields use. loadResource opens the compiled-in
 * resource and passes its bytes to parse. parse walks the lines in order, checks each row's number
 * and name against Str::Names, unescapes both texts and stores them at the same index. Any fault
 * returns a Damaged result that names the line, so no partly filled table is ever returned.
 * Unescaping what escape wrote gives back the original text.
 */
#include "app/core/LanguageTableFile.h"

#include <QFile>
#include <QStringList>

namespace app {

namespace {

QString lineError(int lineNumber, const QString& what)
{
    return QStringLiteral("line %1: %2").arg(lineNumber).arg(what);
}

} // namespace

QString LanguageTableFile::escape(const QString& text)
{
    // Blanks before `first` and from `end` on are the leading and trailing ones. For "  ab c "
    // first is 2 and end is 6, so the two leading blanks and the last one become "\s" and the
    // inner blank stays. A text of only blanks leaves end equal to first, so every blank is
    // escaped.
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == QLatin1Char(' '))
        ++first;
    qsizetype end = text.size();
    while (end > first && text.at(end - 1) == QLatin1Char(' '))
        --end;

    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && (i < first || i >= end))
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

std::optional<QString> LanguageTableFile::unescape(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        // A raw tab or line break would have split the row, so finding one here means the field is
        // damaged.
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return std::nullopt;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape and is refused.
        if (++i == field.size())
            return std::nullopt;
        switch (field.at(i).unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 's': out += QLatin1Char(' '); break;
        // Any other escaped letter is refused rather than kept as it is.
        default: return std::nullopt;
        }
    }
    return out;
}

namespace {

LanguageTableResult damaged(const QString& text)
{
    return LanguageTableResult::fail(LanguageTableError::Damaged, text);
}

} // namespace

LanguageTableResult LanguageTableFile::parse(const QByteArray& utf8)
{
    LanguageTables tables;
    int expected = 1;
    int lineNumber = 0;
    const QString content = QString::fromUtf8(utf8);
    // Rows are split on line feeds only; the carriage return of a CRLF line is chopped next, so
    // either line ending reads the same.
    for (const QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
        ++lineNumber;
        QStringView row = line;
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QList<QStringView> fields = row.split(QLatin1Char('\t'));
        if (fields.size() != 4)
            return damaged(lineError(lineNumber, QStringLiteral("expected 4 fields, found %1").arg(fields.size())));
        // Checked before the number, so a surplus row is reported as one too many rather than as a
        // wrong number.
        if (expected > Str::Count)
            return damaged(lineError(lineNumber, QStringLiteral("more than %1 entries").arg(Str::Count)));
        bool ok = false;
        const int number = fields.at(0).toInt(&ok);
        if (!ok || number != expected)
            return damaged(lineError(lineNumber, QStringLiteral("expected entry %1").arg(expected)));
        // number equals expected, which lies between 1 and Count here, so number - 1 is a valid
        // index.
        const QLatin1String name(Str::Names[number - 1]);
        if (fields.at(1) != name)
            return damaged(lineError(lineNumber, QStringLiteral("entry %1 must be named %2").arg(number).arg(name)));
        const std::optional<QString> english = unescape(fields.at(2));
        const std::optional<QString> chinese = unescape(fields.at(3));
        if (!english || !chinese)
            return damaged(lineError(lineNumber, QStringLiteral("bad escape in %1").arg(name)));
        // An empty text would show as a blank caption, so the whole table is refused.
        if (english->isEmpty() || chinese->isEmpty())
            return damaged(lineError(lineNumber, QStringLiteral("empty text in %1").arg(name)));
        tables.english[number - 1] = *english;
        tables.chinese[number - 1] = *chinese;
        ++expected;
    }
    // A file that ends early leaves expected short: with 3 rows and a Count of 5 this reports "3
    // entries found, 5 expected".
    if (expected != Str::Count + 1)
        return damaged(QStringLiteral("%1 entries found, %2 expected").arg(expected - 1).arg(Str::Count));
    return tables;
}

LanguageTableResult LanguageTableFile::loadResource()
{
    QFile file(QString::fromLatin1(ResourcePath));
    // A resource that cannot be opened is reported as Unreadable, not Damaged.
    if (!file.open(QIODevice::ReadOnly))
        return LanguageTableResult::fail(LanguageTableError::Unreadable,
                                         QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    return parse(file.readAll());
}

} // namespace app
