/*
 * Exercises the login dialog and the rule that decides whether it is needed, driving real widgets
 * through QtTest. initTestCase hashes one password with the cheapest libsodium costs and loads
 * English strings. Each dialog test then builds a fresh dialog from that stored text through
 * shownDialog, types into the password box, and checks the passwordAccepted signal, the dialog
 * result and the messages a ScriptedPrompter records. Each *_data function feeds rows to the test
 * of the same name.
 */
#include "app/core/LoginRule.h"
#include "app/core/LanguageStrings.h"
#include "app/core/PasswordHash.h"
#include "app/frmLogin.h"
#include "controls/OskaButton.h"
#include "support/ui/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <sodium.h>

using namespace app;

class TestFrmLogin final : public QObject
{
    Q_OBJECT

private:
    // Shared by every dialog test and set once in initTestCase, which QtTest runs before any other
    // slot.
    QString m_stored; // "s3cret", hashed once with cheap costs

    // Waits until the dialog is the active window so that focus checks and key clicks reach the
    // password box. A failure only warns, and the later assertions then report what went wrong.
    std::unique_ptr<frmLogin> shownDialog()
    {
        auto dialog = std::make_unique<frmLogin>(QStringLiteral("Owner"), m_stored);
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("login dialog not active");
        return dialog;
    }

    // Looks the widget up by object name, so renaming it in the dialog makes this return null.
    static QLineEdit* password(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("txtPassword")); }
    static void clickOk(QWidget* dialog)
    {
        QTest::mouseClick(dialog->findChild<controls::OskaButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The minimum operation and memory limits keep hashing fast. value_or turns a failed hash
        // into an empty string, which the next check rejects.
        m_stored = PasswordHash::hash(QStringLiteral("s3cret"), crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN)
                       .value_or(QString());
        QVERIFY(!m_stored.isEmpty());
        // Captions and messages come from the loaded language, so a language must be loaded before
        // any dialog is built.
        QVERIFY(LoadLanguage(QStringLiteral("ENGLISH")));
    }

    void loginRequired_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<bool>("showIsNull");
        QTest::addColumn<QString>("show");
        QTest::addColumn<bool>("required");
        // LoginRequired is tested only on text, so this hash-shaped string need not match any
        // password.
        const QString hash = QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA");
        // With no stored password, or an empty one, login is not required even when show is "1".
        QTest::newRow("no password, show 1") << false << "" << false << "1" << false;
        QTest::newRow("empty password string, show 1") << true << "" << false << "1" << false;
        // With a password, only "0" and "2" switch login off. Padded "1", "1.0", empty, null,
        // words, nan and inf all require it.
        QTest::newRow("password, show 1") << true << hash << false << "1" << true;
        QTest::newRow("password, show 0") << true << hash << false << "0" << false;
        QTest::newRow("password, show 2") << true << hash << false << "2" << false;
        QTest::newRow("password, show ' 1 '") << true << hash << false << " 1 " << true;
        QTest::newRow("password, show 1.0") << true << hash << false << "1.0" << true;
        QTest::newRow("password, show empty") << true << hash << false << "" << true;
        QTest::newRow("password, show null") << true << hash << true << "" << true;
        QTest::newRow("password, show 'yes'") << true << hash << false << "yes" << true;
        QTest::newRow("password, show nan") << true << hash << false << "nan" << true;
        QTest::newRow("password, show inf") << true << hash << false << "inf" << true;
    }

    void loginRequired()
    {
        QFETCH(bool, stored);
        QFETCH(QString, storedText);
        QFETCH(bool, showIsNull);
        QFETCH(QString, show);
        QFETCH(bool, required);
        // Maps the flags onto optionals so that a null argument (nullopt) stays distinct from an
        // empty string.
        const std::optional<QString> tempAdd = stored ? std::optional(storedText) : std::nullopt;
        const std::optional<QString> tempShow = showIsNull ? std::nullopt : std::optional(show);
        QCOMPARE(LoginRequired(tempAdd, tempShow), required);
    }

    void layoutAndCaptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("userLabel");
        QTest::addColumn<QString>("ok");
        QTest::newRow("English") << "ENGLISH"
                                 << "Log On"
                                 << "UserID:"
                                 << " OK";
        QTest::newRow("Chinese") << "GB2312" << QStringLiteral("登录") << QStringLiteral("用户名称(&U):")
                                 << QStringLiteral("确 定");
    }

    void layoutAndCaptions()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, userLabel);
        QFETCH(QString, ok);
        QVERIFY(LoadLanguage(language));
        auto dialog = shownDialog();
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblLabels_0"))->text(), userLabel);
        QCOMPARE(dialog->findChild<controls::OskaButton*>(QStringLiteral("cmdOK"))->Caption(), ok);
        QVERIFY(dialog->findChild<controls::OskaButton*>(QStringLiteral("cmdCancel")));
        // The dialog keeps a fixed 296x172 size and has no minimise or maximise buttons.
        QCOMPARE(dialog->size(), QSize(296, 172));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));

        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        QCOMPARE(name->text(), QStringLiteral("Owner"));
        QVERIFY(name->isReadOnly());
        QCOMPARE(password(dialog.get())->echoMode(), QLineEdit::Password);
        // This focus check depends on shownDialog having activated the window.
        QVERIFY(password(dialog.get())->hasFocus());
        // Switches back to English because later tests compare English message text.
        QVERIFY(LoadLanguage(QStringLiteral("ENGLISH")));
    }

    // Searches every line edit, label and dynamic property for "argon2", so the stored hash is not
    // exposed through any widget.
    void storedStringIsInNoWidget()
    {
        auto dialog = shownDialog();
        for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            QVERIFY(!edit->text().contains(QStringLiteral("argon2")));
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            QVERIFY(!label->text().contains(QStringLiteral("argon2")));
        for (const QWidget* widget : dialog->findChildren<QWidget*>()) {
            for (const QByteArray& name : widget->dynamicPropertyNames())
                QVERIFY(!widget->property(name).toString().contains(QStringLiteral("argon2")));
        }
    }

    void wrongPasswordKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other case") << "S3cret";
        QTest::newRow("blank before") << " s3cret";
        QTest::newRow("blank after") << "s3cret ";
        QTest::newRow("empty") << "";
        // Typing hash-like text must not log in, because the typed text is checked as a password
        // and not compared with the stored string.
        QTest::newRow("the stored string itself") << "$argon2id$";
    }

    void wrongPasswordKeepsTheDialog()
    {
        QFETCH(QString, typed);
        // Records each message the dialog raises, which the test reads back through messages().
        ScriptedPrompter script;
        auto dialog = shownDialog();
        QSignalSpy accepted(dialog.get(), &frmLogin::passwordAccepted);
        QLineEdit* box = password(dialog.get());
        QTest::keyClicks(box, typed);
        clickOk(dialog.get());

        // Exactly one message is recorded and the dialog stays open. The box gets focus back with
        // all its text selected, so the next keystrokes replace it.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).text, QStringLiteral("Invalid password, please try again."));
        QCOMPARE(script.messages().at(0).title, QStringLiteral("Ravelo"));
        QCOMPARE(script.messages().at(0).icon, controls::MsgIcon::None);
        QCOMPARE(script.messages().at(0).buttons, controls::MsgButtons::Ok);
        QVERIFY(dialog->isVisible());
        QCOMPARE(accepted.count(), 0);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), typed);
        QCOMPARE(box->text(), typed);
    }

    void threeWrongThenRightWithEnter()
    {
        ScriptedPrompter script;
        auto dialog = shownDialog();
        QSignalSpy accepted(dialog.get(), &frmLogin::passwordAccepted);
        QLineEdit* box = password(dialog.get());
        // Each compare shows that the selected text was replaced, not appended: after "a" then
        // "b", the box holds "b" and not "ab".
        for (const QString& attempt : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            QTest::keyClicks(box, attempt); // replaces the selected text of the last attempt
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->text(), attempt);
        }
        QCOMPARE(script.messages().size(), 3);
        QVERIFY(dialog->isVisible());

        bool openWhenAccepted = false;
        // Records visibility at the moment the signal fires, to show the signal comes before the
        // dialog hides.
        connect(dialog.get(), &frmLogin::passwordAccepted, this, [&] { openWhenAccepted = dialog->isVisible(); });
        QTest::keyClicks(box, QStringLiteral("s3cret"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(openWhenAccepted); // the main window can be shown before this one goes
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        // A successful login clears the typed password from the box.
        QVERIFY(box->text().isEmpty());
        // Success adds no message to the three from the wrong attempts.
        QCOMPARE(script.messages().size(), 3);
    }

    void rightPasswordWithOk()
    {
        ScriptedPrompter script;
        auto dialog = shownDialog();
        QSignalSpy accepted(dialog.get(), &frmLogin::passwordAccepted);
        QTest::keyClicks(password(dialog.get()), QStringLiteral("s3cret"));
        clickOk(dialog.get());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(script.messages().isEmpty());
    }

    void cancelAndCloseAreRejected_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Escape") << "escape";
    }

    // Each of the three rejection routes must emit rejected once, never passwordAccepted, even
    // with the right password typed.
    void cancelAndCloseAreRejected()
    {
        QFETCH(QString, how);
        auto dialog = shownDialog();
        QSignalSpy accepted(dialog.get(), &frmLogin::passwordAccepted);
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        QTest::keyClicks(password(dialog.get()), QStringLiteral("s3cret"));
        // Compares the QString with a UTF-16 literal without building a temporary QString.
        if (how == u"cancel")
            QTest::mouseClick(dialog->findChild<controls::OskaButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        else if (how == u"close")
            dialog->close();
        else
            QTest::keyClick(password(dialog.get()), Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!dialog->isVisible());
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestFrmLogin)
#include "test_frmlogin.moc"
