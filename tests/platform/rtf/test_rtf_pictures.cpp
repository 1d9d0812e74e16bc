#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "support/pictures/PhotoLikePicture.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QtTest>

using rtf::RtfReader;
using rtf::RtfWriter;

namespace {

QList<QImage> picturesOf(const QTextDocument& document)
{
    QList<QImage> out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                out << document.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
        }
    }
    return out;
}

// A line of text with the picture after it, shown at a tenth of its size.
void addPicture(QTextDocument& document, const QImage& image)
{
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("photo")), image);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("holiday "));
    QTextImageFormat format;
    format.setName(QStringLiteral("photo"));
    format.setWidth(image.width() / 10.0);
    format.setHeight(image.height() / 10.0);
    cursor.insertImage(format);
}

} // namespace

// Pictures of the sizes cameras and phones make, through the writer and the reader.
class TestRtfPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_photo = photoLikePicture(6000, 4000); }

    // A 24-megapixel photo is written whole; it reads back whole, and what is read writes the same body again.
    void cameraPhotoSurvivesWritingAndReading()
    {
        QTextDocument source;
        addPicture(source, m_photo);
        const QByteArray written = RtfWriter::toRtf(source);
        QVERIFY(written.size() > (64 << 20));

        QTextDocument read;
        const rtf::ReadResult result = RtfReader::read(written, read);
        QVERIFY(result.ok());
        QVERIFY2(result->complete, qPrintable(result->problem));
        const QList<QImage> pictures = picturesOf(read);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().size(), m_photo.size());
        QVERIFY(pictures.first().convertToFormat(QImage::Format_RGB32) == m_photo);
        QCOMPARE(RtfWriter::toRtf(read), written);
    }

private:
    QImage m_photo;
};

QTEST_MAIN(TestRtfPictures)
#include "test_rtf_pictures.moc"
