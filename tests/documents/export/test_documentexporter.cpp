/*
 * Exercises DocumentExporter end to end in its four formats (web page, web archive, Word document
 * and compiled help) by exporting one sample QTextDocument with attachments into temporary folders
 * and reading each result back. Results are read directly, through the archive's quoted-printable
 * html part, or through headless chromium, soffice and the chm tools, and a row is skipped when a
 * program it needs is absent. Every test builds its ExportRequest through request(), which points
 * at the m_document filled once in initTestCase and at the shared m_work folder. Most tests end by
 * checking that m_work is empty again, so an export has to remove its own scratch files. Other
 * rows cover name clashes, unsafe names, missing programs, unwritable targets and cancelling, and
 * each asserts exactly which files the target folder holds afterwards.
 */
#include "documents/export/DocumentExporter.h"
#include "documents/export/HtmlWriter.h"
#include "platform/pictures/PictureBytes.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/RtfReader.h"
#include "support/FolderSnapshot.h"
#include "support/OfficeRuns.h"
#include "support/pictures/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtTest>

using docexport::DocumentExporter;
using docexport::ExportAttachment;
using docexport::ExportError;
using docexport::ExportFormat;
using docexport::ExportRequest;
using docexport::SkippedAttachment;
using docexport::SkipReason;

namespace {

// Fill colour of the drawn picture in fillSample. checkInChromium counts screenshot pixels of
// exactly this colour, so a high count shows that the picture itself was rendered.
const QColor PictureColour(0, 170, 0);

// A photo the body keeps as JPEG.
const QByteArray& samplePhoto()
{
    // A function-local static is built on first use and lives to the end of the run, so every test
    // compares against these same encoded bytes.
    static const QByteArray jpeg = encodedPicture(photoLikePicture(320, 240), "jpeg");
    return jpeg;
}

// A document with the kinds of content an export has to carry.
void fillSample(QTextDocument& document)
{
    // The cursor starts at the beginning of the document; initTestCase hands in a fresh, empty
    // document.
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(16);
    cursor.insertText("Quarterly report", title);
    // Each new block gets an empty char format, so the next paragraph does not carry over the bold
    // 16-point title format.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText("Plain text, then ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("strongword", bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontItalic(true);
    cursor.insertText(" and red italic.", red);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Chinese text, so each export also has to carry non-Latin characters through its encoding.
    cursor.insertText(QStringLiteral("中文段落：季度报告的内容。"));
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Turns the current paragraph into a disc list item. The plain insertBlock that follows stays
    // in the list, so there are two items. The next insertBlock, given a fresh block format,
    // leaves the list.
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("first point");
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("第二点"));
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

    // A 120 by 60 picture in PictureColour with a yellow circle of diameter 40 drawn on it.
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(PictureColour);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(40, 10, 40, 40);
    // The painter is ended before the image is handed to the document, so the drawing is finished
    // on the copy stored as a resource.
    painter.end();
    // The image format below names this resource, so the exporter finds the pixels under the name
    // "rtfimage:1".
    document.addResource(QTextDocument::ImageResource, QUrl("rtfimage:1"), image);
    QTextImageFormat picture;
    picture.setName("rtfimage:1");
    picture.setWidth(120);
    picture.setHeight(60);
    cursor.insertImage(picture);

    const QImage photo = QImage::fromData(samplePhoto());
    document.addResource(QTextDocument::ImageResource, QUrl("rtfimage:2"), photo);
    // Keeps the photo's original JPEG bytes beside the decoded image.
    // wordDocumentReadBackByLibreOffice expects exactly these bytes inside the exported .doc.
    pictures::PictureBytes::keep(document, "rtfimage:2", photo, {pictures::EncodedPicture::Jpeg, samplePhoto()});
    QTextImageFormat shot;
    shot.setName("rtfimage:2");
    // 160 by 120 is half the 320 by 240 photo, so the shown size differs from the pixel size.
    shot.setWidth(160);
    shot.setHeight(120);
    cursor.insertImage(shot);
}

// Three attachments: a plain ASCII name, a Chinese name with a space, and a name holding "&", "#"
// and spaces whose body is three binary bytes. checkInChromium and checkAttachmentsBeside expect
// exactly these names and bodies.
QList<ExportAttachment> sampleAttachments()
{
    return {
        ExportAttachment::fromBytes("notes.txt", "0.01K", "2024-05-01 09:30:00", "plain notes\n"),
        ExportAttachment::fromBytes(QStringLiteral("数据 表.csv"), "0.01K", "2024-05-02 10:00:00", "a,b\n1,2\n"),
        ExportAttachment::fromBytes("a&b #1.bin", "0.00K", "2024-05-03 11:15:00", QByteArray("\0\1\2", 3)),
    };
}

// Returns an empty array when the file cannot be opened, so a missing file fails the following
// comparison instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The html part of a web archive, quoted-printable decoded.
QByteArray htmlOfArchive(const QByteArray& archive)
{
    // Only the first quoted-printable part is taken; an archive without one gives an empty result.
    const qsizetype header = archive.indexOf("Content-Transfer-Encoding: quoted-printable\r\n");
    if (header < 0)
        return {};
    // Adding 4 skips the blank line that ends the part's headers, so the body starts right after
    // it.
    const qsizetype start = archive.indexOf("\r\n\r\n", header) + 4;
    // The body runs up to the next boundary line, which begins with CRLF and two dashes.
    const QByteArray part = archive.mid(start, archive.indexOf("\r\n--", start) - start);
    QByteArray html;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part.at(i) != '=') {
            html += part.at(i);
        } else if (part.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else {
            // "=XX" is one byte given as two hex digits: "=3D" gives toInt 61, the byte '='.
            html += char(part.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return html;
}

QStringList entries(const QString& folder)
{
    // Names sorted alphabetically, hidden ones included and "." and ".." left out. Tests compare
    // this against sorted lists, and hidden scratch files left by an export would show up in it.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Stops at the first step, as the user's cancel would.
class CancelAtOnce final : public base::Progress
{
public:
    // Returning false from step asks the export to stop, and the tests then expect
    // ExportError::Cancelled.
    bool step(qint64, qint64) override { return false; }
};

// Stops once `at` steps are done.
class CancelWhenDone final : public base::Progress
{
public:
    explicit CancelWhenDone(qint64 at)
        : m_at(at)
    {
    }
    // Goes on while done is below m_at: with 3, steps reporting 0, 1 or 2 done continue, and the
    // first report of 3 stops the export.
    bool step(qint64 done, qint64) override { return done < m_at; }

private:
    qint64 m_at;
};

} // namespace

// QtTest fixture: each private slot is one test, and each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TestDocumentExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void webPageInChromium();
    void webArchiveInChromium();
    void wordDocumentReadBackByLibreOffice();
    void chineseTextFormattedAsLatinText_data();
    void chineseTextFormattedAsLatinText();
    void compiledHelpHoldsTheTopicUnchanged();
    void compiledHelpOfAChineseName();
    void noAttachmentsNoTable();
    void aBodyOfOneEmptyListItem_data();
    void aBodyOfOneEmptyListItem();
    void attachmentNamedLikeTheTargetLeavesItAlone();
    void awkwardNamesEachLinkedToItsOwnFile_data();
    void awkwardNamesEachLinkedToItsOwnFile();
    void namesWithControlCharactersShowAsCodePoints_data();
    void namesWithControlCharactersShowAsCodePoints();
    void missingProgram_data();
    void missingProgram();
    void unwritableTarget_data();
    void unwritableTarget();
    void cancelAtTheEndPutsAnOlderExportBack();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void aPhotoGoesOutAsItCame_data();
    void aPhotoGoesOutAsItCame();
    void nothingOfThePersonsIsReplaced_data();
    void nothingOfThePersonsIsReplaced();

private:
    // Default request for a test: the shared sample document, the three sample attachments unless
    // turned off, the four column headers of the attachment table and the shared work folder.
    // Callers change fields such as document afterwards.
    ExportRequest request(ExportFormat format, const QString& target, bool attachments = true) const
    {
        ExportRequest request;
        request.format = format;
        request.target = target;
        request.document = &m_document;
        if (attachments)
            request.attachments = sampleAttachments();
        request.headers = {"Item", "File Name", "Size", "Added Time"};
        request.workFolder = m_work.path();
        return request;
    }
    // Runs headless chromium on a file with the given extra arguments and a fresh profile folder,
    // and returns its standard output.
    QString chromium(const QStringList& action, const QString& file, const QString& folder) const;
    // Exports the sample in the given format and checks the result as chromium renders it, both as
    // DOM text and as a screenshot.
    void checkInChromium(ExportFormat format, const QString& shotName);
    // Checks that the three sample attachments sit in the folder with their exact bytes.
    void checkAttachmentsBeside(const QString& folder);
    // Gives the link targets, decoded to plain file names, of the page inside an export.
    QStringList linksIn(ExportFormat format, const QString& target, const QString& scratch) const;
    // True when the export left nothing behind in the shared work folder.
    bool workFolderIsClean() const { return entries(m_work.path()).isEmpty(); }

    // Filled once and shared by every test; tests that need other content export a local document
    // of their own instead of changing this one.
    QTextDocument m_document;
    // Work folder handed to every export; it is removed when the fixture is destroyed.
    QTemporaryDir m_work;
};

void TestDocumentExporter::initTestCase()
{
    QVERIFY(m_work.isValid());
    fillSample(m_document);
}

QString TestDocumentExporter::chromium(const QStringList& action, const QString& file, const QString& folder) const
{
    // Empty when chromium is not on PATH; every caller skips before getting here in that case.
    const QString program = QStandardPaths::findExecutable("chromium");
    QProcess process;
    // The flags keep the headless browser away from first-run setup, network services, sync and
    // the GPU. A fixed 900 by 1000 window gives screenshots of a known size, and a separate
    // user-data folder for each call keeps runs apart.
    process.start(program,
                  QStringList{"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                              "--disable-background-networking", "--disable-component-update", "--disable-sync",
                              "--hide-scrollbars", "--window-size=900,1000", "--user-data-dir=" + folder}
                      << action << QUrl::fromLocalFile(file).toString());
    // Waits up to three minutes and kills the browser on timeout; whatever output came before that
    // is still returned.
    if (!process.waitForFinished(180000))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void TestDocumentExporter::checkAttachmentsBeside(const QString& folder)
{
    // Attachments are written beside the target under their own names, with their bytes unchanged.
    QCOMPARE(readAll(QDir(folder).filePath("notes.txt")), QByteArray("plain notes\n"));
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("数据 表.csv"))), QByteArray("a,b\n1,2\n"));
    QCOMPARE(readAll(QDir(folder).filePath("a&b #1.bin")), QByteArray("\0\1\2", 3));
}

void TestDocumentExporter::checkInChromium(ExportFormat format, const QString& shotName)
{
    if (QStandardPaths::findExecutable("chromium").isEmpty())
        QSKIP("chromium is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The target is given without an extension and with a Chinese name holding a space; the
    // exporter reports the file it actually wrote in result->target.
    const auto result = DocumentExporter().run(request(format, dir.filePath(QStringLiteral("季度 Report"))));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QVERIFY(result->skipped.isEmpty());
    checkAttachmentsBeside(dir.path());

    QTemporaryDir profile;
    // --dump-dom prints the DOM after parsing, so the checks apply to what the browser made of the
    // file; for a web archive that is the decoded html part.
    const QString dom = chromium({"--dump-dom"}, result->target, profile.path());
    QVERIFY2(dom.contains("strongword"), qPrintable(dom.left(2000)));
    // The pattern accepts the style with or without a space and a closing semicolon, for example
    // font-weight:700">strongword.
    QVERIFY(dom.contains(QRegularExpression("font-weight: ?700;?\">strongword")));
    QVERIFY(dom.contains(QStringLiteral("中文段落：季度报告的内容。")));
    // The first list item has to come out as a real li element.
    QVERIFY(dom.contains(QRegularExpression("<li[^>]*>first point</li>")));
    QVERIFY(dom.contains(QRegularExpression("<table[^>]*>")));
    // The header cells of the attachment table are bold, like the body text.
    QVERIFY(dom.contains(QRegularExpression("font-weight: ?700;?\">File Name</span>")));
    QVERIFY(dom.contains("<a href=\"notes.txt\">"));
    // The Chinese attachment name is linked as percent-encoded UTF-8, with its space as %20.
    QVERIFY(dom.contains("<a href=\"%E6%95%B0%E6%8D%AE%20%E8%A1%A8.csv\">"));
    // "&" becomes %26, "#" %23 and the spaces %20. Left bare, "#1.bin" would be read as a fragment
    // and the link would point to "a&b ".
    QVERIFY(dom.contains("<a href=\"a%26b%20%231.bin\">"));
    // The shown name keeps its "&", written as the entity &amp;.
    QVERIFY(dom.contains("a&amp;b #1.bin"));
    QVERIFY(dom.contains(QStringLiteral("数据 表.csv")));
    QVERIFY(dom.contains("2024-05-03 11:15:00"));

    // The picture has to show: count its colour on the screenshot.
    const QString shotFolder = qEnvironmentVariable("RAVELO_EXPORT_SHOTS", dir.path());
    const QString shot = QDir(shotFolder).filePath(shotName);
    // An old screenshot is removed first, so a stale image cannot pass the check.
    QFile::remove(shot);
    QTemporaryDir profile2;
    chromium({"--screenshot=" + shot}, result->target, profile2.path());
    const QImage image(shot);
    QVERIFY2(!image.isNull(), qPrintable(shot));
    int pictureDots = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            pictureDots += image.pixelColor(x, y) == PictureColour;
    }
    // The picture is 120 by 60, or 7200 pixels, less about 1257 for the circle of radius 20, so
    // roughly 5900 pixels are exactly green. A floor of 2000 allows for scaling and for blended
    // edge pixels that no longer match the colour exactly.
    QVERIFY2(pictureDots > 2000, qPrintable(QString::number(pictureDots)));
}

void TestDocumentExporter::webPageInChromium()
{
    checkInChromium(ExportFormat::Htm, "export-htm.png");
    // The export must have removed everything it wrote to the work folder.
    QVERIFY(workFolderIsClean());
}

void TestDocumentExporter::webArchiveInChromium()
{
    checkInChromium(ExportFormat::Mht, "export-mht.png");
    QVERIFY(workFolderIsClean());
}

void TestDocumentExporter::wordDocumentReadBackByLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("soffice is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A target that already ends in .doc is kept as given, which the next comparison checks.
    const auto result = DocumentExporter().run(request(ExportFormat::Doc, dir.filePath("Report.doc")));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QCOMPARE(result->target, dir.filePath("Report.doc"));
    checkAttachmentsBeside(dir.path());
    QVERIFY(workFolderIsClean());
    // Word keeps a JPEG picture as its bytes: the photo is there as it came.
    QVERIFY(readAll(result->target).contains(samplePhoto()));

    // Read back beside the .doc, so relative links come out as written.
    QTemporaryDir profile;
    // soffice gets HOME and its user installation inside a throwaway folder, so it neither reads
    // nor writes the real user profile.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", profile.path());
    process.setProcessEnvironment(environment);
    // --convert-to html with --outdir writes Report.html beside the .doc.
    process.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.filePath("p")).toString(),
                            "--headless", "--convert-to", "html", "--outdir", dir.path(), result->target});
    // The conversion may take up to five minutes before the test fails.
    QVERIFY(process.waitForFinished(300000));
    const QString html = QString::fromUtf8(readAll(dir.filePath("Report.html")));
    // When nothing was converted, soffice's error output is shown as the failure message.
    QVERIFY2(!html.isEmpty(), process.readAllStandardError().constData());
    QVERIFY(html.contains(QRegularExpression("<b>\\s*strongword")));
    QVERIFY(html.contains(QStringLiteral("中文段落：季度报告的内容。")));
    QVERIFY(html.contains(QStringLiteral("第二点")));
    QVERIFY(html.contains("<table"));
    QVERIFY(html.contains(QRegularExpression("<b>\\s*File Name")));
    QVERIFY(html.contains("<img"));
    // Links to the files beside it, however LibreOffice chooses to escape them.
    QStringList links;
    // Each href has &amp; turned back into "&" and is then percent-decoded, so for example
    // a%26b%20%231.bin and a&amp;b%20%231.bin both become the attachment's own name.
    for (const auto& match : QRegularExpression("<a href=\"([^\"]*)\"").globalMatch(html))
        links << QUrl::fromPercentEncoding(match.captured(1).replace("&amp;", "&").toUtf8());
    QVERIFY2(links.contains("notes.txt"), qPrintable(links.join(' ')));
    QVERIFY2(links.contains(QStringLiteral("数据 表.csv")), qPrintable(links.join(' ')));
    QVERIFY2(links.contains("a&b #1.bin"), qPrintable(links.join(' ')));
}

void TestDocumentExporter::chineseTextFormattedAsLatinText_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("importFilter"); // how the office suite is to read the export; "": its own choice
    // An empty filter lets the office suite choose how to read the .doc.
    QTest::newRow("doc") << ExportFormat::Doc << QString();
    // The .htm export is read with the named html import filter.
    QTest::newRow("htm") << ExportFormat::Htm << QStringLiteral("HTML (StarWriter)");
}

// A word processor keeps the font properties of East Asian text apart from those of Latin text: each formatted run
// of Latin and Chinese words, one paragraph for each mix of formats, has to read back the same in either script.
void TestDocumentExporter::chineseTextFormattedAsLatinText()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, importFilter);
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("soffice is not installed");
    // One mix of character formats for the formatted run of one paragraph.
    struct Case
    {
        bool bold, italic;
        int points;
        QColor background;
    };
    QList<Case> cases;
    // Two weights, two slants, two sizes and two backgrounds give 16 cases, one paragraph each, in
    // this order.
    for (const bool bold : {false, true})
        for (const bool italic : {false, true})
            for (const int points : {14, 20})
                for (const QColor& background : {QColor(), QColor(255, 255, 0)})
                    cases.append({bold, italic, points, background});

    const QString lead = QStringLiteral("plain ");
    QTextDocument document;
    QTextCursor cursor(&document);
    for (const Case& c : cases) {
        // Addresses are compared so that no empty paragraph comes before the first case, and
        // paragraph i stays matched with case i.
        if (&c != &cases.first())
            cursor.insertBlock();
        QTextCharFormat plain;
        // A 10-point lead differs in size from both test sizes, so the formatted run cannot merge
        // with it.
        plain.setFontPointSize(10);
        cursor.insertText(lead, plain);
        QTextCharFormat formatted;
        formatted.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        formatted.setFontItalic(c.italic);
        formatted.setFontPointSize(c.points);
        // An invalid colour means no background is set for that case.
        if (c.background.isValid())
            formatted.setBackground(c.background);
        cursor.insertText(QStringLiteral("Latin 中文标题 words"), formatted);
    }

    QTemporaryDir dir;
    QTemporaryDir scratch;
    QVERIFY(dir.isValid() && scratch.isValid());
    ExportRequest r = request(format, dir.filePath("Formats"), false);
    r.document = &document;
    const auto result = DocumentExporter().run(r);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    // Each paragraph read back is a list of runs, each with its text and its named properties.
    const QList<OfficeParagraph> paragraphs = officeParagraphs(result->target, scratch.path(), importFilter);
    // At least one paragraph per case is required; any paragraphs after them are ignored.
    QVERIFY2(paragraphs.size() >= cases.size(), qPrintable(QString::number(paragraphs.size())));

    // Brings one property to a common spelling. Asian runs are read from the property with
    // "-asian" appended. A weight of "bold" or "700" counts as bold, a missing style as normal,
    // and a missing or "transparent" background as none; any other property, such as the size, is
    // returned as given.
    const auto value = [](const OfficeRun& run, const QString& name, bool asian) {
        const QString given = run.properties.value(asian ? name + "-asian" : name);
        if (name == "font-weight")
            return given == "bold" || given == "700" ? QStringLiteral("bold") : QStringLiteral("normal");
        if (name == "font-style")
            return given.isEmpty() ? QStringLiteral("normal") : given;
        if (name == "background-color")
            return given.isEmpty() || given == "transparent" ? QStringLiteral("none") : given;
        return given;
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        // For example, bold, not italic, 20 points on yellow expects "bold normal 20pt #ffff00",
        // since QColor::name writes lower-case hex.
        const QStringList expected{c.bold ? "bold" : "normal", c.italic ? "italic" : "normal",
                                   QString::number(c.points) + "pt",
                                   c.background.isValid() ? c.background.name() : "none"};
        // at counts characters through the runs. Runs that end within the six-character "plain "
        // lead, such as the run "plain " itself with at equal to 6, and runs of only white space
        // are not checked.
        qsizetype at = 0;
        for (const OfficeRun& run : paragraphs.at(i)) {
            at += run.text.size();
            if (at <= lead.size() || run.text.trimmed().isEmpty())
                continue;
            // A run holding any Han character is judged by its Asian font properties, and every
            // other run by its Latin ones.
            const bool asian = std::any_of(run.text.cbegin(), run.text.cend(),
                                           [](QChar ch) { return ch.script() == QChar::Script_Han; });
            QStringList found;
            for (const char* name : {"font-weight", "font-style", "font-size"})
                found << value(run, name, asian);
            // The background has no Asian variant, so it is always read under its plain name.
            found << value(run, "background-color", false);
            QVERIFY2(found == expected, qPrintable(QStringLiteral("paragraph %1, \"%2\": %3, not %4")
                                                       .arg(i)
                                                       .arg(run.text, found.join(' '), expected.join(' '))));
        }
    }
}

void TestDocumentExporter::compiledHelpHoldsTheTopicUnchanged()
{
    // The compiler is needed to export and extract_chmLib to unpack; enum_chmLib is started below
    // to list the contents.
    if (QStandardPaths::findExecutable("chmcmd").isEmpty())
        QSKIP("chmcmd is not installed");
    const QString extract = QStandardPaths::findExecutable("extract_chmLib");
    if (extract.isEmpty())
        QSKIP("extract_chmLib is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Separate folders keep the help file's attachments apart from those of the web page exported
    // later for comparison.
    QVERIFY(QDir(dir.path()).mkdir("chm") && QDir(dir.path()).mkdir("htm"));
    // The target is given with an upper-case .CHM extension.
    const auto result = DocumentExporter().run(request(ExportFormat::Chm, dir.filePath("chm/Report.CHM")));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    checkAttachmentsBeside(dir.filePath("chm"));
    QVERIFY(workFolderIsClean());

    QProcess process;
    process.start(QStandardPaths::findExecutable("enum_chmLib"), {result->target});
    QVERIFY(process.waitForFinished(60000));
    const QString listing = QString::fromUtf8(process.readAllStandardOutput());
    // The listing has to hold the topic page and its PNG picture under the target's base name.
    QVERIFY2(listing.contains("/Report.htm") && listing.contains("/Report_files/image1.png"), qPrintable(listing));
    // Unpacks the help file into the out folder so its topic can be read as a file.
    process.start(extract, {result->target, dir.filePath("out")});
    QVERIFY(process.waitForFinished(60000));

    // The topic is the web page of the same document, byte for byte.
    const auto page = DocumentExporter().run(request(ExportFormat::Htm, dir.filePath("htm/Report.htm")));
    QVERIFY(page.ok());
    const QByteArray topic = readAll(dir.filePath("out/Report.htm"));
    QVERIFY(topic.contains("strongword"));
    QCOMPARE(topic, readAll(page->target));
    QCOMPARE(readAll(dir.filePath("out/Report_files/image1.png")),
             readAll(dir.filePath("htm/Report_files/image1.png")));
}

void TestDocumentExporter::compiledHelpOfAChineseName()
{
    if (QStandardPaths::findExecutable("chmcmd").isEmpty())
        QSKIP("chmcmd is not installed");
    const QString extract = QStandardPaths::findExecutable("extract_chmLib");
    if (extract.isEmpty())
        QSKIP("extract_chmLib is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto result = DocumentExporter().run(request(ExportFormat::Chm, dir.filePath(QStringLiteral("季度 报告"))));
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    // With no extension given, the exporter appends .chm to the Chinese name.
    QCOMPARE(result->target, dir.filePath(QStringLiteral("季度 报告.chm")));

    // Inside, the compiler gets plain names; the user's name is the window's title, in GB18030.
    QProcess process;
    process.start(extract, {result->target, dir.filePath("out")});
    QVERIFY(process.waitForFinished(60000));
    // Inside the help file the topic and the pictures' folder are named topic.htm and topic_files,
    // not after the target.
    QVERIFY(readAll(dir.filePath("out/topic.htm")).contains("strongword"));
    QVERIFY(QFileInfo::exists(dir.filePath("out/topic_files/image1.png")));
    // The expected title bytes are the user's name followed by two dashes, encoded in GB18030, and
    // are searched for in the unpacked #STRINGS file.
    QStringEncoder gb18030("GB18030");
    const QByteArray title = gb18030.encode(QStringLiteral("季度 报告--"));
    QVERIFY(readAll(dir.filePath("out/#STRINGS")).contains(title));
}

void TestDocumentExporter::noAttachmentsNoTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto result = DocumentExporter().run(request(ExportFormat::Htm, dir.filePath("plain.htm"), false));
    QVERIFY(result.ok());
    // Without attachments the folder holds only the page and its pictures' folder, since the
    // sample has two pictures.
    QCOMPARE(entries(dir.path()), (QStringList{"plain.htm", "plain_files"}));
    QVERIFY(!readAll(result->target).contains("<table"));
}

void TestDocumentExporter::aBodyOfOneEmptyListItem_data()
{
    QTest::addColumn<ExportFormat>("format");
    // Program a row needs; an empty name means none.
    QTest::addColumn<QString>("program");
    QTest::newRow("htm") << ExportFormat::Htm << QString();
    QTest::newRow("mht") << ExportFormat::Mht << QString();
    QTest::newRow("doc") << ExportFormat::Doc << QStringLiteral("soffice");
    QTest::newRow("chm") << ExportFormat::Chm << QStringLiteral("chmcmd");
}

// A stored body that is one paragraph, a list item with no text, as the editor opens it.
void TestDocumentExporter::aBodyOfOneEmptyListItem()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, program);
    if (!program.isEmpty() && QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed"));
    rtf::LongListDocument body;
    // An RTF body of one paragraph with list numbering and no text. The next line checks that the
    // reader really made it a list item.
    QVERIFY(rtf::RtfReader::read(QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}}"), body).ok());
    QVERIFY(body.begin().textList());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ExportRequest empty = request(format, dir.filePath("Empty"));
    empty.document = &body;
    const auto result = DocumentExporter().run(empty);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    // The export must still produce a non-empty file.
    QVERIFY(!readAll(result->target).isEmpty());
    checkAttachmentsBeside(dir.path());
    QVERIFY(workFolderIsClean());
    // Exporting must leave the caller's document unchanged, so the paragraph is still a list item.
    QVERIFY(body.begin().textList());
    // No pictures, no pictures' folder.
    QCOMPARE(entries(dir.path()).filter("_files"), QStringList());
}

void TestDocumentExporter::attachmentNamedLikeTheTargetLeavesItAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An older file already sits where the archive will go.
    QFile old(dir.filePath("Report.mht"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    old.close();
    ExportRequest r = request(ExportFormat::Mht, dir.filePath("Report"));
    // An extra attachment carries the very name the archive will get.
    r.attachments.append(ExportAttachment::fromBytes("Report.mht", "0.01K", "", "attachment bytes"));
    const auto result = DocumentExporter().run(r);
    QVERIFY(result.ok());
    QCOMPARE(result->target, dir.filePath("Report.mht"));
    // The clashing attachment is reported as Reserved and not written, while the other three go
    // out.
    QCOMPARE(result->skipped, (QList<SkippedAttachment>{{"Report.mht", SkipReason::Reserved}}));
    const QByteArray archive = readAll(result->target);
    // The target now holds the new archive, not the attachment's bytes and not the older content.
    QVERIFY(archive.startsWith("MIME-Version: 1.0"));
    QVERIFY(archive.contains("strongword"));
    QVERIFY(!archive.contains("attachment bytes"));
}

// The file names of the links in an exported file, in order, read back the way its format is read.
QStringList TestDocumentExporter::linksIn(ExportFormat format, const QString& target, const QString& scratch) const
{
    QByteArray html;
    QProcess process;
    switch (format) {
    // A web page and a web archive are read directly; the archive through its decoded html part.
    case ExportFormat::Htm: html = readAll(target); break;
    case ExportFormat::Mht: html = htmlOfArchive(readAll(target)); break;
    case ExportFormat::Doc: {
        // Converted beside the .doc, so relative links come out as written.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", scratch);
        process.setProcessEnvironment(environment);
        process.start(QStandardPaths::findExecutable("soffice"),
                      {"-env:UserInstallation=" + QUrl::fromLocalFile(QDir(scratch).filePath("p")).toString(),
                       "--headless", "--convert-to", "html", "--outdir", QFileInfo(target).path(), target});
        process.waitForFinished(300000);
        // soffice names its output after the .doc's base name, for example Report.doc gives
        // Report.html. It is removed afterwards so it does not show up when a test lists the
        // folder.
        const QString converted = QFileInfo(target).path() + "/" + QFileInfo(target).completeBaseName() + ".html";
        html = readAll(converted);
        QFile::remove(converted);
        break;
    }
    case ExportFormat::Chm:
        // The help file is unpacked into the scratch folder, and its topic is read under the
        // target's base name.
        process.start(QStandardPaths::findExecutable("extract_chmLib"), {target, QDir(scratch).filePath("out")});
        process.waitForFinished(60000);
        html = readAll(QDir(scratch).filePath("out/" + QFileInfo(target).completeBaseName() + ".htm"));
        break;
    }
    QStringList links;
    // Same decoding as the Word check: &amp; back to "&", then percent-decoding, so each entry is
    // a plain file name.
    for (const auto& match : QRegularExpression("<a href=\"([^\"]*)\"").globalMatch(QString::fromUtf8(html)))
        links << QUrl::fromPercentEncoding(match.captured(1).replace("&amp;", "&").toUtf8());
    return links;
}

void TestDocumentExporter::awkwardNamesEachLinkedToItsOwnFile_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("program");
    QTest::newRow("htm") << ExportFormat::Htm << "";
    QTest::newRow("mht") << ExportFormat::Mht << "";
    QTest::newRow("doc") << ExportFormat::Doc << "soffice";
    // The chm row names the unpacking tool here; the compiler is checked separately below.
    QTest::newRow("chm") << ExportFormat::Chm << "extract_chmLib";
}

// A name the file system refuses, a folder of an attachment's name, two of one bare name and an unsafe one: the page
// and every attachment that can be written are, each row linked to its own file.
void TestDocumentExporter::awkwardNamesEachLinkedToItsOwnFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, program);
    if (!program.isEmpty() && QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed"));
    if (format == ExportFormat::Chm && QStandardPaths::findExecutable("chmcmd").isEmpty())
        QSKIP("chmcmd is not installed");
    QTemporaryDir dir;
    QTemporaryDir scratch;
    QVERIFY(dir.isValid() && scratch.isValid());
    // A folder already named blocked.txt, so the attachment of that name has to go under another
    // name.
    QVERIFY(QDir(dir.path()).mkdir("blocked.txt"));
    // 300 bytes in UTF-8, over the 255 a Linux file name may have.
    const QString tooLong = QString(100, QChar(0x4E2D));
    ExportRequest r = request(format, dir.filePath("Report"), false);
    // Each body is the attachment's own name, so every written file shows which attachment it came
    // from.
    for (const QString& name :
         {QStringLiteral("first.txt"), tooLong, QStringLiteral("one/dup"), QStringLiteral("docs/.."),
          QStringLiteral("two/dup"), QStringLiteral("blocked.txt"), QStringLiteral("last.txt")})
        r.attachments << ExportAttachment::fromBytes(name, "0.01K", "2024-05-01 09:30:00", name.toUtf8());

    const auto result = DocumentExporter().run(r);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QCOMPARE(result->skipped,
             (QList<SkippedAttachment>{{tooLong, SkipReason::Refused}, {"docs/..", SkipReason::UnsafeName}}));
    const QString page = QFileInfo(result->target).fileName();
    // Clashes get a number before the extension: the second "dup" becomes dup0 and blocked.txt
    // becomes blocked0.txt. Only a web page has a separate pictures' folder; the other formats
    // carry the pictures inside the file.
    QStringList expected{"blocked.txt", "blocked0.txt", "dup", "dup0", "first.txt", "last.txt", page};
    if (format == ExportFormat::Htm)
        expected << "Report_files";
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
    QCOMPARE(readAll(dir.filePath("first.txt")), QByteArray("first.txt"));
    QCOMPARE(readAll(dir.filePath("dup")), QByteArray("one/dup"));
    QCOMPARE(readAll(dir.filePath("dup0")), QByteArray("two/dup"));
    QCOMPARE(readAll(dir.filePath("blocked0.txt")), QByteArray("blocked.txt"));
    QCOMPARE(readAll(dir.filePath("last.txt")), QByteArray("last.txt"));
    // The links follow attachment order, leave out the two skipped names and point to the renamed
    // files.
    QCOMPARE(linksIn(format, result->target, scratch.path()),
             (QStringList{"first.txt", "dup", "dup0", "blocked0.txt", "last.txt"}));
    QVERIFY(workFolderIsClean());
}

void TestDocumentExporter::namesWithControlCharactersShowAsCodePoints_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("htm") << ExportFormat::Htm;
    QTest::newRow("mht") << ExportFormat::Mht;
}

// Names an import brought with a NUL or a line break: listed, said to be skipped, and shown by their code points, so
// the page holds no control character that a name put there.
void TestDocumentExporter::namesWithControlCharactersShowAsCodePoints()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The NUL is added as a QChar of its own, so the name really holds a zero character in the
    // middle.
    const QString nul = QStringLiteral("minutes") + QChar(0) + QStringLiteral(".txt");
    const QString lineBreak = QStringLiteral("two\nlines.txt");
    ExportRequest r = request(format, dir.filePath("Report"), false);
    for (const QString& name : {nul, lineBreak, QStringLiteral("plain.txt")})
        r.attachments << ExportAttachment::fromBytes(name, "0.01K", "2024-05-01 09:30:00", "x");
    const auto result = DocumentExporter().run(r);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QCOMPARE(result->skipped,
             (QList<SkippedAttachment>{{nul, SkipReason::UnsafeName}, {lineBreak, SkipReason::UnsafeName}}));
    const QByteArray file = readAll(result->target);
    const QByteArray html = format == ExportFormat::Mht ? htmlOfArchive(file) : file;
    // A NUL is shown as the text <U+0000>, escaped for html.
    QVERIFY(html.contains("minutes&lt;U+0000&gt;.txt"));
    QVERIFY(html.contains("two&lt;U+000A&gt;lines.txt"));
    QVERIFY(!html.contains('\0'));
    QVERIFY(!html.contains("two\nlines"));
    // Of the three names only plain.txt is written to disk.
    QCOMPARE(entries(dir.path()).filter("txt"), QStringList{"plain.txt"});
}

void TestDocumentExporter::missingProgram_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("package");
    // The error text has to name the package that provides the missing program.
    QTest::newRow("doc") << ExportFormat::Doc << "libreoffice-writer-nogui";
    QTest::newRow("chm") << ExportFormat::Chm << "fp-utils";
}

void TestDocumentExporter::missingProgram()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, package);
    QTemporaryDir dir;
    QTemporaryDir empty;
    QVERIFY(dir.isValid() && empty.isValid());
    // The exporter is given only an empty folder to look in, so its program cannot be found.
    const auto result = DocumentExporter({empty.path()}).run(request(format, dir.filePath("Report")));
    QVERIFY(!result.ok());
    QCOMPARE(result.kind(), ExportError::ProgramMissing);
    QVERIFY2(result.errorText().contains(package), qPrintable(result.errorText()));
    // A missing program stops the export before anything is written, attachments included.
    QVERIFY(entries(dir.path()).isEmpty());
    QVERIFY(workFolderIsClean());
}

void TestDocumentExporter::unwritableTarget_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    // Each format gets two rows: a target below a plain file, and a target whose name is already
    // taken by a folder.
    for (const ExportFormat format : {ExportFormat::Htm, ExportFormat::Mht, ExportFormat::Doc, ExportFormat::Chm}) {
        const QString name = "Report." + docexport::ExportTarget::extension(format);
        const QByteArray tag = docexport::ExportTarget::extension(format).toLatin1();
        QTest::addRow("%s under a file", tag.constData())
            << format << "file/Report" << QStringList{} << QStringList{"file"};
        QTest::addRow("%s on a folder", tag.constData()) << format << name << QStringList{name} << QStringList{};
    }
}

void TestDocumentExporter::unwritableTarget()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, target);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    if (format == ExportFormat::Doc && QStandardPaths::findExecutable("soffice").isEmpty())
        QSKIP("soffice is not installed");
    if (format == ExportFormat::Chm && QStandardPaths::findExecutable("chmcmd").isEmpty())
        QSKIP("chmcmd is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : folders)
        QVERIFY(QDir(dir.path()).mkdir(name));
    // A notes.txt of the user's sits beside the target in every row, named like one of the
    // attachments.
    for (const QString& name : files + QStringList{"notes.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    }

    const auto result = DocumentExporter().run(request(format, dir.filePath(target)));
    QVERIFY(!result.ok());
    QCOMPARE(result.kind(), ExportError::WriteFailed);
    QVERIFY(!result.errorText().isEmpty());
    // The folder is as it was: no target, attachment, temporary file or picture folder, the person's file untouched.
    QStringList before = folders + files + QStringList{"notes.txt"};
    before.sort();
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(readAll(dir.filePath("notes.txt")), QByteArray("older"));
    QVERIFY(workFolderIsClean());
}

// Over an older export of the same name, a cancel just before the page takes its place leaves the older
// page, its pictures and its attachments as they were.
void TestDocumentExporter::cancelAtTheEndPutsAnOlderExportBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("Report_files"));
    // An older export: the page, one picture in its folder and an attachment, each holding text
    // that names it.
    for (const QString name : {"Report.htm", "Report_files/image1.png", "notes.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older " + name.toUtf8());
    }
    const QStringList before = entries(dir.path());

    // The export goes through its first three steps and is stopped when it reports the third as
    // done.
    CancelWhenDone cancel(3);
    const auto result = DocumentExporter().run(request(ExportFormat::Htm, dir.filePath("Report")), cancel);
    QCOMPARE(result.kind(), ExportError::Cancelled);
    QCOMPARE(entries(dir.path()), before);
    // The older pictures' folder still holds only its own picture.
    QCOMPARE(entries(dir.filePath("Report_files")), QStringList{"image1.png"});
    for (const QString name : {"Report.htm", "Report_files/image1.png", "notes.txt"})
        QCOMPARE(readAll(dir.filePath(name)), "older " + name.toUtf8());
    QVERIFY(workFolderIsClean());
}

void TestDocumentExporter::cancelLeavesNothing_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("htm") << ExportFormat::Htm;
    QTest::newRow("doc") << ExportFormat::Doc;
}

void TestDocumentExporter::cancelLeavesNothing()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Cancels at the first step, before anything is written.
    CancelAtOnce cancel;
    const auto result = DocumentExporter().run(request(format, dir.filePath("Report")), cancel);
    QCOMPARE(result.kind(), ExportError::Cancelled);
    // Nothing at all may remain in the target folder.
    QVERIFY(entries(dir.path()).isEmpty());
    QVERIFY(workFolderIsClean());
}

// A photo the body keeps as JPEG is the very same JPEG in every kind of export: a file of its own beside a web page
// and inside a help file, a part of a web archive (a picture of a Word document: wordDocumentReadBackByLibreOffice).
void TestDocumentExporter::aPhotoGoesOutAsItCame_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QStringList>("programs"); // the ones the export and the check need
    QTest::newRow("htm") << ExportFormat::Htm << QStringList();
    QTest::newRow("mht") << ExportFormat::Mht << QStringList();
    QTest::newRow("chm") << ExportFormat::Chm << QStringList{"chmcmd", "extract_chmLib"};
}

void TestDocumentExporter::aPhotoGoesOutAsItCame()
{
    QFETCH(ExportFormat, format);
    QFETCH(QStringList, programs);
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + " is not installed"));
    const QByteArray& jpeg = samplePhoto();
    rtf::LongListDocument document;
    // The hex form of the photo's bytes inside a JPEG picture. The goal size of 4800 by 3600 twips
    // is 320 by 240 pixels at 15 twips per pixel, which the web page's img tag is expected to
    // state.
    QVERIFY(rtf::RtfReader::read(
                "{\\rtf1 A photo: {\\pict\\jpegblip\\picwgoal4800\\pichgoal3600 " + jpeg.toHex() + "}}", document)
                .ok());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ExportRequest r = request(format, dir.filePath("Report"), false);
    r.document = &document;
    const auto result = DocumentExporter().run(r);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QVERIFY(workFolderIsClean());

    switch (format) {
    case ExportFormat::Htm:
        // A web page stores the picture as a .jpg file of its own, with bytes identical to the
        // source.
        QCOMPARE(entries(dir.filePath("Report_files")), QStringList{"image1.jpg"});
        QCOMPARE(readAll(dir.filePath("Report_files/image1.jpg")), jpeg);
        QVERIFY(readAll(result->target).contains("<img src=\"Report_files/image1.jpg\" width=\"320\" height=\"240\""));
        break;
    case ExportFormat::Mht: {
        const QByteArray archive = readAll(result->target);
        // The archive's JPEG part is found by its content type; its base64 body, read up to the
        // next boundary, must decode to the same bytes.
        const qsizetype part = archive.indexOf("Content-Type: image/jpeg\r\n");
        QVERIFY(part > 0);
        const qsizetype start = archive.indexOf("\r\n\r\n", part) + 4;
        QCOMPARE(QByteArray::fromBase64(archive.mid(start, archive.indexOf("\r\n--", start) - start)), jpeg);
        // The html part refers to the picture by its content ID.
        QVERIFY(htmlOfArchive(archive).contains("<img src=\"cid:image1.jpg@export\""));
        break;
    }
    // The Word case is covered by wordDocumentReadBackByLibreOffice.
    case ExportFormat::Doc: break;
    case ExportFormat::Chm: {
        QProcess process;
        process.start(QStandardPaths::findExecutable("extract_chmLib"), {result->target, dir.filePath("out")});
        QVERIFY(process.waitForFinished(60000));
        // Unpacked from the help file, the picture's bytes match the source exactly.
        QCOMPARE(readAll(dir.filePath("out/Report_files/image1.jpg")), jpeg);
        break;
    }
    }
}

void TestDocumentExporter::nothingOfThePersonsIsReplaced_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QStringList>("programs"); // the ones the export and the check need
    QTest::addColumn<QStringList>("theirs");   // files already in the folder, a "/" ending a folder's name
    QTest::addColumn<QStringList>("attachments");
    // A QMap walks its keys in order, so the rows come out in the order of the enum values.
    const QMap<ExportFormat, QStringList> formats{
        {ExportFormat::Htm, {}}, {ExportFormat::Mht, {}}, {ExportFormat::Chm, {"chmcmd", "extract_chmLib"}}};
    for (auto format = formats.cbegin(); format != formats.cend(); ++format) {
        const QString extension = docexport::ExportTarget::extension(format.key());
        // Adds a row named after the extension and the case, fills in the format and programs, and
        // returns the row so the caller can add the last two columns.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(extension), what) << format.key() << format.value();
        };
        // The user's notes.txt clashes with an attachment of the same name.
        row("an attachment's namesake") << QStringList{"notes.txt"} << QStringList{"notes.txt", "other.txt"};
        row("the pictures' folder with namesakes")
            << QStringList{"Report_files/image1.png", "Report_files/image2.jpg"} << QStringList{"notes.txt"};
        // Two attachments that both come down to notes.txt, while the user already has notes.txt
        // and notes0.txt.
        row("two attachments of one name and the next name taken")
            << QStringList{"notes.txt", "notes0.txt"} << QStringList{"a/notes.txt", "b/notes.txt"};
        // The person said yes to replacing the page: what an older export left beside it stays all the same.
        row("the page replaced on consent")
            << QStringList{"Report." + extension, "Report_files/image1.png", "notes.txt"} << QStringList{"notes.txt"};
    }
    // The converter and the check take half a minute each: one export meets every case.
    QTest::newRow("doc: every namesake at once, the page replaced on consent")
        << ExportFormat::Doc << QStringList{"soffice"}
        << QStringList{"Report.doc", "Report_files/image1.png", "notes.txt", "notes0.txt"}
        << QStringList{"notes.txt", "a/notes.txt", "other.txt"};
    // A plain file stands where the web page's pictures' folder would go.
    QTest::newRow("htm: a file named like the pictures' folder")
        << ExportFormat::Htm << QStringList{} << QStringList{"Report_files"} << QStringList{"notes.txt"};
    // A folder stands where an attachment would be written.
    QTest::newRow("htm: a folder named like an attachment")
        << ExportFormat::Htm << QStringList{} << QStringList{"notes.txt/"} << QStringList{"notes.txt"};
}

// Whatever the folder holds, the export writes only files of its own beside the page the person chose, and the page
// links each attachment and picture to the file written for it.
void TestDocumentExporter::nothingOfThePersonsIsReplaced()
{
    QFETCH(ExportFormat, format);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, attachments);
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + " is not installed"));
    QTemporaryDir dir;
    QTemporaryDir scratch;
    QVERIFY(dir.isValid() && scratch.isValid());
    const QDir folder(dir.path());
    for (const QString& name : theirs) {
        // The parent folder is made first. A name ending in "/" makes only that folder:
        // "notes.txt/" creates the folder notes.txt and writes nothing.
        QVERIFY(folder.mkpath(QFileInfo(folder.filePath(name)).path()));
        if (name.endsWith('/'))
            continue;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the person's own " + name.toUtf8());
    }
    // Snapshots of the folder and of the pictures' folder, taken before the export and compared
    // after it.
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());
    const QMap<QString, QByteArray> picturesBefore = folderSnapshot(dir.filePath("Report_files"));
    ExportRequest r = request(format, dir.filePath("Report"), false);
    for (const QString& name : attachments)
        r.attachments << ExportAttachment::fromBytes(name, "0.01K", "2024-05-01 09:30:00", "attached " + name.toUtf8());

    const auto result = DocumentExporter().run(r);
    QVERIFY2(result.ok(), qPrintable(result.errorText()));
    QVERIFY(result->skipped.isEmpty());
    const QString page = folder.relativeFilePath(result->target);
    QMap<QString, QByteArray> after = folderSnapshot(dir.path());
    for (auto file = before.cbegin(); file != before.cend(); ++file) {
        // Every file of the user's except the chosen page must keep its bytes; a file that is gone
        // reads as "<gone>" and fails the comparison.
        if (file.key() != page)
            QCOMPARE(after.value(file.key(), "<gone>"), file.value());
    }
    // No hidden ".export-" scratch entries may remain beside the page.
    QVERIFY(folder.entryList({".export-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    const QMap<QString, QByteArray> picturesAfter = folderSnapshot(dir.filePath("Report_files"));
    for (auto file = picturesBefore.cbegin(); file != picturesBefore.cend(); ++file)
        QCOMPARE(picturesAfter.value(file.key(), "<gone>"), file.value());
    // A folder named like an attachment must still be a folder after the export.
    if (theirs.contains("notes.txt/"))
        QVERIFY(QFileInfo(dir.filePath("notes.txt")).isDir());

    // Each link of the page names the file written for it, with that file's bytes, beside the page.
    const QStringList links = linksIn(format, result->target, scratch.path());
    // One link per attachment, in the same order, each a bare name with no folder part that holds
    // that attachment's bytes.
    QCOMPARE(links.size(), attachments.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        QVERIFY2(!links.at(i).contains('/'), qPrintable(links.at(i)));
        QCOMPARE(readAll(folder.filePath(links.at(i))), "attached " + attachments.at(i).toUtf8());
    }
    if (format == ExportFormat::Htm) {
        const QString html = QString::fromUtf8(readAll(result->target));
        QStringList sources;
        for (const auto& match : QRegularExpression("<img src=\"([^\"]*)\"").globalMatch(html))
            sources << QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        // The same document is rendered on its own to get the expected picture bytes, and the
        // picture sources on the page must match them one by one, in order.
        const QList<docexport::PagePicture> pictures = docexport::HtmlWriter::write(m_document, "any").pictures;
        QCOMPARE(sources.size(), pictures.size());
        for (qsizetype i = 0; i < sources.size(); ++i)
            QCOMPARE(readAll(folder.filePath(sources.at(i))), pictures.at(i).bytes);
    }
}

QTEST_MAIN(TestDocumentExporter)
#include "test_documentexporter.moc"
