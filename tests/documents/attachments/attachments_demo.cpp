// The attachment panel and the two attachment dialogs filled with sample rows, for looking at them by eye.
//   attachments_demo [english|chinese] [panel|search|files]

#include "AttachmentTestKit.h"

#include "documents/attachments/FraFile.h"
#include "documents/attachments/Frm_File_Admin.h"
#include "documents/attachments/Frm_Files.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The first argument picks English or, for anything else, the other language; the second picks the
// window, panel by default. The kit is filled with stored files and links for one code and a
// stored file for another, then the chosen window runs until closed.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    app::LoadLanguage(args.value(1) == QLatin1String("english") ? QStringLiteral("ENGLISH")
                                                                : QStringLiteral("GB2312"));
    AttachmentTestKit kit;
    const QString code = QStringLiteral("20240305170809");
    // Gives both codes a display title in mixed scripts.
    kit.repository.titles = {{code, QStringLiteral("2024 预算 Budget")},
                             {QStringLiteral("20230101080000"), QStringLiteral("Meeting notes 会议记录")}};
    kit.putStored(code, QStringLiteral("report.docx"), QByteArray(1536, 'r'));
    kit.putStored(code, QStringLiteral("季度报表.xlsx"), QByteArray(20480, 'x'));
    // Each link path carries a different bracketed prefix before its target, so each kind of link
    // appears once.
    kit.putLink(code, QStringLiteral("manual.pdf"), QStringLiteral("<P>data/manual.pdf"));
    kit.putLink(code, QStringLiteral("/home/me/projects/"), QStringLiteral("<F>/home/me/projects/"));
    kit.putLink(code, QStringLiteral("http://www.example.com/ravelo/"), QStringLiteral("<W>http://www.example.com/ravelo/"));
    kit.putStored(QStringLiteral("20230101080000"), QStringLiteral("agenda.txt"), "a");
    TestHost host;
    host.codeId = code;

    const QString which = args.value(2, QStringLiteral("panel"));
    std::unique_ptr<QWidget> window;
    if (which == QLatin1String("search")) {
        // Runs a find with the key cleared, then clicks column 5 of the list, so the window opens
        // after both.
        auto* form = new documents::Frm_File_Admin(kit.environment());
        form->findChild<QLineEdit*>(QStringLiteral("Txt_key"))->setText(QString());
        form->CMD_FIND_Click();
        form->LV_ColumnClick(5);
        window.reset(form);
    } else if (which == QLatin1String("files")) {
        auto* form = new documents::Frm_Files(code, QStringLiteral("2024 预算 Budget"), kit.environment());
        // Checks the second listed entry so a checked row can be seen.
        form->findChild<QListWidget*>(QStringLiteral("Lt_File"))->item(1)->setCheckState(Qt::Checked);
        window.reset(form);
    } else {
        // The holder is larger than the panel placed inside it, leaving a margin around the panel.
        auto* holder = new QWidget;
        holder->resize(900, 160);
        auto* panel = new documents::FraFile(host, kit.environment(), holder);
        panel->setGeometry(16, 16, 860, 90);
        panel->ShowFileInfo();
        window.reset(holder);
    }
    window->move(40, 40);
    window->show();
    // window is declared after kit and host, so it is destroyed before them when main returns.
    return application.exec();
}
