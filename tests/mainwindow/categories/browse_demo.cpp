// The browsing panes and the category dialogs on a small sample library, for looking at them by eye.
//   browse_demo [english|chinese] [list|find|popup|addclass|rename|reclass|icons|question]

#include "mainwindow/categories/CategoryTestKit.h"

#include "app/core/LanguageStrings.h"
#include "controls/U_ComboBox.h"
#include "mainwindow/categories/Frm_AddClass.h"
#include "mainwindow/categories/Frm_Menu.h"
#include "mainwindow/categories/Frm_ReClass.h"
#include "mainwindow/categories/Frm_ReName.h"
#include "mainwindow/categories/core/DeleteQuestion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

// Runs the sample window until it is closed. The first argument "english" picks English, and
// anything else loads the Chinese strings. The second argument picks which pane or dialog to open,
// the list by default.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool english = args.value(1) == QLatin1String("english");
    const QString show = args.value(2, QStringLiteral("list"));
    app::LoadLanguage(english ? QStringLiteral("ENGLISH") : QStringLiteral("GB2312"));

    TestHome home;
    // The sample classes are added before the window is built, since building it loads the
    // categories.
    const store::ClassId work = testlib::addClass(english ? QStringLiteral("Work") : QString::fromUtf8("工作"));
    const store::ClassId life =
        testlib::addClass(english ? QStringLiteral("Home") : QString::fromUtf8("生活"), QStringLiteral("Home.ico"));
    const store::SmallClassId notes =
        testlib::addSmallClass(work, english ? QStringLiteral("Meeting notes") : QString::fromUtf8("会议记录"));
    const store::SmallClassId plans =
        testlib::addSmallClass(work, english ? QStringLiteral("Plans") : QString::fromUtf8("计划"));
    testlib::addSmallClass(life, english ? QStringLiteral("Recipes") : QString::fromUtf8("菜谱"));
    // Sixty documents at 46 a page fill two pages, so the paging bar shows its links.
    testlib::addDocuments(work, notes, 60, english ? QStringLiteral("Weekly meeting") : QString::fromUtf8("周会纪要"),
                          english ? QStringLiteral("meeting weekly") : QString::fromUtf8("会议 周会"));
    testlib::addDocuments(work, plans, 3, english ? QStringLiteral("Plan for the year") : QString::fromUtf8("年度计划"),
                          english ? QStringLiteral("plan") : QString::fromUtf8("计划"));

    CategoryWindow w(home.path());
    w.browse.window.resize(1100, 650);
    w.browse.window.setWindowTitle(QStringLiteral("browse_demo"));
    w.browse.paging->setPageSize(46);
    w.browse.window.show();
    w.browse.open(store::smallClassNodeKey(notes));
    // The third row of the first page is made current, so that a selected row shows.
    w.browse.list->setCurrentItem(w.browse.list->topLevelItem(2));

    if (show == QLatin1String("find")) {
        // The key is put into the history list before the panel opens. Then the first mode box is
        // checked and the key typed, as a user would.
        w.browse.find->keys()->AddItem(english ? QStringLiteral("meeting") : QString::fromUtf8("会议"));
        w.browse.controller->openFindPanel();
        w.browse.find->findChild<QCheckBox*>(QStringLiteral("Chk_Mode_0"))->setChecked(true);
        w.browse.find->keys()->setText(english ? QStringLiteral("meeting") : QString::fromUtf8("会议"));
    } else if (show == QLatin1String("popup")) {
        w.select(store::classNodeKey(work));
        // The timers wait for the window to show before the popup opens at the centre of the
        // current node. Two Down keys then move the highlight so it can be seen.
        QTimer::singleShot(200, [&] {
            const QRect rect = w.tree().visualItemRect(w.tree().currentItem());
            w.commands.showPopup(w.tree().viewport()->mapToGlobal(rect.center()));
            QTimer::singleShot(100, [&] {
                if (auto* menu = w.commands.popup()) {
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QCoreApplication::sendEvent(menu, &down);
                    QCoreApplication::sendEvent(menu, &down);
                }
            });
        });
    } else if (show != QLatin1String("list")) {
        // Replaces the kit's runner, which shows dialogs without blocking, with one that runs each
        // dialog modally. The chosen dialog then stays up for a person to use.
        w.commands.setDialogRunner([](QDialog& dialog, bool) { dialog.exec(); });
        // The lambdas capture locals by reference. This holds because main does not return until
        // application.exec does.
        QTimer::singleShot(200, [&] {
            if (show == QLatin1String("addclass")) {
                w.select(store::classNodeKey(work));
                w.commands.Mnu_Node_SmallAdd();
            } else if (show == QLatin1String("rename")) {
                w.select(store::smallClassNodeKey(notes));
                w.commands.runPopupItem(QStringLiteral("RenSmallClass"));
            } else if (show == QLatin1String("reclass")) {
                w.select(store::smallClassNodeKey(plans));
                w.commands.Mnu_Node_Modify();
            } else if (show == QLatin1String("icons")) {
                w.commands.RenIcon();
            } else if (show == QLatin1String("question")) {
                // Shows the real question box, with the delete question built from the big class's
                // caption and the small class's name.
                QMessageBox::question(
                    &w.browse.window, mainwindow::appTitle(),
                    mainwindow::deleteSmallClassQuestion(w.text(store::classNodeKey(work)),
                                                         w.tree().node(store::smallClassNodeKey(notes))->name),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            }
        });
    }
    return application.exec();
}
