// The main window over a small sample library in a temporary program folder, for looking at it by eye.
//   mainwindow_demo [theme 10|0|1|2] [english|chinese] [seconds before it quits, 0: stays] [document|wordcount]
// With "document" the first listed document is open, with one stored attachment; "wordcount" also counts it.

#include "app/DefaultIcons.h"
#include "app/core/ConfigInfo.h"
#include "app/core/LanguageStrings.h"
#include "documents/attachments/FraFile.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"
#include "mainwindow/shell/Frm_Main.h"
#include "store/Connection.h"
#include "store/Library.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

// The library is built and its connection opened before the window, which is given that library.
// The settings are held and the language loaded before the window is built, because Form_Load
// reads them.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    TempHome home;
    // The icon folder must exist before WriteDefaultIcons writes into it; its result is ignored.
    QDir().mkpath(home.filePath(QStringLiteral("data/ico")));
    (void)app::WriteDefaultIcons(home.filePath(QStringLiteral("data/ico")));

    const QString database = home.filePath(QStringLiteral("data/Ravelo.db"));
    SampleLibraryOptions options;
    // 60 documents spread over 4 big classes with 3 small classes each, and no attachments from
    // the builder.
    options.documents = 60;
    options.bigClasses = 4;
    options.smallClassesPerBig = 3;
    options.attachments = 0;
    QString error;
    if (!buildSampleLibrary(database, options, nullptr, &error)) {
        qWarning().noquote() << "sample library:" << error;
        return 1;
    }
    if (!store::MainConnection::open(database).ok())
        return 1;

    app::ConfigInfo settings;
    // Each key gets its first-run value, or an empty string where it has none.
    for (const app::ConfigKeyRule& rule : app::configKeyTable())
        settings.hold(rule.id, rule.firstRun.exists() ? rule.firstRun.value() : QString());
    // With no first argument the theme is "10".
    settings.hold(app::ConfigId::CurTheme, args.value(1, QStringLiteral("10")));
    const QString language =
        args.value(2) == QLatin1String("chinese") ? QStringLiteral("GB2312") : QStringLiteral("ENGLISH");
    settings.hold(app::ConfigId::CurLanguage, language);
    // Each entry keeps its closing comma, since an entry without one is not read back.
    settings.hold(app::ConfigId::SearchKeys, QStringLiteral("report,notes,"));
    app::LoadLanguage(language);

    mainwindow::Frm_Main window(
        {settings, &store::MainConnection::library(), QStringLiteral("Owner"), QStringLiteral("Home.ico")});
    window.Form_Load();
    window.showMaximized();
    // Without a window manager nothing maximises it: take the screen.
    window.setGeometry(window.screen()->availableGeometry());
    const bool wordCount = args.value(4) == QLatin1String("wordcount");
    if (args.value(4) == QLatin1String("document") || wordCount) {
        // Column 0 of the first row holds the document's Code_ID; this expects the list to have at
        // least one row.
        const QString codeId = window.panes().list->topLevelItem(0)->text(0);
        QFile notes(home.filePath(QStringLiteral("meeting-notes.txt")));
        if (notes.open(QIODevice::WriteOnly))
            notes.write(QByteArray(3000, 'x'));
        notes.close();
        (void)documents::StoreAttachmentRepository().add({codeId, QStringLiteral("meeting-notes.txt"),
                                                          documents::fileSizeText(3000), documents::fileDateNow(),
                                                          QString(), documents::FileTypeInternal},
                                                         notes.fileName());
        // The document is opened after its attachment is stored, so the attachment is listed when
        // it opens.
        window.openDocumentById(codeId);
        if (wordCount)
            window.commands().run(mainwindow::Command::WordCount);
    }
    // A missing or non-numeric third argument gives 0, and the window then stays open.
    const int seconds = args.value(3, QStringLiteral("0")).toInt();
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
