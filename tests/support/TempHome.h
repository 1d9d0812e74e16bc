#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: RAVELO_HOME points at it while the object lives.
class TempHome
{
public:
    TempHome();
    // RAVELO_HOME names `relative` inside the fresh folder, which is not made: a home the program has to make.
    explicit TempHome(const QString& relative);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // With a trailing '/', like the program's own folder.
    QString path() const;
    QString filePath(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QString m_home; // with a trailing '/'
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Writes a file, its folders made first; fails the running test where it cannot.
void writeText(const QString& path, const QByteArray& text);
