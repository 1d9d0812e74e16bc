// A pasted page's sizes written for Qt's reader: pictures sized by many class rules, each picture of a class of its
// own, at four sizes of page, which should cost in proportion to the page.
#include "Bench.h"

#include "platform/rtf/HtmlForQt.h"
#include "platform/rtf/HtmlPictureSizes.h"

namespace {

// A page of about `bytes` characters: a style sheet of a rule for each of its pictures' classes, then the pictures,
// each of a class of its own; with `shared`, each also of one class every picture and rule names.
QString pageOfPictures(qsizetype bytes, bool shared)
{
    const qsizetype pictures = bytes / (shared ? 76 : 64);
    QString rules;
    QString body;
    for (qsizetype i = 0; i < pictures; ++i) {
        rules += shared ? QStringLiteral(".photo.p%1 { width: %2px }\n").arg(i).arg(10 + i % 500)
                        : QStringLiteral(".p%1 { width: %2px }\n").arg(i).arg(10 + i % 500);
        body += shared ? QStringLiteral("<p><img class=\"photo p%1\" src=\"p.png\"></p>\n").arg(i)
                       : QStringLiteral("<p><img class=\"p%1\" src=\"p.png\"></p>\n").arg(i);
    }
    return QStringLiteral("<style>") + rules + QStringLiteral("</style>") + body;
}

int runPageSizes(const BenchOptions& options)
{
    const int repeats = std::clamp(options.repeats, 1, 3);
    int missed = 0;
    for (const bool shared : {false, true}) {
        QStringList figures;
        double lastMs = 0;
        for (const qsizetype bytes : {125'000, 250'000, 500'000, 1'000'000}) {
            const QString page = pageOfPictures(bytes, shared);
            const double ms = medianMs(repeats, [&] { static_cast<void>(rtf::withPictureSizesOfStyles(page)); });
            figures << QStringLiteral("%1 KB %2 ms").arg(page.size() / 1000).arg(ms, 0, 'f', 1);
            lastMs = ms;
        }
        reportLine(
            QStringLiteral("picture sizes from class rules, a class of its own for each picture%1: %2")
                .arg(shared ? QStringLiteral(" beside one all share") : QString(), figures.join(QStringLiteral(", "))));
        missed += !reportMs(QStringLiteral("  the page of 1 MB"), lastMs, 1000);
    }
    // The whole of what a paste writes for Qt's reader, the text sizes and blocks as well.
    const QString page = pageOfPictures(1'000'000, false);
    const double ms = medianMs(repeats, [&] { static_cast<void>(rtf::pageForQt(page)); });
    missed += !reportMs(QStringLiteral("a page of 1 MB written for Qt's reader, sizes and blocks"), ms, 1000);
    return missed;
}

BenchRegistration registration(QStringLiteral("rtf"), runPageSizes);

} // namespace
