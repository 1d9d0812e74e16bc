/*
 * Builds the texts of the editor's messages from the language table: each function picks a string
 * id by the case at hand and fills its placeholders with counts, sizes in megabytes or encoding
 * names. logFailure alone also writes to the error log, and it hands back the text that the caller
 * shows.
 */
#include "documents/editor/core/DocumentTexts.h"

#include "app/core/ErrorLog.h"
#include "app/core/LanguageStrings.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace documents {

QString appTitle()
{
    // The title given to every prompt box.
    return QStringLiteral("Ravelo");
}

QString bodyReadInPartText(const rtf::ReadReport& read)
{
    QString why;
    switch (read.shortfall) {
    case rtf::ReadShortfall::NestedTooDeep: why = app::LS(Str::Str_ShortfallNestedTooDeep); break;
    case rtf::ReadShortfall::TableTooLarge: why = app::LS(Str::Str_ShortfallTables); break;
    case rtf::ReadShortfall::Pictures:
        // At least 1: a picture shortfall counted as 0 still reads "1".
        why = app::LS(Str::Str_ShortfallPictures).arg(std::max(1, read.picturesSkipped));
        break;
    case rtf::ReadShortfall::CutShort:
    // No shortfall named falls back to the cut-short text.
    case rtf::ReadShortfall::None: why = app::LS(Str::Str_ShortfallCutShort); break;
    }
    return app::LS(Str::Msg_BodyReadInPart).arg(why);
}

namespace {

QString megabytes(qint64 bytes)
{
    // Decimal megabytes to one place: 12,345,678 bytes gives "12.3".
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

} // namespace

QString bodyRefusedText(const BodyRefusal& refusal, BodyChange change)
{
    // One of four ids by the kind of change; a value outside the four gets the paste text.
    const auto said = [change](Str::Id paste, Str::Id open, Str::Id import, Str::Id numbered) {
        switch (change) {
        case BodyChange::Paste: return app::LS(paste);
        case BodyChange::Open: return app::LS(open);
        case BodyChange::Import: return app::LS(import);
        case BodyChange::NumberedLines: return app::LS(numbered);
        }
        return app::LS(paste);
    };
    // Numbers as both languages write them: 1,234,567.
    const QLocale numbers(QLocale::English);
    switch (refusal.limit) {
    case BodyRefusal::Bytes:
        return said(Str::Msg_PasteTooLarge, Str::Msg_OpenTooLarge, Str::Msg_ImportTooLarge,
                    Str::Msg_NumberedLinesTooLarge)
            .arg(megabytes(refusal.size), QString::number(double(refusal.allowed) / 1e6));
    case BodyRefusal::Lines:
        return said(Str::Msg_PasteTooManyLines, Str::Msg_OpenTooManyLines, Str::Msg_ImportTooManyLines,
                    Str::Msg_NumberedLinesTooManyLines)
            .arg(numbers.toString(refusal.size), numbers.toString(refusal.allowed));
    case BodyRefusal::Paragraph:
        return said(Str::Msg_PasteParagraphTooLong, Str::Msg_OpenParagraphTooLong, Str::Msg_ImportParagraphTooLong,
                    Str::Msg_NumberedLinesParagraphTooLong)
            .arg(numbers.toString(refusal.size), numbers.toString(refusal.allowed));
    }
    // Reached only by a limit value outside the enum.
    return QString();
}

QString importFileTooLargeText(qint64 fileBytes)
{
    return app::LS(Str::Msg_ImportFileTooLarge)
        .arg(megabytes(fileBytes), QString::number(double(bodylimits::MaxBytes) / 1e6));
}

QString importFailedText(BodyFileError error)
{
    // Unreadable stays the reason for a read or write error and anything unlisted.
    Str::Id why = Str::Str_ImportUnreadable;
    switch (error) {
    case BodyFileError::Missing: why = Str::Str_ImportMissing; break;
    case BodyFileError::Denied: why = Str::Str_ImportDenied; break;
    case BodyFileError::Folder: why = Str::Str_ImportFolder; break;
    case BodyFileError::NotAFile: why = Str::Str_ImportNotAFile; break;
    case BodyFileError::DeviceError: why = Str::Str_ImportDeviceError; break;
    case BodyFileError::Read:
    case BodyFileError::Write: break;
    }
    return app::LS(Str::Msg_ImportFileFailed).arg(app::LS(why));
}

QString encodingGuessedText(TextEncoding encoding)
{
    // The encodings' own names, which both languages use.
    QString name;
    switch (encoding) {
    case TextEncoding::Utf8: name = QStringLiteral("UTF-8"); break;
    case TextEncoding::Utf16LE: name = QStringLiteral("UTF-16LE"); break;
    case TextEncoding::Utf16BE: name = QStringLiteral("UTF-16BE"); break;
    case TextEncoding::Gb18030: name = QStringLiteral("GB18030"); break;
    case TextEncoding::Latin1: name = QStringLiteral("ISO 8859-1"); break;
    }
    return app::LS(Str::Msg_ImportEncodingGuessed).arg(name);
}

QString picturesLeftOutText(const PicturesLeftOut& leftOut)
{
    QStringList why;
    // Each reason is added only when its count is above 0, worded by whether the pictures were
    // dropped.
    if (leftOut.notFetched > 0)
        why << app::LS(leftOut.dropped ? Str::Str_NotInsertedNotFetchedDropped : Str::Str_NotInsertedNotFetched)
                   .arg(leftOut.notFetched);
    if (leftOut.unreadable > 0)
        why << app::LS(Str::Str_NotInsertedUnreadable).arg(leftOut.unreadable);
    if (leftOut.noRoom > 0)
        why << app::LS(Str::Str_NotInsertedNoRoom).arg(leftOut.noRoom);
    // The total goes first, then the reasons one per line.
    return app::LS(leftOut.dropped ? Str::Msg_PicturesNotInsertedDropped : Str::Msg_PicturesNotInserted)
        .arg(leftOut.total())
        .arg(why.join(u'\n'));
}

QString logFailure(const QString& location, const QString& description, int number)
{
    // The log writes nothing for number 0, and every failure here must leave a trace.
    const int logged = number != 0 ? number : 1;
    app::WriteErrorLog(location, description, logged);
    return QStringLiteral("Error:") + QString::number(logged) + u'\n' + description;
}

} // namespace documents
