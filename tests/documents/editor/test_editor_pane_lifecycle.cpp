/*
 * Qt Test cases that drive the editor pane through a PaneFixture and check what it does with a
 * document from start to end: creating, opening, validating, saving, failing to save, clearing,
 * refusing edits while read-only, laying out a large body and re-reading the class tree. Each case
 * acts on the pane or its child widgets by object name, then reads the results from the fixture's
 * fakes: the repository's saves and documents, the host's calls, captions, states and line count,
 * and the prompter's messages. Data-driven cases pair a _data function that adds rows with a body
 * that reads them through QFETCH. A row can also carry a whole action as an Act lambda run against
 * the fixture.
 */
#include "documents/editor/PaneFixture.h"

#include "app/core/Helpers.h"
#include "controls/LongJobDialog.h"
#include "documents/editor/frm_Find.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace documents;
using controls::MsgAnswer;

namespace {

using Act = std::function<void(PaneFixture&)>;

} // namespace

// Registering MsgAnswer and Act as metatypes is what lets QTest::addColumn and QFETCH store and
// read them as column values.
Q_DECLARE_METATYPE(controls::MsgAnswer)
Q_DECLARE_METATYPE(Act)

class TestEditorPaneLifecycle final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and before every data row, so each row starts
    // from a new fixture with an empty repository, host and prompter.
    void init() { m = std::make_unique<PaneFixture>(); }
    // Destroying the fixture after each row keeps one row's pane, questions or repository state
    // from reaching the next.
    void cleanup() { m.reset(); }

    // new -> save -> edit -> save -> return to the list.
    void newSaveEditSaveReturn()
    {
        // Add_Code with a class and a small class starts a new document that is marked unsaved
        // from the start and shows the details caption instead of a number.
        QVERIFY(m->pane->Add_Code(QStringLiteral("Letters"), QStringLiteral("Home")));
        QCOMPARE(m->pane->title(), app::LS(Str::Str_Details));
        QCOMPARE(m->smallClass()->currentText(), QStringLiteral("Home"));
        QVERIFY(m->marked());
        // A new document turns on only the first two of the five command states. After the first
        // save all five are on, and closing resets them to the default-constructed value.
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, false, false, false}));

        QTest::keyClicks(m->title(), QStringLiteral("My title"));
        QTest::keyClicks(m->editor(), QStringLiteral("Body text"));
        m->pane->SaveCode();
        QCOMPARE(m->repository.saves.size(), 1);
        // The first save goes out with code id "0". Afterwards the pane reports a non-empty id,
        // and the host hears "saved:" with exactly that id plus one caption change.
        QCOMPARE(m->repository.saves.last().codeId, QStringLiteral("0"));
        QCOMPARE(m->repository.saves.last().className, QStringLiteral("Letters"));
        QCOMPARE(m->repository.saves.last().smallClassName, QStringLiteral("Home"));
        const QString id = m->pane->document().codeId();
        QVERIFY(!id.isEmpty());
        QCOMPARE(m->host.calls, QStringList{QStringLiteral("saved:") + id});
        QCOMPARE(m->host.captions.size(), 1);
        QCOMPARE(m->pane->title(), app::LS(Str::Str_DocNumber) + id);
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, true, true, true}));
        QVERIFY(!m->marked());
        QCOMPARE(m->pane->document().storedMark(), QStringLiteral("X"));
        // The editor stays on the saved document.
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("Body text"));

        // Typing after a save marks the document again, and the second save below then reuses the
        // same id.
        QTest::keyClicks(m->editor(), QStringLiteral(" more"));
        QVERIFY(m->marked());
        m->pane->SaveCode();
        QCOMPARE(m->repository.saves.last().codeId, id);
        // The repository still holds a single document, so the second save updated the first one
        // and did not add another.
        QCOMPARE(m->repository.documents.size(), 1);
        QVERIFY(m->repository.saves.last().body->contains(QLatin1String("more")));

        // Clicking the Lbl_Hide label returns to the list. Because nothing is unsaved, no question
        // is asked, the host hears "closed" and the states reset. The closed document keeps its
        // id.
        QTest::mouseClick(m->child<QLabel>("Lbl_Hide"), Qt::LeftButton);
        QVERIFY(m->prompter.messages().isEmpty());
        QCOMPARE(m->host.calls.last(), QStringLiteral("closed"));
        QCOMPARE(m->host.states.last(), DocumentCommandStates{});
        QVERIFY(!m->pane->document().isOpen());
        QCOMPARE(m->pane->document().codeId(), id);
    }

    // The stored body is RTF. "\b" is a formatting control word and not text, so the editor's
    // plain text reads "Stored body".
    void openShowsAStoredDocument()
    {
        m->repository.add(QStringLiteral("20230101120000"), QStringLiteral("Stored"),
                          QStringLiteral("{\\rtf1\\ansi Stored \\b body}"), QStringLiteral("Letters"),
                          QStringLiteral("Work"));
        QVERIFY(m->pane->openDocument(QStringLiteral("20230101120000")));
        QCOMPARE(m->title()->text(), QStringLiteral("Stored"));
        // add was given no keys here, yet the keys box shows "k1 k2". That value therefore comes
        // from the fake repository's own document.
        QCOMPARE(m->child<QLineEdit>("Txt_Keys")->text(), QStringLiteral("k1 k2"));
        QCOMPARE(m->child<QComboBox>("Cob_Class")->currentText(), QStringLiteral("Letters"));
        QCOMPARE(m->smallClass()->currentText(), QStringLiteral("Work"));
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("Stored body"));
        // An opened document is captioned with Str_DocNumber2, not the Str_DocNumber used after a
        // save.
        QCOMPARE(m->pane->title(), app::LS(Str::Str_DocNumber2) + QStringLiteral("20230101120000"));
        QVERIFY(!m->marked());
        QCOMPARE(m->host.states.last(), (DocumentCommandStates{true, true, true, true, true}));

        // A document that is gone opens nothing.
        QVERIFY(!m->pane->openDocument(QStringLiteral("gone")));
        // A failed open returns false, leaves the previous document's fields as they were and
        // shows no message.
        QCOMPARE(m->title()->text(), QStringLiteral("Stored"));
        QVERIFY(m->prompter.messages().isEmpty());
    }

    // The question before changes are dropped, answered Yes, No, or closed without an answer.
    void unsavedQuestion_data()
    {
        // true leaves the document through Lbl_Hide_Click; false asks for a new document through
        // Add_Code with no arguments.
        QTest::addColumn<bool>("returning"); // else a new document
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("dropped");
        // Only Yes drops the changes. No and Cancel, the box closed without an answer, both keep
        // the document as it is.
        QTest::newRow("return, yes") << true << MsgAnswer::Yes << true;
        QTest::newRow("return, no") << true << MsgAnswer::No << false;
        QTest::newRow("return, box closed") << true << MsgAnswer::Cancel << false;
        QTest::newRow("new, yes") << false << MsgAnswer::Yes << true;
        QTest::newRow("new, no") << false << MsgAnswer::No << false;
        QTest::newRow("new, box closed") << false << MsgAnswer::Cancel << false;
    }

    void unsavedQuestion()
    {
        QFETCH(bool, returning);
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, dropped);
        m->newDocument(QStringLiteral("unsaved words"));
        // Clearing the host's calls after newDocument leaves only the calls made on the question's
        // path to be checked.
        m->host.calls.clear();
        // The answer is queued on the fake prompter before the action, because the question is
        // asked synchronously inside it.
        m->prompter.answer(answer);
        if (returning)
            m->pane->Lbl_Hide_Click();
        else
            QCOMPARE(m->pane->Add_Code(), dropped);

        // There is a single question with Yes and No buttons, even in the Cancel rows, which model
        // closing the box.
        QCOMPARE(m->prompter.messages().size(), 1);
        const controls::MsgRequest question = m->prompter.messages().first();
        QCOMPARE(question.text, app::LS(Str::Msg_UnsavedContinue));
        QCOMPARE(question.buttons, controls::MsgButtons::YesNo);
        QCOMPARE(question.title, QStringLiteral("Ravelo"));
        // When the answer keeps the changes, the text, the mark and the open state are untouched
        // and the host hears nothing.
        if (!dropped) {
            QVERIFY(m->marked());
            QVERIFY(m->pane->document().isOpen());
            QCOMPARE(m->editor()->toPlainText(), QStringLiteral("unsaved words"));
            QVERIFY(m->host.calls.isEmpty());
        } else if (returning) {
            QVERIFY(!m->marked());
            QCOMPARE(m->host.calls, QStringList{QStringLiteral("closed")});
        } else {
            // A new document again: empty, and unsaved from its first moment.
            QVERIFY(m->editor()->toPlainText().isEmpty());
            QVERIFY(m->title()->text().isEmpty());
            QVERIFY(m->marked());
        }
    }

    // A save runs its checks in order and stops at the first failure: body, then title, then small
    // class. The first row leaves both body and title empty and still gets only the body message.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        // placeholder gives Add_Code an empty small class, so the small class combo stays on its
        // placeholder entry.
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("body first, even with no title") << ""
                                                        << "" << false << "Msg_ContentEmpty"
                                                        << "Txt_Content";
        QTest::newRow("title") << "text"
                               << "" << false << "Msg_TitleEmpty"
                               << "Txt_Title";
        QTest::newRow("small class") << "text"
                                     << "T" << true << "Msg_SelectSubclass"
                                     << "Cob_SmallClass";
    }

    void saveChecks()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(bool, placeholder);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The pane's window must be active before the test reads QApplication::focusWidget,
        // because only an active window has a focus widget to report.
        QVERIFY(QTest::qWaitForWindowActive(m->pane.get()));
        m->pane->Add_Code(QStringLiteral("Letters"), placeholder ? QString() : QStringLiteral("Home"));
        m->title()->setText(title);
        m->editor()->setPlainText(body);
        m->pane->SaveCode();
        QVERIFY(m->repository.saves.isEmpty());
        // A single-element list means a refused save shows exactly one message. That message is
        // informational, and focus lands on the field to fix.
        QCOMPARE(m->messageTexts(), QStringList{app::LSByName(message)});
        QCOMPARE(m->prompter.messages().first().icon, controls::MsgIcon::Information);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // A document as an older import left it, with a control character in its title or keywords: the save is
    // refused in the interface's language, and the keys go where the character is.
    void controlCharactersAreRefusedInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The NUL is joined in with QChar(0) so that it sits inside the string between the two
        // words.
        const QString nul = QStringLiteral("alpha") + QChar(0) + QStringLiteral("beta");
        // Each case runs once for each language name given to LoadLanguage, so the expected
        // message is looked up by name in whichever language is loaded.
        for (const char* language : {"ENGLISH", "GB2312"}) {
            QTest::addRow("%s, a NUL in the keywords", language) << language << "Title" << nul << "Msg_KeysControl"
                                                                 << "Txt_Keys";
            QTest::addRow("%s, a tab in the title", language) << language << "Tab\there"
                                                              << "k1 k2"
                                                              << "Msg_TitleControl"
                                                              << "Txt_Title";
        }
    }

    void controlCharactersAreRefusedInTheUsersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The language is loaded before the document is opened and before LSByName is evaluated,
        // so both the pane and the expectation use it.
        QVERIFY(app::LoadLanguage(language));
        m->repository.add(QStringLiteral("20230101120000"), title, QStringLiteral("{\\rtf1\\ansi Stored body}"));
        // The keys are overwritten after add, which replaces the fake's default keys with the
        // row's value.
        m->repository.documents[QStringLiteral("20230101120000")].keys = keys;
        QVERIFY(QTest::qWaitForWindowActive(m->pane.get()));
        QVERIFY(m->pane->openDocument(QStringLiteral("20230101120000")));
        // Typing in the body marks the document so the save reaches its checks. After the refusal
        // the document is still marked.
        QTest::keyClicks(m->editor(), QStringLiteral(" edited"));
        m->pane->SaveCode();
        QVERIFY(m->repository.saves.isEmpty());
        QCOMPARE(m->messageTexts(), QStringList{app::LSByName(message)});
        QCOMPARE(m->prompter.messages().first().icon, controls::MsgIcon::Information);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(m->marked());
    }

    void changingTheBigClassAsksForTheSmallClassAgain()
    {
        m->newDocument();
        auto* classes = m->child<QComboBox>("Cob_Class");
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to run the pane's handler.
        classes->setCurrentIndex(1);
        Q_EMIT classes->activated(1);
        // Choosing another big class puts the small class combo back on its placeholder at index
        // 0, with the new class's entries after it ("Misc" first).
        QCOMPARE(m->smallClass()->currentIndex(), 0);
        QCOMPARE(m->smallClass()->itemText(1), QStringLiteral("Misc"));
        m->pane->SaveCode();
        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_SelectSubclass)});
    }

    void aFailedSaveSaysWhyAndKeepsTheChanges()
    {
        m->newDocument(QStringLiteral("precious words"));
        // A selection from 3 to 6 is made so the test can show that the failed save leaves the
        // editor's cursor and selection where they were.
        m->select(3, 6);
        // failNext makes the next repository save fail with the given reason, which the error
        // message must then carry.
        m->repository.failNext = QStringLiteral("disk full");
        m->pane->SaveCode();
        QCOMPARE(m->prompter.messages().size(), 1);
        QVERIFY(m->messageTexts().first().startsWith(QLatin1String("Error:")));
        QVERIFY(m->messageTexts().first().contains(QLatin1String("disk full")));
        QVERIFY(m->marked());
        // The document stays in New mode and marked, and the host hears nothing, so the user can
        // retry the same save.
        QCOMPARE(m->pane->document().editMode(), EditMode::New);
        // No override cursor remains, so any busy cursor set for the save was restored on the
        // failure path too.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m->editor()->textCursor().selectionStart(), 3);
        QCOMPARE(m->editor()->textCursor().selectionEnd(), 6);
        QVERIFY(m->host.calls.isEmpty());
        // The failure is also appended to data/ErrorLog.log under the application path, tagged
        // with the routine that failed.
        QFile log(app::GetAppPath() + QStringLiteral("data/ErrorLog.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Mod_DataBase\\AddCodeContent"));
    }

    void aLockedDocumentIsNotSaved()
    {
        m->newDocument();
        // Locking shows the Image_lock label and unlocking hides it. While locked, a save is
        // refused before anything reaches the repository.
        m->pane->setLocked(true);
        QVERIFY(m->child<QLabel>("Image_lock")->isVisible());
        m->pane->SaveCode();
        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_DocumentLocked)});
        QVERIFY(m->repository.saves.isEmpty());
        m->pane->setLocked(false);
        QVERIFY(!m->child<QLabel>("Image_lock")->isVisible());
    }

    void clearTheBody()
    {
        // With no document open, clearing only says to open one first.
        m->pane->mnuIni_Click();
        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_OpenDocumentFirst)});
        m->newDocument(QStringLiteral("words"));
        m->pane->setLocked(true);
        // Clearing a locked document shows a warning, not an information message, and the body
        // stays unchanged.
        m->pane->mnuIni_Click();
        QCOMPARE(m->messageTexts().last(), app::LS(Str::Msg_DocumentReadOnly));
        QCOMPARE(m->prompter.messages().last().icon, controls::MsgIcon::Warning);
        QCOMPARE(m->editor()->toPlainText(), QStringLiteral("words"));
        m->pane->setLocked(false);
        // The mark is cleared first so that the mark seen afterwards comes from the clear itself.
        // Clearing empties the body without saving.
        m->pane->document().setModifiedMark(false);
        m->pane->mnuIni_Click();
        QVERIFY(m->editor()->toPlainText().isEmpty());
        QVERIFY(m->marked());
        QVERIFY(m->repository.saves.isEmpty());
    }

    // Typing marks an unlocked document, an arrow does not; a locked one is not marked.
    void keysMarkUnlessLocked()
    {
        m->newDocument();
        m->pane->document().setModifiedMark(false);
        // A cursor movement changes nothing, so it must not mark the document. One typed character
        // must mark it.
        QTest::keyClick(m->editor(), Qt::Key_Right);
        QVERIFY(!m->marked());
        QTest::keyClicks(m->editor(), QStringLiteral("t"));
        QVERIFY(m->marked());
        m->pane->document().setModifiedMark(false);
        const QString before = m->editor()->toPlainText();
        // While locked, both movement and typing leave the text as it was and the document
        // unmarked.
        m->pane->setLocked(true);
        QTest::keyClick(m->editor(), Qt::Key_Right);
        QTest::keyClicks(m->editor(), QStringLiteral("typed"));
        QVERIFY(!m->marked());
        QCOMPARE(m->editor()->toPlainText(), before);
    }

    // A stored document made read-only: each way to change its body is refused, the body stays as it was and the
    // document is not marked, so quitting asks nothing. The commands say why; keys and drops are refused quietly.
    void aReadOnlyBodyRefusesEditsUnmarked_data()
    {
        // act is the edit to attempt. said tells whether a read-only message is expected, which is
        // true for commands and paste and false for quiet refusals.
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("said");
        // The helper builds an Act that focuses the editor, types the text if there is any and
        // then clicks the key with its modifiers unless it is Key_unknown. The arguments are
        // captured by value because the lambda outlives this function.
        const auto keys = [](QString typed, Qt::Key key = Qt::Key_unknown,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            return Act([=](PaneFixture& f) {
                f.editor()->setFocus();
                if (!typed.isEmpty())
                    QTest::keyClicks(f.editor(), typed);
                if (key != Qt::Key_unknown)
                    QTest::keyClick(f.editor(), key, modifiers);
            });
        };
        QTest::newRow("typing") << keys(QStringLiteral("typed")) << false;
        QTest::newRow("Chinese typing") << Act([](PaneFixture& f) {
            f.editor()->setFocus();
            // A key event with Key_unknown that carries only the character as its text stands in
            // for typing it without a Latin key.
            QTest::sendKeyEvent(QTest::Click, f.editor(), Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
        }) << false;
        // Chinese as an input method commits it, to a box that takes input methods.
        QTest::newRow("input method") << Act([](PaneFixture& f) {
            f.editor()->setFocus();
            // If the editor reports input methods disabled, this row sends nothing and checks only
            // that the body and mark are unchanged.
            if (!f.editor()->inputMethodQuery(Qt::ImEnabled).toBool())
                return;
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("中文"));
            QApplication::sendEvent(f.editor(), &commit);
        }) << false;
        QTest::newRow("Return") << keys(QString(), Qt::Key_Return) << false;
        QTest::newRow("Tab") << keys(QString(), Qt::Key_Tab) << false;
        QTest::newRow("Backspace") << keys(QString(), Qt::Key_Backspace) << false;
        QTest::newRow("Delete") << keys(QString(), Qt::Key_Delete) << false;
        QTest::newRow("cut key") << keys(QString(), Qt::Key_X, Qt::ControlModifier) << false;
        // The paste key gets the read-only message, while the cut key, like typing, is refused
        // quietly. The cut command, unlike the cut key, says why.
        QTest::newRow("paste key") << keys(QString(), Qt::Key_V, Qt::ControlModifier) << true;
        QTest::newRow("paste command") << Act([](PaneFixture& f) { f.pane->mnuPaste(); }) << true;
        QTest::newRow("cut command") << Act([](PaneFixture& f) { f.pane->mnuCut(); }) << true;
        // The drag enter is sent before the drop, and both go to the viewport, the widget of a
        // scroll-area editor that takes drops.
        QTest::newRow("drop") << Act([](PaneFixture& f) {
            QMimeData dropped;
            dropped.setText(QStringLiteral("dropped"));
            QWidget* target = f.editor()->viewport();
            const QPointF at(5, 5);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }) << false;
        // Each formatting command is triggered through the action the fixture finds by that name.
        // The names are used as they stand.
        for (const char* command :
             {"Bold", "Itial", "uline", "Color", "StrikeThru", "Center", "Right", "Bullet", "Indent", "Outdent"})
            QTest::newRow(command) << Act([command](PaneFixture& f) { f.action(command)->trigger(); }) << true;
        // Replace all goes through the pane's find form, replacing "beta", which is present in the
        // stored body "alpha beta".
        QTest::newRow("replace all") << Act([](PaneFixture& f) {
            f.pane->mnuSearchReplace();
            frm_Find& find = *f.pane->findForm();
            find.findChild<QComboBox*>(QStringLiteral("cboFind"))->setCurrentText(QStringLiteral("beta"));
            find.findChild<QComboBox*>(QStringLiteral("cboReplace"))->setCurrentText(QStringLiteral("gamma"));
            find.cmdReplaceAll_Click();
        }) << true;
        QTest::newRow("font name") << Act([](PaneFixture& f) {
            auto* combo = f.child<QComboBox>("cboFontName");
            combo->setCurrentText(QStringLiteral("Serif"));
            // setCurrentText on a combo does not emit activated, so the signal is emitted by hand
            // with the current index to reach the pane's font handler.
            Q_EMIT combo->activated(combo->currentIndex());
        }) << true;
        QTest::newRow("font size") << Act([](PaneFixture& f) {
            auto* combo = f.child<QComboBox>("cboFontSize");
            combo->setCurrentText(QStringLiteral("28"));
            Q_EMIT combo->activated(combo->currentIndex());
        }) << true;
    }

    void aReadOnlyBodyRefusesEditsUnmarked()
    {
        QFETCH(Act, act);
        QFETCH(bool, said);
        // In "alpha beta", the selection from 6 to 10 below covers "beta", so typing, deleting,
        // cutting or pasting would each change the body if allowed.
        m->repository.add(QStringLiteral("A"), QStringLiteral("Title A"), QStringLiteral("alpha beta"),
                          QStringLiteral("Letters"), QStringLiteral("Home"));
        QVERIFY(m->pane->openDocument(QStringLiteral("A")));
        m->pane->setLocked(true);
        m->select(6, 10);
        // The clipboard is filled so a paste would have something to insert.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        // Comparing HTML rather than plain text also catches formatting changes such as bold or
        // colour, which leave the plain text the same.
        const QString html = m->editor()->toHtml();

        act(*m);

        QCOMPARE(m->editor()->toHtml(), html);
        QVERIFY(!m->marked());
        // A row that says why expects exactly one read-only message. A quiet row expects none at
        // all.
        QCOMPARE(m->messageTexts(), said ? QStringList{app::LS(Str::Msg_DocumentReadOnly)} : QStringList());
    }

    // A large body opens at once and is then laid out under the progress box, the window answering; its line count
    // comes when it is laid out. Cancel there, and the document is not opened after all.
    void aLargeBodyIsLaidOutUnderTheProgressBox_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("laid out") << false;
        QTest::newRow("cancelled") << true;
    }

    void aLargeBodyIsLaidOutUnderTheProgressBox()
    {
        QFETCH(bool, cancel);
        QString body;
        // 15000 lines make a body large enough to be laid out under the progress box.
        for (int line = 1; line <= 15000; ++line)
            body += QStringLiteral("Line %1 of a long stored body, as a person keeps notes.\n").arg(line);
        m->repository.add(QStringLiteral("L"), QStringLiteral("Long"), body, QStringLiteral("Letters"),
                          QStringLiteral("Home"));
        bool answered = false;
        QTimer watch;
        watch.setInterval(10);
        // Every 10 ms the timer looks for a visible LongJobDialog. The first time it finds one it
        // sets answered and, in the cancel row, clicks Cmd_Cancel. answered keeps this to a single
        // click. The pane is the connection's context, so the connection goes away with the pane.
        connect(&watch, &QTimer::timeout, m->pane.get(), [&] {
            auto* box = m->pane->findChild<controls::LongJobDialog*>();
            if (answered || !box || !box->isVisible())
                return;
            answered = true;
            if (cancel)
                QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel")), Qt::LeftButton);
        });
        watch.start();
        // The watchdog bounds the run at 120 seconds, matching the waits below.
        const Watchdog watchdog(std::chrono::seconds(120), 2048);

        // openDocument returns true at once even in the cancel row. The timer can only fire if the
        // event loop keeps running during the layout, which shows the window keeps answering.
        QVERIFY(m->pane->openDocument(QStringLiteral("L")));
        // Laid out a part at a time while the window answers: as long as the machine is busy, up to the watchdog.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 120000);
        // Both waits process events while they poll, which is what lets the layout and the timer
        // advance.
        QTRY_VERIFY_WITH_TIMEOUT(!m->pane->findChild<controls::LongJobDialog*>(), 120000);

        // After a cancel the document is not open, the host hears "closed" and the editor is left
        // empty.
        QCOMPARE(m->pane->document().isOpen(), !cancel);
        QCOMPARE(m->host.calls.contains(QStringLiteral("closed")), cancel);
        if (cancel) {
            QVERIFY(m->editor()->document()->isEmpty());
            return;
        }
        QVERIFY(m->editor()->document()->lastBlock().layout()->lineCount() > 0);
        // Once the body is laid out, the line count handed to the host covers at least the 15000
        // stored lines.
        QVERIFY(m->host.lineCount >= 15000);
        QVERIFY(!m->marked());
    }

    void titleKeysAndClassesAreChangesToo()
    {
        m->repository.add(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("a"));
        QVERIFY(m->pane->openDocument(QStringLiteral("A")));
        QVERIFY(!m->marked());
        // Title, keys and small class each mark the document. The mark is cleared between them so
        // each check proves its own field.
        QTest::keyClicks(m->title(), QStringLiteral("x"));
        QVERIFY(m->marked());
        m->pane->document().setModifiedMark(false);
        QTest::keyClicks(m->child<QLineEdit>("Txt_Keys"), QStringLiteral("y"));
        QVERIFY(m->marked());
        m->pane->document().setModifiedMark(false);
        // Emitting activated for index 1 stands in for the user choosing a small class.
        Q_EMIT m->smallClass()->activated(1);
        QVERIFY(m->marked());
    }

    // The tree changed: the combos are read again, keep their choice and follow the chosen small class by its id,
    // and the save files the document where that class is now.
    void classesFollowTheChosenSmallClass_data()
    {
        // change picks one edit to the fake class tree. bigClass and smallClass are the names the
        // combos must show afterwards and the save must use.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("bigClass");
        QTest::addColumn<QString>("smallClass");
        QTest::newRow("a class added") << "add"
                                       << "Letters"
                                       << "Home";
        QTest::newRow("small class renamed") << "rename small"
                                             << "Letters"
                                             << "House";
        QTest::newRow("big class renamed") << "rename big"
                                           << "Mail"
                                           << "Home";
        QTest::newRow("small class moved") << "move"
                                           << "Notes"
                                           << "Home";
    }
    void classesFollowTheChosenSmallClass()
    {
        QFETCH(QString, change);
        QFETCH(QString, bigClass);
        QFETCH(QString, smallClass);
        m->newDocument();
        // The tree is edited in place through a reference, before the pane is told to read it
        // again.
        QList<FakeDocumentRepository::BigClass>& categories = m->repository.categories;
        if (change == QLatin1String("add"))
            categories.prepend({{3, QStringLiteral("Archive")}, {}});
        else if (change == QLatin1String("rename small"))
            categories[0].smallClasses[0].name = QStringLiteral("House");
        else if (change == QLatin1String("rename big"))
            categories[0].entry.name = QStringLiteral("Mail");
        else
            categories[1].smallClasses << categories[0].smallClasses.takeFirst();
        // refillClasses reads the tree again. The choice is kept by the small class's id, not by
        // its name or position.
        m->pane->refillClasses();
        auto* classes = m->child<QComboBox>("Cob_Class");
        QCOMPARE(classes->count(), change == QLatin1String("add") ? 3 : 2);
        QCOMPARE(classes->currentText(), bigClass);
        QCOMPARE(m->smallClass()->currentText(), smallClass);
        // The save files the document under the class names as they are now, not as they were when
        // the document was created.
        m->pane->SaveCode();
        QCOMPARE(m->repository.saves.size(), 1);
        QCOMPARE(m->repository.saves.last().className, bigClass);
        QCOMPARE(m->repository.saves.last().smallClassName, smallClass);
    }

private:
    // The fixture is owned here and is replaced by init before each row.
    std::unique_ptr<PaneFixture> m;
};

// QTEST_MAIN builds the main that creates the application and runs every private slot, together
// with each of its data rows.
QTEST_MAIN(TestEditorPaneLifecycle)
#include "test_editor_pane_lifecycle.moc"
