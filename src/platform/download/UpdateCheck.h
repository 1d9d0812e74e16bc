#pragma once

#include "platform/download/Downloader.h"
#include "platform/download/UpdateFile.h"
#include "platform/download/Version.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace download {

// One run of the update check, without a window: is the site there, fetch its description file into the
// data folder, read it, and compare its version with the running one. Every failure ends quietly: no
// network is the normal case on many machines.
class UpdateCheck final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QUrl site;
        QString dataFolder; // the program's data/ folder; the file lands there as update.txt
        Version running;
        Limits limits;
    };

    explicit UpdateCheck(Options options, QObject* parent = nullptr);

    void start();
    bool isRunning() const { return m_running; }

    // After finished(): the notice when the site offers a newer version.
    const std::optional<UpdateNotice>& notice() const { return m_notice; }

    QString filePath() const;

Q_SIGNALS:
    // The description file has arrived: the period until the next check counts from here, whatever the
    // file turns out to hold.
    void downloaded(const QDateTime& when);
    void finished();

private:
    void fetchFile();
    void readFile(const QByteArray& bytes);
    void finish();

    Options m_options;
    Downloader m_downloader;
    std::optional<UpdateNotice> m_notice;
    bool m_running = false;
};

} // namespace download
