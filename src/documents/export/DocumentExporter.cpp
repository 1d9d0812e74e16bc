/*
 * Runs one export. DocumentExporter::run checks the request and the target, then an ExportJob
 * first writes the attachments beside the target. It then composes a copy of the document whose
 * attachment table links to the names just taken, and turns it into page bytes, or, for Word and
 * help files, into a file an outside program makes in a temporary work folder. deliver streams
 * that into a QSaveFile for the target, adds a web page's pictures to the folder made at the
 * start, and commits last. The attachment files and pictures are taken back on destruction unless
 * keep() ran, which happens only after that commit.
 */
#include "documents/export/DocumentExporter.h"

#include "documents/export/AttachmentFiles.h"
#include "documents/export/FreeNames.h"
#include "documents/export/HtmlWriter.h"
#include "documents/export/MhtmlWriter.h"
#include "documents/export/OdtPictures.h"
#include "documents/export/OdtScripts.h"
#include "documents/export/StagedFiles.h"
#include "platform/helpc/ChmCompiler.h"
#include "platform/helpc/HelpProject.h"
#include "platform/office/WordConverter.h"
#include "platform/rtf/TextCopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#include <memory>

namespace docexport {

namespace {

using Outcome = ExportResult<ExportOutcome>;
using Step = ExportResult<void>;
using Failure = base::Failure<ExportError>;

// What goes into the target: bytes made here, or a file made by another program.
struct Content
{
    // Exactly one of bytes and file is filled; deliver copies the file when its path is set, else
    // writes the bytes.
    QByteArray bytes;
    QString file;
    QList<PagePicture> pictures; // written beside the target (the web page's folder)
};

// Only a missing program and a cancel keep their meaning; every other converter error is reported
// as a failed conversion.
ExportError errorOf(office::OfficeError error)
{
    switch (error) {
    case office::OfficeError::ProgramMissing: return ExportError::ProgramMissing;
    case office::OfficeError::Cancelled: return ExportError::Cancelled;
    default: return ExportError::ConversionFailed;
    }
}

// Like the converter's mapping, but the compiler's write failure stays a write failure.
ExportError errorOf(helpc::HelpError error)
{
    switch (error) {
    case helpc::HelpError::ProgramMissing: return ExportError::ProgramMissing;
    case helpc::HelpError::Cancelled: return ExportError::Cancelled;
    case helpc::HelpError::WriteFailed: return ExportError::WriteFailed;
    default: return ExportError::ConversionFailed;
    }
}

// QSaveFile writes to a temporary file and replaces `path` only on commit, so a short write leaves
// nothing half-written there.
Step writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Step::fail(ExportError::WriteFailed,
                          QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return Step::success();
}

// Each picture path is relative to `folder` and may include subfolders, which are created before
// the file is written.
Step writePictures(const QString& folder, const QList<PagePicture>& pictures)
{
    for (const PagePicture& picture : pictures) {
        const QString path = QDir(folder).filePath(picture.path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return Step::fail(ExportError::WriteFailed, QStringLiteral("Cannot create the folder of %1.").arg(path));
        if (Step written = writeFile(path, picture.bytes); !written)
            return written;
    }
    return Step::success();
}

// The folder beside a web page that holds its pictures: one the export makes itself, under the first name free in
// the target's folder (report_files, report_files0...), so that no file of the person's is in it. Unless kept, it
// goes on destruction, with what the export wrote into it.
class PicturesFolder
{
public:
    // The staged pictures are undone first because rmdir removes only an empty folder; a kept
    // folder is left with its pictures.
    ~PicturesFolder()
    {
        m_files.undo();
        if (!m_kept && !m_path.isEmpty())
            QDir().rmdir(m_path);
    }

    Step make(const QString& parent, const QString& name)
    {
        // Tries `name` itself (number -1), then numbered names up to FreeNames::HighestNumber:
        // with no dot in "report_files", the next is "report_files0". A name already there moves
        // on to the next number.
        for (int number = -1; number <= FreeNames::HighestNumber; ++number) {
            const QString candidate = number < 0 ? name : FreeNames::numbered(name, number);
            const FreeNames::Moved made = FreeNames::makeFolder(QDir(parent).filePath(candidate));
            if (made == FreeNames::Moved::Taken)
                continue;
            // Any error other than the name being there ends the search and reports that the
            // folder cannot be created.
            if (made == FreeNames::Moved::Refused)
                break;
            m_name = candidate;
            m_path = QDir(parent).filePath(candidate);
            return Step::success();
        }
        return Step::fail(ExportError::WriteFailed,
                          QStringLiteral("Cannot create the folder %1.").arg(QDir(parent).filePath(name)));
    }
    // Empty unless make() succeeded, which the job calls only for a web page.
    QString name() const { return m_name; }

    // `pictures` lie in the folder: their paths start with its name.
    Step put(const QString& parent, const QList<PagePicture>& pictures)
    {
        for (const PagePicture& picture : pictures) {
            // Each picture goes through the staged files, so a later undo removes it; the first
            // failure stops and is returned.
            if (Step written = m_files.putInNewFolder(QDir(parent).filePath(picture.path), picture.bytes); !written)
                return written;
        }
        return Step::success();
    }
    // The export got through: the folder stays if it holds a picture.
    void keep()
    {
        m_files.keep();
        if (m_path.isEmpty())
            return;
        // A folder that holds anything is marked kept so the destructor leaves it; an empty one is
        // removed here.
        m_kept = !QDir(m_path).isEmpty();
        if (!m_kept)
            QDir().rmdir(m_path);
    }

private:
    QString m_name;
    QString m_path;
    StagedFiles m_files;
    bool m_kept = false;
};

// The compiler takes only plain ASCII file names; a name outside that gets a neutral one inside the
// help file, and the user's name stays on the file and in the window title.
QString helpStem(const QString& baseName)
{
    // "report" stays as it is; "my report" (a space) or a name longer than 64 characters becomes
    // "topic".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return plain.match(baseName).hasMatch() ? baseName : QStringLiteral("topic");
}

class ExportJob
{
public:
    // The target's file name and, for a web page, its pictures folder name are reserved, so no
    // attachment is written under either.
    ExportJob(const ExportRequest& request, const ExportTarget& target, const QStringList& searchPaths,
              base::Progress& progress)
        : m_request(request)
        , m_target(target)
        , m_searchPaths(searchPaths)
        , m_progress(progress)
        , m_attachments(request.attachments, reserved(request.format, target))
    {
    }

    // The attachments go first: which of them the folder takes decides the links in the document.
    Outcome run()
    {
        // The pictures folder is made before the attachments are written, so a numbered name it
        // takes, such as report_files0, is already taken when they look for free names.
        if (m_request.format == ExportFormat::Htm) {
            if (Step made = m_pictures.make(m_target.folder(), m_target.picturesFolderName()); !made)
                return made.error();
        }
        // The attachments must be placed first: rows() builds each link from the name its file was
        // actually written under.
        if (Step written = m_attachments.write(m_target.folder(), [this] { return keepGoing(); }); !written)
            return written.error();
        // Progress so far: 1 after the attachments, 2 inside compose, 3 after the conversion, and
        // deliver reports 4 of 4.
        ++m_done;
        ExportResult<Content> content = make();
        if (!content)
            return content.error();
        // A cancel asked for during the conversion is honoured before anything touches the target.
        if (!keepGoing())
            return cancelled();
        ++m_done;
        return deliver(*content);
    }

private:
    static QStringList reserved(ExportFormat format, const ExportTarget& target)
    {
        QStringList names{target.fileName()};
        if (format == ExportFormat::Htm)
            names << target.picturesFolderName();
        return names;
    }

    // The progress object's answer decides whether the job goes on; a false answer becomes a
    // cancel.
    bool keepGoing() { return m_progress.step(m_done, m_total); }
    static Failure cancelled() { return {ExportError::Cancelled, QStringLiteral("The export was cancelled.")}; }

    // The document with the attachment table, links written the way the format resolves them.
    std::unique_ptr<QTextDocument> compose(const QString& hrefPrefix = {})
    {
        // The table is appended to the copy, so the request's document is only read.
        std::unique_ptr<QTextDocument> document = rtf::copyDocument(*m_request.document);
        AttachmentTable::append(*document, m_attachments.rows(hrefPrefix), m_request.headers);
        ++m_done;
        return document;
    }

    ExportResult<Content> make()
    {
        switch (m_request.format) {
        case ExportFormat::Htm: {
            // The page's picture links point into the folder make() created, whatever number its
            // name got.
            HtmlPage page = HtmlWriter::write(*compose(), m_pictures.name());
            return Content{page.html, {}, page.pictures};
        }
        case ExportFormat::Mht: {
            // A web archive carries its pictures inside, linked by content id, so no folder is
            // created for them.
            const HtmlPage page =
                HtmlWriter::write(*compose(), m_target.picturesFolderName(), HtmlWriter::PictureLinks::ContentId);
            return Content{MhtmlWriter::write(page, QUrl::fromLocalFile(m_target.path())), {}, {}};
        }
        case ExportFormat::Doc: return word();
        case ExportFormat::Chm: return help();
        }
        // Reached only for a value outside the four formats.
        return Failure{ExportError::InvalidTarget, QStringLiteral("Unknown export format.")};
    }

    bool makeWorkFolder()
    {
        // The work folder, and the converter's output inside it, live as long as m_work;
        // QTemporaryDir removes it when the job ends, after deliver has copied the result.
        const QString parent = m_request.workFolder.isEmpty() ? QDir::tempPath() : m_request.workFolder;
        QDir().mkpath(parent);
        m_work = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("export-XXXXXX")));
        return m_work->isValid();
    }

    Failure noWorkFolder() const
    {
        return {ExportError::WriteFailed,
                QStringLiteral("Cannot create a temporary folder in %1.")
                    .arg(m_request.workFolder.isEmpty() ? QDir::tempPath() : m_request.workFolder)};
    }

    ExportResult<Content> word()
    {
        if (!makeWorkFolder())
            return noWorkFolder();
        // ODF resolves relative links against the package as if it were a folder: "../" is the folder
        // the .odt lies in, and LibreOffice writes the link relative to the .doc beside it.
        const std::unique_ptr<QTextDocument> document = compose(QStringLiteral("../"));
        const OdtPictures pictures(*document);
        QBuffer package;
        package.open(QIODevice::WriteOnly);
        const QString source = m_work->filePath(QStringLiteral("document.odt"));
        QFile file(source);
        // The ODF package is first written to memory, passed through OdtScripts::forEveryScript,
        // then written by `pictures` to document.odt; any failing step reports WriteFailed with
        // the file's error text.
        if (!QTextDocumentWriter(&package, "odf").write(document.get()) || !file.open(QIODevice::WriteOnly) ||
            !pictures.write(OdtScripts::forEveryScript(package.data()), file) || !file.flush())
            return Failure{ExportError::WriteFailed,
                           QStringLiteral("Cannot write %1: %2").arg(source, file.errorString())};
        file.close();
        const office::WordConverter converter(m_searchPaths);
        // The converter writes its result into the work folder and returns that file's path, which
        // deliver copies into the target.
        auto converted = converter.toWord97(source, m_work->path(), [this] { return keepGoing(); });
        if (!converted)
            return Failure{errorOf(converted.kind()), converted.errorText(), converted.error().code};
        return Content{{}, *converted, {}};
    }

    ExportResult<Content> help()
    {
        if (!makeWorkFolder())
            return noWorkFolder();
        helpc::HelpProject project;
        // The title keeps the person's name even when the stem falls back to "topic".
        project.title = m_target.baseName();
        project.stem = helpStem(m_target.baseName());
        // Help viewers show a photo's stored pixels as they lie, whatever its tag says.
        const HtmlPage page = HtmlWriter::write(*compose(), project.stem + QStringLiteral("_files"),
                                                HtmlWriter::PictureLinks::Folder, PictureFiles::PhotoTags::Ignored);

        // The topic is a web page: the compiler takes no web archive.
        project.files << project.stem + QStringLiteral(".htm");
        // The project lists the topic page, then each picture's relative path.
        for (const PagePicture& picture : page.pictures)
            project.files << picture.path;
        if (Step written = writeFile(m_work->filePath(project.topic()), page.html); !written)
            return written.error();
        if (Step written = writePictures(m_work->path(), page.pictures); !written)
            return written.error();
        if (auto written = helpc::HelpProjectWriter::write(project, m_work->path()); !written)
            return Failure{errorOf(written.kind()), written.errorText()};

        // The compiler runs in the work folder, where the topic, pictures and project file were
        // just written, and returns the path of the help file it made.
        const helpc::ChmCompiler compiler(m_searchPaths);
        auto compiled = compiler.compile(project, m_work->path(), [this] { return keepGoing(); });
        if (!compiled)
            return Failure{errorOf(compiled.kind()), compiled.errorText(), compiled.error().code};
        return Content{{}, *compiled, {}};
    }

    // Everything lands beside the target; the target itself is renamed into place last, so it is there
    // whole or not at all, and until then a failure takes back what the export put in the folder.
    Outcome deliver(const Content& content)
    {
        // Until commit the target path is untouched; a return before it leaves the uncommitted
        // QSaveFile to discard its temporary file.
        QSaveFile out(m_target.path());
        if (!out.open(QIODevice::WriteOnly))
            return Failure{ExportError::WriteFailed,
                           QStringLiteral("Cannot write %1: %2").arg(m_target.path(), out.errorString())};
        // A converter's file is streamed in blocks; page bytes go in one write.
        if (Step copied = content.file.isEmpty() ? put(out, content.bytes) : copy(out, content.file); !copied)
            return copied.error();

        // The pictures are added before the commit, so a failure here still leaves no target and
        // lets the job's members take them back.
        if (Step written = m_pictures.put(m_target.folder(), content.pictures); !written)
            return written.error();
        if (!keepGoing())
            return cancelled();
        // The commit is the last step that can fail; only after it do the pictures and attachments
        // stay.
        if (!out.commit())
            return Failure{ExportError::WriteFailed,
                           QStringLiteral("Cannot write %1: %2").arg(m_target.path(), out.errorString())};
        m_pictures.keep();
        m_attachments.keep();
        m_progress.step(m_total, m_total);
        // The outcome lists the attachments that were shown in the table but not written.
        return ExportOutcome{m_target.path(), m_attachments.skipped()};
    }

    Step put(QSaveFile& out, const QByteArray& bytes)
    {
        if (out.write(bytes) != bytes.size())
            return Step::fail(ExportError::WriteFailed,
                              QStringLiteral("Cannot write %1: %2").arg(m_target.path(), out.errorString()));
        return Step::success();
    }

    Step copy(QSaveFile& out, const QString& path)
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return Step::fail(ExportError::ReadFailed,
                              QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
        // A 64 KiB buffer; only the `got` bytes read each pass are written.
        QByteArray block(1 << 16, Qt::Uninitialized);
        // read returns 0 at the end of the file and -1 on an error, which ends the copy as a read
        // failure.
        for (qint64 got; (got = in.read(block.data(), block.size())) != 0;) {
            if (got < 0)
                return Step::fail(ExportError::ReadFailed,
                                  QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
            if (out.write(block.constData(), got) != got)
                return Step::fail(ExportError::WriteFailed,
                                  QStringLiteral("Cannot write %1: %2").arg(m_target.path(), out.errorString()));
        }
        return Step::success();
    }

    const ExportRequest& m_request;
    const ExportTarget m_target;
    const QStringList m_searchPaths;
    base::Progress& m_progress;
    AttachmentFiles m_attachments;
    PicturesFolder m_pictures; // a web page's
    std::unique_ptr<QTemporaryDir> m_work;
    // Steps done so far, out of m_total.
    qint64 m_done = 0;
    // Attachments written, composed, converted, target in place.
    const qint64 m_total = 4;
};

} // namespace

DocumentExporter::DocumentExporter(QStringList programSearchPaths)
    : m_programSearchPaths(std::move(programSearchPaths))
{
}

Outcome DocumentExporter::run(const ExportRequest& request, base::Progress& progress) const
{
    // Checks run in order: no document, no usable file name, a missing folder, then a folder
    // standing at the target path, which QSaveFile could not replace.
    if (!request.document)
        return Outcome::fail(ExportError::InvalidTarget, QStringLiteral("There is no document to export."));
    const ExportTarget target = ExportTarget::of(request.target, request.format);
    if (!target.isValid())
        return Outcome::fail(ExportError::InvalidTarget, QStringLiteral("%1 is not a file name.").arg(request.target));
    if (!QFileInfo(target.folder()).isDir())
        return Outcome::fail(ExportError::WriteFailed,
                             QStringLiteral("The folder %1 does not exist.").arg(target.folder()));
    if (QFileInfo(target.path()).isDir())
        return Outcome::fail(ExportError::WriteFailed, QStringLiteral("%1 is a folder.").arg(target.path()));
    return ExportJob(request, target, m_programSearchPaths, progress).run();
}

} // namespace docexport
