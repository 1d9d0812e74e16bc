#include "documents/capture/core/ClipboardPicture.h"

#include <QMimeData>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace documents {

namespace {

const QString PngFormat = QStringLiteral("image/png");

// The PNG of one picture, made by whichever comes first: a thread of the pool, or a request that finds it not yet
// begun. It outlives the offer when the clipboard is replaced while it is made.
class PngOnce
{
public:
    PngOnce(const QImage& picture, PngMaker make)
        : m_picture(picture)
        , m_make(std::move(make))
    {
    }

    void make()
    {
        if (m_taken.exchange(true))
            return;
        QByteArray png = m_make(m_picture);
        m_picture = QImage();
        const std::lock_guard lock(m_mutex);
        m_png = std::move(png);
        m_made = true;
        m_done.notify_all();
    }

    QByteArray bytes()
    {
        make();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_made; });
        return m_png;
    }

private:
    QImage m_picture; // until the PNG is made; only the thread that took the work touches it
    PngMaker m_make;
    std::atomic<bool> m_taken = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_made = false;
    QByteArray m_png;
};

class PictureMimeData final : public QMimeData
{
public:
    PictureMimeData(const QImage& picture, PngMaker make)
        : m_png(std::make_shared<PngOnce>(picture, std::move(make)))
    {
        setImageData(picture);
        QThreadPool::globalInstance()->start([png = m_png] { png->make(); });
    }

    QStringList formats() const override { return QStringList{PngFormat} + QMimeData::formats(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType == PngFormat)
            return m_png->bytes();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_ptr<PngOnce> m_png;
};

} // namespace

std::unique_ptr<QMimeData> clipboardPicture(const QImage& picture, PngMaker makePng)
{
    return std::make_unique<PictureMimeData>(picture, std::move(makePng));
}

} // namespace documents
