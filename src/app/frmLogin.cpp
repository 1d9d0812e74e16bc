/*
 * Builds the login dialog inside a frame placed with twipsRect: the user name shown read-only, a
 * masked password field, and OK and Cancel buttons. OK, or Return in the password field, checks
 * the typed text against the stored password string with PasswordHash::verify. A match clears the
 * field, emits passwordAccepted and accepts the dialog. A mismatch shows a message and keeps the
 * dialog open, and Cancel rejects.
 */
#include "app/frmLogin.h"

#include "app/FormUnits.h"
#include "app/core/LanguageStrings.h"
#include "app/core/PasswordHash.h"
#include "controls/OskaButton.h"
#include "controls/Prompter.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace app {

namespace {
// Title of the invalid-password message box.
const QString kAppTitle = QStringLiteral("Ravelo");
}

frmLogin::frmLogin(const QString& userName, const QString& storedPassword, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_storedPassword(storedPassword)
{
    setObjectName(QStringLiteral("frmLogin"));
    setFixedSize(twipsRect(0, 0, 4440, 2580).size());

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(twipsRect(120, 240, 4095, 2055));

    m_lblUserName = new QLabel(frame);
    m_lblUserName->setObjectName(QStringLiteral("lblLabels_0"));
    m_lblUserName->setGeometry(twipsRect(120, 375, 1080, 270));
    m_txtUserName = new QLineEdit(userName, frame);
    m_txtUserName->setObjectName(QStringLiteral("txtUserName"));
    m_txtUserName->setGeometry(twipsRect(1305, 360, 2325, 345));
    // The name is only shown: it is read-only and takes no focus, so the caret stays in the
    // password field.
    m_txtUserName->setReadOnly(true);
    m_txtUserName->setFocusPolicy(Qt::NoFocus);

    m_lblPassword = new QLabel(frame);
    m_lblPassword->setObjectName(QStringLiteral("lblLabels_1"));
    m_lblPassword->setGeometry(twipsRect(120, 765, 1080, 270));
    m_txtPassword = new QLineEdit(frame);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setGeometry(twipsRect(1305, 750, 2325, 345));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    m_lblUserName->setBuddy(m_txtUserName);
    m_lblPassword->setBuddy(m_txtPassword);

    m_cmdOK = new controls::OskaButton(frame);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(twipsRect(840, 1320, 1095, 375));
    m_cmdCancel = new controls::OskaButton(frame);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(twipsRect(1920, 1320, 1095, 375));

    connect(m_cmdOK, &controls::OskaButton::Click, this, &frmLogin::cmdOK_Click);
    // Return in the password field does the same as OK.
    connect(m_txtPassword, &QLineEdit::returnPressed, this, &frmLogin::cmdOK_Click);
    connect(m_cmdCancel, &controls::OskaButton::Click, this, &QDialog::reject);

    // Called last, since it sets the texts of the widgets made above.
    Load_Lang();
}

void frmLogin::Load_Lang()
{
    setWindowTitle(LS(Str::Cap_frmLogin));
    m_lblUserName->setText(LS(Str::Cap_frmLogin_lblLabels_0));
    m_lblPassword->setText(LS(Str::Cap_frmLogin_lblLabels_1));
    m_cmdOK->setCaption(LS(Str::Cap_frmLogin_cmdOK));
    m_cmdCancel->setCaption(LS(Str::Cap_frmLogin_cmdCancel));
    update();
}

void frmLogin::changeEvent(QEvent* event)
{
    // Each time the dialog becomes the active window, focus goes back to the password field.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_txtPassword->setFocus();
    QDialog::changeEvent(event);
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after the base show handling, so the focus lands on the visible dialog.
    m_txtPassword->setFocus();
}

void frmLogin::cmdOK_Click()
{
    // On a mismatch the dialog stays open: the message box is shown, then the text is selected so
    // the next typing replaces it.
    if (!PasswordHash::verify(m_storedPassword, m_txtPassword->text())) {
        controls::msgBox(this, LS(Str::Msg_InvalidPassword), controls::MsgButtons::Ok, controls::MsgIcon::None,
                         kAppTitle);
        m_txtPassword->setFocus();
        m_txtPassword->selectAll();
        return;
    }
    // The field is emptied before the signal, so the accepted password is not left in the widget.
    m_txtPassword->clear();
    Q_EMIT passwordAccepted();
    accept();
}

} // namespace app
