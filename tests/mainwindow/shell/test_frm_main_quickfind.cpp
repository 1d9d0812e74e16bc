#include "MainWindowFixture.h"
#include "app/DefaultIcons.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/browse/BrowseController.h"
#include "mainwindow/browse/DocumentListView.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "support/library/SampleLibrary.h"
#include "support/library/StoreFixture.h"
#include "support/ui/TextArrival.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace mainwindow;

namespace {

const QString kPlanted = QStringLiteral("Zircon");

// The main window over a sample library of 60 documents, every second one holding kPlanted in its body, with
// pages of 20, the search history `history` (as Config.ini keeps it) and the quick-find panel open.
struct FindWindow
{
    MainWindowFixture f;
    SampleLibraryInfo info;
    QString failure;

    explicit FindWindow(const QString& language = QStringLiteral("ENGLISH"), const QString& history = QString())
        : f(QStringLiteral("10"), language)
    {
        QDir().mkpath(f.home.filePath(QStringLiteral("data/ico")));
        (void)app::WriteDefaultIcons(f.home.filePath(QStringLiteral("data/ico")));
        const QString path = f.home.filePath(QStringLiteral("data/Ravelo.db"));
        SampleLibraryOptions options;
        options.documents = 60;
        options.bigClasses = 2;
        options.smallClassesPerBig = 2;
        options.largeClassDocuments = 45;
        options.attachments = 0;
        options.bodyMinBytes = 200;
        options.bodyMaxBytes = 400;
        options.plantedTerm = kPlanted;
        options.plantEvery = 2;
        if (!buildSampleLibrary(path, options, &info, &failure))
            return;
        if (!store::MainConnection::open(path).ok()) {
            failure = QStringLiteral("cannot open the sample library");
            return;
        }
        // What the window does with page 1 before the count is what these tests are about, not the time that
        // page may take: on a loaded machine it may take many times the window's budget, and the window then
        // waits for the count.
        store::MainConnection::library().setFirstPageMs(600'000);
        f.settings.hold(app::ConfigId::DataBaseName, path);
        f.settings.hold(app::ConfigId::MaxRecord, QStringLiteral("20"));
        f.settings.hold(app::ConfigId::SearchKeys, history);
        f.window = std::make_unique<Frm_Main>(Frm_Main::Services{f.settings, &store::MainConnection::library(),
                                                                 QStringLiteral("Owner"), QStringLiteral("Home.ico")});
        f.window->findChild<QTimer*>(QStringLiteral("Timer_Up"))->stop();
        f.window->Form_Load();
        f.window->menus().item(QStringLiteral("Mnu_S_Find"))->trigger();
    }

    QWidget* panel() { return f.window->findChild<QWidget*>(QStringLiteral("Pic_Find")); }
    QString label(const char* name) { return f.window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QStringList counters()
    {
        return {label("Lbl_RecordNum"), label("Lbl_Page"), label("Lbl_NowPage"), label("Lbl_CodeTotal")};
    }
    QStringList rowIds()
    {
        QStringList ids;
        DocumentListView& list = f.window->browse().list();
        for (int i = 0; i < list.rowCount(); ++i)
            ids << list.idAt(i).text();
        return ids;
    }
    void tick(bool title, bool content)
    {
        panel()->findChild<QCheckBox*>(QStringLiteral("Chk_Like"))->setChecked(true);
        panel()->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_0"))->setChecked(title);
        panel()->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_1"))->setChecked(false);
        panel()->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_2"))->setChecked(content);
    }
    // Types `text` into the keyword combo with the given fields ticked and presses Cmd_Find.
    void search(const QString& text, bool title, bool content)
    {
        tick(title, content);
        panel()->findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys"))->setText(text);
        auto* find = panel()->findChild<QWidget*>(QStringLiteral("Cmd_Find"));
        QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
    }
    controls::U_ComboBox* keys() { return panel()->findChild<controls::U_ComboBox*>(QStringLiteral("Cob_FindKeys")); }
    QLineEdit* keysEdit() { return keys()->findChild<QLineEdit*>(QStringLiteral("Txt_ComboList")); }
    QStringList history()
    {
        QStringList items;
        for (int i = 0; i < keys()->ListCount(); ++i)
            items << keys()->List(i);
        return items;
    }
    qint64 plantedCount() { return info.plantedDocuments; }
    bool enabled(const char* name) { return f.window->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(); }
    // The hits of a body search, in list order, as the store finds them.
    QStringList bodyHits(const QString& text)
    {
        store::SearchCriteria criteria;
        criteria.text = text;
        criteria.inTitle = false;
        criteria.inContent = true;
        QStringList ids;
        for (const store::DocumentId& id : store::MainConnection::library().findHits(criteria).valueOr({}))
            ids << id.text();
        return ids;
    }
    // Lets the window's events run until its counts read `recordNum`, failing when they ever read one of
    // `never` on the way.
    QString waitForCount(const QString& recordNum, const QStringList& never)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) { // the count is found on a thread of its own, slow on a busy machine
            const QString shown = label("Lbl_RecordNum");
            if (never.contains(shown))
                return QStringLiteral("the counts showed %1").arg(shown);
            if (shown == recordNum)
                return {};
            QTest::qWait(5);
        }
        return QStringLiteral("the counts still show \"%1\"").arg(label("Lbl_RecordNum"));
    }
};

} // namespace

// The quick find tells why it cannot search, and leaves what the list shows as it was. A body search shows
// its first page at once and its counts when every hit is found.
class TestFrmMainQuickFind final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { store::MainConnection::close(); }

    // Page 1 comes before the count: no figures and no paging until every hit is found, then both.
    void bodySearchShowsItsFirstPageBeforeItsCount()
    {
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        const QStringList hits = w.bodyHits(kPlanted);
        QCOMPARE(hits.size(), w.plantedCount());

        w.search(kPlanted, false, true);
        QCOMPARE(w.rowIds(), hits.mid(0, 20));
        QCOMPARE(w.label("Lbl_RecordNum"), QString());
        QCOMPARE(w.label("Lbl_Page"), QString());
        QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("20"));
        QVERIFY(!w.enabled("Lbl_NextPage"));
        QVERIFY(!w.enabled("Lbl_LastPage"));
        QVERIFY(!w.enabled("Txt_Page"));

        const QString waited = w.waitForCount(QString::number(hits.size()), {});
        QVERIFY2(waited.isEmpty(), qPrintable(waited));
        QCOMPARE(w.label("Lbl_Page"), QStringLiteral("2"));
        QCOMPARE(w.label("Lbl_NowPage"), QStringLiteral("20"));
        QCOMPARE(w.rowIds(), hits.mid(0, 20));
        QVERIFY(w.enabled("Lbl_NextPage"));
        QVERIFY(w.enabled("Txt_Page"));
        QTest::mouseClick(w.f.window->findChild<QWidget*>(QStringLiteral("Lbl_NextPage")), Qt::LeftButton);
        QCOMPARE(w.rowIds(), hits.mid(20));
        QCOMPARE(w.label("Lbl_NowPage"), QString::number(hits.size() - 20));
    }

    // A new search while the count of the last one runs: that count is never shown.
    void aNewSearchDropsTheCountOfTheLast()
    {
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        const QString other = QStringLiteral("e");
        const QStringList hits = w.bodyHits(other);
        QVERIFY2(hits.size() > 20 && hits.size() != w.plantedCount(), qPrintable(QString::number(hits.size())));

        w.search(kPlanted, false, true);
        QCOMPARE(w.label("Lbl_RecordNum"), QString());
        w.search(other, false, true);
        QCOMPARE(w.rowIds(), hits.mid(0, 20));
        QCOMPARE(w.label("Lbl_RecordNum"), QString());
        const QString waited = w.waitForCount(QString::number(hits.size()), {QString::number(w.plantedCount())});
        QVERIFY2(waited.isEmpty(), qPrintable(waited));
        QTest::qWait(50);
        QCOMPARE(w.label("Lbl_RecordNum"), QString::number(hits.size()));
        QCOMPARE(w.rowIds(), hits.mid(0, 20));
    }

    // A save while the count runs: the count found before it is never shown, and the one after is.
    void aSaveDropsTheCountFoundBeforeIt()
    {
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        auto* tree = w.f.window->findChild<QTreeWidget*>(QStringLiteral("Trv_Code_Class"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        w.f.window->ShowCommand();

        w.search(kPlanted, false, true);
        QCOMPARE(w.label("Lbl_RecordNum"), QString());
        w.f.window->menus().item(QStringLiteral("Mnu_New"))->trigger();
        w.f.window->findChild<QLineEdit*>(QStringLiteral("Txt_Title"))->setText(QStringLiteral("Fresh"));
        auto* body = w.f.window->findChild<QTextEdit*>(QStringLiteral("Txt_Content"));
        body->moveCursor(QTextCursor::End);
        QTest::keyClicks(body, QStringLiteral("a fresh ") + kPlanted);
        w.f.window->findChild<QComboBox*>(QStringLiteral("Cob_SmallClass"))->setCurrentIndex(1);
        const QString before = w.label("Lbl_RecordNum");
        w.f.window->menus().item(QStringLiteral("Mnu_Save"))->trigger();
        QVERIFY2(!w.f.window->openDocument().codeId().isEmpty(),
                 qPrintable(w.f.prompter.messages().isEmpty() ? QString() : w.f.prompter.messages().first().text));
        const QStringList hits = w.bodyHits(kPlanted);
        QCOMPARE(hits.size(), w.plantedCount() + 1);

        // Counted before the save, the old figure may have been shown then; never after it.
        QVERIFY2(before.isEmpty() || before == QString::number(w.plantedCount()), qPrintable(before));
        const QString waited = w.waitForCount(QString::number(hits.size()), {QString::number(w.plantedCount())});
        QVERIFY2(waited.isEmpty(), qPrintable(waited));
        QTest::qWait(50);
        QCOMPARE(w.label("Lbl_RecordNum"), QString::number(hits.size()));
        QCOMPARE(w.label("Lbl_Page"), QStringLiteral("2"));
    }

    // History holds "lantern"; "ravelin" is typed and searched; the box is emptied with Ctrl+A, Backspace (which
    // marks the first history item) and a text arrives without a typed key: Enter searches that text.
    void enterSearchesTheTextTheBoxShows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        const QString chinese = sampleChineseWords().value(3);
        for (const char* way : {"paste", "input method", "assistive tool"}) {
            QTest::newRow(qPrintable(QStringLiteral("English window, %1").arg(QLatin1String(way))))
                << QStringLiteral("ENGLISH") << QString::fromLatin1(way) << QStringLiteral("journal");
            QTest::newRow(qPrintable(QStringLiteral("Chinese window, %1").arg(QLatin1String(way))))
                << QString::fromUtf16(app::LanguageTagChinese) << QString::fromLatin1(way) << chinese;
        }
    }
    void enterSearchesTheTextTheBoxShows()
    {
        QFETCH(QString, language);
        QFETCH(QString, way);
        QFETCH(QString, text);
        FindWindow w(language, QStringLiteral("lantern,"));
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        const QStringList hits = w.bodyHits(text);
        QVERIFY(!hits.isEmpty());
        QVERIFY(hits != w.bodyHits(QStringLiteral("lantern")) && hits != w.bodyHits(QStringLiteral("ravelin")));
        w.tick(false, true);
        QLineEdit* edit = w.keysEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ravelin"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(w.rowIds(), w.bodyHits(QStringLiteral("ravelin")).mid(0, 20));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);

        arriveWithoutKeys(edit, way, text);
        QCOMPARE(edit->text(), text);
        QTest::keyClick(edit, Qt::Key_Return);

        QCOMPARE(edit->text(), text);
        QCOMPARE(w.f.window->browse().controller()->searchCriteria().text, text);
        QCOMPARE(w.rowIds(), hits.mid(0, 20));
        QCOMPARE(w.history(), (QStringList{QStringLiteral("lantern"), QStringLiteral("ravelin"), text}));
    }

    // Typing shows the history's completion in the box, its rest selected; Backspace or Delete drops it. Enter
    // searches what the box shows, and the history stays as it was. A term that begins an earlier one (the
    // history's "Zircon7007") can be searched on its own.
    void enterSearchesTheTypedTermOrItsShownCompletion_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suggested"); // the selected rest
        QTest::addColumn<QString>("key");       // pressed before Enter, if any
        for (const QString& language : {QStringLiteral("ENGLISH"), QString::fromUtf16(app::LanguageTagChinese)}) {
            QTest::newRow(qPrintable(language + QStringLiteral(", dropped by Backspace")))
                << language << QStringLiteral("Zircon7007") << kPlanted << QStringLiteral("7007")
                << QStringLiteral("Backspace");
            QTest::newRow(qPrintable(language + QStringLiteral(", dropped by Delete")))
                << language << QStringLiteral("Zircon7007") << kPlanted << QStringLiteral("7007")
                << QStringLiteral("Delete");
            QTest::newRow(qPrintable(language + QStringLiteral(", taken")))
                << language << kPlanted << QStringLiteral("Zir") << QStringLiteral("con") << QString();
        }
    }
    void enterSearchesTheTypedTermOrItsShownCompletion()
    {
        QFETCH(QString, language);
        QFETCH(QString, history);
        QFETCH(QString, typed);
        QFETCH(QString, suggested);
        QFETCH(QString, key);
        FindWindow w(language, history + QLatin1Char(','));
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        w.tick(false, true);
        QLineEdit* edit = w.keysEdit();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed + suggested);
        QCOMPARE(edit->selectedText(), suggested);
        if (key == QLatin1String("Backspace"))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (key == QLatin1String("Delete"))
            QTest::keyClick(edit, Qt::Key_Delete);
        const QString shown = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);

        QCOMPARE(shown, kPlanted);
        QCOMPARE(edit->text(), kPlanted);
        QCOMPARE(w.f.window->browse().controller()->searchCriteria().text, kPlanted);
        QCOMPARE(w.rowIds(), w.bodyHits(kPlanted).mid(0, 20));
        QCOMPARE(w.history(), QStringList{history});
    }

    void refusedTextsAreExplained_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too long") << QString(1001, QLatin1Char('a')) << QStringLiteral("1000");
        QTest::newRow("tab") << QStringLiteral("abc\tdef") << QStringLiteral("tab");
        QTest::newRow("line break") << QStringLiteral("abc\ndef") << QStringLiteral("line break");
        // An entry of the string table, read once the window has loaded its language.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Msg_KeywordEmpty");
    }
    void refusedTextsAreExplained()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        const QStringList rows = w.rowIds();
        const QStringList counters = w.counters();
        QCOMPARE(rows.size(), 20);
        if (reason.startsWith(QLatin1String("Msg_")))
            reason = app::LSByName(reason);

        w.f.prompter.answer(controls::MsgAnswer::Ok);
        w.search(text, true, false);
        QCOMPARE(w.f.prompter.messages().size(), 1);
        QVERIFY2(w.f.prompter.messages().first().text.contains(reason, Qt::CaseInsensitive),
                 qPrintable(w.f.prompter.messages().first().text));
        QCOMPARE(w.rowIds(), rows);
        QCOMPARE(w.counters(), counters);
    }

    // A library whose search texts are missing (their rebuild was cancelled): a body search asks to build
    // them. No leaves the list as it was; Yes builds them and shows the hits.
    // A hit opened from the list brings the document frame over the list: the quick find goes with the list
    // rather than staying open under the frame, where a wide tree leaves a strip of it showing and Tab reaches
    // it. Ctrl+F brings it back with its text.
    void anOpenedHitTakesTheQuickFindAway()
    {
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        w.f.window->resize(1280, 1000);
        w.f.window->show();
        w.search(kPlanted, false, true);
        QCOMPARE(w.waitForCount(QString::number(w.plantedCount()), {}), QString());
        QVERIFY(w.panel()->isVisible());

        QVERIFY(w.f.window->openDocumentById(w.rowIds().constFirst()));
        QVERIFY(w.f.window->findChild<QWidget*>(QStringLiteral("Txt_Content"))->isVisible());
        QVERIFY(!w.panel()->isVisible());
        QVERIFY(!w.panel()->isEnabled());

        w.f.window->menus().item(QStringLiteral("Mnu_S_Find"))->trigger();
        QVERIFY(w.panel()->isVisible());
        QCOMPARE(w.keys()->Text(), kPlanted);
    }

    void bodySearchWithoutSearchTexts()
    {
        FindWindow w;
        QVERIFY2(w.failure.isEmpty(), qPrintable(w.failure));
        QVERIFY(StoreFixture::exec(QStringLiteral("DELETE FROM Code_Text WHERE Text_ID % 2 = 0")));
        QVERIFY(!store::MainConnection::library().searchTextsComplete().value());
        const QStringList rows = w.rowIds();
        const QStringList counters = w.counters();

        w.f.prompter.answer(controls::MsgAnswer::No);
        w.search(kPlanted, false, true);
        QCOMPARE(w.f.prompter.messages().size(), 1);
        QCOMPARE(w.f.prompter.messages().first().buttons, controls::MsgButtons::YesNo);
        QCOMPARE(w.f.prompter.unanswered(), 0);
        QCOMPARE(w.rowIds(), rows);
        QCOMPARE(w.counters(), counters);

        w.f.prompter.answer(controls::MsgAnswer::Yes);
        w.search(kPlanted, false, true);
        QCOMPARE(w.f.prompter.messages().size(), 2);
        QCOMPARE(w.f.prompter.unanswered(), 0);
        QVERIFY(store::MainConnection::library().searchTextsComplete().value());
        QCOMPARE(w.label("Lbl_RecordNum"), QString::number(w.plantedCount()));
        QCOMPARE(w.rowIds().size(), 20);
    }
};

QTEST_MAIN(TestFrmMainQuickFind)
#include "test_frm_main_quickfind.moc"
