#include "documents/capture/CoordinatePicture.h"
#include "documents/capture/core/ClipboardPicture.h"

#include <QMimeData>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

using documents::clipboardPicture;

namespace {

const QString PngFormat = QStringLiteral("image/png");

// The program's PNG writer, counting its calls and saying on which thread the last one ran.
struct CountingWriter
{
    std::atomic<int> calls = 0;
    std::atomic<QThread*> thread = nullptr;

    documents::PngMaker maker()
    {
        return [this](const QImage& image) {
            ++calls;
            thread = QThread::currentThread();
            return pictures::writePng(image);
        };
    }
};

} // namespace

class TestClipboardPicture final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offersPngMadeOnce_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a screen's corner") << QSize(200, 120);
        QTest::newRow("one pixel") << QSize(1, 1);
    }

    // The PNG is made on another thread than the window's, before anyone asks; every request of another program,
    // as a clipboard manager's at once and each paste's later, gets the same bytes without encoding again.
    void offersPngMadeOnce()
    {
        QFETCH(QSize, size);
        const QImage picture = coordinatePicture(size);
        CountingWriter writer;
        const std::unique_ptr<QMimeData> offered = clipboardPicture(picture, writer.maker());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(writer.calls.load(), 1);
        QVERIFY(writer.thread.load() != QThread::currentThread());

        QCOMPARE(offered->formats().value(0), PngFormat);
        const QByteArray first = offered->data(PngFormat);
        QCOMPARE(QImage::fromData(first, "PNG").convertToFormat(QImage::Format_RGB32), picture);
        QCOMPARE(offered->data(PngFormat), first);
        QCOMPARE(writer.calls.load(), 1);
        // This program's own pastes take the pixels as they are.
        QVERIFY(offered->hasImage());
        QCOMPARE(qvariant_cast<QImage>(offered->imageData()), picture);
    }

    // With every thread of the pool busy, a request does not wait for one to come free: it makes the PNG itself.
    void requestMakesThePngWhenNoThreadHasTakenItUp()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        QSemaphore release;
        QSemaphore started;
        for (int i = 0; i < pool->maxThreadCount(); ++i) {
            pool->start([&] {
                started.release();
                // A watchdog: the test fails rather than hangs.
                release.tryAcquire(1, 30000);
            });
        }
        started.acquire(pool->maxThreadCount());

        CountingWriter writer;
        const std::unique_ptr<QMimeData> offered = clipboardPicture(coordinatePicture(QSize(64, 48)), writer.maker());
        const QByteArray png = offered->data(PngFormat);
        release.release(pool->maxThreadCount());
        QVERIFY(!png.isEmpty());
        QCOMPARE(writer.thread.load(), QThread::currentThread());
        pool->waitForDone();
        QCOMPARE(writer.calls.load(), 1);
    }

    // The clipboard replaced at once: the PNG under way ends on its own, with nothing of the offer left to touch.
    void replacedBeforeAnyoneAsks()
    {
        CountingWriter writer;
        clipboardPicture(coordinatePicture(QSize(640, 480)), writer.maker()).reset();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(writer.calls.load() <= 1);
    }
};

QTEST_MAIN(TestClipboardPicture)
#include "test_clipboardpicture.moc"
