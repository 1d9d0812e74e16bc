/*
 * Tests that pictures are judged by their bytes before any decoder trusts them. The data-driven
 * test feeds in-memory PNG, JPEG, icon, drawing and other bytes to PictureCheck::check. Each row
 * gives the verdict expected, where an empty optional means the picture is accepted, and whether
 * Qt must then decode the bytes. Further tests cover the formats offered in QMimeData, files
 * decoded through PictureFile, and PictureDecoder leaving Qt's program-wide allocation limit as it
 * found it. The last test checks that PictureFile::read only reads regular files within a size
 * bound, using a helper thread that appends to a file once something opens it.
 */
#include "platform/pictures/PictureCheck.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "platform/pictures/ShrunkReading.h"
#include "support/pictures/ForgedPictures.h"
#include "support/pictures/TestPictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using pictures::PictureCheck;
using pictures::PictureError;
using pictures::PictureFile;
namespace limits = pictures::limits;

namespace {

// Encodes into memory and returns an empty array if the writer fails; the structure test rejects
// empty bytes, so a failed encode shows up as a failure and not as a passing row.
QByteArray written(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// A JPEG whose first segment after the start claims 64 KB while a hundred bytes follow.
QByteArray jpegClaimingMore()
{
    return QByteArray("\xFF\xD8\xFF\xE1\xFF\xF0", 6) + QByteArray(100, 'x');
}

// Appends to a file from the moment another opens it, a megabyte in all, while that one reads it.
class Growing
{
public:
    // An inotify watch for IN_OPEN on the path lets the thread start appending only once the code
    // under test has opened the file. The thread polls every 10 ms, so it also notices m_done when
    // nothing ever opens the file. It then appends 16 blocks of 64 << 10 bytes, 1 MiB in all.
    explicit Growing(const QString& path)
        : m_opened(::inotify_init1(IN_CLOEXEC))
    {
        ::inotify_add_watch(m_opened, QFile::encodeName(path).constData(), IN_OPEN);
        m_thread = std::thread([this, path] {
            pollfd opened{m_opened, POLLIN, 0};
            while (!m_done && ::poll(&opened, 1, 10) == 0) {
            }
            QFile file(path);
            if (m_done || !file.open(QIODevice::Append))
                return;
            for (int i = 0; i < 16; ++i)
                file.write(QByteArray(64 << 10, 'x'));
        });
    }
    // m_done releases a thread still waiting in poll within one 10 ms timeout. The join must come
    // before the close, because the thread polls that descriptor.
    ~Growing()
    {
        m_done = true;
        m_thread.join();
        ::close(m_opened);
    }
    Growing(const Growing&) = delete;
    Growing& operator=(const Growing&) = delete;

private:
    // The inotify descriptor the thread polls; it is initialised before the constructor body
    // starts the thread that reads it.
    int m_opened;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

using Verdict = std::optional<PictureError>; // nothing: the picture may be decoded

} // namespace

// Lets std::optional<PictureError> serve as a QTest data column.
Q_DECLARE_METATYPE(Verdict)

// Picture bytes are looked at before a decoder believes what they say of themselves.
class TestPictureCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreCheckedByTheirStructure_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<bool>("decodes"); // what passes is a picture Qt reads

        // The accepted rows use this 96 x 64 picture so that each one has real pixel data behind
        // it.
        const QImage photo = photoLikePicture(96, 64);
        QTest::newRow("a PNG") << written(photo, "png") << Verdict() << true;
        QImage noted = photo;
        noted.setText(QStringLiteral("Description"), QString(5000, QLatin1Char('n')));
        noted.setColorSpace(QColorSpace::DisplayP3);
        QTest::newRow("a PNG with notes and a colour profile") << written(noted, "png") << Verdict() << true;
        // 3 << 20 is 3 MiB per note, so 6 MiB of unpacked notes must still be accepted and
        // decoded.
        QTest::newRow("a PNG whose notes unpack to a few megabytes")
            << forged::greyPixelPng({forged::packedNote("Comment", 3 << 20), forged::packedNote("Author", 3 << 20)})
            << Verdict() << true;
        QTest::newRow("a PNG with a short tail after its end") << written(photo, "png") + "tail" << Verdict() << true;

        // greyPixelPng takes chunks to place before the pixel data and chunks to place after it,
        // so this note is tried on both sides.
        const QByteArray claiming = forged::textClaimingTwoGigabytes();
        QTest::newRow("a note before the pixels claims 2 GB")
            << forged::greyPixelPng({claiming}) << Verdict(PictureError::Damaged) << false;
        QTest::newRow("a note after the pixels claims 2 GB")
            << forged::greyPixelPng({}, {claiming}) << Verdict(PictureError::Damaged) << false;
        // Only the first 300 bytes are kept, which ends the stream partway through the image data.
        QTest::newRow("a PNG cut inside its pixels")
            << written(photo, "png").left(300) << Verdict(PictureError::Damaged) << false;
        // One byte over the bound yields TooLarge rather than Damaged, so the two refusals stay
        // distinct.
        QTest::newRow("a note unpacking past the bound")
            << forged::greyPixelPng({forged::packedNote("Comment", PictureCheck::MaxNotesBytes + 1)})
            << Verdict(PictureError::TooLarge) << false;
        // qCompress puts a four-byte expected length in front of the zlib stream; mid(4) strips
        // it, leaving the bare stream that a PNG chunk holds.
        const QByteArray pastBound = qCompress(QByteArray(PictureCheck::MaxNotesBytes + 1, 'a'), 9).mid(4);
        // After the keyword and its null come a compression flag of 1, a method of 0, and empty
        // language and translated-keyword fields. The compressed text therefore starts right after
        // these 22 bytes.
        QTest::newRow("an international note unpacking past the bound")
            << forged::greyPixelPng(
                   {forged::pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\1\0\0\0", 22) + pastBound)})
            << Verdict(PictureError::TooLarge) << false;
        // A profile name, its null and compression method 0, followed by the same oversized
        // stream.
        QTest::newRow("a colour profile unpacking past the bound")
            << forged::greyPixelPng({forged::pngChunk("iCCP", QByteArray("ICC\0\0", 5) + pastBound)})
            << Verdict(PictureError::TooLarge) << false;
        // Three notes of 3 MiB are placed after the pixels. Each would pass alone, but their 9 MiB
        // total is refused.
        QTest::newRow("notes adding up past the bound")
            << forged::greyPixelPng({}, QByteArrayList(3, forged::packedNote("Comment", 3 << 20)))
            << Verdict(PictureError::TooLarge) << false;

        // The decoder stops at the first chunk that cannot be one, and so does the check, however many follow.
        const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
        const QByteArray pixel = forged::greyPixelPng();
        // Skips the 8-byte signature and takes the whole IHDR chunk: 4 bytes of length, 4 of type,
        // 13 of data and 4 of CRC, 25 bytes in all.
        const QByteArray header = pixel.mid(8, 25);
        // After the signature, the first chunk reads as length 0 with an all-zero type, which is
        // not four letters.
        QTest::newRow("a PNG signature and zeros")
            << signature + QByteArray(600, '\0') << Verdict(PictureError::Damaged) << false;
        QTest::newRow("a chunk whose type is no four letters")
            << forged::greyPixelPng({forged::pngChunk("a1cd", "x")}) << Verdict(PictureError::Damaged) << false;
        // PNG requires IHDR to come first, so a text chunk placed ahead of it makes the file
        // damaged.
        QTest::newRow("a note ahead of the header")
            << signature + forged::pngChunk("tEXt", QByteArray("a\0b", 3)) + pixel.mid(8)
            << Verdict(PictureError::Damaged) << false;
        // The 13 IHDR data bytes plus one extra byte. pixel.mid(33) resumes right after the
        // original header (8 + 25), so only the header's length differs.
        QTest::newRow("a header of another length")
            << signature + forged::pngChunk("IHDR", header.mid(8, 13) + "x") + pixel.mid(33)
            << Verdict(PictureError::Damaged) << false;
        // The header chunk is inserted again among the chunks before the pixels.
        QTest::newRow("a second header") << forged::greyPixelPng({header}) << Verdict(PictureError::Damaged) << false;
        // An upper-case first letter marks a critical chunk in PNG, one a decoder may not skip, so
        // an unknown one is damage.
        QTest::newRow("a chunk the decoder must know and does not")
            << forged::greyPixelPng({}, {forged::pngChunk("PRVT", "x")}) << Verdict(PictureError::Damaged) << false;
        // A lower-case first letter marks an ancillary chunk, which a decoder may ignore wherever
        // it appears.
        QTest::newRow("a private chunk the decoder passes over")
            << forged::greyPixelPng({forged::pngChunk("prVt", "x")}, {forged::pngChunk("prVt", "y")}) << Verdict()
            << true;

        QTest::newRow("a JPEG") << written(photo, "jpeg") << Verdict() << true;
        QTest::newRow("a progressive JPEG") << written(photo, "jpeg", true) << Verdict() << true;
        QTest::newRow("a progressive grey JPEG")
            << written(photo.convertToFormat(QImage::Format_Grayscale8), "jpeg", true) << Verdict() << true;
        // The decoder shows what a cut picture has.
        const QByteArray jpeg = written(photoLikePicture(300, 200), "jpeg", true);
        // Two thirds of a 300 x 200 progressive JPEG still holds complete early scans.
        QTest::newRow("a JPEG cut inside a scan") << jpeg.left(jpeg.size() * 2 / 3) << Verdict() << true;
        QTest::newRow("a JPEG segment claims more than the picture holds")
            << jpegClaimingMore() << Verdict(PictureError::Damaged) << false;
        // Exactly MaxScanPasses is accepted and one more is refused, which pins the limit at its
        // constant.
        QTest::newRow("scans going over the blocks as often as allowed")
            << forged::manyScanJpeg(64, 48, PictureCheck::MaxScanPasses) << Verdict() << true;
        QTest::newRow("one scan more") << forged::manyScanJpeg(64, 48, PictureCheck::MaxScanPasses + 1)
                                       << Verdict(PictureError::TooLarge) << false;
        // 8192 x 6144 is 50,331,648 pixels, so even scans with little data are refused because of
        // how many blocks each one covers.
        QTest::newRow("1000 nearly empty scans over 50 megapixels")
            << forged::manyScanJpeg(8192, 6144, 1000) << Verdict(PictureError::TooLarge) << false;
        // Decoded at any size, its coefficients alone would take gigabytes.
        QTest::newRow("a progressive JPEG of 65000 x 65000")
            << forged::manyScanJpeg(65000, 65000, 1) << Verdict(PictureError::TooLarge) << false;
        // Coefficients of 200 MB for one component, of 600 MB for three.
        QTest::newRow("a grey progressive JPEG of 10000 x 10000")
            << forged::manyScanJpeg(10000, 10000, 1) << Verdict() << false;
        QTest::newRow("a progressive JPEG of 10000 x 10000 in three components")
            << forged::manyScanJpeg(10000, 10000, 1, 3) << Verdict(PictureError::TooLarge) << false;

        const QByteArray icon = written(photo.scaled(32, 32), "ico");
        QTest::newRow("an icon") << icon << Verdict() << true;
        QTest::newRow("an icon holding a PNG")
            << forged::iconHolding({written(photo.scaled(32, 32), "png")}) << Verdict() << true;
        // A damaged PNG inside an icon makes the whole icon damaged.
        QTest::newRow("an icon holding a PNG that claims 2 GB")
            << forged::iconHolding({forged::greyPixelPng({claiming})}) << Verdict(PictureError::Damaged) << false;
        // Two of these make 10 MiB of notes, which is over the total bound; one alone, at 5 MiB,
        // passes.
        const QByteArray fiveMegabytesOfNotes = forged::greyPixelPng({forged::packedNote("Comment", 5 << 20)});
        QTest::newRow("an icon of pictures whose notes add up past the bound")
            << forged::iconHolding({fiveMegabytesOfNotes, fiveMegabytesOfNotes}) << Verdict(PictureError::TooLarge)
            << false;
        // What its entries share is walked, and its notes counted, once.
        QByteArray shared = forged::iconHolding({fiveMegabytesOfNotes});
        // Offset 4 of an icon header is the entry count, now set to 2.
        shared[4] = 2;
        // Duplicates the first 16-byte directory entry right after it.
        shared.insert(6 + 16, shared.mid(6, 16));
        // Each entry stores its picture's offset as a little-endian 32-bit value at byte 12. 6 +
        // 32 is where the picture now starts, after the 6-byte header and two entries. Counting it
        // once gives 5 MiB and passes; counting it twice would give 10 MiB, as in the row above.
        qToLittleEndian<quint32>(6 + 32, shared.data() + 6 + 12);
        qToLittleEndian<quint32>(6 + 32, shared.data() + 6 + 16 + 12);
        QTest::newRow("an icon whose two entries name one picture") << shared << Verdict() << true;
        // Many small pictures are accepted; the entry count fits in the header's 16-bit field.
        QTest::newRow("an icon of two thousand pictures")
            << forged::iconHolding(QByteArrayList(2000, written(photo.scaled(16, 16), "png"))) << Verdict() << true;
        QTest::newRow("a bitmap") << written(photo, "bmp") << Verdict() << true;

        // Drawn, a drawing takes the time its content asks; compressed, Qt unpacks it whole first.
        QTest::newRow("a drawing") << forged::drawing() << Verdict(PictureError::Unsupported) << false;
        // A leading XML declaration or blank space does not hide a drawing.
        QTest::newRow("a drawing opening with a declaration")
            << "<?xml version='1.0'?>\n" + forged::drawing() << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a drawing after blanks")
            << "\n  " + forged::drawing() << Verdict(PictureError::Unsupported) << false;
        QTest::newRow("a compressed drawing")
            << forged::gzipped(forged::drawing()) << Verdict(PictureError::Unsupported) << false;
        // Gzip data is refused whatever it unpacks to.
        QTest::newRow("compressed data of any kind")
            << forged::gzipped(QByteArray(1000, 'x')) << Verdict(PictureError::Unsupported) << false;
        // A binary grey map two pixels wide and two high with maximum value 255, followed by its
        // four pixel bytes.
        QTest::newRow("a portable grey map")
            << QByteArray("P5\n2 2\n255\n") + QByteArray("\x10\x20\x30\x40", 4) << Verdict() << true;
        // An XPM two pixels wide and one high, with one colour and one character per pixel.
        QTest::newRow("a pixmap of text")
            << QByteArray("/* XPM */\nstatic char* p[] = {\n\"2 1 1 1\",\n\"a c #ff0000\",\n"
                          "\"aa\"};\n")
            << Verdict() << true;
    }

    void picturesAreCheckedByTheirStructure()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Verdict, verdict);
        QFETCH(bool, decodes);
        // Guards against written() having failed and returned nothing.
        QVERIFY(!bytes.isEmpty());
        const PictureCheck::Checked checked = PictureCheck::check(bytes);
        // A row with no verdict must be accepted; any other row must be refused with exactly that
        // kind and with non-empty error text.
        QCOMPARE(checked.ok(), !verdict.has_value());
        if (verdict) {
            QCOMPARE(checked.kind(), *verdict);
            QVERIFY(!checked.errorText().isEmpty());
        }
        // False here skips the decode check; it does not assert that Qt fails.
        if (decodes)
            QVERIFY(!QImage::fromData(bytes).isNull());
    }

    // What another program offers is refused where the platform would decode refused bytes; a drawing offered
    // beside a picture, under a name the platform does not decode, is only not taken.
    void offersAreCheckedWhereThePlatformDecodes_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QByteArrayList>("bytes");
        QTest::addColumn<Verdict>("verdict");
        const QByteArray png = written(photoLikePicture(32, 24), "png");
        // A gzipped drawing, refused only when it appears under a format the platform decodes.
        const QByteArray packed = forged::gzipped(forged::drawing(1 << 20));
        QTest::newRow("a PNG") << QStringList{"image/png"} << QByteArrayList{png} << Verdict();
        // The drawing sits under its own name beside a decodable PNG, so the offer as a whole is
        // accepted.
        QTest::newRow("a drawing beside a PNG")
            << QStringList{"image/svg+xml", "image/png"} << QByteArrayList{forged::drawing(), png} << Verdict();
        QTest::newRow("a compressed drawing alone")
            << QStringList{"image/svg+xml"} << QByteArrayList{packed} << Verdict();
        QTest::newRow("a compressed drawing named a PNG")
            << QStringList{"image/png"} << QByteArrayList{packed} << Verdict(PictureError::Unsupported);
        // The upper-case image/GIF is still treated as a format the platform decodes, so the
        // drawing placed there is refused.
        QTest::newRow("a drawing named a GIF beside a PNG")
            << QStringList{"image/png", "image/GIF"} << QByteArrayList{png, forged::drawing()}
            << Verdict(PictureError::Unsupported);
        // Damage is reported even under a format name nothing decodes.
        QTest::newRow("a damaged PNG under any name")
            << QStringList{"image/x-whatever"}
            << QByteArrayList{forged::greyPixelPng({forged::textClaimingTwoGigabytes()})}
            << Verdict(PictureError::Damaged);
    }

    void offersAreCheckedWhereThePlatformDecodes()
    {
        QFETCH(QStringList, formats);
        QFETCH(QByteArrayList, bytes);
        QFETCH(Verdict, verdict);
        QMimeData offered;
        // Formats and bytes are paired by index; every row gives both lists the same length.
        for (qsizetype i = 0; i < formats.size(); ++i)
            offered.setData(formats.at(i), bytes.at(i));
        const PictureCheck::Checked checked = PictureCheck::checkOffered(offered);
        QCOMPARE(checked.ok(), !verdict.has_value());
        if (verdict)
            QCOMPARE(checked.kind(), *verdict);
    }

    // A file is checked as its bytes are, before any decoder sees them.
    void filesAreCheckedAsTheirBytes()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("claiming.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(forged::greyPixelPng({forged::textClaimingTwoGigabytes()}));
        file.close();
        // The damaged verdict comes from the byte check, before PictureFile gets as far as
        // decoding.
        QCOMPARE(PictureFile::decode(path, limits::MaxDocumentPictureBytes).kind(), PictureError::Damaged);
    }

    // Qt's reader refuses a picture past an allocation limit of its own, one for the whole program, and tells some
    // kinds only by decoding them whole: what a picture is taken as does not hang on what was read before it.
    void whatAPictureIsTakenAsDoesNotHangOnWhatCameBefore()
    {
        // Qt's own, as a fresh program has it.
        const int fresh = 128;
        // QImageReader counts this limit in megabytes.
        QImageReader::setAllocationLimit(fresh);
        // Records how this XBM is decoded and costed under the fresh limit, before the large PNG
        // is decoded.
        const QByteArray xbm("#define a_width 5016\n#define a_height 10033\nstatic char a_bits[]={0x00};");
        const pictures::Decoded first = pictures::PictureDecoder::decode(xbm, nullptr);
        const bool firstCosted = pictures::ShrunkReading::costOf(xbm).has_value();
        // A picture larger than Qt's own limit, and within ours.
        QVERIFY(pictures::PictureDecoder::decode(forged::zeroFilledPng(6000, 6000, 0, 8), nullptr).ok());
        const pictures::Decoded again = pictures::PictureDecoder::decode(xbm, nullptr);
        // The same XBM must come out the same way after the large decode. The limit must also be
        // back at its fresh value, so PictureDecoder may not leave it changed.
        QCOMPARE(again.ok(), first.ok());
        QCOMPARE(again.valueOr(QImage()).size(), first.valueOr(QImage()).size());
        QCOMPARE(pictures::ShrunkReading::costOf(xbm).has_value(), firstCosted);
        QCOMPARE(QImageReader::allocationLimit(), fresh);
    }

    // Only a regular file is read, and no more of it than its size says it has and one picture may have: a device
    // would give bytes without end, a pipe nobody writes would hold the program for good, and a file of the system
    // that says it is empty may give more than any picture has.
    void filesAreReadNoFurtherThanTheirSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("most");    // the bytes it may give; none when it is not read
        QTest::addColumn<bool>("grows");     // while it is read
        QTest::addColumn<qint64>("checked"); // the size a caller found it to have beforehand
        // The folder belongs to the test object so that the paths made here still exist when the
        // test function runs each row.
        QVERIFY(m_files.isValid());
        const QByteArray picture = forged::greyPixelPng({});
        const QString regular = m_files.filePath(QStringLiteral("picture.png"));
        QFile file(regular);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
        file.close();
        // Resizing an empty file gives it the size without writing any data. An empty path on
        // failure is caught by the test's non-empty check.
        const auto sparse = [this](const QString& name, qint64 size) {
            const QString path = m_files.filePath(name);
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.resize(size) ? path : QString();
        };
        const QString pipe = m_files.filePath(QStringLiteral("pipe.png"));
        // A FIFO that nothing writes to, so reading it would block.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        const qint64 bound = limits::MaxPictureBytes;
        QTest::newRow("a picture") << regular << qint64(picture.size()) << false << bound;
        QTest::newRow("a picture of the size checked")
            << regular << qint64(picture.size()) << false << qint64(picture.size());
        // One byte more than the caller found is enough for the file to be refused.
        QTest::newRow("a picture larger than checked") << regular << qint64(-1) << false << qint64(picture.size() - 1);
        QTest::newRow("a device") << "/dev/zero" << qint64(-1) << false << bound;
        QTest::newRow("a pipe") << pipe << qint64(-1) << false << bound;
        QTest::newRow("a folder") << m_files.path() << qint64(-1) << false << bound;
        QTest::newRow("a file past the bound")
            << sparse(QStringLiteral("huge.png"), qint64(limits::MaxPictureBytes) + 1) << qint64(-1) << false << bound;
        QTest::newRow("no file") << m_files.filePath(QStringLiteral("missing.png")) << qint64(-1) << false << bound;
        // The kernel reports size 0 for these files, so the read gives back an empty array rather
        // than nothing.
        QTest::newRow("a file of the system that says it is empty")
            << "/proc/self/status" << qint64(0) << false << bound;
        QTest::newRow("one that never ends") << "/proc/self/pagemap" << qint64(0) << false << bound;
        // Exactly at the bound when opened; once opened, Growing adds 1 MiB.
        QTest::newRow("a file of the bound's size that grows while it is read")
            << sparse(QStringLiteral("growing.png"), limits::MaxPictureBytes) << qint64(limits::MaxPictureBytes) << true
            << bound;
    }

    void filesAreReadNoFurtherThanTheirSize()
    {
        QFETCH(QString, path);
        QFETCH(qint64, most);
        QFETCH(bool, grows);
        QFETCH(qint64, checked);
        QVERIFY(!path.isEmpty());
        std::optional<QByteArray> bytes;
        {
            // Grows from the moment the file is opened, while it is read.
            const std::optional<Growing> growing = grows ? std::optional<Growing>(std::in_place, path) : std::nullopt;
            bytes = PictureFile::read(path, checked);
        }
        // A growing file may be refused or cut at its starting size, but never read past it.
        if (grows)
            QVERIFY(!bytes || bytes->size() <= most);
        else if (most < 0)
            QVERIFY(!bytes);
        else
            QCOMPARE(bytes.value_or(QByteArray("none")).size(), most);
        // Only rows read against the full bound are also decoded with MaxIconBytes. Decoding
        // succeeds only for a regular picture that gave bytes and does not grow.
        if (checked == limits::MaxPictureBytes)
            QCOMPARE(PictureFile::decode(path, limits::MaxIconBytes).ok(), most > 0 && !grows);
    }

private:
    // Holds the files made by the data function until the object is destroyed.
    QTemporaryDir m_files;
};

QTEST_MAIN(TestPictureCheck)
#include "test_picture_check.moc"
