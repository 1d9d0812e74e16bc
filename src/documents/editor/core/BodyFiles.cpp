#include "documents/editor/core/BodyFiles.h"

#include "documents/editor/core/ContentTransfer.h"

#include "platform/base/FileNames.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace documents {

namespace {

using SaveResult = base::Result<SaveAsOutcome, BodyFileError>;
using ImportResult = base::Result<Imported, BodyFileError>;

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
    const QString ending = base::fileNameOfPath(path).right(3).toLower();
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

ImportResult importBody(const QString& path, QTextDocument& body)
{
    const QString ending = path.right(3).toUpper();
    const bool rich = ending == QLatin1String("RTF");
    if (!rich && ending != QLatin1String("TXT"))
        return Imported::Nothing;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportResult::fail(BodyFileError::Read, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImportResult::fail(BodyFileError::Read, file.errorString());

    // Read into a scratch document, then put it in the body in one edit, so undo brings the old body back.
    QTextDocument loaded;
    loaded.setDefaultFont(body.defaultFont());
    if (rich && rtf::RtfReader::looksLikeRtf(QString::fromLatin1(bytes.left(8)))) {
        static_cast<void>(rtf::RtfReader::read(bytes, loaded));
    } else {
        QString text = decodeTextFile(bytes);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        loaded.setPlainText(text);
    }
    QTextCursor cursor(&body);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setCharFormat(QTextCharFormat());
    insertDocument(cursor, loaded);
    cursor.endEditBlock();
    return rich ? Imported::RichText : Imported::PlainText;
}

} // namespace documents
