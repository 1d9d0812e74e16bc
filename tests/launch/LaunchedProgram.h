#pragma once

#include "app/UpdateSettings.h"
#include "app/core/LanguageStrings.h"
#include "launch/MainWindowHost.h"
#include "launch/ProgramLaunch.h"
#include "mainwindow/browse/CategoryTreeView.h"
#include "mainwindow/core/Commands.h"
#include "mainwindow/shell/BrowsePanes.h"
#include "mainwindow/shell/Frm_Main.h"
#include "support/TempHome.h"
#include "support/library/SampleLibrary.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

// An update check that is never due.
class NoUpdateSettings final : public app::UpdateSettings
{
public:
    QString updatePeriod() const override { return QStringLiteral("0"); }
    std::optional<QDateTime> lastUpdateCheck() const override { return QDateTime::currentDateTime(); }
    void recordUpdateCheck(const QDateTime&) override {}
};

inline void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The program started over a small sample library in `language` (English or GB2312).
struct LaunchedProgram
{
    TempHome home;
    ScriptedPrompter prompter;
    SampleLibraryInfo info;
    std::unique_ptr<app::ProgramLaunch> launch;

    explicit LaunchedProgram(const QByteArray& language)
    {
        SampleLibraryOptions options;
        options.documents = 12;
        options.bigClasses = 2;
        options.smallClassesPerBig = 2;
        options.attachments = 2;
        options.bodyMinBytes = 200;
        options.bodyMaxBytes = 400;
        QString error;
        QDir().mkpath(home.filePath("data"));
        if (!buildSampleLibrary(home.filePath("data/Ravelo.db"), options, &info, &error))
            qWarning() << error;
        writeText(home.filePath("Config.ini"), "[Page]\nLANGUAGE=" + language + "\n");
        app::LoadLanguage(QString::fromLatin1(language));
        launch = std::make_unique<app::ProgramLaunch>();
        (void)launch->start();
    }

    mainwindow::Frm_Main& window() { return launch->mainWindow()->window(); }
    mainwindow::CategoryTreeView& tree() { return window().browse().tree(); }

    void select(const QString& key)
    {
        QTreeWidgetItem* item = tree().itemForKey(key);
        QVERIFY2(item, qPrintable(key));
        tree().setCurrentItem(item);
    }

    // Runs the command and hands each window it opened, modal or not, to `visit` while it shows, then closes
    // them. The object names of those windows, or nothing when the command did not run.
    std::optional<QStringList> visitWhatOpens(mainwindow::Command command, const std::function<void(QWidget*)>& visit)
    {
        QStringList opened;
        bool visited = false;
        auto visitOpen = [&] {
            if (visited)
                return;
            visited = true;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top == &window() || !top->isVisible())
                    continue;
                opened << top->objectName();
                visit(top);
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != &window() && top->isVisible())
                    top->close();
            }
        };
        QTimer::singleShot(0, &window(), visitOpen);
        const bool ran = window().commands().run(command);
        QCoreApplication::processEvents();
        visitOpen();
        if (!ran)
            return std::nullopt;
        return opened;
    }
};
