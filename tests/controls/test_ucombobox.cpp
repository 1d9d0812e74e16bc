/*
 * Tests U_ComboBox, a text box with its own drop-down list and type-ahead. ComboForm builds a
 * shown, focused window holding the box with echo off and a second line edit. It also looks up the
 * box's inner line edit, list button and list widget by object name, so tests can send keys and
 * clicks straight to them. Typing a prefix marks the first item that begins with it, ignoring
 * case, and shows that item's rest selected behind the caret. Backspace or Delete drops the rest,
 * and Enter takes whatever the box shows. Enter is seen through the KeyPress signal, whose key
 * argument a handler may set to 0 to swallow it; searchesOnEnter does this to record each search.
 */
#include "controls/U_ComboBox.h"
#include "support/ui/KeyPresses.h"
#include "support/ui/TextArrival.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace controls;

class ComboForm
{
public:
    explicit ComboForm(const QStringList& items = {})
    {
        auto* layout = new QVBoxLayout(&window);
        combo = new U_ComboBox(&window);
        combo->setObjectName(QStringLiteral("Cob_FindKeys"));
        // With echo off, AddItem refuses an item that, ignoring case, begins an existing one, as
        // echoOffRefusesAPrefix shows.
        combo->setEcho(false);
        layout->addWidget(combo);
        // A second focusable widget gives the window somewhere other than the box to put focus.
        layout->addWidget(new QLineEdit(&window));
        for (const QString& item : items)
            combo->AddItem(item);
        // The inner widgets are found only by these object names; if they change, these lookups
        // come back null.
        edit = combo->findChild<QLineEdit*>(QStringLiteral("Txt_ComboList"));
        button = combo->findChild<QToolButton*>(QStringLiteral("Cmd_ComboList"));
        list = combo->findChild<QListWidget*>(QStringLiteral("Lst_ComboList"));
        window.resize(300, 120);
        window.show();
        window.activateWindow();
        // Keys are sent to the inner edit, which takes the focus here.
        edit->setFocus();
    }

    // Records the box's text at each Enter, which it swallows as the quick find does.
    void searchesOnEnter()
    {
        QObject::connect(combo, &U_ComboBox::KeyPress, combo, [this](int& key) {
            // 13 is the carriage-return code that KeyPress reports for Enter; setting the key to 0
            // swallows it.
            if (key == 13) {
                searched << combo->Text();
                key = 0;
            }
        });
    }

    // Puts `text` into the box the way `way` names, without a typed key.
    void arrive(const QString& way, const QString& text)
    {
        // "host" means the program sets the text itself; every other way is handed to
        // arriveWithoutKeys.
        if (way == QLatin1String("host"))
            combo->setText(text);
        else
            arriveWithoutKeys(edit, way, text);
    }

    // Runs steps: "type <text>" key by key, "paste <text>", "key Backspace", "key Delete", "key Return",
    // "key End", "key Home", "key Left".
    void run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // section takes everything after the first blank, so "type a b" types "a b" and "key
            // Return" gives "Return".
            const QString arg = step.section(QLatin1Char(' '), 1);
            // Steps are matched on their first word for type and paste and on their argument for
            // keys; any other step fails the test, naming the step.
            if (step.startsWith(QLatin1String("type ")))
                QTest::keyClicks(edit, arg);
            else if (step.startsWith(QLatin1String("paste ")))
                arrive(QStringLiteral("paste"), arg);
            else if (arg == QLatin1String("Backspace"))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else if (arg == QLatin1String("Return"))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (arg == QLatin1String("Delete"))
                QTest::keyClick(edit, Qt::Key_Delete);
            else if (arg == QLatin1String("End"))
                QTest::keyClick(edit, Qt::Key_End);
            else if (arg == QLatin1String("Home"))
                QTest::keyClick(edit, Qt::Key_Home);
            else if (arg == QLatin1String("Left"))
                QTest::keyClick(edit, Qt::Key_Left);
            else
                QFAIL(qPrintable(step));
        }
    }

    // Owns every widget the form builds, so the pointers below stay valid for the form's life.
    QWidget window;
    QStringList searched;
    U_ComboBox* combo;
    QLineEdit* edit;
    QToolButton* button;
    QListWidget* list;
};

class TestUComboBox final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void echoOffRefusesAPrefix()
    {
        U_ComboBox combo;
        // Echo starts out on.
        QCOMPARE(combo.Echo(), true);
        combo.setEcho(false);
        QVERIFY(combo.AddItem(QStringLiteral("abcd")));
        QVERIFY(combo.AddItem(QStringLiteral("x")));
        // "AB" begins "abcd" ignoring case, so with echo off it is refused.
        QVERIFY(!combo.AddItem(QStringLiteral("AB")));
        // The reverse is allowed: "abcde" is added even though "abcd" begins it.
        QVERIFY(combo.AddItem(QStringLiteral("abcde")));
        QCOMPARE(combo.ListCount(), 3);
        QCOMPARE(combo.List(2), QStringLiteral("abcde"));

        combo.setEcho(true);
        QVERIFY(combo.AddItem(QStringLiteral("x")));
        // With echo on, even an exact duplicate is added, giving five items.
        QVERIFY(combo.AddItem(QStringLiteral("x")));
        QCOMPARE(combo.ListCount(), 5);
    }

    void listHeights()
    {
        U_ComboBox combo;
        QList<int> heights;
        for (int i = 0; i < 11; ++i) {
            combo.AddItem(QString::number(i));
            // Records the height after each item is added.
            heights << combo.listHeightTwips();
        }
        // The height grows by 210 per item up to nine items (9 × 210 = 1890), then stays at 1890
        // as the tenth and eleventh are added.
        QCOMPARE(heights, (QList<int>{210, 420, 630, 840, 1050, 1260, 1470, 1680, 1890, 1890, 1890}));
        combo.RemoveItem(0); // ten left
        // After a removal the test expects 2200 for ten items and 1890 for nine.
        QCOMPARE(combo.listHeightTwips(), 2200);
        combo.RemoveItem(0); // nine left
        QCOMPARE(combo.listHeightTwips(), 1890);
        combo.RemoveItem(42); // outside the list: nothing
        QCOMPARE(combo.ListCount(), 9);
        combo.Clear();
        // An empty list still reports one row's height.
        QCOMPARE(combo.listHeightTwips(), 210);
        QCOMPARE(combo.ListCount(), 0);
    }

    void typeAheadMarksAndSuggests()
    {
        ComboForm form({QStringLiteral("apple"), QStringLiteral("banana")});
        QTest::keyClick(form.edit, Qt::Key_A);
        // "a" marks apple, and the box shows the whole item.
        QCOMPARE(form.combo->ListIndex(), 0);
        QCOMPARE(form.combo->Text(), QStringLiteral("apple"));
        QTest::keyClick(form.edit, Qt::Key_B); // "ab": nothing begins with it, the suggestion goes
        QCOMPARE(form.combo->ListIndex(), -1);
        QCOMPARE(form.combo->Text(), QStringLiteral("ab"));
        QTest::keyClick(form.edit, Qt::Key_Return);
        // Enter with nothing marked keeps the typed text.
        QCOMPARE(form.combo->Text(), QStringLiteral("ab"));
    }

    // The marked item's rest shows selected behind the typed text, the caret between them, so that the next
    // character types over it.
    void theSuggestionIsTheSelectedRest_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("maxLength"); // 0: none
        const QStringList english{QStringLiteral("LO rich"), QStringLiteral("zebrafinch7007")};
        // "LO" begins "LO rich": the box shows the item with " rich" selected after the caret.
        QTest::newRow("prefix") << english << QStringLiteral("LO") << QStringLiteral("LO rich")
                                << QStringLiteral(" rich") << 0;
        // The typed part keeps the case it was typed in; only the rest comes from the item.
        QTest::newRow("typed in its own case") << english << QStringLiteral("zEBRA") << QStringLiteral("zEBRAfinch7007")
                                               << QStringLiteral("finch7007") << 0;
        // Typed text that equals an item, ignoring case, leaves nothing to select and keeps the
        // typed case.
        QTest::newRow("the whole item") << english << QStringLiteral("lo rich") << QStringLiteral("lo rich")
                                        << QString() << 0;
        QTest::newRow("no item begins with it")
            << english << QStringLiteral("LOX") << QStringLiteral("LOX") << QString() << 0;
        QTest::newRow("Chinese") << QStringList{QString::fromUtf8("数据库设计")} << QString::fromUtf8("数据")
                                 << QString::fromUtf8("数据库设计") << QString::fromUtf8("库设计") << 0;
        // With a length limit of 8, "zebra" plus the rest of "zebrafinch7007" is cut to
        // "zebrafin", so only "fin" is selected.
        QTest::newRow("cut by the length limit")
            << english << QStringLiteral("zebra") << QStringLiteral("zebrafin") << QStringLiteral("fin") << 8;
    }
    void theSuggestionIsTheSelectedRest()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, selected);
        QFETCH(int, maxLength);
        ComboForm form(items);
        form.combo->setMaxLength(maxLength);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QCoreApplication::processEvents(); // the box selects its text once it has the focus
        QVERIFY(keys::type(typed));
        QCOMPARE(form.edit->text(), shown);
        QCOMPARE(form.edit->selectedText(), selected);
        // The caret stays right after what was typed, at the start of the selected rest.
        QCOMPARE(form.edit->cursorPosition(), typed.size());
    }

    void typeAheadIgnoresCase()
    {
        ComboForm form({QStringLiteral("apple"), QStringLiteral("Banana")});
        QTest::keyClicks(form.edit, QStringLiteral("BAN"));
        // "BAN" marks "Banana" even though the case differs.
        QCOMPARE(form.combo->ListIndex(), 1);
        QTest::keyClick(form.edit, Qt::Key_Backspace); // drops the suggestion "ana"
        QCOMPARE(form.combo->Text(), QStringLiteral("BAN"));
        // Dropping the suggestion keeps the mark.
        QCOMPARE(form.combo->ListIndex(), 1);
        QTest::keyClick(form.edit, Qt::Key_Backspace);
        // "BA" still begins only "Banana".
        QCOMPARE(form.combo->ListIndex(), 1);
        QTest::keyClick(form.edit, Qt::Key_Backspace);
        QTest::keyClick(form.edit, Qt::Key_Backspace);
        // The emptied buffer begins every item: the first is marked.
        QCOMPARE(form.combo->ListIndex(), 0);
        QCOMPARE(form.combo->Text(), QString());
    }

    // Enter takes the box as it shows, the suggestion with it, and leaves the caret behind it.
    void enterTakesTheShownSuggestion()
    {
        ComboForm form({QStringLiteral("apple"), QStringLiteral("banana")});
        QStringList searched;
        // The same recorder as ComboForm::searchesOnEnter, written inline.
        connect(form.combo, &U_ComboBox::KeyPress, form.combo, [&](int& key) {
            if (key == 13) {
                searched << form.combo->Text();
                key = 0;
            }
        });
        QTest::keyClicks(form.edit, QStringLiteral("ban"));
        QTest::keyClick(form.edit, Qt::Key_Return);
        // The shown suggestion is searched, not just the typed "ban".
        QCOMPARE(searched, QStringList{QStringLiteral("banana")});
        QCOMPARE(form.combo->Text(), QStringLiteral("banana"));
        QVERIFY(!form.edit->hasSelectedText());
        // 6 is the length of "banana": the caret ends up after the whole text, with nothing
        // selected.
        QCOMPARE(form.edit->cursorPosition(), 6);

        // A swallowed Enter leaves type-ahead working for the next entry.
        form.edit->clear();
        QTest::keyClicks(form.edit, QStringLiteral("ap"));
        QCOMPARE(form.combo->ListIndex(), 0);
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(searched.last(), QStringLiteral("apple"));
    }

    // However text reaches the box without a typed key, Enter takes the box as it shows. Here the emptied
    // type-ahead had marked the first item.
    void enterTakesTextThatArrivedWithoutTyping_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        // Each way runs once with an English text and once with a Chinese text, ten rows in all.
        for (const char* way : {"paste", "input method", "drop", "assistive tool", "host"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, English").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << QStringLiteral("journal");
            QTest::newRow(qPrintable(QStringLiteral("%1, Chinese").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << QString::fromUtf8("数据库");
        }
    }
    void enterTakesTextThatArrivedWithoutTyping()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        ComboForm form({QStringLiteral("lantern"), QStringLiteral("ravelin")});
        form.searchesOnEnter();
        // Typing all of "ravelin" and pressing Enter records a first search.
        QTest::keyClicks(form.edit, QStringLiteral("ravelin"));
        QTest::keyClick(form.edit, Qt::Key_Return);
        // Ctrl+A then Backspace empties the box, and the empty type-ahead marks item 0, as checked
        // below.
        QTest::keyClick(form.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form.edit, Qt::Key_Backspace);
        QCOMPARE(form.combo->Text(), QString());
        QCOMPARE(form.combo->ListIndex(), 0);

        form.arrive(way, text);
        // The arrived text shows unchanged, with no suggestion added to it.
        QCOMPARE(form.combo->Text(), text);
        // Nothing is marked any more, so the history takes the text as a new one.
        QCOMPARE(form.combo->ListIndex(), -1);
        QTest::keyClick(form.edit, Qt::Key_Return);
        QCOMPARE(form.searched, (QStringList{QStringLiteral("ravelin"), text}));
        QCOMPARE(form.combo->Text(), text);
    }

    // Enter searches what the box shows: the typed text with the suggestion it shows, or the typed text alone
    // once Backspace or Delete dropped the suggestion.
    void enterSearchesWhatTheBoxShows_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("searched");
        QTest::newRow("typed prefix") << QStringList{"type rav", "key Return"} << QStringLiteral("ravelin");
        // The typed case is kept: "RAV" followed by the rest "elin".
        QTest::newRow("typed prefix, other case") << QStringList{"type RAV", "key Return"} << QStringLiteral("RAVelin");
        // Typing "e" over the selected rest matches it, so the suggestion stays.
        QTest::newRow("typed through the suggestion")
            << QStringList{"type rave", "key Return"} << QStringLiteral("ravelin");
        QTest::newRow("suggestion dropped by Backspace")
            << QStringList{"type rav", "key Backspace", "key Return"} << QStringLiteral("rav");
        QTest::newRow("suggestion dropped by Delete")
            << QStringList{"type rav", "key Delete", "key Return"} << QStringLiteral("rav");
        // "x" replaces the selected rest, and "ravx" begins no item.
        QTest::newRow("a character typed over the suggestion")
            << QStringList{"type rav", "type x", "key Return"} << QStringLiteral("ravx");
        // End accepts "ravelin" as text and moves the caret behind it, so "s" is appended.
        QTest::newRow("suggestion taken by End")
            << QStringList{"type rav", "key End", "type s", "key Return"} << QStringLiteral("ravelins");
        // Traced: "rav" shows "ravelin" with the caret at 3; Left moves the caret to 2 and keeps
        // the rest as text; Backspace then removes "a", leaving "rvelin".
        QTest::newRow("caret moved off the suggestion")
            << QStringList{"type rav", "key Left", "key Backspace", "key Return"} << QStringLiteral("rvelin");
        // Traced: the first Backspace drops "elin", the second leaves "ra", and typing "v" brings
        // the suggestion back.
        QTest::newRow("Backspace past the dropped suggestion, then typing")
            << QStringList{"type rav", "key Backspace", "key Backspace", "type v", "key Return"}
            << QStringLiteral("ravelin");
        // "ba" begins no item, so the pasted "x" and the typed "r" follow it as plain text.
        QTest::newRow("typed after a paste")
            << QStringList{"type ba", "paste x", "type r", "key Return"} << QStringLiteral("baxr");
        // The earlier search "xyz" stays in the box; typing after End appends to it, and "xyzrav"
        // begins no item.
        QTest::newRow("typed behind an earlier search")
            << QStringList{"type xyz", "key Return", "key End", "type rav", "key Return"} << QStringLiteral("xyzrav");
        // Typed in front of text already there, the box's text begins an item: the rest is not put in at the caret.
        QTest::newRow("typed at the start of an earlier search")
            << QStringList{"type avel", "key Return", "key Home", "type r", "key Return"} << QStringLiteral("ravel");
        QTest::newRow("typed in the middle of an earlier search")
            << QStringList{"type vel", "key Return", "key Home", "type ra", "key Return"} << QStringLiteral("ravel");
        // "la" shows "lantern"; the first Backspace drops the rest, the next two empty the box,
        // and Enter searches an empty text.
        QTest::newRow("box emptied by Backspace")
            << QStringList{"type la", "key Backspace", "key Backspace", "key Backspace", "key Return"} << QString();
    }
    void enterSearchesWhatTheBoxShows()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, searched);
        ComboForm form({QStringLiteral("lantern"), QStringLiteral("ravelin")});
        form.searchesOnEnter();
        form.run(steps);
        // Only the last Enter is compared, since some rows record an earlier search first.
        QCOMPARE(form.searched.constLast(), searched);
        QCOMPARE(form.combo->Text(), searched);
    }

    void arrowsStepWithoutOpening()
    {
        ComboForm form({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        QTest::keyClick(form.edit, Qt::Key_Up); // position 0: nothing
        QCOMPARE(form.combo->Text(), QString());
        // Starting from position 0, Down goes to the second item.
        QTest::keyClick(form.edit, Qt::Key_Down);
        QCOMPARE(form.combo->Text(), QStringLiteral("two"));
        QCOMPARE(form.combo->ListIndex(), 1);
        QTest::keyClick(form.edit, Qt::Key_Down);
        QTest::keyClick(form.edit, Qt::Key_Down); // at the last item: nothing
        QCOMPARE(form.combo->Text(), QStringLiteral("three"));
        QTest::keyClick(form.edit, Qt::Key_Up);
        QCOMPARE(form.combo->Text(), QStringLiteral("two"));
        // Stepping with the arrows never opens the list.
        QVERIFY(!form.combo->isListOpen());
    }

    void lockedKeyboard()
    {
        ComboForm form({QStringLiteral("one"), QStringLiteral("two")});
        form.combo->setLockedKb(true);
        QList<int> seen;
        connect(form.combo, &U_ComboBox::KeyPress, form.combo, [&seen](int& key) { seen << key; });
        QTest::keyClicks(form.edit, QStringLiteral("tw"));
        QTest::keyClick(form.edit, Qt::Key_Down);
        // Only the two typed characters reach KeyPress; Down is not reported.
        QCOMPARE(seen, (QList<int>{'t', 'w'}));
        // With the keyboard locked, keys change neither the text nor the mark.
        QCOMPARE(form.combo->Text(), QString());
        QCOMPARE(form.combo->ListIndex(), -1);
    }

    void listIndexSetsTheText()
    {
        U_ComboBox combo;
        combo.AddItem(QStringLiteral("one"));
        combo.AddItem(QStringLiteral("two"));
        QSignalSpy changes(&combo, &U_ComboBox::Change);
        combo.setListIndex(1);
        QCOMPARE(combo.Text(), QStringLiteral("two"));
        // The inner edit's tooltip follows the text.
        QCOMPARE(combo.findChild<QLineEdit*>()->toolTip(), QStringLiteral("two"));
        // -1 clears the text.
        combo.setListIndex(-1);
        QCOMPARE(combo.Text(), QString());
        QCOMPARE(combo.ListIndex(), -1);
        // One Change for each of the two settings.
        QCOMPARE(changes.size(), 2);
        combo.setListIndex(7); // outside the list: nothing
        QCOMPARE(combo.ListIndex(), -1);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("expected");
        // The box's bottom is 100 + 20 = 120, and 120 + 60 = 180 fits on the 768-high screen, so
        // the list goes below.
        QTest::newRow("below") << QRect(100, 100, 100, 20) << QRect(100, 120, 100, 60);
        // Below, the list would end at 720 + 60 = 780, past 768, so it is put above: 700 − 60 =
        // 640.
        QTest::newRow("above near the bottom") << QRect(100, 700, 100, 20) << QRect(100, 640, 100, 60);
        // 950 + 100 = 1050 passes the 1024-wide screen, so the list moves to 850, one list width
        // left of the box.
        QTest::newRow("left near the right edge") << QRect(950, 100, 100, 20) << QRect(850, 120, 100, 60);
    }

    void placement()
    {
        QFETCH(QRect, box);
        QFETCH(QRect, expected);
        QCOMPARE(U_ComboBox::placeList(box, QSize(100, 60), QRect(0, 0, 1024, 768)), expected);
    }

    void buttonOpensAndClosesTheList()
    {
        ComboForm form({QStringLiteral("apple"), QStringLiteral("banana")});
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // Pressing the button opens the list as a separate top-level window.
        QTest::mousePress(form.button, Qt::LeftButton);
        QVERIFY(form.combo->isListOpen());
        QVERIFY(form.list->isWindow());
        QCOMPARE(form.list->width(), form.combo->width());
        const QPoint boxBottomLeft = form.combo->mapToGlobal(QPoint(0, form.combo->height()));
        // The list's top-left sits on the box's bottom-left in screen coordinates, and its width
        // matches the box.
        QCOMPARE(form.list->geometry().topLeft(), boxBottomLeft);
        QTest::mouseRelease(form.button, Qt::LeftButton);

        // Typing while it is open still goes to the box.
        QTest::keyClick(form.list, Qt::Key_B);
        QCOMPARE(form.combo->Text(), QStringLiteral("banana"));
        QCOMPARE(form.combo->ListIndex(), 1);

        QTest::mousePress(form.button, Qt::LeftButton);
        QTest::mouseRelease(form.button, Qt::LeftButton);
        // QTRY_VERIFY keeps checking until its timeout, so the list may close a little later.
        QTRY_VERIFY(!form.combo->isListOpen());

        // Closing emptied the type-ahead: "a" alone finds apple.
        QTest::keyClick(form.edit, Qt::Key_A);
        QCOMPARE(form.combo->ListIndex(), 0);

        form.combo->setListWidth(3000);
        QTest::mousePress(form.button, Qt::LeftButton);
        QVERIFY(form.combo->isListOpen());
        // A requested width of 3000 is expected to come out as 200.
        QCOMPARE(form.list->width(), 200);
        // Closes the list so no top-level popup is left behind when the form goes.
        form.combo->HideList();
    }

    void clickOnAnItemChoosesIt()
    {
        ComboForm form({QStringLiteral("apple"), QStringLiteral("banana")});
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy changes(form.combo, &U_ComboBox::Change);
        // Opened directly, without the button.
        form.combo->openList();
        const QRect second = form.list->visualItemRect(form.list->item(1));
        QTest::mouseMove(form.list->viewport(), second.center());
        // Hovering over an item shows its text as the list's tooltip.
        QCOMPARE(form.list->toolTip(), QStringLiteral("banana"));
        QTest::mouseClick(form.list->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(!form.combo->isListOpen());
        QCOMPARE(form.combo->Text(), QStringLiteral("banana"));
        QCOMPARE(form.combo->ListIndex(), 1);
        // A single click chooses the item, closes the list and emits one Change.
        QCOMPARE(changes.size(), 1);
        // The click recorded the position: Up steps from there.
        QTest::keyClick(form.edit, Qt::Key_Up);
        QCOMPARE(form.combo->Text(), QStringLiteral("apple"));
    }

    void doubleClickOnTheBox()
    {
        ComboForm form;
        QSignalSpy clicks(form.combo, &U_ComboBox::DblClick);
        // A double-click on the inner edit emits DblClick once.
        QTest::mouseDClick(form.edit, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }
};

QTEST_MAIN(TestUComboBox)
#include "test_ucombobox.moc"
