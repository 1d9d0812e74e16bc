#include "documents/editor/core/BodyFiles.h"

#include "documents/editor/core/BodySize.h"

#include "platform/base/FileNames.h"
#include "platform/rtf/DocumentBody.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documents {

namespace {

using SaveResult = base::Result<SaveAsOutcome, BodyFileError>;
using ImportResult = base::Result<ImportFile, BodyFileError>;

const QByteArray Utf16LeMark("\xFF\xFE", 2);
const QByteArray Utf16BeMark("\xFE\xFF", 2);

// The last three characters of a file's name, which decide its kind.
QString endingOf(const QString& path)
{
    return base::fileNameOfPath(path).right(3).toLower();
}

// The largest plain text file, from its first bytes, whose text a body can hold: a line ending "\r\n" becomes one line
// feed, and in UTF-16 takes four bytes with two more for its mark. A file with a byte of zero near its start may be
// UTF-16 without its mark.
qint64 largestTextFile(const QByteArray& start)
{
    const bool utf16 = start.startsWith(Utf16LeMark) || start.startsWith(Utf16BeMark) || start.contains('\0');
    return utf16 ? 4 * bodylimits::MaxBytes + 5 : 2 * bodylimits::MaxBytes + 1;
}

// The first bytes of a file, which tell how little text it can hold.
constexpr qsizetype StartBytes = 4096;

// Text as Latin letters write it: the printable characters of Latin-1 and the usual punctuation of both languages
// (quotation marks, dashes, the ellipsis).
bool isLatinText(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || (c >= 0x20 && c < 0x7F) ||
           (c >= 0xA0 && c <= 0xFF) || (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E);
}

// Text as Chinese, Japanese and Korean write it.
bool isCjkText(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// How plain a reading of bytes as UTF-16 is.
struct Utf16Reading
{
    QString text;
    bool whole = true;   // every unit a character that text holds: no zero, no other control, no lone half of a pair
    qsizetype latin = 0; // characters of Latin text
    qsizetype total = 0;
    qsizetype plain = 0; // characters of Latin or CJK text
};

Utf16Reading readAsUtf16(const QByteArray& bytes, QStringDecoder::Encoding encoding)
{
    Utf16Reading reading;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    reading.text = decoder(bytes);
    reading.whole = !decoder.hasError();
    const QString& text = reading.text;
    for (qsizetype i = 0; i < text.size() && reading.whole; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c) || c == 0xFFFD)
            reading.whole = false;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f')
            reading.whole = false;
        if ((c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF)
            reading.whole = false;
        ++reading.total;
        if (isLatinText(c)) {
            ++reading.latin;
            ++reading.plain;
        } else if (isCjkText(c)) {
            ++reading.plain;
        }
    }
    return reading;
}

// The bytes as UTF-16 where they plainly are: read in one order or the other, every character is one that text
// holds, nine in ten of them Latin or CJK text. A byte of zero in text in an 8-bit encoding is no character of it,
// and in UTF-16 it is the other byte of each Latin character; where both orders read so, the one whose zeros make
// Latin characters is it.
std::optional<DecodedText> plainUtf16(const QByteArray& bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<DecodedText> best;
    qsizetype bestLatin = -1;
    for (const auto& [encoding, named] : {std::pair(QStringDecoder::Utf16LE, TextEncoding::Utf16LE),
                                          std::pair(QStringDecoder::Utf16BE, TextEncoding::Utf16BE)}) {
        Utf16Reading reading = readAsUtf16(bytes, encoding);
        if (!reading.whole || reading.total == 0 || reading.plain * 10 < reading.total * 9)
            continue;
        if (reading.latin > bestLatin) {
            bestLatin = reading.latin;
            best = DecodedText{std::move(reading.text), named, false};
        }
    }
    return best;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

DecodedText decodeTextFile(const QByteArray& bytes)
{
    // What Windows' editors save as "Unicode" starts with a byte order mark.
    for (const auto& [mark, encoding, named] :
         {std::tuple(Utf16LeMark, QStringDecoder::Utf16LE, TextEncoding::Utf16LE),
          std::tuple(Utf16BeMark, QStringDecoder::Utf16BE, TextEncoding::Utf16BE)}) {
        if (bytes.startsWith(mark)) {
            QStringDecoder utf16(encoding, QStringDecoder::Flag::Stateless);
            return {utf16(QByteArrayView(bytes).sliced(mark.size())), named, false};
        }
    }
    // Bytes of zero are valid UTF-8, and UTF-16 without its mark is full of them.
    const bool zeros = bytes.contains('\0');
    if (zeros) {
        if (std::optional<DecodedText> utf16 = plainUtf16(bytes))
            return std::move(*utf16);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return {std::move(text), TextEncoding::Utf8, zeros};
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return {gb18030(bytes), TextEncoding::Gb18030, true};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1, true};
}

SaveResult saveBodyAs(const QTextDocument& body, const QString& path)
{
    const QString ending = endingOf(path);
    SaveAsOutcome outcome;
    outcome.path = path;
    QByteArray bytes;
    if (ending == QLatin1String("rtf")) {
        outcome.format = SavedAs::RichText;
        bytes = rtf::RtfWriter::toRtf(body);
    } else {
        if (ending != QLatin1String("txt"))
            outcome.path += QLatin1String(".txt");
        bytes = body.toPlainText().toUtf8();
    }
    QString error;
    if (!writeFile(outcome.path, bytes, &error))
        return SaveResult::fail(BodyFileError::Write, error);
    return outcome;
}

SaveResult saveStoredBodyAs(const QString& stored, const QString& path)
{
    // As the editor would have shown it.
    const QString body = rtf::DocumentBody::prepareStored(stored);
    const QString ending = endingOf(path);
    SaveAsOutcome outcome;
    outcome.path = path;
    QByteArray bytes;
    if (ending == QLatin1String("rtf") && rtf::RtfReader::looksLikeRtf(body)) {
        outcome.format = SavedAs::RichText;
        bytes = body.toUtf8();
    } else {
        if (ending != QLatin1String("txt"))
            outcome.path += QLatin1String(".txt");
        bytes = rtf::PlainText(stored).toUtf8();
    }
    QString error;
    if (!writeFile(outcome.path, bytes, &error))
        return SaveResult::fail(BodyFileError::Write, error);
    return outcome;
}

namespace {

BodyFileError readErrorOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: return BodyFileError::Missing;
    case EACCES:
    case EPERM: return BodyFileError::Denied;
    case EISDIR: return BodyFileError::Folder;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return BodyFileError::DeviceError;
    default: return BodyFileError::Read;
    }
}

// The kind of the failure, and the system's words with the file's name for the error log.
ImportResult readFailed(int error, const QString& path)
{
    return ImportResult::fail(readErrorOf(error),
                              QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))), error);
}

ImportResult notAFile(const struct stat& info, const QString& path)
{
    if (S_ISDIR(info.st_mode))
        return ImportResult::fail(BodyFileError::Folder, QStringLiteral("%1 is a folder").arg(path));
    return ImportResult::fail(BodyFileError::NotAFile, QStringLiteral("%1 is not a regular file").arg(path));
}

class OpenFile
{
public:
    explicit OpenFile(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~OpenFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Appends to `bytes` what the file gives until it has `until` bytes or ends; the error number of a failed read, or 0.
int readUpTo(int descriptor, QByteArray& bytes, qint64 until)
{
    constexpr qint64 Part = 1 << 20;
    while (bytes.size() < until) {
        const qsizetype had = bytes.size();
        const qint64 wanted = std::min(Part, until - had);
        bytes.resize(had + wanted);
        const ssize_t got = ::read(descriptor, bytes.data() + had, size_t(wanted));
        if (got < 0) {
            const int error = errno;
            bytes.resize(had);
            if (error == EINTR)
                continue;
            return error;
        }
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    return 0;
}

} // namespace

ImportResult readImportFile(const QString& path)
{
    ImportFile read;
    const QString ending = endingOf(path);
    const bool rich = ending == QLatin1String("rtf");
    if (!rich && ending != QLatin1String("txt"))
        return read;
    read.kind = rich ? Imported::RichText : Imported::PlainText;

    // Looked at before it is opened: opening a pipe waits for a writer, and reading it for the writer's end.
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0)
        return readFailed(errno, path);
    if (!S_ISREG(info.st_mode))
        return notAFile(info, path);
    // Without waiting, should a pipe have taken its name since.
    const OpenFile file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.descriptor() < 0)
        return readFailed(errno, path);
    if (::fstat(file.descriptor(), &info) != 0)
        return readFailed(errno, path);
    if (!S_ISREG(info.st_mode))
        return notAFile(info, path);
    read.fileBytes = info.st_size;

    QByteArray bytes;
    if (const int error = readUpTo(file.descriptor(), bytes, StartBytes))
        return readFailed(error, path);
    const bool isRtf = rich && rtf::RtfReader::looksLikeRtf(QString::fromLatin1(bytes.left(8)));
    // Rich text may be mostly pictures and formatting: only its text, once read, tells.
    const qint64 largest = largestTextFile(bytes);
    if (!isRtf && read.fileBytes > largest) {
        read.tooLarge = true;
        return read;
    }
    // Read to its end, but no further than a plain text file whose size alone would be too large: a file that says it
    // is smaller than it reads may never end.
    const qint64 most = std::max(read.fileBytes, largest);
    bytes.reserve(qsizetype(read.fileBytes) + 1);
    if (const int error = readUpTo(file.descriptor(), bytes, most + 1))
        return readFailed(error, path);
    if (bytes.size() > most) {
        read.fileBytes = bytes.size();
        read.tooLarge = true;
        return read;
    }
    if (isRtf) {
        read.rtf = std::move(bytes);
        return read;
    }
    DecodedText decoded = decodeTextFile(bytes);
    read.text = std::move(decoded.text);
    read.encoding = decoded.encoding;
    read.encodingGuessed = decoded.guessed;
    read.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    read.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return read;
}

} // namespace documents
