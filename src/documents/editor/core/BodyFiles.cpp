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

#include <utility>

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

// The fewest bytes of text, as a body keeps it, that a plain text file of `fileBytes` can hold, from its first bytes:
// a line ending "\r\n" becomes one line feed, and in UTF-16 it takes four bytes.
qint64 leastTextBytes(const QByteArray& start, qint64 fileBytes)
{
    const bool utf16 = start.startsWith(Utf16LeMark) || start.startsWith(Utf16BeMark);
    return utf16 ? (fileBytes - 2) / 4 : fileBytes / 2;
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

QString decodeTextFile(const QByteArray& bytes)
{
    // What Windows' editors save as "Unicode" starts with a byte order mark.
    for (const auto& [mark, encoding] :
         {std::pair(Utf16LeMark, QStringDecoder::Utf16LE), std::pair(Utf16BeMark, QStringDecoder::Utf16BE)}) {
        if (bytes.startsWith(mark)) {
            QStringDecoder utf16(encoding, QStringDecoder::Flag::Stateless);
            return utf16(QByteArrayView(bytes).sliced(mark.size()));
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030(bytes);
    return QString::fromLatin1(bytes);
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

ImportResult readImportFile(const QString& path)
{
    ImportFile read;
    const QString ending = endingOf(path);
    const bool rich = ending == QLatin1String("rtf");
    if (!rich && ending != QLatin1String("txt"))
        return read;
    read.kind = rich ? Imported::RichText : Imported::PlainText;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportResult::fail(BodyFileError::Read, file.errorString());
    read.fileBytes = file.size();
    const QByteArray start = file.peek(8);
    const bool isRtf = rich && rtf::RtfReader::looksLikeRtf(QString::fromLatin1(start));
    // Rich text may be mostly pictures and formatting: only its text, once read, tells.
    if (!isRtf && leastTextBytes(start, read.fileBytes) > bodylimits::MaxBytes) {
        read.tooLarge = true;
        return read;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImportResult::fail(BodyFileError::Read, file.errorString());
    if (isRtf) {
        read.rtf = bytes;
        return read;
    }
    read.text = decodeTextFile(bytes);
    read.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    read.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return read;
}

} // namespace documents
