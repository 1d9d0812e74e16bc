#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace controls {
class OskaButton;
}

namespace app {

// The login that guards the start when the owner has set a password. It is given the owner's name and the
// stored password string (Argon2id) and never reads the database. The typed password is checked against
// that string; the expected password itself exists nowhere.
//
// A right password emits passwordAccepted() (the caller shows the main window there, so a window is open
// when this one closes) and then closes with Accepted. Cancel, the close box and Escape close it with
// Rejected: the caller ends the program.
class frmLogin final : public QDialog
{
    Q_OBJECT

public:
    frmLogin(const QString& userName, const QString& storedPassword, QWidget* parent = nullptr);

    void Load_Lang();

Q_SIGNALS:
    void passwordAccepted();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();

    QString m_storedPassword;
    QLabel* m_lblUserName;
    QLabel* m_lblPassword;
    QLineEdit* m_txtUserName;
    QLineEdit* m_txtPassword;
    controls::OskaButton* m_cmdOK;
    controls::OskaButton* m_cmdCancel;
};

} // namespace app
