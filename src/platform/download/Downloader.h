#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

namespace download {

enum class DownloadError {
    InvalidUrl, // not an http or https address
    Timeout,    // no complete answer before the deadline
    TooLarge,   // the answer announced or delivered more than the cap
    Network,    // refused, unreachable, reset, TLS failure
    Http,       // an answer, but not a success status
};

// A complete transfer is bounded in time and in size: a slow or hostile site cannot hold the program or
// fill its memory.
struct Limits
{
    std::chrono::milliseconds timeout{10000};
    qint64 maxBytes = 64 * 1024;
};

using FetchResult = base::Result<QByteArray, DownloadError>;

// HTTP(S) transfers on the calling thread's event loop; nothing blocks. Each callback runs exactly once,
// never from inside the call that started it. Transfers still running when the object goes are abandoned
// without calling back.
class Downloader final : public QObject
{
    Q_OBJECT

public:
    explicit Downloader(Limits limits = {}, QObject* parent = nullptr);
    ~Downloader() override;

    const Limits& limits() const { return m_limits; }

    // The body of a successful GET.
    void get(const QUrl& url, std::function<void(FetchResult)> done);
    // Whether the site answers at all: any HTTP status counts, as long as it comes before the deadline.
    void probe(const QUrl& url, std::function<void(bool)> done);

private:
    enum class Mode { Body, Probe };
    void start(const QUrl& url, Mode mode, std::function<void(FetchResult)> done);

    Limits m_limits;
    QNetworkAccessManager m_network;
};

} // namespace download
