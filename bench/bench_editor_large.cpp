// Large plain texts in the editor as a person meets them: pasted by Ctrl+V's path into a shown editor, a large body
// saved and opened through the editor pane in a library, and many numbered lines, the window's event loop watched
// meanwhile.
#include "Bench.h"
#include "StallWatch.h"

#include "documents/editor/ContentEdit.h"
#include "documents/editor/EditorPane.h"
#include "documents/editor/StoreDocumentRepository.h"
#include "documents/editor/core/PageTextBytes.h"
#include "store/Categories.h"
#include "support/LinesOfText.h"
#include "support/library/StoreFixture.h"
#include "support/ui/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace {

struct Watched
{
    double seconds = 0;
    double windowSeconds = 0;
    double longestStallMs = 0;
};

// Runs `step`, then turns the event loop until `done` holds, with a 10 ms timer measuring the longest time the
// window would have been frozen.
Watched watched(
    const std::function<void()>& step, const std::function<bool()>& done = [] { return true; })
{
    Watched run;
    StallWatch stalls;
    QElapsedTimer whole;
    const double before = threadProcessorSeconds();
    whole.start();
    stalls.start();
    step();
    while (!done() && whole.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    run.longestStallMs = stalls.longestMs();
    run.seconds = whole.elapsed() / 1000.0;
    run.windowSeconds = threadProcessorSeconds() - before;
    return run;
}

QString figures(const Watched& run)
{
    return QStringLiteral("%1 s, window's thread %2 s").arg(run.seconds, 0, 'f', 1).arg(run.windowSeconds, 0, 'f', 1);
}

// The text as a browser copies a page of it: each line a paragraph of the page, the text beside it.
QMimeData* asPage(const QString& text)
{
    QString html = QStringLiteral("<html><body>");
    html.reserve(text.size() * 12 / 10);
    for (const QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts))
        html += QStringLiteral("<p>") + line + QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    auto* page = new QMimeData;
    page->setHtml(html);
    page->setText(text);
    return page;
}

// Pastes `megabytes` of plain text, or a page of it, into an empty shown editor as Ctrl+V does; returns the goals
// missed.
int pasteIntoTheEditor(int megabytes, bool page = false)
{
    const QString text = linesOfText(qsizetype(megabytes) * 1000 * 1000);
    documents::ContentEdit editor;
    editor.resize(960, 600);
    editor.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&editor));
    bool refused = false;
    QObject::connect(&editor, &documents::ContentEdit::textRefused, [&refused] { refused = true; });
    if (page)
        QGuiApplication::clipboard()->setMimeData(asPage(text));
    else
        QGuiApplication::clipboard()->setText(text);
    const Watched run = watched([&] { editor.paste(); });
    // A page's last line ends with its last paragraph.
    const bool cameIn = editor.document()->characterCount() >= text.size();
    reportLine(QStringLiteral("paste %1 MB of %2 (%3 lines) into a shown editor: %4, %5")
                   .arg(megabytes)
                   .arg(page ? QStringLiteral("text as a page") : QStringLiteral("plain text"))
                   .arg(text.count(u'\n'))
                   .arg(cameIn    ? QStringLiteral("came in")
                        : refused ? QStringLiteral("refused with its size and the limit")
                                  : QStringLiteral("neither came in nor was refused"))
                   .arg(figures(run)));
    QGuiApplication::clipboard()->clear();
    int missed = !reportMs(QStringLiteral("  longest stall of the window"), run.longestStallMs, 1000);
    if (cameIn) {
        // By the keys, as a person takes the paste back and again.
        editor.setFocus();
        const Watched undone = watched([&] { QTest::keySequence(&editor, QKeySequence::Undo); });
        const Watched redone = watched([&] { QTest::keySequence(&editor, QKeySequence::Redo); });
        reportLine(QStringLiteral("  undo / redo by key: %1 / %2").arg(figures(undone), figures(redone)));
        missed += !reportMs(QStringLiteral("  longest stall of the window, undo or redo"),
                            std::max(undone.longestStallMs, redone.longestStallMs), 1000);
    }
    if (!cameIn && !refused) {
        reportLine(QStringLiteral("  the text neither came in nor was refused MISSED"));
        ++missed;
    }
    return missed;
}

// The editor pane over a library of one big and one small class, shown as the window shows it.
class PaneInALibrary
{
public:
    PaneInALibrary()
    {
        const auto big = store::AddClass(QStringLiteral("Letters"), QString());
        const auto small = big ? store::AddSmallClass(big->Class_ID, QStringLiteral("Home"), QString())
                               : store::StoreResult<store::SmallClassInfo>(big.error());
        m_ok = small.ok();
        if (m_ok) {
            classId = big->Class_ID;
            smallClassId = small->SmallClass_ID;
        }
        pane.resize(1000, 700);
        pane.refillClasses();
        pane.editor()->setGeometry(16, 96, 960, 560);
        pane.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&pane));
    }
    bool ok() const { return m_ok; }
    bool laidOut() const
    {
        const QTextBlock last = pane.editor()->document()->lastBlock();
        return last.layout() && last.layout()->lineCount() > 0;
    }

    StoreFixture store;
    store::ClassId classId;
    store::SmallClassId smallClassId;
    ScriptedPrompter prompter;
    documents::StoreDocumentRepository repository;
    documents::EditorPane pane{&repository};

private:
    bool m_ok = false;
};

// A large body pasted into a new document, saved, and opened again, through the pane; then bodies stored larger
// than the editor takes, opened. Returns the goals missed.
int throughThePane(int megabytes)
{
    PaneInALibrary library;
    if (!library.ok()) {
        reportLine(QStringLiteral("a library for the pane: not made MISSED"));
        return 1;
    }
    documents::EditorPane& pane = library.pane;
    const QString text = linesOfText(qsizetype(megabytes) * 1000 * 1000);
    pane.Add_Code(QStringLiteral("Letters"), QStringLiteral("Home"));
    pane.findChild<QLineEdit*>(QStringLiteral("Txt_Title"))->setText(QStringLiteral("A large body"));
    QGuiApplication::clipboard()->setText(text);
    const Watched pasted = watched([&] { pane.mnuPaste(); });
    QGuiApplication::clipboard()->clear();
    const Watched undone = watched([&] { pane.mnuUndo(); });
    // By the key, as a person redoes it.
    const Watched redone = watched([&] { QTest::keySequence(pane.editor(), QKeySequence::Redo); });
    pane.mnuSelectAll();
    QTest::keyClick(pane.editor(), Qt::Key_Delete);
    const Watched undeleted = watched([&] { QTest::keySequence(pane.editor(), QKeySequence::Undo); });
    // Seen from its end, the last megabyte deleted and put back.
    {
        QTextCursor end(pane.editor()->document());
        end.movePosition(QTextCursor::End);
        end.setPosition(end.position() - 1000 * 1000, QTextCursor::KeepAnchor);
        pane.editor()->setTextCursor(end);
    }
    QTest::keyClick(pane.editor(), Qt::Key_Delete);
    const Watched undeletedAtTheEnd = watched([&] { QTest::keySequence(pane.editor(), QKeySequence::Undo); });
    const Watched saved = watched([&] { pane.SaveCode(); });
    const QString id = pane.document().codeId();
    const bool stored = !id.isEmpty() && !pane.document().modifiedMark();
    pane.Lbl_Hide_Click();
    const Watched opened = watched([&] { pane.openDocument(id); }, [&] { return library.laidOut(); });
    const bool whole = pane.editor()->document()->characterCount() - 1 == text.size();

    reportLine(QStringLiteral("%1 MB of plain text (%2 lines) through the editor pane in a library")
                   .arg(megabytes)
                   .arg(text.count(u'\n')));
    reportLine(QStringLiteral("  pasted into a new document: %1").arg(figures(pasted)));
    int missed = !reportMs(QStringLiteral("  longest stall of the window, paste"), pasted.longestStallMs, 1000);
    reportLine(QStringLiteral("  undo / redo of that paste: longest stall %1 / %2 ms")
                   .arg(undone.longestStallMs, 0, 'f', 0)
                   .arg(redone.longestStallMs, 0, 'f', 0));
    reportLine(QStringLiteral("  undo of deleting all of it: %1, longest stall %2 ms")
                   .arg(figures(undeleted))
                   .arg(undeleted.longestStallMs, 0, 'f', 0));
    reportLine(QStringLiteral("  undo of deleting its last megabyte, seen from the end: %1, longest stall %2 ms")
                   .arg(figures(undeletedAtTheEnd))
                   .arg(undeletedAtTheEnd.longestStallMs, 0, 'f', 0));
    missed += !reportMs(QStringLiteral("  longest stall of the window, undo or redo"),
                        std::max({undone.longestStallMs, redone.longestStallMs, undeleted.longestStallMs,
                                  undeletedAtTheEnd.longestStallMs}),
                        1000);
    reportLine(QStringLiteral("  saved as a new document with its search text: %1").arg(figures(saved)));
    missed += !reportMs(QStringLiteral("  longest stall of the window, save"), saved.longestStallMs, 1000);
    reportLine(QStringLiteral("  opened and laid out: %1").arg(figures(opened)));
    missed += !reportMs(QStringLiteral("  longest stall of the window, open"), opened.longestStallMs, 1000);
    if (!stored || !whole) {
        reportLine(QStringLiteral("  not saved, or not opened whole MISSED"));
        ++missed;
    }

    // Stored before there was a limit, as plain text and as rich text: a body twice and five times what the editor
    // takes.
    for (const bool rich : {false, true}) {
        for (const int larger : {25, 50}) {
            pane.Lbl_Hide_Click();
            const QString stored = linesOfText(qsizetype(larger) * 1000 * 1000);
            const store::DocumentId large =
                StoreFixture::saveDocument(library.classId, library.smallClassId, QStringLiteral("Stored large"),
                                           rich ? QStringLiteral("{\\rtf1\\ansi ") +
                                                      QString(stored).replace(u'\n', QStringLiteral("\\par\n")) + u'}'
                                                : stored);
            const qsizetype told = library.prompter.messages().size();
            bool shown = true;
            const Watched refused = watched([&] { shown = pane.openDocument(large.text()); });
            const bool said = library.prompter.messages().size() == told + 1;
            reportLine(QStringLiteral("open a stored body of %1 MB of %2: %3, %4")
                           .arg(larger)
                           .arg(rich ? QStringLiteral("rich text") : QStringLiteral("plain text"))
                           .arg(!shown && said ? QStringLiteral("refused with its size and the limit")
                                               : QStringLiteral("opened"))
                           .arg(figures(refused)));
            missed += !reportMs(QStringLiteral("  longest stall of the window"), refused.longestStallMs, 1000);
        }
    }
    return missed;
}

// Numbered lines by the toolbar's button through the pane, as a person asks for them: 1 to 200,000 come in a part at
// a time under the progress box, and go back and again by the keys; 1 to a million billion are refused at once, their
// size counted rather than made. Returns the goals missed.
int numberedLinesThroughThePane()
{
    PaneInALibrary library;
    if (!library.ok()) {
        reportLine(QStringLiteral("a library for the pane: not made MISSED"));
        return 1;
    }
    documents::EditorPane& pane = library.pane;
    auto* button = pane.findChild<QAction*>(QStringLiteral("NumberBullet"));
    int missed = 0;
    for (const QString& last : {QStringLiteral("200000"), QStringLiteral("1000000000000000")}) {
        pane.document().setModifiedMark(false);
        pane.Add_Code(QStringLiteral("Letters"), QStringLiteral("Home"));
        library.prompter.answerInput(QStringLiteral("1"));
        library.prompter.answerInput(last);
        const qsizetype told = library.prompter.messages().size();
        const Watched run = watched([&] { button->trigger(); });
        const bool refused = library.prompter.messages().size() > told;
        const int lines = pane.editor()->document()->blockCount() - 1;
        reportLine(QStringLiteral("numbered lines 1 to %1 by the toolbar's button: %2, %3")
                       .arg(last)
                       .arg(refused ? QStringLiteral("refused with the size they would make and the limit")
                                    : QStringLiteral("%1 lines came in").arg(lines))
                       .arg(figures(run)));
        missed += !reportMs(QStringLiteral("  longest stall of the window"), run.longestStallMs, 1000);
        if (refused)
            continue;
        pane.editor()->setFocus();
        const Watched undone = watched([&] { QTest::keySequence(pane.editor(), QKeySequence::Undo); });
        const Watched redone = watched([&] { QTest::keySequence(pane.editor(), QKeySequence::Redo); });
        reportLine(QStringLiteral("  undo / redo by key: %1 / %2").arg(figures(undone), figures(redone)));
        missed += !reportMs(QStringLiteral("  longest stall of the window, undo or redo"),
                            std::max(undone.longestStallMs, redone.longestStallMs), 1000);
    }
    return missed;
}

// The measure of a page's text that decides, before the page is read, whether it is refused: pages a person could
// paste that are made of little but ampersands. Returns the goals missed.
int measurePages()
{
    const struct
    {
        QString what;
        QString page;
    } pages[] = {
        {QStringLiteral("1.2 MB of \"a=1&\""), QStringLiteral("a=1&").repeated(300 * 1000)},
        {QStringLiteral("1M characters of ampersands, a semicolon at the end"), QString(1000 * 1000 - 1, u'&') + u';'},
        {QStringLiteral("9 MB of paragraphs"),
         QStringLiteral("<p>Line of the notes &amp; more.</p>").repeated(250 * 1000)},
    };
    int missed = 0;
    for (const auto& page : pages) {
        QElapsedTimer timer;
        timer.start();
        const qint64 bytes = documents::pageTextBytes(page.page);
        missed += !reportMs(
            QStringLiteral("measure a page's text before reading it, %1 (%2 bytes)").arg(page.what).arg(bytes),
            timer.nsecsElapsed() / 1e6, 250);
    }
    return missed;
}

int runEditorLarge(const BenchOptions&)
{
    int missed = measurePages();
    for (const int megabytes : {4, 12})
        missed += pasteIntoTheEditor(megabytes);
    for (const int megabytes : {4, 9, 12})
        missed += pasteIntoTheEditor(megabytes, true);
    missed += throughThePane(9);
    missed += numberedLinesThroughThePane();
    missed += pasteIntoTheEditor(50);
    return missed;
}

BenchRegistration registration(QStringLiteral("editor"), runEditorLarge);

} // namespace
