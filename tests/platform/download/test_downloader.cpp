/*
 * Tests Downloader against LocalHttpServer without a GUI. fetch() and probe() start a request and
 * run the event loop until the callback sets a value; they return nullopt only when the test's own
 * 10-second guard runs out. getOutcomes turns each server answer into success or a DownloadError
 * kind under a 64-byte cap. The other tests cover a refused port, addresses that are not web
 * addresses, what counts as a probe answer, and a Downloader destroyed mid-transfer.
 */
#include "platform/download/Downloader.h"

#include "platform/download/LocalHttpServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace download;

// This registration lets Answer serve as a QTest data column.
Q_DECLARE_METATYPE(LocalHttpServer::Answer)

class TestDownloader final : public QObject
{
    Q_OBJECT

private:
    // Runs one transfer to its end; the timeout only guards the test itself.
    static std::optional<FetchResult> fetch(Downloader& downloader, const QUrl& url)
    {
        std::optional<FetchResult> outcome;
        downloader.get(url, [&](FetchResult result) { outcome = std::move(result); });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
            return std::nullopt;
        return outcome;
    }

    static std::optional<bool> probe(Downloader& downloader, const QUrl& url)
    {
        std::optional<bool> online;
        downloader.probe(url, [&](bool answered) { online = answered; });
        if (!QTest::qWaitFor([&] { return online.has_value(); }, 10000))
            return std::nullopt;
        return online;
    }

private Q_SLOTS:
    void getOutcomes_data()
    {
        QTest::addColumn<LocalHttpServer::Answer>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        const QByteArray text = "[File 01]\r\nUpdateVersion=2.4.0.1\r\n";
        QTest::newRow("success") << LocalHttpServer::Answer{200, text} << true << 0 << text;
        QTest::newRow("empty body") << LocalHttpServer::Answer{200, {}} << true << 0 << QByteArray();
        // 64 bytes exactly is accepted and 65 is refused, matching the 64 passed as the size limit
        // in getOutcomes.
        QTest::newRow("exactly the cap") << LocalHttpServer::Answer{200, QByteArray(64, 'x')} << true << 0
                                         << QByteArray(64, 'x');
        QTest::newRow("not found") << LocalHttpServer::Answer{404, "gone"} << false << int(DownloadError::Http)
                                   << QByteArray();
        QTest::newRow("server error") << LocalHttpServer::Answer{500, "oops"} << false << int(DownloadError::Http)
                                      << QByteArray();
        QTest::newRow("announced too large") << LocalHttpServer::Answer{200, QByteArray(65, 'x')} << false
                                             << int(DownloadError::TooLarge) << QByteArray();
        // No Content-Length is sent, so the 64-byte cap can only be hit while the 5000-byte body
        // is read, not from the header.
        QTest::newRow("too large without a length") << LocalHttpServer::Answer{200, QByteArray(5000, 'x'), false, false}
                                                    << false << int(DownloadError::TooLarge) << QByteArray();
        // A silent server never replies, so only the 500 ms deadline chosen below ends the
        // transfer, as Timeout.
        QTest::newRow("no answer") << LocalHttpServer::Answer{200, {}, true} << false << int(DownloadError::Timeout)
                                   << QByteArray();
    }

    void getOutcomes()
    {
        QFETCH(LocalHttpServer::Answer, answer);
        QFETCH(bool, ok);
        QFETCH(int, error);
        QFETCH(QByteArray, body);
        LocalHttpServer server;
        QVERIFY(server.isListening());
        server.answer(QStringLiteral("/f"), answer);
        // Only a transfer meant to time out gets a short deadline: a loaded machine may take longer to answer.
        const bool timesOut = !ok && error == int(DownloadError::Timeout);
        // The first Limits value is the transfer deadline and the second the byte cap, which the
        // rows above test at 64 and 65 bytes.
        Downloader downloader(Limits{std::chrono::milliseconds(timesOut ? 500 : 10000), 64});

        QUrl url = server.url();
        url.setPath(QStringLiteral("/f"));
        const auto result = fetch(downloader, url);
        QVERIFY(result);
        QCOMPARE(result->ok(), ok);
        if (ok)
            QCOMPARE(result->value(), body);
        else
            QCOMPARE(int(result->kind()), error);
    }

    void refusedConnectionIsANetworkError()
    {
        // A port that was just free: nothing listens there.
        QTcpServer probePort;
        // Listening on port 0 and then closing leaves a port where nothing listens, so connecting
        // is refused and reported as Network.
        QVERIFY(probePort.listen(QHostAddress::LocalHost, 0));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(probePort.serverPort()));
        probePort.close();

        Downloader downloader;
        const auto result = fetch(downloader, url);
        QVERIFY(result);
        QCOMPARE(result->kind(), DownloadError::Network);
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
        QTest::newRow("no host") << "http:///x";
        QTest::newRow("empty") << "";
    }

    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        Downloader downloader;
        bool calledAtOnce = false;
        std::optional<FetchResult> outcome;
        downloader.get(QUrl(address), [&](FetchResult result) { outcome = std::move(result); });
        // Even an address refused at once must reach the callback later, from the event loop,
        // never inside get(); the check comes right after get() returns for that reason.
        calledAtOnce = outcome.has_value();
        QVERIFY(!calledAtOnce);
        QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
        QCOMPARE(outcome->kind(), DownloadError::InvalidUrl);
    }

    void probeCountsAnyAnswer()
    {
        LocalHttpServer server;
        server.answer(QStringLiteral("/"), LocalHttpServer::Answer{404, "no home page"});
        Downloader patient(Limits{std::chrono::milliseconds(10000), 64});
        // The probe sends one HEAD to "/" and counts even a 404 as an answer.
        QCOMPARE(probe(patient, server.url()), std::optional<bool>(true));
        QCOMPARE(server.requests(), QStringList{QStringLiteral("HEAD /")});

        // With the server silent, the 500 ms deadline passes without an answer and the probe
        // reports false.
        server.answer(QStringLiteral("/"), LocalHttpServer::Answer{200, {}, true});
        Downloader hasty(Limits{std::chrono::milliseconds(500), 64});
        QCOMPARE(probe(hasty, server.url()), std::optional<bool>(false));
    }

    void abandonedTransfersDoNotCallBack()
    {
        LocalHttpServer server;
        server.answer(QStringLiteral("/"), LocalHttpServer::Answer{200, {}, true});
        bool called = false;
        {
            // The Downloader is destroyed 20 ms into a transfer the silent server never answers.
            // The 200 ms wait afterwards runs past its 100 ms deadline, and the callback must
            // still not have run.
            Downloader downloader(Limits{std::chrono::milliseconds(100), 64});
            downloader.get(server.url(), [&](FetchResult) { called = true; });
            QTest::qWait(20);
        }
        QTest::qWait(200);
        QVERIFY(!called);
    }
};

// Only an event loop is needed for the sockets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestDownloader)
#include "test_downloader.moc"
