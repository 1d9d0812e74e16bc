// Reading and writing a large document body: RTF reader against Qt's own HTML import, and the writer.
#include "Bench.h"
#include "bench_rtf_lists.h"
#include "bench_rtf_pictures.h"

#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace {

// Mixed Chinese and English prose with a format change every few words and a few pictures.
void fillDocument(QTextDocument& document, qsizetype targetBytes)
{
    static const char* const english[] = {"document",   "library",   "search", "keyword", "category", "editor",
                                          "attachment", "export",    "the",    "of",      "and",      "format",
                                          "picture",    "paragraph", "quick",  "note"};
    static const char* const chinese[] = {"文档", "资料库", "搜索", "关键字", "分类", "编辑器", "附件",
                                          "导出", "格式",   "图片", "段落",   "笔记", "中文",   "数据"};
    // Being static, the generator keeps its place across calls, so each top-up from runRtf
    // continues the sequence instead of repeating it; the fixed seed makes every run of the
    // process build the same body.
    static QRandomGenerator random(42);
    QTextCursor cursor(&document);
    // A second call appends after what the first wrote instead of inserting at the front.
    cursor.movePosition(QTextCursor::End);
    QList<QTextCharFormat> formats;
    // Formats are picked by the bits of i: bit 0 adds bold and bit 1 italic, so 3 is bold italic
    // and also coloured, and 7 is bold italic in a CJK font. Format 0 stays default.
    for (int i = 0; i < 8; ++i) {
        QTextCharFormat f;
        if (i & 1)
            f.setFontWeight(QFont::Bold);
        if (i & 2)
            f.setFontItalic(true);
        if (i == 3 || i == 6)
            f.setForeground(QColor(200, 30 * i, 40));
        if (i == 4)
            f.setFontPointSize(10.5);
        if (i == 5)
            f.setFontUnderline(true);
        if (i == 7)
            f.setFontFamilies({QStringLiteral("Noto Serif CJK SC")});
        formats << f;
    }
    // The pictures are registered as resources named bench:0 to bench:3, which image paragraphs
    // refer to by name; the HTML timing re-adds them under the same names.
    for (int i = 0; i < 4; ++i) {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(QColor(40 * i, 120, 200));
        QPainter(&image).drawEllipse(10, 10, 100, 70);
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bench:%1").arg(i)), image);
    }

    // Estimate the RTF size while generating: about 10 bytes a word plus 8 per Chinese character.
    qsizetype estimate = 0;
    // On an empty document this is 0, so the first pass writes into the existing empty block. On a
    // later call it is the block count so far, so a new block is started and the every-150 picture
    // cadence carries on.
    int paragraph = document.blockCount() - 1;
    while (estimate < targetBytes) {
        if (paragraph > 0)
            cursor.insertBlock();
        ++paragraph;
        // Paragraph 150 shows bench:1, 300 shows bench:2, 450 shows bench:3 and 600 shows bench:0.
        // The 8000 counts the picture's encoded bytes toward the estimate.
        if (paragraph % 150 == 0) {
            QTextImageFormat image;
            image.setName(QStringLiteral("bench:%1").arg((paragraph / 150) % 4));
            cursor.insertImage(image);
            estimate += 8000;
        }
        // Each run holds three words, so 30 to 69 words give 10 to 23 runs; for 30, w takes 0, 3,
        // …, 27.
        const int words = 30 + random.bounded(40);
        for (int w = 0; w < words; w += 3) {
            QString run;
            for (int k = 0; k < 3; ++k) {
                // The estimate adds 16 per Chinese word, 8 per English word and 12 per run for the
                // format change around it.
                if (random.bounded(2)) {
                    run += QString::fromUtf8(chinese[random.bounded(int(std::size(chinese)))]);
                    estimate += 16;
                } else {
                    run += QLatin1String(english[random.bounded(int(std::size(english)))]) + QLatin1Char(' ');
                    estimate += 8;
                }
            }
            // A random format per run means neighbouring runs usually differ, so the writer must
            // emit a format change between them.
            cursor.insertText(run, formats[random.bounded(int(formats.size()))]);
            estimate += 12;
        }
    }
}

// The body is made at least options.size megabytes of RTF. Then the RTF reader, Qt's setHtml on
// the same content and the RTF writer are timed, and the list and picture benchmarks run.
int runRtf(const BenchOptions& options)
{
    QTextDocument source;
    // A megabyte here is 1,048,576 bytes, so a size of 2 targets 2,097,152 bytes.
    const qsizetype target = qsizetype(1024 * 1024 * options.size);
    fillDocument(source, target);
    QByteArray rtf = rtf::RtfWriter::toRtf(source);
    // Only the real written size ends the loop; each top-up asks for the shortfall. A target of
    // 1,048,576 with 900,000 written asks for 148,576 more.
    while (rtf.size() < target) {
        fillDocument(source, target - rtf.size());
        rtf = rtf::RtfWriter::toRtf(source);
    }
    const QString html = source.toHtml();
    // If the file cannot be opened the sample is skipped and the run goes on.
    QFile sample(QDir(options.workDir).filePath(QStringLiteral("bench_body.rtf")));
    if (sample.open(QIODevice::WriteOnly))
        sample.write(rtf); // kept for profiling the reader on its own
    reportLine(QStringLiteral("RTF body: %1 KB, %2 paragraphs; same content as HTML: %3 KB")
                   .arg(rtf.size() / 1024)
                   .arg(source.blockCount())
                   .arg(html.toUtf8().size() / 1024));

    bool readWhole = true;
    const double readMs = medianMs(options.repeats, [&] {
        QTextDocument document;
        const rtf::ReadResult read = rtf::RtfReader::read(rtf, document);
        // readWhole stays true only if every repeat read successfully and reported the body
        // complete.
        readWhole = readWhole && read.ok() && read->complete;
    });
    const double htmlMs = medianMs(options.repeats, [&] {
        QTextDocument document;
        // A fresh document per repeat needs the four pictures again, so the HTML import has the
        // same image resources the RTF body refers to.
        for (int i = 0; i < 4; ++i) {
            const QUrl name(QStringLiteral("bench:%1").arg(i));
            document.addResource(QTextDocument::ImageResource, name,
                                 source.resource(QTextDocument::ImageResource, name));
        }
        document.setHtml(html);
    });
    // Only the time counts; the written RTF is dropped.
    const double writeMs = medianMs(options.repeats, [&] { rtf::RtfWriter::toRtf(source); });

    int missed = 0;
    if (!readWhole) {
        reportLine(QStringLiteral("read RTF: the body did not read whole MISSED"));
        ++missed;
    }
    missed += !reportMs(QStringLiteral("read RTF into QTextDocument"), readMs, 100);
    // The reader's time is checked against a limit of 1.5 times setHtml's time on the same
    // content; a false result adds one miss.
    missed += !reportMs(QStringLiteral("read RTF, 1.5 x setHtml on the same content"), readMs, 1.5 * htmlMs);
    reportLine(QStringLiteral("  (QTextDocument::setHtml: %1 ms)").arg(htmlMs, 0, 'f', 2));
    missed += !reportMs(QStringLiteral("write QTextDocument as RTF"), writeMs, 50);
    // The list and picture benchmarks' misses add to this total, so the "rtf" registration runs
    // all three.
    missed += runRtfLists(options);
    missed += runRtfPictures(options);
    return missed;
}

BenchRegistration registration(QStringLiteral("rtf"), runRtf);

} // namespace
