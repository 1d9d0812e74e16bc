/*
 * Drives DocumentCommands through whole sequences of use (new, open, save, delete, return to the
 * list) and checks what each step leaves in the body, the form, the store, the host and the
 * prompts. Every slot gets a fresh Commands bundle from init(), built in a TempHome with English
 * loaded, so prompts, logs and language never carry over between rows. ScriptedPrompts answers
 * questions from a queue and records each box. FakeForm holds the typed fields and caret a save
 * reads, and records what the commands put up. The data-driven slots feed tables of bodies,
 * languages and answers into one shared set of checks.
 */
#include "documents/editor/FakeDocumentRepository.h"
#include "documents/editor/FakeEditorHost.h"
#include "documents/editor/core/DocumentCommands.h"
#include "support/TempHome.h"

#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"

#include <QFile>
#include <QGuiApplication>
#include <QQueue>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using namespace documents;

// Lets the DocumentField enum travel through QTest::addColumn and QFETCH in the saveChecks table;
// without it that column does not compile.
Q_DECLARE_METATYPE(documents::DocumentField)

namespace {

// One box as the commands showed it. The question field lets a test tell a confirm from a tell
// without matching text.
struct Prompt
{
    QString text;
    PromptIcon icon = PromptIcon::None;
    QString title;
    bool question = false;
};

// Answers the questions from a queue (an unexpected one is answered No) and records every box.
class ScriptedPrompts final : public DocumentPrompts
{
public:
    // Kept in the order shown, so tests can read first() and last() to pick the box they mean.
    QList<Prompt> shown;
    // Consumed one per confirm, first in first out; tests enqueue before calling the command they
    // drive.
    QQueue<bool> answers;

    void tell(const QString& text, PromptIcon icon, const QString& title) override
    {
        // A notice is recorded with question false and gives no answer back.
        shown.append({text, icon, title, false});
    }
    bool confirm(const QString& text, PromptIcon icon, const QString& title) override
    {
        shown.append({text, icon, title, true});
        // An empty queue gives false. For example, aBodyPastTheLimitsIsNotOpened queues nothing,
        // so its save-the-text question is answered No.
        return !answers.isEmpty() && answers.dequeue();
    }
    // Files to save to, from a queue; none when it is empty. How many times one was asked for.
    QQueue<QString> files;
    int fileRequests = 0;
    std::optional<QString> chooseFileToSave() override
    {
        // Counted before the queue is looked at, so fileRequests shows whether a file was asked
        // for even when none was given. The refused-text test expects 1 after Yes and 0 after No.
        ++fileRequests;
        if (files.isEmpty())
            return std::nullopt;
        return files.dequeue();
    }
    // Flattens the boxes to their messages in order, so a whole sequence compares with one
    // QStringList; the delete test drops the confirm question with mid(1).
    QStringList texts() const
    {
        QStringList all;
        for (const Prompt& prompt : shown)
            all << prompt.text;
        return all;
    }
};

// The form as the pane would show it: what a save reads, and what the commands put up.
class FakeForm final : public DocumentForm
{
public:
    // The cursor sits on the same QTextDocument the commands edit, so selection positions set by a
    // test refer to the body being saved.
    explicit FakeForm(QTextDocument& body)
        : cursor(&body)
    {
    }

    // A title, keywords and a class pair that pass every save check, so tests that do not care
    // about the fields still save.
    DocumentFields typed{QStringLiteral("My title"), QStringLiteral("k1"), QStringLiteral("Letters"),
                         QStringLiteral("Home")};
    // Empty until focusField runs; saveChecks compares it with the field each failed check should
    // focus.
    std::optional<DocumentField> focused;
    QTextCursor cursor;
    QString caption; // the text's name in the table, then the suffix
    // Holds the document from the last showStored. openShowsAStoredDocument resets it so a failed
    // open can be seen not to call showStored.
    std::optional<StoredDocument> stored;
    // The class pair from the last showNew. An empty list means showNew never ran.
    QStringList newFiling;
    // Stays empty until the commands call setDeleteEnabled, so "never set" is told apart from
    // false.
    std::optional<bool> deleteEnabled;

    // Returned exactly as typed: this is what a save validates and writes.
    DocumentFields fields() const override { return typed; }
    void focusField(DocumentField field) override { focused = field; }
    // caret hands out a copy and setCaret replaces it. The failed-save test moves this cursor
    // during the save and still expects the 3..6 selection afterwards, so the commands must set
    // the caret back.
    QTextCursor caret() const override { return cursor; }
    void setCaret(const QTextCursor& caret) override { cursor = caret; }
    // The localized text plus the suffix. After a first save this is Str_DocNumber followed by the
    // id; for a new document it is Str_Details with an empty suffix.
    void updateCaption(Str::Id text, const QString& suffix) override { caption = app::LS(text) + suffix; }
    void showStored(const StoredDocument& document) override
    {
        stored = document;
        // Refills the typed fields from the stored record, so a later save reads the stored title
        // and filing unless the test overwrites them.
        typed = {document.title, document.keys, document.className, document.smallClassName};
    }
    void showNew(const QString& className, const QString& smallClassName) override
    {
        newFiling = {className, smallClassName};
        // Blanks the title and keys and keeps the chosen filing, the way an empty form would look.
        typed = {QString(), QString(), className, smallClassName};
    }
    void setDeleteEnabled(bool enabled) override { deleteEnabled = enabled; }
};

// The commands over a body of their own, a store in memory and a window that records, in a fresh program folder.
struct Commands
{
    // Members are built before this body runs, so the TempHome exists when the language loads.
    // Rows that test another language load it after init.
    Commands() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    // startNew must succeed here; tests that expect it to fail call it directly.
    void newDocument(const QString& text = QStringLiteral("alpha beta"))
    {
        QVERIFY(commands.startNew(QStringLiteral("Letters"), QStringLiteral("Home")));
        // showNew blanked the title. Without restoring it, every save would stop at the
        // empty-title check.
        form.typed.title = QStringLiteral("My title");
        body.setPlainText(text);
    }
    QByteArray errorLog() const
    {
        // The log lives under the program folder. A log that cannot be opened reads as empty
        // bytes, which tests take as nothing logged.
        QFile log(app::GetAppPath() + QStringLiteral("data/ErrorLog.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // Members are built in this order: the home first, then the body before the document and form
    // that refer to it. Commands comes last because it takes references to all of them.
    TempHome home;
    QTextDocument body;
    OpenDocument document{body};
    FakeForm form{body};
    ScriptedPrompts prompts;
    FakeDocumentRepository repository;
    FakeHost host;
    // The store and host are passed by address. withoutAStoreNothingHappens builds a
    // DocumentCommands with neither.
    DocumentCommands commands{document, form, prompts, &repository, &host};
};

// A small rich-text body whose plain text reads "Stored body", which openShowsAStoredDocument
// compares against.
const QString Stored = QStringLiteral("{\\rtf1\\ansi Stored \\b body}");
// A picture whose data stops inside its header: the body opens read only in part.
const QString DamagedPicture = QStringLiteral("{\\rtf1 before{\\pict\\pngblip 89504e470d0a1a0a0000}after}");

} // namespace

class TestDocumentCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every slot and every data row, so each starts with a new home, store, host and
    // prompts; cleanup destroys them in reverse member order.
    void init() { m = std::make_unique<Commands>(); }
    void cleanup() { m.reset(); }

    // new -> save -> edit -> save -> back to the list.
    void newSaveEditSaveReturn()
    {
        m->newDocument(QStringLiteral("Body text"));
        QCOMPARE(m->form.newFiling, (QStringList{QStringLiteral("Letters"), QStringLiteral("Home")}));
        QCOMPARE(m->form.caption, app::LS(Str::Str_Details));
        QCOMPARE(m->form.deleteEnabled, false);
        // A new, unsaved document turns on only the first two of the five command flags; after its
        // first save all five are on.
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, false, false, false}));
        // The commands' own states must match what they last pushed to the host.
        QCOMPARE(m->commands.states(), m->host.states.last());
        QVERIFY(m->document.isOpen());
        QVERIFY(m->document.modifiedMark());

        m->commands.save();
        QCOMPARE(m->repository.saves.size(), 1);
        const DocumentSave first = m->repository.saves.last();
        // The first save of a new document sends "0" as its id. The id used from then on is read
        // back from the document, not assumed.
        QCOMPARE(first.codeId, QStringLiteral("0"));
        QCOMPARE(first.title, QStringLiteral("My title"));
        QCOMPARE(first.keys, QString());
        QCOMPARE(first.className, QStringLiteral("Letters"));
        QCOMPARE(first.smallClassName, QStringLiteral("Home"));
        const QString id = m->document.codeId();
        QVERIFY(!id.isEmpty());
        // A save makes exactly one host call, naming the id, and one caption update.
        QCOMPARE(m->host.calls, QStringList{QStringLiteral("saved:") + id});
        QCOMPARE(m->host.captions.size(), 1);
        QCOMPARE(m->form.caption, app::LS(Str::Str_DocNumber) + id);
        QCOMPARE(m->form.deleteEnabled, true);
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, true, true, true}));
        QVERIFY(!m->document.modifiedMark());
        QCOMPARE(m->document.storedMark(), QStringLiteral("X"));
        QVERIFY(m->prompts.shown.isEmpty());

        QTextCursor end(&m->body);
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral(" more"));
        m->commands.save();
        // The second save reuses the id and the store still holds one document, so an edit updates
        // the record instead of adding one.
        QCOMPARE(m->repository.saves.last().codeId, id);
        QCOMPARE(m->repository.documents.size(), 1);
        QVERIFY(m->repository.saves.last().body->contains("more"));

        // With nothing unsaved, the return asks nothing; the host is told "closed" and its states
        // go back to their default. The document closes but keeps its id.
        m->commands.returnToList();
        QVERIFY(m->prompts.shown.isEmpty());
        QCOMPARE(m->host.calls.last(), QStringLiteral("closed"));
        QCOMPARE(m->host.states.last(), DocumentCommandStates{});
        QVERIFY(!m->document.isOpen());
        QCOMPARE(m->document.codeId(), id);
    }

    void openShowsAStoredDocument()
    {
        m->repository.add(QStringLiteral("20230101120000"), QStringLiteral("Stored"), Stored);
        // The small class "Work" checked below comes from the filing the repository's add gives a
        // document, not from this call.
        QVERIFY(m->commands.open(QStringLiteral("20230101120000")));
        QVERIFY(m->form.stored);
        QCOMPARE(m->form.stored->title, QStringLiteral("Stored"));
        QCOMPARE(m->form.stored->smallClassName, QStringLiteral("Work"));
        QCOMPARE(m->body.toPlainText(), QStringLiteral("Stored body"));
        // An opened document is captioned with Str_DocNumber2, unlike a freshly saved one, which
        // uses Str_DocNumber.
        QCOMPARE(m->form.caption, app::LS(Str::Str_DocNumber2) + QStringLiteral("20230101120000"));
        QCOMPARE(m->form.deleteEnabled, true);
        QVERIFY(!m->document.modifiedMark());
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, true, true, true}));

        // A document that is gone opens nothing, and says nothing.
        m->form.stored.reset();
        // The failed open leaves the previous body and form untouched and restores the normal
        // cursor.
        QVERIFY(!m->commands.open(QStringLiteral("gone")));
        QVERIFY(!m->form.stored);
        QCOMPARE(m->body.toPlainText(), QStringLiteral("Stored body"));
        QVERIFY(m->prompts.shown.isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A stored body past the editor's limits is not opened, and the person is told its size and the limit; nothing
    // is left of it in the editor, where Qt's layout, which goes on by itself, would lay it out. A body whose text
    // alone is past them is refused before the editor's document takes it in, which takes as long as laying it out.
    void aBodyPastTheLimitsIsNotOpened_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("plain lines Qt cannot lay out")
            << QString(450000, u'\n') << int(Str::Msg_OpenTooManyLines) << "about 450,0\\d\\d lines" << false;
        QTest::newRow("rich text of as many paragraphs")
            << QStringLiteral("{\\rtf1 ") + QStringLiteral("\\par ").repeated(450000) + u'}'
            << int(Str::Msg_OpenTooManyLines) << "about 450,0\\d\\d lines" << false;
        // The trailing space in "600,000 " makes the pattern match the whole number rather than
        // the start of a longer one.
        QTest::newRow("a paragraph too long")
            << QString(600000, u'x') << int(Str::Msg_OpenParagraphTooLong) << "600,000 " << false;
        const QString line = QStringLiteral("A line of the body, long enough to fill.");
        // 40 characters plus a newline is 41 a line; 41 × 270,000 is 11,070,000 characters, shown
        // as 11.1 MB.
        QTest::newRow("11 MB") << QString(line + u'\n').repeated(270000) << int(Str::Msg_OpenTooLarge) << "11\\.1 MB"
                               << true;
        // At 45 source characters a line, this body is longer than the plain one, yet it expects
        // the same 11.1 MB, so the figure is not the rich-text source's length.
        QTest::newRow("11 MB of rich text")
            << QStringLiteral("{\\rtf1\\ansi ") + QString(line + QStringLiteral("\\par\n")).repeated(270000) + u'}'
            << int(Str::Msg_OpenTooLarge) << "11\\.1 MB" << true;
        QTest::newRow("a paragraph of four million characters")
            << QString(4000000, u'x') << int(Str::Msg_OpenParagraphTooLong) << "4,000,000 " << true;
    }

    void aBodyPastTheLimitsIsNotOpened()
    {
        QFETCH(QString, body);
        QFETCH(int, message);
        QFETCH(QString, size);
        QFETCH(bool, untouched);
        m->repository.add(QStringLiteral("20230101120000"), QStringLiteral("Stored"), body);
        // If the count of host state pushes is unchanged, a refused open told the host nothing.
        const qsizetype states = m->host.states.size();
        int largestChange = 0;
        // Records the largest single insertion into the body. Below 1000 counts as untouched: the
        // body's text never went into the QTextDocument, even though the document is empty
        // afterwards either way.
        connect(&m->body, &QTextDocument::contentsChange, this,
                [&largestChange](int, int, int added) { largestChange = std::max(largestChange, added); });

        QVERIFY(!m->commands.open(QStringLiteral("20230101120000")));
        QCOMPARE(largestChange < 1000, untouched);

        QVERIFY(!m->form.stored);
        QVERIFY(m->body.isEmpty());
        QVERIFY(!m->document.isOpen());
        QCOMPARE(m->host.states.size(), states);
        // The refusal asks whether to save the text; answered No, nothing more.
        QCOMPARE(m->prompts.shown.size(), 1);
        const Prompt& told = m->prompts.shown.first();
        QVERIFY(told.question);
        // Only the message text before its %1 is compared, since the rest carries the size, which
        // is matched by the pattern below.
        QVERIFY2(told.text.startsWith(app::LS(Str::Id(message)).section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QRegularExpression(size)), qPrintable(told.text));
        // No answer was queued, so the save question gets No and no file is asked for.
        QCOMPARE(m->prompts.fileRequests, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Asked whether to save a refused body's text, the person may say No, choose no file, or choose one that cannot
    // be written, which is said, in the person's language; else the text is in the file. The document stays unopened.
    void aRefusedBodysTextIsSavedWhereThePersonWants_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no") << "ENGLISH" << false << QString() << QString() << false;
        QTest::newRow("no file chosen") << "ENGLISH" << true << QString() << QString() << false;
        QTest::newRow("rich text") << "ENGLISH" << true << "big.rtf"
                                   << "big.rtf" << false;
        QTest::newRow("plain text") << "CHINESE" << true << "big.txt"
                                    << "big.txt" << false;
        QTest::newRow("a folder that is not there") << "ENGLISH" << true << "gone/big.txt" << QString() << true;
        QTest::newRow("a folder that is not there, in Chinese")
            << "CHINESE" << true << "gone/big.txt" << QString() << true;
    }

    void aRefusedBodysTextIsSavedWhereThePersonWants()
    {
        QFETCH(QString, language);
        QFETCH(bool, yes);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(bool, failed);
        // Loaded after init's English, so the messages and the failure box come in this row's
        // language.
        app::LoadLanguage(language);
        // The same 11.1 MB rich-text body as in the size-limit table, so the open is refused and
        // the save-the-text question comes up.
        const QString body = QStringLiteral("{\\rtf1\\ansi ") +
                             QStringLiteral("A line of the body, long enough to fill.\\par\n").repeated(270000) + u'}';
        m->repository.add(QStringLiteral("20230101120000"), QStringLiteral("Stored"), body);
        m->prompts.answers.enqueue(yes);
        // Rows without a name queue no file, so chooseFileToSave returns nothing; this is the
        // no-file-chosen case.
        if (!name.isEmpty())
            m->prompts.files.enqueue(app::GetAppPath() + name);

        QVERIFY(!m->commands.open(QStringLiteral("20230101120000")));

        QVERIFY(!m->document.isOpen());
        QCOMPARE(m->prompts.fileRequests, yes ? 1 : 0);
        // The question is the refusal message with Msg_SaveRefusedText at its end.
        QVERIFY(m->prompts.shown.first().text.endsWith(app::LS(Str::Msg_SaveRefusedText)));
        // A file that cannot be written adds a second, Critical box; a good write or a No adds
        // nothing.
        QCOMPARE(m->prompts.shown.size(), failed ? 2 : 1);
        if (failed) {
            const Prompt& told = m->prompts.shown.last();
            QCOMPARE(told.icon, PromptIcon::Critical);
            QVERIFY2(told.text.startsWith(app::LS(Str::Msg_RefusedTextNotSaved).section(QStringLiteral("%1"), 0, 0)),
                     qPrintable(told.text));
        }
        if (written.isEmpty())
            return;
        QFile file(app::GetAppPath() + written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // A name ending in rtf gets the stored source byte for byte as UTF-8. Any other name gets
        // the plain text, one newline for each paragraph.
        if (written.endsWith(QLatin1String("rtf")))
            QCOMPARE(saved, body.toUtf8());
        else
            QCOMPARE(QString::fromUtf8(saved),
                     QStringLiteral("A line of the body, long enough to fill.\n").repeated(270000));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Nothing to work on: without a store, no command reaches anything.
    void withoutAStoreNothingHappens()
    {
        // Built with no store and no host: startNew still succeeds, but open, save and remove
        // reach nothing and show no box.
        DocumentCommands bare(m->document, m->form, m->prompts);
        QVERIFY(!bare.open(QStringLiteral("A")));
        QVERIFY(bare.startNew(QString(), QString()));
        m->form.typed.title = QStringLiteral("T");
        m->body.setPlainText(QStringLiteral("text"));
        bare.save();
        bare.remove();
        QVERIFY(m->repository.saves.isEmpty());
        QVERIFY(m->prompts.shown.isEmpty());
    }

    // The question before changes are dropped, for the return to the list and for a new document.
    void unsavedQuestion_data()
    {
        QTest::addColumn<bool>("returning"); // else a new document
        QTest::addColumn<bool>("answer");
        QTest::newRow("return, yes") << true << true;
        QTest::newRow("return, no or closed") << true << false;
        QTest::newRow("new, yes") << false << true;
        QTest::newRow("new, no or closed") << false << false;
    }

    void unsavedQuestion()
    {
        QFETCH(bool, returning);
        QFETCH(bool, answer);
        m->newDocument(QStringLiteral("unsaved words"));
        // Cleared so the checks below see only what the answer to the question caused.
        m->host.calls.clear();
        m->host.states.clear();
        // One answer serves the single Msg_UnsavedContinue question.
        m->prompts.answers.enqueue(answer);
        if (returning)
            m->commands.returnToList();
        else
            QCOMPARE(m->commands.startNew(QString(), QString()), answer);

        QCOMPARE(m->prompts.shown.size(), 1);
        const Prompt question = m->prompts.shown.first();
        QCOMPARE(question.text, app::LS(Str::Msg_UnsavedContinue));
        QVERIFY(question.question);
        QCOMPARE(question.icon, PromptIcon::None);
        QCOMPARE(question.title, QStringLiteral("Ravelo"));
        // No leaves everything as it was: text, open state and modified mark, with no host call
        // and no state push.
        if (!answer) {
            QVERIFY(m->document.modifiedMark());
            QVERIFY(m->document.isOpen());
            QCOMPARE(m->body.toPlainText(), QStringLiteral("unsaved words"));
            QVERIFY(m->host.calls.isEmpty());
            QVERIFY(m->host.states.isEmpty());
        } else if (returning) {
            QVERIFY(!m->document.modifiedMark());
            QCOMPARE(m->host.calls, QStringList{QStringLiteral("closed")});
        } else {
            // A new document again: empty, and unsaved from its first moment.
            QVERIFY(m->body.toPlainText().isEmpty());
            // startNew was given two empty class names, and those are what showNew received.
            QCOMPARE(m->form.newFiling, (QStringList{QString(), QString()}));
            QVERIFY(m->document.modifiedMark());
        }
    }

    // The checks before a save, in the order they run and in the interface's language: the message, and the
    // field the keyboard goes to.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("smallClass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<DocumentField>("field");
        // Keywords with a NUL character between two words, built by joining three pieces.
        const QString nul = QStringLiteral("alpha") + QChar(0) + QStringLiteral("beta");
        // Every row runs once for each language. The message column holds string names that
        // LSByName resolves after the language is loaded, so the expected text follows it.
        for (const char* language : {"ENGLISH", "GB2312"}) {
            // Both body and title are empty, yet the body message is shown: the body is checked
            // first.
            QTest::addRow("%s, body first, even with no title", language) << language << ""
                                                                          << ""
                                                                          << ""
                                                                          << "Home"
                                                                          << "Msg_ContentEmpty" << DocumentField::Body;
            QTest::addRow("%s, title", language) << language << "text"
                                                 << ""
                                                 << ""
                                                 << "Home"
                                                 << "Msg_TitleEmpty" << DocumentField::Title;
            QTest::addRow("%s, a tab in the title", language) << language << "text"
                                                              << "Tab\there"
                                                              << "k1 k2"
                                                              << "Home"
                                                              << "Msg_TitleControl" << DocumentField::Title;
            QTest::addRow("%s, a NUL in the keywords", language) << language << "text"
                                                                 << "Title" << nul << "Home"
                                                                 << "Msg_KeysControl" << DocumentField::Keys;
            QTest::addRow("%s, small class", language) << language << "text"
                                                       << "T"
                                                       << ""
                                                       << ""
                                                       << "Msg_SelectSubclass" << DocumentField::SmallClass;
        }
    }

    void saveChecks()
    {
        QFETCH(QString, language);
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, keys);
        QFETCH(QString, smallClass);
        QFETCH(QString, message);
        QFETCH(DocumentField, field);
        QVERIFY(app::LoadLanguage(language));
        m->newDocument(body);
        // Set after newDocument, which would otherwise put its own title back.
        m->form.typed = {title, keys, QStringLiteral("Letters"), smallClass};
        m->host.states.clear();
        m->commands.save();
        QVERIFY(m->repository.saves.isEmpty());
        // Exactly one message: a save stops at its first failed check.
        QCOMPARE(m->prompts.texts(), QStringList{app::LSByName(message)});
        QCOMPARE(m->prompts.shown.first().icon, PromptIcon::Information);
        QCOMPARE(m->prompts.shown.first().title, QStringLiteral("Ravelo"));
        QCOMPARE(m->form.focused, field);
        QVERIFY(m->document.modifiedMark());
        // A save stopped by a check pushes no command states to the host.
        QVERIFY(m->host.states.isEmpty());
    }

    // A save the store refused is said with its reason; one the person stopped is not said at all.
    void aFailedSaveSaysWhyAndKeepsTheChanges_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("refused by the store") << false;
        QTest::newRow("stopped by the person") << true;
    }
    void aFailedSaveSaysWhyAndKeepsTheChanges()
    {
        QFETCH(bool, cancelled);
        m->newDocument(QStringLiteral("precious words"));
        m->form.cursor.setPosition(3);
        // Selects positions 3 to 6 so the caret can be checked after the store moves it.
        m->form.cursor.setPosition(6, QTextCursor::KeepAnchor);
        m->host.states.clear();
        // The next store call fails with this reason; failKind chooses between a refusal and a
        // cancellation by the person.
        m->repository.failNext = QStringLiteral("disk full");
        m->repository.failKind = cancelled ? RepositoryError::Cancelled : RepositoryError::Failed;
        // Moves the caret to the end while the save is under way. The 3..6 selection checked below
        // shows that the commands put the caret back.
        m->repository.duringSave = [this] { m->form.cursor.movePosition(QTextCursor::End); };
        m->commands.save();
        if (cancelled) {
            QVERIFY(m->prompts.texts().isEmpty());
            QVERIFY(m->errorLog().isEmpty());
        } else {
            QCOMPARE(m->prompts.texts(), QStringList{QStringLiteral("Error:5\ndisk full")});
            QCOMPARE(m->prompts.shown.first().icon, PromptIcon::Critical);
        }
        QVERIFY(m->document.modifiedMark());
        // A failed save leaves the document new, so the next save still adds it rather than
        // updating.
        QCOMPARE(m->document.editMode(), EditMode::New);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(m->form.cursor.selectionStart(), 3);
        QCOMPARE(m->form.cursor.selectionEnd(), 6);
        QVERIFY(m->host.calls.isEmpty());
        QVERIFY(m->host.states.isEmpty());
        if (!cancelled) {
            // Only a refusal is logged, with the failing operation's name and the reason; a
            // cancellation writes no log at all.
            QVERIFY(m->errorLog().contains("Mod_DataBase\\AddCodeContent"));
            QVERIFY(m->errorLog().contains("disk full"));
        }
    }

    void aLockedDocumentIsNotSaved()
    {
        m->newDocument();
        // While locked, a save shows Msg_DocumentLocked and writes nothing; once unlocked, the
        // same document saves.
        m->document.setLocked(true);
        m->commands.save();
        QCOMPARE(m->prompts.texts(), QStringList{app::LS(Str::Msg_DocumentLocked)});
        QCOMPARE(m->prompts.shown.first().icon, PromptIcon::Information);
        QVERIFY(m->repository.saves.isEmpty());
        m->document.setLocked(false);
        m->commands.save();
        QCOMPARE(m->repository.saves.size(), 1);
    }

    // In a library that may only be read no new document is started, with or without one open: the library's
    // own words say why, before anything is typed.
    void aReadOnlyLibraryStartsNoNewDocument()
    {
        m->repository.add(QStringLiteral("A"), QStringLiteral("Title A"), Stored);
        QVERIFY(m->commands.open(QStringLiteral("A")));
        // Marked read only after the open, so this covers the case with a document already open.
        m->document.setLibraryReadOnly(true);
        m->host.calls.clear();
        m->host.states.clear();
        QVERIFY(!m->commands.startNew(QStringLiteral("Letters"), QStringLiteral("Home")));
        QCOMPARE(m->prompts.texts(), QStringList{app::LS(Str::Msg_LibraryReadOnly)});
        QCOMPARE(m->prompts.shown.first().icon, PromptIcon::Information);
        QCOMPARE(m->prompts.shown.first().title, QStringLiteral("Ravelo"));
        // The open document keeps its Update mode, id, body and clean mark; no new filing is shown
        // and no states are pushed.
        QCOMPARE(m->document.editMode(), EditMode::Update);
        QCOMPARE(m->document.codeId(), QStringLiteral("A"));
        QVERIFY(m->body.toPlainText().startsWith(QStringLiteral("Stored")));
        QVERIFY(m->form.newFiling.isEmpty());
        QVERIFY(m->host.states.isEmpty());
        QVERIFY(!m->document.modifiedMark());
    }

    // A body read only in part is said to be so when it opens, and a save asks before it writes over it.
    void aBodyReadInPartIsToldAndKeptUntilAgreed()
    {
        // The picture's data stops early, so the open succeeds with one Warning notice, not a
        // question, that counts one picture short.
        m->repository.add(QStringLiteral("7"), QStringLiteral("Damaged"), DamagedPicture);
        QVERIFY(m->commands.open(QStringLiteral("7")));
        QCOMPARE(m->prompts.shown.size(), 1);
        QCOMPARE(m->prompts.shown.first().text,
                 app::LS(Str::Msg_BodyReadInPart).arg(app::LS(Str::Str_ShortfallPictures).arg(1)));
        QCOMPARE(m->prompts.shown.first().icon, PromptIcon::Warning);
        QVERIFY(!m->prompts.shown.first().question);

        // A new title alone is saved without a question, and the stored body stays.
        m->form.typed.title = QStringLiteral("Damaged again");
        // Only the title changed, so the mark is set by hand. The save goes through without a
        // question and keeps the stored source as the body.
        m->document.setModifiedMark(true);
        m->commands.save();
        QCOMPARE(m->prompts.shown.size(), 1);
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).title, QStringLiteral("Damaged again"));
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).body, DamagedPicture);

        QTextCursor end(&m->body);
        end.movePosition(QTextCursor::End);
        // A body edit makes the next save ask before replacing the stored body.
        end.insertText(QStringLiteral(" typed"));
        // Answered No, the stored body stays, no save is recorded and the changes remain unsaved.
        m->prompts.answers.enqueue(false);
        m->commands.save();
        QCOMPARE(m->prompts.shown.size(), 2);
        const Prompt question = m->prompts.shown.last();
        QCOMPARE(question.text, app::LS(Str::Msg_ReplaceBodyReadInPart));
        QVERIFY(question.question);
        QCOMPARE(question.icon, PromptIcon::Warning);
        QCOMPARE(m->repository.saves.size(), 1);
        QCOMPARE(m->repository.documents.value(QStringLiteral("7")).body, DamagedPicture);
        QVERIFY(m->document.modifiedMark());

        m->prompts.answers.enqueue(true);
        m->commands.save();
        QCOMPARE(m->prompts.shown.size(), 3);
        // Answered Yes, the body is replaced: the text on either side of the lost picture, joined,
        // followed by the typed words.
        QVERIFY(m->repository.documents.value(QStringLiteral("7")).body.contains(QStringLiteral("beforeafter typed")));
        QVERIFY(!m->document.modifiedMark());
    }

    // Which document the delete command removes: the open one, or the list's selected row.
    void deleteOpenOrSelected_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("openId");
        QTest::addColumn<QString>("selectedId");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("deleted"); // "" when nothing is
        QTest::addColumn<QString>("named");   // the title the question names
        QTest::addColumn<int>("row");
        // The open document wins over the selection: it is named by the form's typed title, and
        // its row, 1, comes from the host's listed map.
        QTest::newRow("the open document, not the selection") << 3 << "A"
                                                              << "B" << true << "A"
                                                              << "Title in the box" << 1;
        // With nothing open, the selected row is removed, named by its list text, at its row 2.
        QTest::newRow("the selected row with nothing open") << 3 << ""
                                                            << "B" << true << "B"
                                                            << "B in the list" << 2;
        // When the open document is the selected row, the question names the list text and the row
        // is the selection's, not the listed map's.
        QTest::newRow("the open document is the selected row") << 3 << "A"
                                                               << "A" << true << "A"
                                                               << "A in the list" << 2;
        QTest::newRow("answered no") << 3 << "A"
                                     << "B" << false << ""
                                     << "Title in the box" << 0;
        // An empty list asks nothing and removes nothing, even with a document open.
        QTest::newRow("empty list asks nothing") << 0 << "A"
                                                 << "" << true << ""
                                                 << "" << 0;
    }

    void deleteOpenOrSelected()
    {
        QFETCH(int, rows);
        QFETCH(QString, openId);
        QFETCH(QString, selectedId);
        QFETCH(bool, answer);
        QFETCH(QString, deleted);
        QFETCH(QString, named);
        QFETCH(int, row);
        m->repository.add(QStringLiteral("A"), QStringLiteral("A stored"), QStringLiteral("a"));
        m->repository.add(QStringLiteral("B"), QStringLiteral("B stored"), QStringLiteral("b"));
        if (!openId.isEmpty()) {
            QVERIFY(m->commands.open(openId));
            m->form.typed.title = QStringLiteral("Title in the box");
        }
        // What the host reports about the list: its row count, where A is listed, and the selected
        // row, if any.
        m->host.rows = rows;
        m->host.listed = {{QStringLiteral("A"), 1}};
        if (!selectedId.isEmpty())
            m->host.selected = ListRow{selectedId, selectedId + QStringLiteral(" in the list"), 2};
        m->host.calls.clear();
        m->prompts.answers.enqueue(answer);
        m->commands.remove();

        if (named.isEmpty()) {
            QVERIFY(m->prompts.shown.isEmpty());
        } else {
            const Prompt question = m->prompts.shown.first();
            // The question's layout: the confirm text, a blank line, an eight-space indent and the
            // name, a blank line, then the cannot-undo text. It has no title.
            QCOMPARE(question.text, app::LS(Str::Msg_ConfirmDeleteDocument) + QStringLiteral("\n\n        ") + named +
                                        QStringLiteral("\n\n") + app::LS(Str::Msg_CannotUndo));
            QVERIFY(question.question);
            QCOMPARE(question.icon, PromptIcon::Question);
            QCOMPARE(question.title, QString());
        }
        if (deleted.isEmpty()) {
            QVERIFY(m->repository.removed.isEmpty());
            QVERIFY(m->host.calls.isEmpty());
            return;
        }
        QCOMPARE(m->repository.removed, QStringList{deleted});
        // The host is told the removed id and its row as "deleted:id:row".
        QCOMPARE(m->host.calls, QStringList{QStringLiteral("deleted:%1:%2").arg(deleted).arg(row)});
        QCOMPARE(m->host.captions.size(), 1);
        QCOMPARE(m->host.states.last(), DocumentCommandStates{});
        // After a delete, the document has no id and no unsaved changes.
        QVERIFY(m->document.codeId().isEmpty());
        QVERIFY(!m->document.modifiedMark());
    }

    // A document gone before the delete says nothing more; a store that fails is reported and logged.
    void aDeleteThatDoesNotGoThrough_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("gone") << QString() << QStringList();
        QTest::newRow("store failed") << QStringLiteral("locked file")
                                      << QStringList{QStringLiteral("Error:5\nlocked file")};
    }

    void aDeleteThatDoesNotGoThrough()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // "gone" is not in the store; the store-failure row uses A, which is there.
        const QString id = failure.isEmpty() ? QStringLiteral("gone") : QStringLiteral("A");
        m->repository.add(QStringLiteral("A"), QStringLiteral("A stored"), QStringLiteral("a"));
        m->repository.failNext = failure;
        m->host.rows = 1;
        m->host.selected = ListRow{id, QStringLiteral("Listed"), 1};
        m->prompts.answers.enqueue(true);
        m->commands.remove();
        // mid(1) skips the confirm question; what remains is what was told after it.
        QCOMPARE(m->prompts.texts().mid(1), told);
        QVERIFY(m->host.calls.isEmpty());
        QVERIFY(m->host.states.isEmpty());
        // A stays in the store in both rows; the host gets no call and no state push.
        QVERIFY(m->repository.documents.contains(QStringLiteral("A")));
        // The log names the delete operation only when the store failed.
        QCOMPARE(m->errorLog().contains("Mod_DataBase\\DelCode"), !failure.isEmpty());
    }

private:
    // Rebuilt by init and destroyed by cleanup, so no state carries from one slot or row to the
    // next.
    std::unique_ptr<Commands> m;
};

// Generates main, which creates the application object the overrideCursor checks rely on, then
// runs every private slot.
QTEST_MAIN(TestDocumentCommands)
#include "test_document_commands.moc"
