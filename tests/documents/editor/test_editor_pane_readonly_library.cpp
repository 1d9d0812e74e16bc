#include "documents/editor/PaneFixture.h"

#include "documents/editor/frm_Find.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QtTest>

#include <functional>

using namespace documents;

namespace {

using Act = std::function<void(PaneFixture&)>;

const QString Body = QStringLiteral("alpha beta");

// The first document of a library that may only be read, open in the pane, as the window opens one.
void openReadOnly(PaneFixture& f)
{
    f.repository.add(QStringLiteral("A"), QStringLiteral("Title A"), Body, QStringLiteral("Letters"),
                     QStringLiteral("Home"));
    f.pane->setLibraryReadOnly(true);
    QVERIFY(f.pane->openDocument(QStringLiteral("A")));
}

// The pressed state of the toolbar's buttons that have one.
QList<bool> pressedButtons(const PaneFixture& f)
{
    QList<bool> pressed;
    for (const char* key : {"Bold", "Itial", "uline", "StrikeThru", "Left", "Center", "Right", "Bullet"})
        pressed << f.action(key)->isChecked();
    return pressed;
}

frm_Find& findWith(PaneFixture& f, const QString& replacement)
{
    f.pane->mnuSearchReplace();
    frm_Find& find = *f.pane->findForm();
    find.findChild<QComboBox*>(QStringLiteral("cboFind"))->setCurrentText(QStringLiteral("beta"));
    find.findChild<QComboBox*>(QStringLiteral("cboReplace"))->setCurrentText(replacement);
    return find;
}

void chooseIn(PaneFixture& f, const char* box, const QString& text)
{
    auto* combo = f.child<QComboBox>(box);
    combo->setCurrentText(text);
    Q_EMIT combo->activated(combo->currentIndex());
}

} // namespace

Q_DECLARE_METATYPE(Act)

// The editor of a library that may only be read: it says so before anything is typed, and nothing of the
// document changes, so nothing is ever unsaved.
class TestEditorPaneReadOnlyLibrary final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m = std::make_unique<PaneFixture>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        m.reset();
        app::LoadLanguage(QStringLiteral("ENGLISH"));
    }

    void showsThatNothingCanChange_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ENGLISH";
        QTest::newRow("Chinese") << "GB2312";
    }

    void showsThatNothingCanChange()
    {
        QFETCH(QString, language);
        app::LoadLanguage(language);
        openReadOnly(*m);
        QVERIFY(m->editor()->isReadOnly());
        QVERIFY(m->title()->isReadOnly());
        QVERIFY(m->child<QLineEdit>("Txt_Keys")->isReadOnly());
        QVERIFY(!m->child<QComboBox>("Cob_Class")->isEnabled());
        QVERIFY(!m->smallClass()->isEnabled());
        // The lock sign stands for the library too, and says why in the library's words.
        auto* lock = m->child<QLabel>("Image_lock");
        QVERIFY(lock->isVisible());
        QCOMPARE(lock->toolTip(), app::LS(Str::Msg_LibraryReadOnly));

        // Typed into, pasted into by key, the body and the fields stay as they were, and nothing is unsaved. The
        // paste key says why, as the menu's paste does.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        m->editor()->setFocus();
        QTest::keyClicks(m->editor(), QStringLiteral("typed"));
        QTest::keyClick(m->editor(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(m->editor(), Qt::Key_Return);
        QTest::keyClicks(m->title(), QStringLiteral("typed"));
        QCOMPARE(m->editor()->toPlainText(), Body);
        QCOMPARE(m->title()->text(), QStringLiteral("Title A"));
        QVERIFY(!m->marked());
        const QStringList said{app::LS(Str::Msg_LibraryReadOnly)};
        QCOMPARE(m->messageTexts(), said);

        // Reading goes on: select all and copy work, and still nothing is unsaved.
        m->pane->mnuSelectAll();
        m->pane->mnuCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), Body);
        QVERIFY(!m->marked());

        // The person's own lock, on and off again, leaves the library's as it is.
        m->pane->setLocked(true);
        m->pane->setLocked(false);
        QVERIFY(m->editor()->isReadOnly());
        QVERIFY(lock->isVisible());
        QCOMPARE(m->messageTexts(), said);
    }

    // Every way to change the open document says the library may only be read, and changes nothing: not the
    // body, not the buttons' pressed state, not the font boxes, and no dialog comes up first.
    void everyChangeIsRefused_data()
    {
        QTest::addColumn<Act>("act");
        for (const char* key : {"New", "Open", "Paste", "Cut", "Color", "M_COLOR", "Font", "Bold", "Itial", "uline",
                                "StrikeThru", "Left", "Center", "Right", "Bullet", "NumberBullet", "Indent", "Outdent"})
            QTest::newRow(key) << Act([key](PaneFixture& f) {
                QVERIFY(f.action(key)->isEnabled());
                f.action(key)->trigger();
            });
        QTest::newRow("new document") << Act(
            [](PaneFixture& f) { QVERIFY(!f.pane->Add_Code(QStringLiteral("Letters"), QStringLiteral("Home"))); });
        QTest::newRow("paste command") << Act([](PaneFixture& f) { f.pane->mnuPaste(); });
        QTest::newRow("paste key") << Act([](PaneFixture& f) {
            f.editor()->setFocus();
            QTest::keyClick(f.editor(), Qt::Key_V, Qt::ControlModifier);
        });
        QTest::newRow("the other paste key") << Act([](PaneFixture& f) {
            f.editor()->setFocus();
            QTest::keyClick(f.editor(), Qt::Key_Insert, Qt::ShiftModifier);
        });
        QTest::newRow("clear command") << Act([](PaneFixture& f) { f.pane->mnuIni_Click(); });
        QTest::newRow("insert picture") << Act([](PaneFixture& f) { f.pane->mnu_InsertPicture(); });
        QTest::newRow("font name") << Act([](PaneFixture& f) { chooseIn(f, "cboFontName", QStringLiteral("Serif")); });
        QTest::newRow("font size") << Act([](PaneFixture& f) { chooseIn(f, "cboFontSize", QStringLiteral("28")); });
        QTest::newRow("replace") << Act([](PaneFixture& f) {
            frm_Find& find = findWith(f, QStringLiteral("gamma"));
            find.cmdFind_Click();
            find.cmdReplace_Click();
        });
        QTest::newRow("replace all") << Act(
            [](PaneFixture& f) { findWith(f, QStringLiteral("gamma")).cmdReplaceAll_Click(); });
    }

    void everyChangeIsRefused()
    {
        QFETCH(Act, act);
        openReadOnly(*m);
        m->select(6, 10);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        m->pane->Show_Editor_Status();
        const QString html = m->editor()->toHtml();
        const QList<bool> pressed = pressedButtons(*m);
        const QString fontName = m->child<QComboBox>("cboFontName")->currentText();
        const QString fontSize = m->child<QComboBox>("cboFontSize")->currentText();

        act(*m);

        QCOMPARE(m->messageTexts(), QStringList{app::LS(Str::Msg_LibraryReadOnly)});
        QCOMPARE(m->prompter.messages().first().title, QStringLiteral("Ravelo"));
        QCOMPARE(m->editor()->toHtml(), html);
        QCOMPARE(m->pane->document().codeId(), QStringLiteral("A"));
        QVERIFY(!m->marked());
        QCOMPARE(pressedButtons(*m), pressed);
        QCOMPARE(m->child<QComboBox>("cboFontName")->currentText(), fontName);
        QCOMPARE(m->child<QComboBox>("cboFontSize")->currentText(), fontSize);
        QVERIFY(m->dialogs.fileRequests.isEmpty());
        QVERIFY(m->dialogs.initialFonts.isEmpty());
        QVERIFY(m->dialogs.initialColors.isEmpty());
        QVERIFY(m->prompter.inputPrompts().isEmpty());
    }

    // A library that may be written again (another one opened) makes the editor an editor again.
    void aWritableLibraryMayBeEditedAgain()
    {
        openReadOnly(*m);
        m->pane->setLibraryReadOnly(false);
        QVERIFY(!m->editor()->isReadOnly());
        QVERIFY(!m->title()->isReadOnly());
        QVERIFY(m->smallClass()->isEnabled());
        QVERIFY(m->child<QLabel>("Image_lock")->isHidden());
        m->editor()->setFocus();
        QTest::keyClicks(m->editor(), QStringLiteral("typed "));
        QVERIFY(m->marked());
    }

private:
    std::unique_ptr<PaneFixture> m;
};

QTEST_MAIN(TestEditorPaneReadOnlyLibrary)
#include "test_editor_pane_readonly_library.moc"
