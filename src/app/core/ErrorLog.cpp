#include "app/core/ErrorLog.h"

#include "app/core/Helpers.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace app {

bool WriteErrorLog(const QString& location, const QString& description, qint32 number)
{
    if (number == 0)
        return false;

    const QString folder = GetAppPath() + QStringLiteral("data");
    QDir().mkpath(folder);
    QFile log(folder + QStringLiteral("/ErrorLog.log"));

    // An entry is always seven lines: a line break inside a text would start a line of its own.
    const auto oneLine = [](QString text) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString time = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         now.time().toString(QStringLiteral("HH:mm:ss"));
    const QString crlf = QStringLiteral("\r\n");
    const QString entry = QStringLiteral(" ") + crlf + QStringLiteral("Description = ") + oneLine(description) + crlf +
                          QStringLiteral("     Number = ") + QString::number(number) + crlf +
                          QStringLiteral("     Source = ") + oneLine(location) + crlf +
                          QStringLiteral("       Time = ") + time + crlf + QStringLiteral(" ") + crlf +
                          QString(28, QLatin1Char('-')) + crlf;
    const QByteArray bytes = entry.toUtf8();
    // Flushed here: a full disk shows only as the bytes reach it, and the entry must then go to the terminal.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(bytes) == bytes.size() && log.flush())
        return true;
    // A data folder that may not be written (a library on a read-only mount) keeps no log: the terminal has it.
    qWarning().noquote()
        << QStringLiteral("%1 cannot be written (%2); the entry:").arg(log.fileName(), log.errorString())
        << QString(entry).replace(crlf, QStringLiteral("\n")).trimmed();
    return false;
}

} // namespace app
