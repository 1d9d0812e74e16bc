/*
 * While the object lives, RAVELO_HOME names a folder in a fresh temporary directory; the
 * destructor restores the earlier value or unsets it. m_dir is declared first, so it exists when
 * m_home is built from its path.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

TempHome::TempHome()
    : TempHome(QString())
{
}

TempHome::TempHome(const QString& relative)
    : m_home(QDir::cleanPath(m_dir.path() + QLatin1Char('/') + relative) + QLatin1Char('/'))
    , m_previous(qgetenv("RAVELO_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("RAVELO_HOME"))
{
    qputenv("RAVELO_HOME", QFile::encodeName(m_home));
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("RAVELO_HOME", m_previous);
    else
        qunsetenv("RAVELO_HOME");
}

QString TempHome::path() const
{
    return m_home;
}

QString TempHome::filePath(const QString& relative) const
{
    return QDir(m_home).filePath(relative);
}

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}
