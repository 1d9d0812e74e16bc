#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The desktop's opener (xdg-open) replaced, while the object lives, by a script at the front of PATH that
// records each argument it was given, one a line, and exits as told.
class FakeDesktopOpener
{
public:
    explicit FakeDesktopOpener(const QString& folder)
        : m_bin(QDir(folder).filePath(QStringLiteral("bin")))
        , m_previousPath(qgetenv("PATH"))
    {
        QDir().mkpath(m_bin);
        qputenv("PATH", (m_bin + QLatin1Char(':')).toLocal8Bit() + m_previousPath);
        exitWith(0);
    }
    ~FakeDesktopOpener() { qputenv("PATH", m_previousPath); }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // The next runs end with `code`, writing `complaint` to stderr.
    void exitWith(int code, const QByteArray& complaint = QByteArray())
    {
        QFile script(m_bin + QStringLiteral("/xdg-open"));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/opened\"\n");
        if (!complaint.isEmpty())
            script.write("echo '" + complaint + "' >&2\n");
        script.write("exit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Every argument given so far, in order.
    QStringList opened() const
    {
        QFile log(m_bin + QStringLiteral("/opened"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString m_bin;
    QByteArray m_previousPath;
};
