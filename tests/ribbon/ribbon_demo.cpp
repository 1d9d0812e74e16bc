// A window holding the ribbon built as the main window builds it, for looking at the themes by eye.
//   ribbon_demo [theme 0|1|2] [english|chinese] [tab id] [png path: grab the window and quit]

#include "app/core/LanguageStrings.h"
#include "ribbon/ImageList.h"
#include "ribbon/MainRibbonLayout.h"
#include "ribbon/TavoRibbon.h"

#include <QApplication>
#include <QTimer>

// Arguments by position: 1 theme, 2 language, 3 tab id, 4 png path, 5 caption.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    // With no first argument the theme is "0".
    const QString theme = args.value(1, QStringLiteral("0"));
    // Any second argument other than "english", including none, loads Chinese.
    app::LanguageStrings::instance().load(args.value(2) == QLatin1String("english") ? app::Language::English
                                                                                    : app::Language::Chinese);
    QWidget window;
    window.resize(1180, 420);
    window.setStyleSheet(QStringLiteral("background: white"));
    auto* ribbon = new ribbon::TavoRibbon(&window);
    (void)ribbon->setTheme(theme);
    ribbon->setImageList(std::make_shared<ribbon::ImageList>(ribbon::hostImageList()));
    (void)ribbon->setIcon(1);
    ribbon->setShowCustomMenu(true);
    // The caption comes from the sixth argument and is empty when fewer are given.
    ribbon->setCaption(args.size() > 5 ? args.value(5) : QString());
    (void)ribbon::buildMainRibbon(*ribbon, [](QStringView field) { return app::LSByName(field); });
    // An empty tab id is skipped, so a later argument can be given without choosing a tab.
    if (args.size() > 3 && !args.value(3).isEmpty())
        ribbon->Tab_Click(args.value(3));
    // A CustomClick lays the ribbon out again.
    QObject::connect(ribbon, &ribbon::TavoRibbon::CustomClick, &window, [&] { ribbon->ReSize(); });
    window.show();
    ribbon->ReSize();
    if (args.size() > 4 && !args.value(4).isEmpty()) {
        // After 300 ms the window is grabbed to the file and the program quits. Without a path it
        // stays open until closed.
        QTimer::singleShot(300, [&] {
            window.grab().save(args.value(4));
            application.quit();
        });
    }
    return application.exec();
}
