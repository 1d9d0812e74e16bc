// Pages made of what costs a reader the most: the measure of their text that decides, before a page is read,
// whether it is refused, at growing sizes; and each pasted into a shown editor as Ctrl+V does, the window's event
// loop watched meanwhile.
#include "Bench.h"
#include "StallWatch.h"

#include "documents/editor/ContentEdit.h"
#include "documents/editor/core/PageTextBytes.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace {

// A page of about `bytes` characters: `head`, then `piece(i)` until it is that long, then `tail`.
QString pageOf(qsizetype bytes, const QString& head, const std::function<QString(int)>& piece,
               const QString& tail = QString())
{
    QString page = head;
    page.reserve(bytes + 1024);
    for (int i = 0; page.size() + tail.size() < bytes; ++i)
        page += piece(i);
    return page + tail;
}

// `count` elements `open` left open, then as many end tags `close`, which close none of them.
QString hiddenPage(qsizetype bytes, const QString& open, const QString& close)
{
    const QString opening = u'<' + open + u'>';
    const QString closing = QStringLiteral("</") + close + u'>';
    const qsizetype count = bytes / (opening.size() + closing.size());
    return opening.repeated(count) + closing.repeated(count) + QStringLiteral("<p>After them.</p>");
}

// A definition list of items left open, each with an end tag of an element that is not open.
QString definitionList(int items)
{
    QString page = QStringLiteral("<div style=\"font-size: 10pt\"><dl>");
    for (int i = 1; i <= items; ++i)
        page += QStringLiteral("<dt>term %1<dd><span style=\"font-size: 1.5em\">said</span></i>").arg(i);
    return page + QStringLiteral("</dl></div>");
}

// A page that begins with a navigation table of two cells, then paragraphs.
QString pageAfterATable(qsizetype bytes)
{
    return pageOf(
        bytes,
        QStringLiteral("<html><body><table><tr><td><a href=\"/\">Home</a></td><td><a href=\"/a\">About</a>"
                       "</td></tr></table>"),
        [](int i) {
            return QStringLiteral("<p>Paragraph %1 of the article, in the plain words of a long web page "
                                  "whose text is most of its bytes, as an article's is.</p>\n")
                .arg(i);
        },
        QStringLiteral("</body></html>"));
}

double measureMs(const QString& page, qint64* bytes)
{
    QElapsedTimer timer;
    timer.start();
    *bytes = documents::pageTextBytes(page);
    return timer.nsecsElapsed() / 1e6;
}

// The measure at 125 KB to 1 MB of a page made by `make`: under a second at 1 MB, and in linear time: the 1 MB page
// takes no more than 8 times the 125 KB one, or a tenth of the goal. Returns the goals missed.
int measureGrowing(const QString& what, const std::function<QString(qsizetype)>& make)
{
    QStringList figures;
    double small = 0;
    double large = 0;
    qint64 bytes = 0;
    for (const qsizetype size : {125 * 1000, 250 * 1000, 500 * 1000, 1000 * 1000}) {
        const QString page = make(size);
        // The best of three: the figure of the measure, not of what else the machine did meanwhile.
        double best = measureMs(page, &bytes);
        for (int again = 0; again < 2; ++again)
            best = std::min(best, measureMs(page, &bytes));
        figures << QStringLiteral("%1 KB %2 ms").arg(size / 1000).arg(best, 0, 'f', 1);
        (size == 125 * 1000 ? small : large) = best;
    }
    reportLine(
        QStringLiteral("measure %1: %2 (%3 bytes at 1 MB)").arg(what, figures.join(QStringLiteral(", "))).arg(bytes));
    int missed = !reportMs(QStringLiteral("  at 1 MB"), large, 1000);
    if (large > 8 * small && large > 100) {
        reportLine(QStringLiteral("  1 MB takes %1 times 125 KB: not linear MISSED").arg(large / small, 0, 'f', 1));
        ++missed;
    }
    return missed;
}

struct Pasted
{
    double seconds = 0;
    double longestStallMs = 0;
    bool cameIn = false;
    bool refused = false;
};

// `page` pasted into an empty shown editor as Ctrl+V does.
Pasted pasteIntoTheEditor(const QString& page)
{
    documents::ContentEdit editor;
    editor.resize(960, 600);
    editor.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&editor));
    Pasted run;
    QObject::connect(&editor, &documents::ContentEdit::textRefused, [&run] { run.refused = true; });
    auto* source = new QMimeData;
    source->setHtml(page);
    QGuiApplication::clipboard()->setMimeData(source);
    StallWatch stalls;
    QElapsedTimer whole;
    whole.start();
    stalls.start();
    editor.paste();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    run.longestStallMs = stalls.longestMs();
    run.seconds = whole.elapsed() / 1000.0;
    run.cameIn = editor.document()->characterCount() > 1;
    QGuiApplication::clipboard()->clear();
    return run;
}

double qtReadingSeconds(const QString& page)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument read;
    read.setHtml(page);
    return timer.elapsed() / 1000.0;
}

// What a paste of a page is to end in.
enum class Expected {
    CameIn,
    Refused,
    NotRefused, // a page whose text Qt hides, all of it
};

// Returns the goals missed.
int pasted(const QString& what, const QString& page, Expected expected)
{
    const Pasted run = pasteIntoTheEditor(page);
    reportLine(QStringLiteral("paste %1 (%2 KB) into a shown editor: %3 in %4 s")
                   .arg(what)
                   .arg(page.size() / 1000)
                   .arg(run.refused  ? QStringLiteral("refused with its size and the limit")
                        : run.cameIn ? QStringLiteral("came in")
                                     : QStringLiteral("nothing came in"))
                   .arg(run.seconds, 0, 'f', 2));
    int missed = !reportMs(QStringLiteral("  longest stall of the window"), run.longestStallMs, 1000);
    if (run.refused != (expected == Expected::Refused) || (expected == Expected::CameIn && !run.cameIn)) {
        reportLine(QStringLiteral("  not as it should end MISSED"));
        ++missed;
    }
    return missed;
}

int runPageCosts(const BenchOptions& options)
{
    int missed = 0;
    const QStringList hidden = {QStringLiteral("title"), QStringLiteral("head"), QStringLiteral("style"),
                                QStringLiteral("script"), QStringLiteral("link")};
    for (qsizetype i = 0; i < hidden.size(); ++i) {
        const QString open = hidden.at(i);
        const QString close = hidden.at((i + 1) % hidden.size());
        missed += measureGrowing(QStringLiteral("<%1> left open, then </%2>").arg(open, close),
                                 [&](qsizetype size) { return hiddenPage(size, open, close); });
    }
    missed += measureGrowing(QStringLiteral("a page after a navigation table"), pageAfterATable);
    missed += measureGrowing(QStringLiteral("a definition list with a stray end tag an item"),
                             [](qsizetype size) { return definitionList(int(size / 76)); });

    // Qt's own reading of a page nested as deep as these grows with the square of its size.
    const qsizetype hiddenBytes = scaled(options.size, 250 * 1000, 25 * 1000);
    for (const QString& open : {QStringLiteral("link"), QStringLiteral("title")}) {
        const QString page = hiddenPage(hiddenBytes, open, QStringLiteral("style"));
        reportLine(QStringLiteral("Qt's own reading of that page: %1 s").arg(qtReadingSeconds(page), 0, 'f', 2));
        missed += pasted(QStringLiteral("<%1> left open, then </style>").arg(open), page, Expected::NotRefused);
    }
    const QString list = definitionList(int(scaled(options.size, 20000, 1000)));
    reportLine(QStringLiteral("Qt's own reading of a definition list of %1 items left open: %2 s")
                   .arg(scaled(options.size, 20000, 1000))
                   .arg(qtReadingSeconds(list), 0, 'f', 2));
    missed += pasted(QStringLiteral("that definition list"), list, Expected::CameIn);
    missed += pasted(QStringLiteral("a page of 12 MB after a navigation table"), pageAfterATable(12 * 1000 * 1000),
                     Expected::Refused);
    return missed;
}

BenchRegistration registration(QStringLiteral("pages"), runPageCosts);

} // namespace
