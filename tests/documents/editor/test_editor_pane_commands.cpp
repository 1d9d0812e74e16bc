/*
 * Drives an editor pane through its commands as a person would: toolbar actions, menu slots called
 * directly, and keys and drops sent to the editor. The clipboard, file, printer, font, colour and
 * message dialogs are answered in advance through the fixture. Each test gets a new PaneFixture
 * from init and an empty clipboard, then checks the body, the changed mark, the button states and
 * what was said. Long jobs (large pastes, numbered lines, undo and redo, imports and printing) run
 * inside watchTheBox. Its 10 ms timer can fire only while the job lets the event loop run, so the
 * timer seeing the progress box shows that the window kept answering.
 */
#include "documents/editor/PaneFixture.h"
#include "documents/editor/PdfText.h"

#include "app/core/Helpers.h"
#include "controls/ApplicationPrinter.h"
#include "controls/LongJobDialog.h"
#include "controls/asRuler.h"
#include "documents/editor/WordCountPanel.h"
#include "documents/editor/core/TextFormatting.h"
#include "documents/editor/frm_Find.h"
#include "platform/rtf/ListDescription.h"
#include "platform/rtf/ListStart.h"
#include "platform/rtf/LongListDocument.h"
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfWriter.h"
#include "support/LinesOfText.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

using namespace documents;

namespace {

using Check = std::function<void(PaneFixture&)>;

// QTextCursor::charFormat gives the format of the character before the position, so formatAt(e, 8)
// in "alpha beta" reads the 'e' at 7, inside "beta".
QTextCharFormat formatAt(QTextEdit* editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    return cursor.charFormat();
}

// Config.ini as written, read as text so the check does not depend on the settings reader.
QString configText()
{
    // Read from the application's folder; a file that is missing or cannot be opened gives an
    // empty string, so a contains() check on it simply fails.
    QFile file(app::GetAppPath() + QStringLiteral("Config.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the progress box showed while `work` ran, the window answering; with `cancel`, its Cancel is pressed as soon
// as it is up. A watchdog ends a hang.
struct BoxSeen
{
    // Set on the first tick that finds the box visible; later ticks leave every field as it was,
    // so the record shows the box as first seen.
    bool shown = false;
    QString title;
    QString cancel;
    // True when the application's override cursor was the wait cursor at the moment the box was
    // first seen.
    bool pointerBusy = false;
};

// The timer's lambda captures seen and cancel by reference, so it must not outlive this call; the
// local QTimer is destroyed at return, which stops it. The pane is the connection's context
// object, so ticks are delivered on the pane's thread while work processes events.
BoxSeen watchTheBox(PaneFixture& f, const std::function<void()>& work, bool cancel = false)
{
    BoxSeen seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, f.pane.get(), [&] {
        // Looked up on each tick, since the job creates the box and it can appear at any point
        // during the work.
        auto* box = f.pane->findChild<controls::LongJobDialog*>();
        if (seen.shown || !box || !box->isVisible())
            return;
        seen.shown = true;
        seen.title = box->windowTitle();
        auto* button = box->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel"));
        // The caption is kept so that callers can compare it with the localized Cancel text.
        seen.cancel = button->text();
        seen.pointerBusy =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The click comes from inside the job's own event processing, so the job sees Cancel
        // before it finishes.
        if (cancel)
            QTest::mouseClick(button, Qt::LeftButton);
    });
    watch.start();
    // Built before work runs, so its limit covers the whole job.
    const Watchdog watchdog(std::chrono::seconds(120), 2048);
    work();
    return seen;
}

// The text as a page offers it: each line a paragraph.
QString pageOf(const QString& text)
{
    // Splitting "a\nb\n" gives "a", "b" and "", and the empty last part is dropped so that a
    // closing line break makes no empty paragraph; the result is <p>a</p>\n<p>b</p>.
    QStringList paragraphs = text.split(u'\n');
    if (paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return QStringLiteral("<html><body><p>") + paragraphs.join(QStringLiteral("</p>\n<p>")) +
           QStringLiteral("</p></body></html>");
}

// Puts a text on the clipboard that goes in a part at a time, as plain text or as a page, which goes so from a
// larger size; returns the text.
QString offerLargeText(bool page)
{
    // Two million characters for a page and one million for plain text; the plain text is always
    // set, and the HTML is added beside it only for a page.
    const QString text = linesOfText((page ? 2 : 1) * 1000 * 1000);
    auto* offered = new QMimeData;
    offered->setText(text);
    if (page)
        offered->setHtml(pageOf(text));
    // QClipboard::setMimeData takes ownership of offered, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(offered);
    return text;
}

// A stored document opened unmarked, "beta" of its "alpha beta" selected.
void openStored(PaneFixture& f)
{
    // Stored under the key "A" and then opened through the pane, so the document starts from a
    // stored, unmarked state rather than as a new one.
    f.repository.add(QStringLiteral("A"), QStringLiteral("Title A"), QStringLiteral("alpha beta"),
                     QStringLiteral("Letters"), QStringLiteral("Home"));
    QVERIFY(f.pane->openDocument(QStringLiteral("A")));
    // 6 to 10 is "beta", so a later paste replaces it and the body reads "alpha " followed by what
    // came in.
    f.select(6, 10);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that is missing or unreadable gives empty bytes rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // On failure, QVERIFY and QCOMPARE return from this helper only; the failure is still recorded
    // against the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Plain text as rich text: each line a paragraph.
QByteArray richTextOf(const QString& text)
{
    // Builds a minimal RTF group in which each line feed becomes \par and a line break, so "a\nb"
    // gives {\rtf1\ansi a\par\nb}; the text goes through toLatin1.
    return "{\\rtf1\\ansi " + QString(text).replace(u'\n', QStringLiteral("\\par\n")).toLatin1() + '}';
}

} // namespace

// Registers Check as a meta-type so the std::function checks can travel through QTest data
// columns.
Q_DECLARE_METATYPE(Check)

class TestEditorPaneCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row, so pane state, queued answers and
        // recorded messages start fresh.
        m = std::make_unique<PaneFixture>();
        // Cleared so that Paste's state and clipboard comparisons do not see what an earlier test
        // left behind.
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { m.reset(); }

    // Each toolbar button on "alpha beta" with "beta" selected: what it does to the body, to the changed
    // mark and to the buttons.
    void toolbarButtons_data()
    {
        // key is the object name the fixture looks the action up by, and marks is whether the
        // action must set the changed mark.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<Check>("check");
        QTest::newRow("Bold") << "Bold" << true << Check([](PaneFixture& f) {
            QCOMPARE(formatAt(f.editor(), 8).fontWeight(), int(QFont::Bold));
            QCOMPARE(formatAt(f.editor(), 3).fontWeight(), int(QFont::Normal));
            QVERIFY(f.action("Bold")->isChecked());
        });
        QTest::newRow("Italic") << "Itial" << true << Check([](PaneFixture& f) {
            QVERIFY(formatAt(f.editor(), 8).fontItalic());
            QVERIFY(f.action("Itial")->isChecked());
        });
        QTest::newRow("Underline") << "uline" << true << Check([](PaneFixture& f) {
            QVERIFY(formatAt(f.editor(), 8).fontUnderline());
            QVERIFY(f.action("uline")->isChecked());
        });
        QTest::newRow("Red") << "Color" << true << Check([](PaneFixture& f) {
            QCOMPARE(formatAt(f.editor(), 8).foreground().color(), QColor(255, 0, 0));
        });
        QTest::newRow("StrikeThru") << "StrikeThru" << true << Check([](PaneFixture& f) {
            QVERIFY(formatAt(f.editor(), 8).fontStrikeOut());
            QVERIFY(f.action("StrikeThru")->isChecked());
        });
        QTest::newRow("Center") << "Center" << true << Check([](PaneFixture& f) {
            // Masked so that only the horizontal part of the alignment is compared.
            QCOMPARE(f.editor()->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                     Qt::AlignHCenter);
            QVERIFY(f.action("Center")->isChecked());
            QVERIFY(!f.action("Left")->isChecked());
            QVERIFY(!f.action("Right")->isChecked());
        });
        QTest::newRow("Right") << "Right" << true << Check([](PaneFixture& f) {
            // Tested with a bit test, since the alignment may carry flags other than AlignRight.
            QVERIFY(f.editor()->document()->begin().blockFormat().alignment() & Qt::AlignRight);
            QVERIFY(f.action("Right")->isChecked());
            QVERIFY(!f.action("Center")->isChecked());
        });
        QTest::newRow("Bullet") << "Bullet" << true << Check([](PaneFixture& f) {
            QVERIFY(f.editor()->document()->begin().textList());
            QVERIFY(f.action("Bullet")->isChecked());
        });
        QTest::newRow("Indent") << "Indent" << true << Check([](PaneFixture& f) {
            QCOMPARE(f.editor()->document()->begin().blockFormat().leftMargin(), 189.0);
        });
        // At a left margin of 0 there is nothing to outdent, so the body is unchanged and the mark
        // stays off.
        QTest::newRow("Outdent stops at the margin")
            << "Outdent" << false
            << Check([](PaneFixture& f) { QCOMPARE(f.editor()->document()->begin().blockFormat().leftMargin(), 0.0); });
        QTest::newRow("Abc does nothing")
            << "Abc" << false
            << Check([](PaneFixture& f) { QCOMPARE(f.editor()->toPlainText(), QStringLiteral("alpha beta")); });
        QTest::newRow("New clears") << "New" << true
                                    << Check([](PaneFixture& f) { QVERIFY(f.editor()->toPlainText().isEmpty()); });
        QTest::newRow("Copy") << "Copy" << true << Check([](PaneFixture& f) {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
            QCOMPARE(f.editor()->toPlainText(), QStringLiteral("alpha beta"));
            QVERIFY(f.action("Paste")->isEnabled());
        });
        QTest::newRow("Cut") << "Cut" << true << Check([](PaneFixture& f) {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
            QCOMPARE(f.editor()->toPlainText(), QStringLiteral("alpha "));
            QVERIFY(!f.action("Cut")->isEnabled());
            QVERIFY(!f.action("Copy")->isEnabled());
        });
        // The setup in toolbarButtons types "beta" as the only step, so Undo takes it back and
        // leaves "alpha ".
        QTest::newRow("Undo") << "Undo" << true << Check([](PaneFixture& f) {
            QCOMPARE(f.editor()->toPlainText(), QStringLiteral("alpha "));
        });
        // Find opens the find form in its replace layout and does not mark the document.
        QTest::newRow("Find") << "Find" << false << Check([](PaneFixture& f) {
            QVERIFY(f.pane->findForm());
            QVERIFY(f.pane->findForm()->isVisible());
            QVERIFY(f.pane->findForm()->isReplaceLayout());
        });
    }

    // Every row starts from "alpha beta" with "beta" selected and the mark cleared, so marked()
    // afterwards reflects only the button. Show_Editor_Status runs after the trigger, so the
    // checked and enabled states follow the new state before the check reads them.
    void toolbarButtons()
    {
        QFETCH(QString, key);
        QFETCH(bool, marks);
        QFETCH(Check, check);
        m->newDocument(QStringLiteral("alpha beta"));
        // For Undo the history must hold only typing: the text is set, the stacks are cleared, and
        // "beta" is typed key by key.
        if (key == QLatin1String("Undo")) {
            m->editor()->setPlainText(QStringLiteral("alpha "));
            m->editor()->document()->clearUndoRedoStacks();
            QTest::keyClicks(m->editor(), QStringLiteral("beta"));
        }
        m->select(6, 10);
        m->pane->document().setModifiedMark(false);
        // The fixture's action lookup takes a char pointer, hence the Latin-1 conversion of the
        // key.
        QAction* button = m->action(key.toLatin1().constData());
        QVERIFY(button);
        // A disabled QAction ignores trigger, so this guards against a row that would pass without
        // doing anything.
        QVERIFY(button->isEnabled());
        button->trigger();
        m->pane->Show_Editor_Status();
        check(*m);
        QCOMPARE(m->marked(), marks);
        // No button may say anything through the prompter.
        QVERIFY(m->prompter.messages().isEmpty());
    }

    void stylesToggleOffForAWhollyStyledSelection()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        m->select(0, 10);
        m->action("Bold")->trigger();
        // 2 to 4 lies inside the range just made bold, so the selection is wholly bold and Bold
        // shows as pressed.
        m->select(2, 4);
        m->pane->Show_Editor_Status();
        QVERIFY(m->action("Bold")->isChecked());
        m->action("Bold")->trigger();
        QCOMPARE(formatAt(m->editor(), 3).fontWeight(), int(QFont::Normal));
        // Partly bold shows not pressed; a click makes all of it bold.
        m->select(0, 10);
        m->pane->Show_Editor_Status();
        QVERIFY(!m->action("Bold")->isChecked());
        m->action("Bold")->trigger();
        QCOMPARE(formatAt(m->editor(), 3).fontWeight(), int(QFont::Bold));
        QVERIFY(m->action("Bold")->isChecked());
        // Bullets off again also drop the hanging indent.
        m->action("Bullet")->trigger();
        m->action("Bullet")->trigger();
        QVERIFY(!m->editor()->document()->begin().textList());
        QCOMPARE(m->editor()->document()->begin().blockFormat().textIndent(), 0.0);
    }

    void statusFollowsTheSelection()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        // Cleared so that Undo starts disabled and is enabled only by the typing further down.
        m->editor()->document()->clearUndoRedoStacks();
        m->select(0, 0);
        QVERIFY(!m->action("Copy")->isEnabled());
        QVERIFY(!m->action("Cut")->isEnabled());
        QVERIFY(!m->action("Paste")->isEnabled());
        QVERIFY(!m->action("Undo")->isEnabled());

        m->select(0, 5);
        QVERIFY(m->action("Copy")->isEnabled());
        QVERIFY(m->action("Cut")->isEnabled());

        // Show_Editor_Status runs after each clipboard change, before Paste's state is read.
        QGuiApplication::clipboard()->setText(QStringLiteral("text"));
        m->pane->Show_Editor_Status();
        QVERIFY(m->action("Paste")->isEnabled());
        // A picture alone on the clipboard also enables Paste, like text does.
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QGuiApplication::clipboard()->setImage(picture);
        m->pane->Show_Editor_Status();
        QVERIFY(m->action("Paste")->isEnabled());
        // mnuClearClipboard empties the clipboard and disables Paste with no further status call.
        m->pane->mnuClearClipboard();
        QVERIFY(!m->action("Paste")->isEnabled());

        QTest::keyClicks(m->editor(), QStringLiteral("x"));
        QVERIFY(m->action("Undo")->isEnabled());

        // The font boxes show the selection's font; a mixed one keeps their text.
        auto* name = m->child<QComboBox>("cboFontName");
        auto* size = m->child<QComboBox>("cboFontSize");
        m->select(0, 2);
        QTextCharFormat serif;
        serif.setFontFamilies({QStringLiteral("Serif")});
        serif.setFontPointSize(20);
        // Merging sets only the family and size of "al", leaving the rest of the format as it was.
        m->editor()->textCursor().mergeCharFormat(serif);
        m->pane->Show_Editor_Status();
        QCOMPARE(name->currentText(), QStringLiteral("Serif"));
        QCOMPARE(size->currentText(), QStringLiteral("20"));
        // 0 to 6 mixes the 20-point Serif "al" with text in the default font; the boxes keep the
        // text they showed rather than blanking.
        m->select(0, 6);
        QCOMPARE(name->currentText(), QStringLiteral("Serif"));
        QCOMPARE(size->currentText(), QStringLiteral("20"));
    }

    void fontBoxesSetTheSelectionsFont()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        m->select(0, 5);
        m->pane->document().setModifiedMark(false);
        auto* size = m->child<QComboBox>("cboFontSize");
        size->setCurrentText(QStringLiteral("18"));
        // QComboBox emits activated only for a person's choice, not for setCurrentText, so it is
        // emitted here by hand.
        Q_EMIT size->activated(size->currentIndex());
        QCOMPARE(formatAt(m->editor(), 3).fontPointSize(), 18.0);
        // Changing the size through the box marks the document.
        QVERIFY(m->marked());
        auto* name = m->child<QComboBox>("cboFontName");
        name->setCurrentText(QStringLiteral("Serif"));
        Q_EMIT name->activated(name->currentIndex());
        QCOMPARE(formatAt(m->editor(), 3).fontFamilies().toStringList().value(0), QStringLiteral("Serif"));
    }

    void numberedLines_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3 to 5") << "3"
                                << "5"
                                << "3.\n4.\n5.\nx" << false;
        // A start above the end inserts nothing and says nothing.
        QTest::newRow("5 to 3 inserts nothing") << "5"
                                                << "3"
                                                << "x" << false;
        QTest::newRow("empty first entry") << ""
                                           << "5"
                                           << "x" << true;
        QTest::newRow("text") << "1"
                              << "five"
                              << "x" << true;
    }

    // Both answers are queued before the trigger and taken in order, one for the start prompt and
    // one for the end prompt. Both prompts are asked even when the first answer is empty and then
    // refused. The caret is at 0, so "3 to 5" puts "3.\n4.\n5.\n" before the "x".
    void numberedLines()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, body);
        QFETCH(bool, refused);
        m->newDocument(QStringLiteral("x"));
        m->select(0, 0);
        m->prompter.answerInput(first);
        m->prompter.answerInput(last);
        m->action("NumberBullet")->trigger();
        QCOMPARE(m->prompter.inputPrompts(),
                 (QStringList{app::LS(Str::Msg_InputStartNumber), app::LS(Str::Msg_InputEndNumber)}));
        QCOMPARE(m->editor()->toPlainText(), body);
        QCOMPARE(m->messageTexts(), refused ? QStringList{app::LS(Str::Msg_InputNumber)} : QStringList{});
    }

    // Numbered lines hold a body's limits as a paste does, and say them in the paste's words; an end number of many
    // digits is refused at once, its lines counted rather than made. The body stays as it was, unmarked.
    void numberedLinesPastTheLimitsAreRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("size");
        // The size column is a regular expression matched against the message, so each row allows
        // for the rounding or count that its message prints.
        QTest::newRow("1 to 2,000,000") << "ENGLISH"
                                        << "2000000" << int(Str::Msg_NumberedLinesTooLarge) << "16\\.9 MB";
        QTest::newRow("1 to 2,000,000, in Chinese") << "CHINESE"
                                                    << "2000000" << int(Str::Msg_NumberedLinesTooLarge) << "16\\.9 MB";
        QTest::newRow("1 to a million billion")
            << "ENGLISH"
            << "1000000000000000" << int(Str::Msg_NumberedLinesTooLarge) << "16888888888\\.9 MB";
        // The largest qint64 as the end number; the row accepts any thirteen-digit megabyte
        // figure.
        QTest::newRow("1 to the largest number")
            << "ENGLISH"
            << "9223372036854775807" << int(Str::Msg_NumberedLinesTooLarge) << "\\d{13}\\.\\d MB";
        QTest::newRow("more lines than Qt can lay out")
            << "ENGLISH"
            << "600000" << int(Str::Msg_NumberedLinesTooManyLines) << "600,00\\d ";
    }

    // Only the part of the message before its first %1 is compared as a prefix, so the check holds
    // in either loaded language, whatever values are filled in.
    void numberedLinesPastTheLimitsAreRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, last);
        QFETCH(int, message);
        QFETCH(QString, size);
        app::LoadLanguage(language);
        m->newDocument(QStringLiteral("x"));
        m->select(0, 0);
        // Cleared so that a refusal can be shown to leave the mark off.
        m->pane->document().setModifiedMark(false);
        m->prompter.answerInput(QStringLiteral("1"));
        m->prompter.answerInput(last);
        {
            // Scoped to the trigger alone: an end number of nineteen digits must be refused
            // without its lines being made.
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            m->action("NumberBullet")->trigger();
        }

        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("x"));
        QVERIFY(!m->marked());
        const QStringList said = m->messageTexts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(app::LS(Str::Id(message)).section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(said.first()));
        QVERIFY2(said.first().contains(QRegularExpression(size)), qPrintable(said.first()));
    }

    // Many numbered lines go in as a large paste does: a part at a time under the progress box, the window answering,
    // as one step to undo, and put back by the redo's key. Cancel there leaves the body as it was, unmarked, nothing to
    // redo.
    void manyNumberedLinesComeInUnderTheProgressBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("English") << QStringLiteral("ENGLISH") << false;
        QTest::newRow("Chinese") << QStringLiteral("CHINESE") << false;
        QTest::newRow("cancelled") << QStringLiteral("ENGLISH") << true;
    }

    // openStored leaves "beta" selected, so the 200,000 numbered lines replace it and the body
    // becomes "alpha " followed by the lines.
    void manyNumberedLinesComeInUnderTheProgressBox()
    {
        QFETCH(QString, language);
        QFETCH(bool, cancel);
        app::LoadLanguage(language);
        openStored(*m);
        m->prompter.answerInput(QStringLiteral("1"));
        m->prompter.answerInput(QStringLiteral("200000"));
        // With cancel set, the box's Cancel is clicked on the first tick that finds it visible.
        const BoxSeen box = watchTheBox(
            *m, [&] { m->action("NumberBullet")->trigger(); }, cancel);

        QVERIFY2(box.shown, "the window did not answer under a progress box while the lines came in");
        QCOMPARE(box.cancel, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel));
        // Neither finishing nor cancelling says anything.
        QVERIFY(m->prompter.messages().isEmpty());
        if (cancel) {
            QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
            QVERIFY(!m->marked());
            QVERIFY(!m->editor()->document()->isRedoAvailable());
            return;
        }
        // formatting::numberedLines builds the same text the command inserts, so the whole body
        // can be compared at once.
        const QString lines = QStringLiteral("alpha ") + formatting::numberedLines(1, 200000);
        QCOMPARE(m->editor()->toPlainText(), lines);
        QVERIFY(m->marked());
        // Undo through the pane's command and redo through the key: each moves the whole insertion
        // as a single step.
        m->pane->mnuUndo();
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        QCOMPARE(m->editor()->toPlainText(), lines);
    }

    // Each slot is called by name, so each must stay an invokable slot that takes no arguments.
    void commandsNeedAnOpenDocument_data()
    {
        QTest::addColumn<QString>("command");
        for (const char* command : {"mnuImport", "mnu_InsertPicture", "mnuCopy", "mnuPaste", "mnuCut", "mnuUndo",
                                    "mnuSelectAll", "mnuGoto", "mnuSearchReplace", "mnuIni_Click"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    void commandsNeedAnOpenDocument()
    {
        QFETCH(QString, command);
        // invokeMethod returns false when no such slot exists, which catches a renamed slot.
        QVERIFY(QMetaObject::invokeMethod(m->pane.get(), command.toLatin1().constData()));
        // With no document open, each slot refuses with exactly one Msg_OpenDocumentFirst and asks
        // for no file.
        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_OpenDocumentFirst)});
        QCOMPARE(m->prompter.messages().first().title, QStringLiteral("Ravelo"));
        QVERIFY(m->dialogs.fileRequests.isEmpty());
    }

    void goToIsModalAndFindIsKept()
    {
        // Each test starts with no document, so one is made here before Go To can run.
        m->newDocument(QStringLiteral("one\ntwo"));
        QString shown;
        // singleShot(0) fires inside the Go To dialog's own event loop, records the dialog's
        // object name and closes it, so mnuGoto can return.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        m->pane->mnuGoto();
        QCOMPARE(shown, QStringLiteral("frm_GoTo"));

        // The find form is not modal; a second mnuSearchReplace returns the same form, with the
        // text typed into it kept.
        m->pane->mnuSearchReplace();
        frm_Find* find = m->pane->findForm();
        QVERIFY(find);
        QVERIFY(!find->isModal());
        find->findChild<QComboBox*>(QStringLiteral("cboFind"))->setCurrentText(QStringLiteral("kept"));
        m->pane->mnuSearchReplace();
        QCOMPARE(m->pane->findForm(), find);
        QCOMPARE(find->findChild<QComboBox*>(QStringLiteral("cboFind"))->currentText(), QStringLiteral("kept"));
    }

    // With no document, Mnu_Print asks for no printer, Mnu_Count leaves the panel hidden, and
    // neither says anything.
    void printAndCountDoNothingWithoutADocument()
    {
        m->pane->Mnu_Print();
        // Parented to the pane, which deletes it along with itself.
        auto* panel = new WordCountPanel(m->pane.get());
        m->pane->setWordCountPanel(panel);
        m->pane->Mnu_Count();
        QVERIFY(m->prompter.messages().isEmpty());
        QVERIFY(m->dialogs.printers.isEmpty());
        QVERIFY(panel->isHidden());
    }

    void aLockedBodyRefusesPasteCutAndClear()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        m->pane->setLocked(true);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        m->select(0, 5);
        // Paste, Cut, the clear command and Ctrl+V each say Msg_DocumentReadOnly once: four
        // messages, and the body is unchanged.
        m->pane->mnuPaste();
        m->pane->mnuCut();
        m->pane->mnuIni_Click();
        m->editor()->setFocus();
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m->messageTexts(), QStringList(4, app::LS(Str::Msg_DocumentReadOnly)));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        // Copy and select all still work.
        m->pane->mnuCopy();
        // 0 to 5 is still selected, so Copy puts "alpha" on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha"));
        m->pane->mnuSelectAll();
        QCOMPARE(m->editor()->textCursor().selectedText(), QStringLiteral("alpha beta"));
    }

    // A large plain text, by the paste key or the menu, comes in a part at a time under the progress box, the window
    // answering meanwhile, and goes again with one undo.
    void aLargePasteComesInWithTheWindowAnswering_data()
    {
        QTest::addColumn<Check>("paste");
        QTest::newRow("paste key") << Check([](PaneFixture& f) {
            f.editor()->setFocus();
            QTest::keyClick(f.editor(), Qt::Key_V, Qt::ControlModifier);
        });
        QTest::newRow("paste command") << Check([](PaneFixture& f) { f.pane->mnuPaste(); });
        QTest::newRow("a page by the paste key") << Check([](PaneFixture& f) {
            f.editor()->setFocus();
            QTest::keyClick(f.editor(), Qt::Key_V, Qt::ControlModifier);
        });
    }

    // The data tag, not a column, decides whether the text is offered as a page.
    void aLargePasteComesInWithTheWindowAnswering()
    {
        QFETCH(Check, paste);
        openStored(*m);
        const bool page = QByteArray(QTest::currentDataTag()).contains("page");
        const QString text = offerLargeText(page);
        // Only whether the box was seen matters here; the paste runs to the end.
        const bool answered = watchTheBox(*m, [&] { paste(*m); }).shown;

        QVERIFY2(answered, "the window did not answer under a progress box while the text came in");
        // For a page, the body ends one character short of the text, since pageOf makes no
        // paragraph of what follows the final line break.
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha ") + (page ? text.chopped(1) : text));
        QVERIFY(m->marked());
        QVERIFY(m->prompter.messages().isEmpty());
        // One undo takes the whole paste back and brings the replaced "beta" back as well.
        m->pane->mnuUndo();
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
    }

    // Cancel in the progress box leaves the body as it was: not changed, not marked, nothing to redo.
    void aLargePasteCanBeCancelled_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("page");
        QTest::newRow("English") << QStringLiteral("ENGLISH") << false;
        QTest::newRow("Chinese") << QStringLiteral("CHINESE") << false;
        QTest::newRow("a page") << QStringLiteral("ENGLISH") << true;
    }

    // The box's title and its Cancel caption are checked in the loaded language, and the paste is
    // cancelled as soon as the box is up.
    void aLargePasteCanBeCancelled()
    {
        QFETCH(QString, language);
        QFETCH(bool, page);
        app::LoadLanguage(language);
        openStored(*m);
        const QString text = offerLargeText(page);
        const BoxSeen box = watchTheBox(
            *m,
            [&] {
                m->editor()->setFocus();
                QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
            },
            true);
        const QString& title = box.title;
        const QString& cancel = box.cancel;

        // The title is Msg_Processing without a trailing colon, ASCII or full-width, so the
        // Chinese text matches as well.
        QCOMPARE(title, QString(app::LS(Str::Msg_Processing)).remove(QRegularExpression(QStringLiteral("[:：]$"))));
        QCOMPARE(cancel, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QVERIFY(!m->marked());
        QVERIFY(!m->editor()->document()->isRedoAvailable());
        QVERIFY(m->prompter.messages().isEmpty());
    }

    // Cancel while a large page or rich text goes in, once read: the paste is taken back, the body as it was,
    // unmarked, and nothing to redo. It goes in a part at a time, the box up from the first.
    void aLargePasteCancelledWhileLaidOutIsTakenBack_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::newRow("a page") << false;
        QTest::newRow("rich text") << true;
    }

    // Cancel waits for longPasteStarted, so it comes after the clipboard content has been read and
    // while the content goes in. The character count at that moment, under half the text, shows
    // the content was going in a part at a time.
    void aLargePasteCancelledWhileLaidOutIsTakenBack()
    {
        QFETCH(bool, rich);
        openStored(*m);
        const QString text = linesOfText(2 * 1000 * 1000);
        auto* offered = new QMimeData;
        if (rich) {
            QTextDocument body;
            body.setPlainText(text);
            // The rich text is made by RtfWriter from a document of the same lines.
            offered->setData(QStringLiteral("text/rtf"), rtf::RtfWriter::toRtf(body));
        } else {
            offered->setHtml(pageOf(text));
        }
        QGuiApplication::clipboard()->setMimeData(offered);
        bool layingOut = false;
        bool cancelled = false;
        int heldWhenCancelled = 0;
        // layingOut is set only by the editor's own signal, so Cancel cannot fall during the
        // reading stage.
        connect(m->editor(), &documents::ContentEdit::longPasteStarted, this, [&] { layingOut = true; });
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* box = m->pane->findChild<controls::LongJobDialog*>();
            if (!layingOut || cancelled || !box || !box->isVisible())
                return;
            cancelled = true;
            heldWhenCancelled = m->editor()->document()->characterCount();
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel")), Qt::LeftButton);
        });
        watch.start();
        {
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            m->pane->mnuPaste();
        }
        QVERIFY(cancelled);
        // Printed on failure, so a run shows how much had gone in when Cancel came.
        QVERIFY2(heldWhenCancelled < text.size() / 2, qPrintable(QString::number(heldWhenCancelled)));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QVERIFY(!m->marked());
        QVERIFY(!m->editor()->document()->isRedoAvailable());
        QVERIFY(m->prompter.messages().isEmpty());
    }

    // An undo or redo that puts a large text back, by key, by the window's command or from the box's menu, is taken
    // with the window answering under the progress box; a small one in a large body shows no box. Either way the
    // body ends as the step leaves it, with the step to take back.
    void aLargeUndoOrRedoKeepsTheWindowAnswering_data()
    {
        // history builds the undo stack, step is the undo or redo that is watched, large is
        // whether the box must show, and undone is whether a redo is left afterwards.
        QTest::addColumn<Check>("history");
        QTest::addColumn<Check>("step");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("undone");
        const Check pastedUndone = [](PaneFixture& f) {
            f.pane->mnuPaste();
            f.pane->mnuUndo();
        };
        // Deleting from 6 to the last position removes the whole paste, so undoing that delete
        // puts the large text back. The - 1 skips the final separator that characterCount
        // includes.
        const Check pastedDeleted = [](PaneFixture& f) {
            f.pane->mnuPaste();
            f.select(6, f.editor()->document()->characterCount() - 1);
            QTest::keyClick(f.editor(), Qt::Key_Delete);
        };
        // Typing x at 0 is a small step on top of a large body; its undo must not bring up the
        // box.
        const Check pastedTyped = [](PaneFixture& f) {
            f.pane->mnuPaste();
            f.select(0, 0);
            QTest::keyClick(f.editor(), Qt::Key_X);
        };
        const auto keys = [](const QKeySequence& keys) {
            return Check([keys](PaneFixture& f) { QTest::keySequence(f.editor(), keys); });
        };
        // Opens the editor's context menu with a mouse event and looks its entry up by object
        // name, as a right click would.
        const auto fromTheMenu = [](const char* name) {
            return Check([name](PaneFixture& f) {
                const QPoint at(20, 20);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.editor()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(f.editor()->viewport(), &event);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* action = menu->findChild<QAction*>(QLatin1String(name));
                QVERIFY(action && action->isEnabled());
                // As a click on it: the menu goes, then the entry acts.
                menu->hide();
                action->trigger();
                // deleteLater removes the popup this event made once control returns to the event
                // loop.
                menu->deleteLater();
            });
        };
        const Check undoCommand = [](PaneFixture& f) { f.pane->mnuUndo(); };
        // Redo is tried as the platform's Redo sequence, as Ctrl+Y and as Ctrl+Shift+Z, and every
        // form must take the long path.
        QTest::newRow("redo key") << pastedUndone << keys(QKeySequence::Redo) << true << false;
        QTest::newRow("Ctrl+Y") << pastedUndone << keys(QKeySequence(QStringLiteral("Ctrl+Y"))) << true << false;
        QTest::newRow("Ctrl+Shift+Z") << pastedUndone << keys(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))) << true
                                      << false;
        QTest::newRow("redo from the menu") << pastedUndone << fromTheMenu("edit-redo") << true << false;
        QTest::newRow("undo key") << pastedDeleted << keys(QKeySequence::Undo) << true << true;
        QTest::newRow("undo command") << pastedDeleted << undoCommand << true << true;
        QTest::newRow("undo from the menu") << pastedDeleted << fromTheMenu("edit-undo") << true << true;
        // The body holds over a million characters, yet undoing one typed letter must not show the
        // box.
        QTest::newRow("small undo in a large body") << pastedTyped << keys(QKeySequence::Undo) << false << true;
        QTest::newRow("small undo command in a large body") << pastedTyped << undoCommand << false << true;
    }

    void aLargeUndoOrRedoKeepsTheWindowAnswering()
    {
        QFETCH(Check, history);
        QFETCH(Check, step);
        QFETCH(bool, large);
        QFETCH(bool, undone);
        openStored(*m);
        const QString text = linesOfText(1200 * 1000);
        QGuiApplication::clipboard()->setText(text);
        m->editor()->setFocus();
        history(*m);
        const bool answered = watchTheBox(*m, [&] { step(*m); }).shown;

        QCOMPARE(answered, large);
        // Every row ends as "alpha " plus the text: a paste redone, a delete undone, or a typed x
        // undone.
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha ") + text);
        QVERIFY(m->marked());
        QVERIFY(m->editor()->document()->isUndoAvailable());
        // After an undo a redo is left, and after a redo there is none.
        QCOMPARE(m->editor()->document()->isRedoAvailable(), undone);
        const QTextBlock caret = m->editor()->textCursor().block();
        // The caret's paragraph must have a layout with at least one line once the step is done.
        QVERIFY(caret.layout() && caret.layout()->lineCount() > 0);
    }

    // A large paste undone is made again a part at a time, the box up from the first part, with the window
    // answering; the body ends as the paste left it, and undo and redo go on taking it back and again, in their order
    // with the step before it. Typing after the undo leaves nothing to redo.
    void aLargeRedoGoesInAPartAtATime_data()
    {
        QTest::addColumn<bool>("page");
        QTest::newRow("plain text") << false;
        QTest::newRow("a page") << true;
    }

    // Typing x replaces the selected "beta", and the paste goes in after it. The HTML taken after
    // each step is what undo and redo must reproduce exactly, formats included.
    void aLargeRedoGoesInAPartAtATime()
    {
        QFETCH(bool, page);
        openStored(*m);
        const QString text = offerLargeText(page);
        m->editor()->setFocus();
        QTest::keyClick(m->editor(), Qt::Key_X);
        const QString typed = m->editor()->toHtml();
        QTest::keySequence(m->editor(), QKeySequence::Paste);
        const QString pasted = m->editor()->toHtml();
        // held is the character count on the first tick that sees the box, or zero if the box
        // never shows.
        const auto redoWatched = [&] {
            int held = 0;
            QTimer watch;
            watch.setInterval(10);
            connect(&watch, &QTimer::timeout, this, [&] {
                auto* box = m->pane->findChild<controls::LongJobDialog*>();
                if (held == 0 && box && box->isVisible())
                    held = m->editor()->document()->characterCount();
            });
            watch.start();
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            QTest::keySequence(m->editor(), QKeySequence::Redo);
            return held;
        };

        // Two rounds show that a redo made after an earlier redo and undo behaves the same way.
        for (int round = 0; round < 2; ++round) {
            QTest::keySequence(m->editor(), QKeySequence::Undo);
            QCOMPARE(m->editor()->toHtml(), typed);
            const int held = redoWatched();
            // held between zero and half the text: the box was up while only part of the text had
            // gone in.
            QVERIFY2(held > 0 && held < text.size() / 2, qPrintable(QString::number(held)));
            QCOMPARE(m->editor()->toHtml(), pasted);
            // The caret ends after the pasted text, at characterCount - 1, which is the last
            // position before the final separator.
            QCOMPARE(m->editor()->textCursor().position(), m->editor()->document()->characterCount() - 1);
        }
        // Two undos take back the paste and then the typed x; two redos bring them back in the
        // same order.
        QTest::keySequence(m->editor(), QKeySequence::Undo);
        QTest::keySequence(m->editor(), QKeySequence::Undo);
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        QCOMPARE(m->editor()->toHtml(), typed);
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        QCOMPARE(m->editor()->toHtml(), pasted);
        QTest::keySequence(m->editor(), QKeySequence::Undo);
        // Typing y after the undo clears the redo stack, so the redo that follows changes nothing.
        QTest::keyClick(m->editor(), Qt::Key_Y);
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha xy"));
        QVERIFY(!m->editor()->document()->isRedoAvailable());
    }

    // Cancel while a large redo goes in: the body is as it was before the redo, which can still be taken.
    void aLargeRedoCanBeCancelled()
    {
        openStored(*m);
        const QString text = linesOfText(1200 * 1000);
        QGuiApplication::clipboard()->setText(text);
        m->pane->mnuPaste();
        m->pane->mnuUndo();
        // shown here means the box appeared and its Cancel was clicked.
        const bool cancelled = watchTheBox(
                                   *m, [&] { QTest::keySequence(m->editor(), QKeySequence::Redo); }, true)
                                   .shown;

        QVERIFY(cancelled);
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        // The cancelled redo is still on the stack, so a second redo completes it.
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha ") + text);
        m->pane->mnuUndo();
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
    }

    // A text that would take the body past a limit is refused, by key, menu or drop, with the size it would make
    // and the limit, whether it comes as plain text, as a page or as rich text; the body stays as it was, unmarked.
    // (The drop goes in before the body, the keys in place of the selection.)
    void aPastePastTheLimitsIsRefused_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("size");
        // Twelve million characters, which the plain-text message shows as 12.0 MB.
        const QString twelve = linesOfText(12 * 1000 * 1000);
        QTest::newRow("12 MB") << "plain" << twelve << int(Str::Msg_PasteTooLarge) << "12\\.0 MB";
        // 450,000 bare line breaks are refused for their count of lines, not for their size.
        QTest::newRow("more lines than Qt can lay out")
            << "plain" << QString(450000, u'\n') << int(Str::Msg_PasteTooManyLines) << "lines";
        QTest::newRow("a paragraph too long")
            << "plain" << QString(600000, u'x') << int(Str::Msg_PasteParagraphTooLong) << "600,0(06|10) ";
        QTest::newRow("12 MB as a page") << "page" << twelve << int(Str::Msg_PasteTooLarge) << "1[12]\\.\\d MB";
        QTest::newRow("12 MB of rich text") << "rich" << twelve << int(Str::Msg_PasteTooLarge) << "1[12]\\.\\d MB";
        QTest::newRow("a paragraph too long in a page")
            << "page" << QString(600000, u'x') << int(Str::Msg_PasteParagraphTooLong) << "600,0\\d\\d ";
    }

    // The same offer is tried by key, by menu and by drop, each against the original body. The
    // body must stay "alpha beta" throughout, so any one of the three letting the offer through
    // fails the test.
    void aPastePastTheLimitsIsRefused()
    {
        QFETCH(QString, form);
        QFETCH(QString, text);
        QFETCH(int, message);
        QFETCH(QString, size);
        openStored(*m);
        // Fills a MIME object with a page or RTF when the row asks for one, and with the plain
        // text in every form.
        const auto offered = [&form, &text](QMimeData& mime) {
            if (form == QLatin1String("page")) {
                mime.setHtml(pageOf(text));
            } else if (form == QLatin1String("rich")) {
                mime.setData(QStringLiteral("text/rtf"),
                             "{\\rtf1\\ansi " + QString(text).replace(u'\n', QStringLiteral("\\par\n")).toLatin1() +
                                 '}');
            }
            mime.setText(text);
        };
        // The clipboard owns this object; the drop gets its own object, built the same way on the
        // stack.
        auto* clipboard = new QMimeData;
        offered(*clipboard);
        QGuiApplication::clipboard()->setMimeData(clipboard);
        {
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            m->editor()->setFocus();
            QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
            m->pane->mnuPaste();
            QMimeData dropped;
            offered(dropped);
            QWidget* target = m->editor()->viewport();
            // A drag enter is sent before the drop, as in a real drag.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }

        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QVERIFY(!m->marked());
        const QStringList said = m->messageTexts();
        // Key, menu and drop each give one refusal, so there are three messages, and each must
        // name the row's message and size.
        QCOMPARE(said.size(), 3);
        for (const QString& one : said) {
            QVERIFY2(one.startsWith(app::LS(Str::Id(message)).section(QStringLiteral("%1"), 0, 0)), qPrintable(one));
            QVERIFY2(one.contains(QRegularExpression(size)), qPrintable(one));
        }
    }

    // A table in pasted HTML is flattened: its cell text stays, but no child frame remains (a
    // QTextTable is a frame), while the bold is kept.
    void pastedRichContentIsBroughtDownToWhatCanBeStored()
    {
        m->newDocument(QString());
        auto* mime = new QMimeData;
        mime->setHtml(QStringLiteral("<b>bold</b><table><tr><td>cell</td><td>two</td></tr></table>"));
        mime->setText(QStringLiteral("bold cell two"));
        QGuiApplication::clipboard()->setMimeData(mime);
        m->pane->mnuPaste();
        QVERIFY(m->editor()->toPlainText().contains(QLatin1String("bold")));
        QVERIFY(m->editor()->toPlainText().contains(QLatin1String("cell")));
        QCOMPARE(formatAt(m->editor(), 2).fontWeight(), int(QFont::Bold));
        QCOMPARE(m->editor()->document()->rootFrame()->childFrames().size(), 0);
        QVERIFY(m->marked());
    }

    // Lists copied from the body and pasted into a new one come out as they were, levels and numbering included.
    void copiedListsArePastedAsTheyWere()
    {
        m->newDocument(QString());
        QVERIFY(qobject_cast<rtf::LongListDocument*>(m->editor()->document())); // long lists stay quick to edit
        QTextCursor at(m->editor()->document());
        QTextListFormat numbers;
        numbers.setStyle(QTextListFormat::ListDecimal);
        numbers.setIndent(1);
        // A decimal list at indent 1, then a lower-alpha list at indent 2 in the second paragraph,
        // then the third paragraph added back to the decimal list.
        QTextList* outer = at.createList(numbers);
        at.insertText(QStringLiteral("one"));
        QTextListFormat letters;
        letters.setStyle(QTextListFormat::ListLowerAlpha);
        letters.setIndent(2);
        at.insertBlock();
        at.createList(letters);
        at.insertText(QStringLiteral("one a"));
        at.insertBlock();
        outer->add(at.block());
        at.insertText(QStringLiteral("two"));
        // Described before copying, so the paste into a fresh document must match it entry for
        // entry.
        const QStringList lists = listdescription::describeLists(*m->editor()->document());
        m->pane->mnuSelectAll();
        m->pane->mnuCopy();
        // The copy must carry HTML, which is what carries the lists to the paste.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());

        m->newDocument(QString());
        m->pane->mnuPaste();
        QCOMPARE(listdescription::describeLists(*m->editor()->document()), lists);
    }

    // A list that counts from 3 is drawn as 3 and 4, as Qt draws the third and fourth items of a list, and keeps
    // its start through Copy and Paste; so does a list that another program's HTML starts at 5.
    void aListsStartIsDrawnCopiedAndPasted()
    {
        m->newDocument(QString());
        ContentEdit* editor = m->editor();
        // A zero caret width keeps the caret out of the screenshots, so the two grabs can differ
        // only in what is drawn for the list.
        editor->setCursorWidth(0);
        // Items that take no room count as items: `hidden` of them put the two shown at hidden + 1.
        const auto fill = [editor](int hidden) {
            editor->clear();
            QTextCursor at(editor->document());
            at.insertText(QStringLiteral("before"));
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDecimal);
            format.setIndent(1);
            if (hidden == 0)
                rtf::setListStart(format, 3);
            QTextList* list = nullptr;
            for (int i = 0; i < hidden + 2; ++i) {
                at.insertBlock();
                at.insertText(i < hidden    ? QStringLiteral("hidden")
                              : i == hidden ? QStringLiteral("alpha")
                                            : QStringLiteral("beta"));
                if (list)
                    list->add(at.block());
                else
                    list = at.createList(format);
                // The first hidden paragraphs are made invisible but stay in the list.
                at.block().setVisible(i >= hidden);
            }
        };
        fill(2);
        // The reference image is "alpha" and "beta" drawn as the third and fourth items of an
        // ordinary list.
        const QImage expected = editor->viewport()->grab().toImage();
        fill(0);
        // The same picture from a list started at 3 shows that the start is drawn.
        QVERIFY(editor->viewport()->grab().toImage() == expected);

        const QStringList lists{"- before", "L0 1 decimal 3 alpha", "L0 1 decimal 3 beta"};
        QCOMPARE(listdescription::describeLists(*editor->document()), lists);
        m->pane->mnuSelectAll();
        m->pane->mnuCopy();
        // Copy writes the start into the HTML as the start attribute of the ol element.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(QLatin1String("<ol start=\"3\"")));
        m->newDocument(QString());
        m->pane->mnuPaste();
        QCOMPARE(listdescription::describeLists(*m->editor()->document()), lists);

        m->newDocument(QString());
        auto* mime = new QMimeData;
        // HTML from another program that starts its list at 5 must keep that start after the
        // paste.
        mime->setHtml(QStringLiteral("<ol start=\"5\"><li>five</li><li>six</li></ol>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        m->pane->mnuPaste();
        QCOMPARE(listdescription::describeLists(*m->editor()->document()),
                 (QStringList{"L0 1 decimal 5 five", "L0 1 decimal 5 six"}));
    }

    void saveAsAndImportRoundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rich");
        QTest::newRow("txt") << "copy.txt" << false;
        QTest::newRow("rtf") << "copy.rtf" << true;
    }

    // Save As writes .txt or .rtf according to the chosen name; reading the file back keeps the
    // bold only through RTF.
    void saveAsAndImportRoundTrips()
    {
        QFETCH(QString, name);
        QFETCH(bool, rich);
        m->newDocument(QStringLiteral("alpha beta"));
        m->select(0, 5);
        m->action("Bold")->trigger();
        // Cleared so that the save can be shown to leave the mark off.
        m->pane->document().setModifiedMark(false);
        const QString path = m->home.filePath(name);

        // The file picker is answered before the command, which takes the queued path.
        m->dialogs.answerFiles(QStringList{path});
        m->pane->Mnu_SaveAs();
        const controls::FileDialogRequest request = m->dialogs.fileRequests.last();
        QCOMPARE(request.mode, controls::FileDialogMode::Save);
        QCOMPARE(request.title, app::LS(Str::Dlg_SaveAs));
        QCOMPARE(request.filter, QStringLiteral("Text File (*.txt);;RTF File (*.rtf)"));
        QVERIFY(QFile::exists(path));
        QVERIFY(!m->marked());

        // mnuIni_Click empties the body first, so the file is read into an empty body and undo
        // goes back to it.
        m->pane->mnuIni_Click();
        m->dialogs.answerFiles(QStringList{path});
        m->action("Open")->trigger();
        QCOMPARE(m->dialogs.fileRequests.last().title, app::LS(Str::Dlg_SelectFile));
        // Both kinds it reads are offered at once.
        QCOMPARE(m->dialogs.fileRequests.last().filter,
                 QStringLiteral("Text and RTF Files (*.txt *.rtf);;Text File (*.txt);;RTF File (*.rtf)"));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QCOMPARE(formatAt(m->editor(), 3).fontWeight() == QFont::Bold, rich);
        // Reading a file in marks the document as changed.
        QVERIFY(m->marked());
        // The import is one step of the history: undo brings the body before it back.
        m->pane->mnuUndo();
        QCOMPARE(m->editor()->toPlainText(), QString());
    }

    // A large file comes in as a large paste does: under the progress box, the window answering, as one step to undo.
    // Cancel there leaves the document as it was: not changed, not marked, nothing to redo.
    void aLargeImportComesInUnderTheProgressBox_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("text") << QStringLiteral("ENGLISH") << false << false;
        QTest::newRow("rich text") << QStringLiteral("ENGLISH") << true << false;
        QTest::newRow("text, cancelled") << QStringLiteral("ENGLISH") << false << true;
        QTest::newRow("rich text, cancelled, in Chinese") << QStringLiteral("CHINESE") << true << true;
    }

    // The same two million characters are written either as UTF-8 text or as minimal RTF.
    void aLargeImportComesInUnderTheProgressBox()
    {
        QFETCH(QString, language);
        QFETCH(bool, rich);
        QFETCH(bool, cancel);
        app::LoadLanguage(language);
        openStored(*m);
        const QString text = linesOfText(2 * 1000 * 1000);
        const QString path = m->home.filePath(rich ? QStringLiteral("large.rtf") : QStringLiteral("large.txt"));
        writeFile(path, rich ? richTextOf(text) : text.toUtf8());
        m->dialogs.answerFiles(QStringList{path});
        const BoxSeen box = watchTheBox(
            *m, [&] { m->pane->mnuImport(); }, cancel);

        QVERIFY2(box.shown, "the window did not answer under a progress box while the file came in");
        QCOMPARE(box.cancel, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel));
        QVERIFY(m->prompter.messages().isEmpty());
        if (cancel) {
            QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
            QVERIFY(!m->marked());
            QVERIFY(!m->editor()->document()->isRedoAvailable());
            return;
        }
        // Unlike a paste, the import replaces the whole body: both "alpha " and the selected
        // "beta" are gone.
        QCOMPARE(m->editor()->toPlainText(), text);
        QVERIFY(m->marked());
        const QString imported = m->editor()->toHtml();
        m->pane->mnuUndo();
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QTest::keySequence(m->editor(), QKeySequence::Redo);
        // Redo restores exactly the imported HTML, formats included.
        QCOMPARE(m->editor()->toHtml(), imported);
    }

    // A file that would take the body past a limit is refused with the size it would make and the limit, as a paste
    // is; one whose size alone is past the bytes a body holds, with its size. The body stays as it was, unmarked.
    void anImportPastTheLimitsIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("size");
        const QString twelve = linesOfText(12 * 1000 * 1000);
        const QString english = QStringLiteral("ENGLISH");
        const QString chinese = QStringLiteral("CHINESE");
        QTest::newRow("12 MB of text") << english << "big.txt" << twelve.toUtf8() << int(Str::Msg_ImportTooLarge)
                                       << "12\\.0 MB";
        QTest::newRow("12 MB of text, in Chinese")
            << chinese << "big.txt" << twelve.toUtf8() << int(Str::Msg_ImportTooLarge) << "12\\.0 MB";
        QTest::newRow("12 MB of rich text")
            << english << "big.rtf" << richTextOf(twelve) << int(Str::Msg_ImportTooLarge) << "1[12]\\.\\d MB";
        QTest::newRow("more lines than Qt can lay out")
            << english << "lines.txt" << QByteArray(450000, '\n') << int(Str::Msg_ImportTooManyLines) << "450,0";
        QTest::newRow("a paragraph too long") << english << "long.txt" << QByteArray(600000, 'x')
                                              << int(Str::Msg_ImportParagraphTooLong) << "600,0\\d\\d ";
        // 39 bytes a line × 650,000 lines = 25,350,000 bytes, which the message shows as 25.4 MB.
        const QByteArray huge = QByteArray("A line of the notes, as long as most.\r\n").repeated(650000);
        QTest::newRow("25 MB by its size")
            << english << "huge.txt" << huge << int(Str::Msg_ImportFileTooLarge) << "25\\.4 MB";
        QTest::newRow("25 MB by its size, in Chinese")
            << chinese << "huge.txt" << huge << int(Str::Msg_ImportFileTooLarge) << "25\\.4 MB";
    }

    void anImportPastTheLimitsIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, message);
        QFETCH(QString, size);
        app::LoadLanguage(language);
        openStored(*m);
        const QString path = m->home.filePath(name);
        writeFile(path, bytes);
        m->dialogs.answerFiles(QStringList{path});
        {
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            // Exactly one message is expected even though the file is refused before any of it
            // goes in.
            m->pane->mnuImport();
        }

        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QVERIFY(!m->marked());
        const QStringList said = m->messageTexts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(app::LS(Str::Id(message)).section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(said.first()));
        QVERIFY2(said.first().contains(QRegularExpression(size)), qPrintable(said.first()));
    }

    // A file that cannot be read is said to be so, with the reason in the person's language and no number; the
    // document stays as it was. A pipe is refused without a wait for something to be written into it.
    void aFailedImportSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reason");
        QTest::newRow("a folder") << QStringLiteral("ENGLISH") << "a folder.txt" << int(Str::Str_ImportFolder);
        QTest::newRow("a folder, in Chinese")
            << QStringLiteral("CHINESE") << "a folder.txt" << int(Str::Str_ImportFolder);
        QTest::newRow("a pipe") << QStringLiteral("ENGLISH") << "fifo.txt" << int(Str::Str_ImportNotAFile);
        QTest::newRow("a pipe, in Chinese") << QStringLiteral("CHINESE") << "fifo.txt" << int(Str::Str_ImportNotAFile);
        QTest::newRow("an input/output error")
            << QStringLiteral("ENGLISH") << "mem.txt" << int(Str::Str_ImportDeviceError);
        QTest::newRow("an input/output error, in Chinese")
            << QStringLiteral("CHINESE") << "mem.txt" << int(Str::Str_ImportDeviceError);
    }

    // Each row makes a path that cannot be read as a text file, then imports it. The message must
    // hold the reason in the loaded language and nothing else, and the document must stay as it
    // was.
    void aFailedImportSaysWhy()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(int, reason);
        app::LoadLanguage(language);
        openStored(*m);
        const QString path = m->home.filePath(name);
        // A named pipe that only the owner can read and write; opening it for reading would wait
        // for a writer.
        if (name.startsWith(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (name.startsWith(QLatin1String("mem")))
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path)); // its address 0 is never mapped
        else
            QVERIFY(QDir().mkpath(path));
        m->dialogs.answerFiles(QStringList{path});
        {
            // A shorter limit than the other long calls: the pipe must be refused without any
            // wait.
            const Watchdog watchdog(std::chrono::seconds(60), 512);
            m->pane->mnuImport();
        }

        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("alpha beta"));
        QVERIFY(!m->marked());
        // The whole message is compared exactly, so it holds the localized reason and no error
        // number.
        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_ImportFileFailed).arg(app::LS(Str::Id(reason)))});
    }

    // A text file comes in as it was written when its bytes plainly say how, UTF-16 without its mark too, with nothing
    // to say; where its encoding is a guess, the person is told which encoding it was read as.
    void anImportReadByAGuessSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("guess"); // the encoding said; empty: nothing said
        const QString text = QStringLiteral("中文 notes\n第二行");
        // GB18030 bytes carry no mark, so reading them is a guess and must be reported; UTF-16
        // without its mark, in either byte order, must be read with nothing said.
        QStringEncoder gb("GB18030");
        QStringEncoder utf16le(QStringEncoder::Utf16LE);
        QStringEncoder utf16be(QStringEncoder::Utf16BE);
        QTest::newRow("GB18030") << QStringLiteral("ENGLISH") << QByteArray(gb(text)) << "GB18030";
        QTest::newRow("GB18030, in Chinese") << QStringLiteral("CHINESE") << QByteArray(gb(text)) << "GB18030";
        QTest::newRow("UTF-16 without its mark") << QStringLiteral("ENGLISH") << QByteArray(utf16le(text)) << "";
        QTest::newRow("UTF-16 without its mark, big end first")
            << QStringLiteral("CHINESE") << QByteArray(utf16be(text)) << "";
    }

    void anImportReadByAGuessSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, guess);
        app::LoadLanguage(language);
        openStored(*m);
        const QString path = m->home.filePath(QStringLiteral("notes.txt"));
        writeFile(path, bytes);
        m->dialogs.answerFiles(QStringList{path});
        m->pane->mnuImport();

        // Every row must bring back the same Chinese and Latin text, whatever the encoding.
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("中文 notes\n第二行"));
        QVERIFY(m->marked());
        QCOMPARE(m->messageTexts(),
                 guess.isEmpty() ? QStringList() : QStringList{app::LS(Str::Msg_ImportEncodingGuessed).arg(guess)});
    }

    // A stored body the editor refuses is not out of reach: the refusal offers to save its text to a file, through
    // the picker of Save As.
    void aRefusedBodysTextCanBeSaved_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("ENGLISH");
        QTest::newRow("Chinese") << QStringLiteral("CHINESE");
    }

    void aRefusedBodysTextCanBeSaved()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        // An RTF body of eleven million characters, which the editor refuses to open.
        const QString body = QString::fromLatin1(richTextOf(linesOfText(11 * 1000 * 1000)));
        m->repository.add(QStringLiteral("BIG"), QStringLiteral("Big"), body, QStringLiteral("Letters"),
                          QStringLiteral("Home"));
        const QString path = m->home.filePath(QStringLiteral("big.txt"));
        // Yes is queued for the offer to save, and the path for the Save As picker it leads to.
        m->prompter.answer(controls::MsgAnswer::Yes);
        m->dialogs.answerFiles(QStringList{path});

        QVERIFY(!m->pane->openDocument(QStringLiteral("BIG")));
        const QStringList said = m->messageTexts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(app::LS(Str::Msg_OpenTooLarge).section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(said.first()));
        // The refusal and the offer to save come as a single message, which ends with
        // Msg_SaveRefusedText.
        QVERIFY2(said.first().endsWith(app::LS(Str::Msg_SaveRefusedText)), qPrintable(said.first()));
        QCOMPARE(m->dialogs.fileRequests.size(), 1);
        QCOMPARE(m->dialogs.fileRequests.first().mode, controls::FileDialogMode::Save);
        QCOMPARE(m->dialogs.fileRequests.first().title, app::LS(Str::Dlg_SaveAs));
        // The saved file holds the body as plain text in UTF-8, not the stored RTF.
        QCOMPARE(QString::fromUtf8(readFile(path)), rtf::PlainText(body));
        QVERIFY(!m->pane->document().isOpen());
    }

    void importOfAnotherKindMarksButLoadsNothing()
    {
        // A .doc file is not loaded into the body, yet the document is marked.
        m->newDocument(QStringLiteral("kept"));
        m->pane->document().setModifiedMark(false);
        const QString path = m->home.filePath(QStringLiteral("notes.doc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("doc");
        file.close();
        m->dialogs.answerFiles(QStringList{path});
        m->pane->mnuImport();
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(m->marked());
        // A cancelled dialog does nothing at all.
        m->pane->document().setModifiedMark(false);
        // No file answer is queued now, so the dialog is cancelled.
        m->pane->mnuImport();
        QVERIFY(!m->marked());
        QVERIFY(m->prompter.messages().isEmpty());
    }

    void printsToAPdfPrinter()
    {
        m->newDocument(QStringLiteral("Quick\nzebra"));
        const QString path = m->home.filePath(QStringLiteral("printed.pdf"));
        // The callback receives the printer the dialog would show and sends its output to a PDF
        // file; the printer handed over is the application's shared printer.
        m->dialogs.answerPrinter([path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        m->select(0, 0);
        m->pane->Mnu_Print();
        QCOMPARE(m->dialogs.printers.size(), 1);
        QCOMPARE(m->dialogs.printers.first(), &controls::applicationPrinter());
        const QByteArray whole = readFile(path);
        // The two short lines fit on one page.
        QCOMPARE(pdftext::pageCount(whole), 1);
        const QSet<QChar> characters = pdftext::mappedCharacters(whole);
        for (QChar c : QStringLiteral("Quickzebra"))
            QVERIFY(characters.contains(c));

        // With a selection, only the selection.
        QFile::remove(path);
        // An empty callback: the application printer keeps the PDF output set up for the first
        // print.
        m->dialogs.answerPrinter([](QPrinter&) {});
        // "Quick\n" is 6 characters, so 6 to 11 selects "zebra".
        m->select(6, 11);
        m->pane->Mnu_Print();
        const QSet<QChar> part = pdftext::mappedCharacters(readFile(path));
        QVERIFY(part.contains(QLatin1Char('z')));
        QVERIFY(!part.contains(QLatin1Char('Q')));

        // A cancelled printer dialog prints nothing and says nothing.
        QFile::remove(path);
        // A null answer cancels the printer dialog.
        m->dialogs.answerPrinter(nullptr);
        m->pane->Mnu_Print();
        QVERIFY(!QFile::exists(path));
        QVERIFY(m->prompter.messages().isEmpty());
        // A new document may already be marked, so only then is a mark allowed.
        QVERIFY(!m->marked() || m->pane->document().editMode() == EditMode::New);
    }

    // A long print shows the progress box of the other long jobs, and Cancel there stops it: no message, and no file
    // left holding part of the body.
    void aLongPrintCanBeCancelled_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("ENGLISH");
        QTest::newRow("Chinese") << QStringLiteral("CHINESE");
    }

    void aLongPrintCanBeCancelled()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        // Some 400 pages.
        m->newDocument(QStringLiteral("A line of the body to print\n").repeated(20000));
        const QString path = m->home.filePath(QStringLiteral("printed.pdf"));
        m->dialogs.answerPrinter([path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        });
        const BoxSeen box = watchTheBox(
            *m, [&] { m->pane->Mnu_Print(); }, true);
        const QString& title = box.title;
        const QString& cancel = box.cancel;
        const bool pointerBusy = box.pointerBusy;

        // An empty title means the box was never seen while the print ran.
        QVERIFY2(!title.isEmpty(), "the progress box never showed while the body printed");
        QCOMPARE(title, QString(app::LS(Str::Msg_Processing)).remove(QRegularExpression(QStringLiteral("[:：]$"))));
        QCOMPARE(cancel, app::LS(Str::Cap_Frm_AddClass_Cmd_Cancel));
        // The wait cursor was up while the box showed, and is gone once the print ends.
        QVERIFY(pointerBusy);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!m->pane->findChild<controls::LongJobDialog*>() ||
                !m->pane->findChild<controls::LongJobDialog*>()->isVisible());
        // Cancelling leaves no partial PDF behind.
        QVERIFY(!QFile::exists(path));
        QVERIFY(m->prompter.messages().isEmpty());
    }

    void caretPositionAndLineCount()
    {
        m->newDocument(QStringLiteral("first\nsecond line"));
        // Position 9 is in the second paragraph, which starts at 6; an offset of 3 gives column 4,
        // since lines and columns count from 1.
        m->select(9, 9);
        QCOMPARE(m->host.line, 2);
        QCOMPARE(m->host.column, 4);
        m->select(0, 0);
        QCOMPARE(m->host.line, 1);
        QCOMPARE(m->host.column, 1);
        QTest::keyClick(m->editor(), Qt::Key_Down);
        QCOMPARE(m->host.line, 2);
        // lineCount is reset, then focus goes to the title and back; QTRY_COMPARE waits for the
        // host to be told the count again.
        m->host.lineCount = 0;
        m->child<QLineEdit>("Txt_Title")->setFocus();
        m->editor()->setFocus();
        QTRY_COMPARE(m->host.lineCount, 2);
    }

    void rulersFollowTheMouse()
    {
        m->newDocument();
        QTest::mouseMove(m->editor()->viewport(), QPoint(40, 30));
        // Both rulers scale the mouse position by the same factor: 40 across gives 600, and 30
        // down gives 450.
        QCOMPARE(m->child<controls::asRuler>("HRuler")->markerPosition(), 600.0f);
        QCOMPARE(m->child<controls::asRuler>("VRuler")->markerPosition(), 450.0f);
    }

    void viewModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<int>("wrap");
        QTest::newRow("normal: no wrap") << 0 << false << int(QTextEdit::NoWrap);
        QTest::newRow("writing: at the window") << 1 << false << int(QTextEdit::WidgetWidth);
        QTest::newRow("page width without a printer keeps the wrap") << 2 << false << int(QTextEdit::NoWrap);
        QTest::newRow("page width") << 2 << true << int(QTextEdit::FixedPixelWidth);
    }

    void viewModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, printer);
        QFETCH(int, wrap);
        QPrinter& application = controls::applicationPrinter();
        // The no-printer rows can only run where no printer is installed.
        if (!printer && !QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("A printer is installed here: the no-printer case cannot be shown");
        application.setOutputFormat(QPrinter::PdfFormat);
        // Only the printer rows give the application printer an output file.
        application.setOutputFileName(printer ? m->home.filePath(QStringLiteral("page.pdf")) : QString());
        application.setPageSize(QPageSize(QPageSize::A4));
        application.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);

        // Mode 0 first, so each row switches from the same starting mode.
        m->pane->mnuViewMode(0);
        m->pane->mnuViewMode(mode);
        QCOMPARE(int(m->editor()->lineWrapMode()), wrap);
        if (wrap == QTextEdit::FixedPixelWidth)
            QCOMPARE(m->editor()->lineWrapColumnOrWidth(), 794); // A4, 8.27 inches at 96 dpi
        // The chosen mode is written to Config.ini, passed on to the host and kept by the pane.
        QVERIFY(configText().contains(QStringLiteral("ViewMode=%1").arg(mode)));
        QCOMPARE(m->host.viewMode, mode);
        QCOMPARE(m->pane->viewMode(), mode);
        // Cleared again so that later tests find the application printer without an output file.
        application.setOutputFileName(QString());
    }

    void horizontalRulerToggles()
    {
        auto* ruler = m->child<controls::asRuler>("HRuler");
        // Each call flips the ruler, tells the host, and writes H_RULER to Config.ini: False and
        // then True.
        m->pane->Mnu_HRuler();
        QVERIFY(ruler->isHidden());
        QCOMPARE(m->host.hRuler, std::optional<bool>(false));
        QVERIFY(configText().contains(QLatin1String("H_RULER=False")));
        m->pane->Mnu_HRuler();
        QVERIFY(ruler->isVisible());
        QVERIFY(configText().contains(QLatin1String("H_RULER=True")));
    }

    void insertPicture()
    {
        m->newDocument(QStringLiteral("ab"));
        m->select(1, 1);
        m->pane->document().setModifiedMark(false);
        const QString path = m->home.filePath(QStringLiteral("dot.bmp"));
        QImage dot(6, 4, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QVERIFY(dot.save(path));
        m->dialogs.answerFiles(QStringList{path});
        m->pane->mnu_InsertPicture();
        // The picture goes in at the caret, between 'a' and 'b', as the object replacement
        // character.
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("a") + QChar::ObjectReplacementCharacter + u'b');
        // Position 2 reads the character before it, index 1, which is the picture.
        QVERIFY(formatAt(m->editor(), 2).isImageFormat());
        // The clipboard is left to what the person copied.
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        // The picture is a change of the body like any other.
        QVERIFY(m->marked());
        QVERIFY(m->dialogs.fileRequests.last().filter.startsWith(app::LS(Str::Dlg_FilterPictures)));

        // A cancelled dialog changes nothing and leaves a line in the error log.
        m->pane->mnu_InsertPicture();
        QCOMPARE(m->editor()->toPlainText().size(), 3);
        QVERIFY(readFile(app::GetAppPath() + QStringLiteral("data/ErrorLog.log"))
                    .contains("frm_main\\mnu_InsertPicture_Click"));
    }

    void fontDialog()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        // Nothing selected: no dialog.
        m->select(2, 2);
        // With nothing selected, no font dialog is asked for.
        m->action("Font")->trigger();
        QVERIFY(m->dialogs.initialFonts.isEmpty());

        // Preset from the selection; a cancel applies nothing.
        m->select(0, 5);
        QTextCharFormat serif;
        serif.setFontFamilies({QStringLiteral("Serif")});
        serif.setFontPointSize(14);
        serif.setFontItalic(true);
        m->editor()->textCursor().mergeCharFormat(serif);
        m->pane->document().setModifiedMark(false);
        // No font answer is queued, so the dialog is cancelled; it was preset from the selection,
        // and the mark stays off.
        m->action("Font")->trigger();
        QCOMPARE(m->dialogs.initialFonts.last().family(), QStringLiteral("Serif"));
        QCOMPARE(m->dialogs.initialFonts.last().pointSizeF(), 14.0);
        QVERIFY(m->dialogs.initialFonts.last().italic());
        QVERIFY(!m->marked());
        QCOMPARE(formatAt(m->editor(), 3).fontPointSize(), 14.0);

        // A mixed selection: one font for all of it, and the document is changed.
        m->select(0, 10);
        QFont chosen(QStringLiteral("DejaVu Sans"), 11);
        chosen.setBold(true);
        m->dialogs.answerFont(controls::FontChoice{chosen, Qt::black});
        m->action("Font")->trigger();
        for (int at : {3, 8}) {
            QCOMPARE(formatAt(m->editor(), at).fontPointSize(), 11.0);
            QCOMPARE(formatAt(m->editor(), at).fontWeight(), int(QFont::Bold));
            QVERIFY(!formatAt(m->editor(), at).fontItalic());
        }
        QVERIFY(m->marked());
    }

    void colourDialog()
    {
        m->newDocument(QStringLiteral("alpha beta"));
        QAction* other = m->child<QAction>("M_COLOR");
        QVERIFY(other);
        m->select(0, 0);
        // With nothing selected, no colour dialog is asked for.
        other->trigger();
        QVERIFY(m->dialogs.customColors.isEmpty());

        m->select(0, 5);
        other->trigger(); // cancelled
        QCOMPARE(formatAt(m->editor(), 3).foreground().style(), Qt::NoBrush);
        m->dialogs.answerColor(QColor(0, 128, 0));
        other->trigger();
        QCOMPARE(formatAt(m->editor(), 3).foreground().color(), QColor(0, 128, 0));
        // Only 0 to 5 took the colour; the 'e' at 7, read at position 8, still has no foreground
        // brush.
        QCOMPARE(formatAt(m->editor(), 8).foreground().style(), Qt::NoBrush);
    }

    void wordCount()
    {
        auto* panel = new WordCountPanel(m->pane.get());
        m->pane->setWordCountPanel(panel);
        m->newDocument(QStringLiteral("中文 word\nnext"));
        m->pane->Mnu_Count();
        QVERIFY(panel->isVisible());
        QVERIFY(panel->isEnabled());
        // 2 double-byte characters and 2 Latin words make 4 words; the characters without spaces
        // ("word", "next") are 8, and 9 with the space. The remaining figures (2 paragraphs, 2
        // lines, 2 Latin words, 2 double-byte characters) are each 2.
        QCOMPARE(panel->figures(),
                 (QStringList{QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("2"),
                              QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}));
    }

private:
    // The fixture for the running test: made in init and destroyed in cleanup.
    std::unique_ptr<PaneFixture> m;
};

QTEST_MAIN(TestEditorPaneCommands)
#include "test_editor_pane_commands.moc"
