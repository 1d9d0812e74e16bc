/*
 * Runs bounded GET and HEAD requests and reports each one through a single callback. start checks
 * the address, then sends the request with the cache bypassed. It attaches to the reply a deadline
 * timer and size checks on headers and incoming data. Any of these checks can call stop, which
 * records a failure and aborts. The finished handler is the only place that calls back: it prefers
 * the recorded failure, then sorts out network, status and size errors. A shared Transfer holds
 * the body and outcome for all the handlers of one reply.
 */
#include "platform/download/Downloader.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace download {

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// One transfer's state; it lives as long as its reply.
struct Transfer
{
    std::function<void(FetchResult)> done;
    QByteArray body;
    // Set first in the finished handler, so a timeout or size check that fires later records
    // nothing.
    bool finished = false;
    std::optional<FetchResult> outcome; // set when we abort on purpose
};

} // namespace

Downloader::Downloader(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
{
    // Redirects are followed only when they do not step down from https to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Downloader::~Downloader()
{
    // Abandon what is still running; the replies are children of m_network and go with it.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>()) {
        // Disconnecting first keeps the finished signal that abort raises away from the handlers,
        // so no callback runs during destruction.
        reply->disconnect(this);
        reply->abort();
    }
}

void Downloader::get(const QUrl& url, std::function<void(FetchResult)> done)
{
    start(url, Mode::Body, std::move(done));
}

void Downloader::probe(const QUrl& url, std::function<void(bool)> done)
{
    start(url, Mode::Probe, [done = std::move(done)](FetchResult result) { done(result.ok()); });
}

void Downloader::start(const QUrl& url, Mode mode, std::function<void(FetchResult)> done)
{
    if (!isWebAddress(url)) {
        // Called back later all the same, so callers see one order of events.
        QTimer::singleShot(0, this, [done = std::move(done), url] {
            done(FetchResult::fail(DownloadError::InvalidUrl,
                                   QStringLiteral("not a web address: %1").arg(url.toDisplayString())));
        });
        return;
    }

    QNetworkRequest request(url);
    // Both attributes keep the request away from the cache, so each call sees the site's current
    // answer.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = mode == Mode::Probe ? m_network.head(request) : m_network.get(request);

    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    const qint64 maxBytes = m_limits.maxBytes;

    // Only the first reason is kept. A second failure, or any failure after finished, is ignored.
    auto stop = [reply, transfer](DownloadError kind, const QString& text) {
        if (transfer->outcome || transfer->finished)
            return;
        transfer->outcome = FetchResult::fail(kind, text);
        reply->abort(); // finished() follows and reports the outcome
    };

    // The timer is a child of the reply and is deleted with it. It bounds the whole transfer, not
    // the gap between pieces of data.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [stop, url, timeout = m_limits.timeout] {
        stop(DownloadError::Timeout,
             QStringLiteral("no answer from %1 within %2 ms").arg(url.toDisplayString()).arg(timeout.count()));
    });
    deadline->start(m_limits.timeout);

    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, stop, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A Content-Length over the cap fails at once, before any body arrives. Without that
        // header, the readyRead check catches an oversize body.
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(DownloadError::TooLarge, QStringLiteral("announced %1 bytes").arg(length.toLongLong()));
    });
    if (mode == Mode::Body) {
        connect(reply, &QNetworkReply::readyRead, this, [reply, transfer, stop, maxBytes] {
            // Reads at most one byte past the cap, so an oversize body is still detected while the
            // buffer never holds more than maxBytes + 1. With the default cap that is 65537 bytes.
            transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
            if (transfer->body.size() > maxBytes)
                stop(DownloadError::TooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes));
        });
    }

    connect(reply, &QNetworkReply::finished, this, [reply, transfer, mode, maxBytes] {
        transfer->finished = true;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        FetchResult result = [&]() -> FetchResult {
            if (transfer->outcome)
                return *transfer->outcome;
            // For a probe, any status counts as an answer, even 404 or 500.
            if (mode == Mode::Probe && status > 0)
                return QByteArray();
            // A transport error with no status is a network failure. An error that arrives with a
            // status is judged by that status below.
            if (reply->error() != QNetworkReply::NoError && status == 0)
                return FetchResult::fail(DownloadError::Network, reply->errorString(), int(reply->error()));
            if (status < 200 || status > 299)
                return FetchResult::fail(DownloadError::Http, QStringLiteral("HTTP status %1").arg(status), status);
            // Data still buffered when finished fires is read under the same cap as readyRead.
            transfer->body += reply->read(maxBytes + 1 - transfer->body.size());
            if (transfer->body.size() > maxBytes)
                return FetchResult::fail(DownloadError::TooLarge, QStringLiteral("more than %1 bytes").arg(maxBytes));
            return transfer->body;
        }();
        transfer->done(std::move(result));
    });
}

} // namespace download
