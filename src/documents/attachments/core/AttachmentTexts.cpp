/*
 * Formats the attachment size and date texts: sizes are worked out from bytes in integers, and
 * dates are stored as fixed ISO text and shown with a locale's short date and zone-less long time.
 */
#include "documents/attachments/core/AttachmentTexts.h"

namespace documents {

namespace {

// The long time format names the time zone; the lists never did.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    // Drops every unquoted 't', the time-zone letter, while quoted literal text passes through;
    // simplified() then closes the gap, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        kept += c;
    }
    return kept.simplified();
}

} // namespace

QString fileSizeText(qint64 bytes, const QLocale& locale)
{
    // Hundredths of a kilobyte in integers, so that no binary fraction decides a rounding.
    const qint64 hundredths = (qMax<qint64>(bytes, 0) * 100 * 2 + 1024) / 2048;
    const QString whole = QString::number(hundredths / 100);
    const QString fraction = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return whole + locale.decimalPoint() + fraction + QLatin1Char('K');
}

QString fileDateValue(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString fileDateNow()
{
    return fileDateValue(QDateTime::currentDateTime());
}

QString fileDateText(const QString& stored, const QLocale& locale)
{
    QDateTime when = QDateTime::fromString(stored.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(stored.trimmed(), Qt::ISODate);
    if (!when.isValid())
        return stored;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormatWithoutZone(locale));
}

} // namespace documents
