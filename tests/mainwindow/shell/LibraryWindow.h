/*
 * Extends MainWindowFixture with a library. open() builds a small sample database in the temporary
 * home, opens the main store connection on it, holds its path in the settings and only then builds
 * the window. The helpers that follow find widgets by object name, trigger menu items,
 * double-click list rows and read back what the scripted prompter was asked, so a test must call
 * open() before any of them.
 */
#pragma once

#include "MainWindowFixture.h"
#include "mainwindow/shell/MainMenus.h"
#include "store/Connection.h"
#include "support/library/SampleLibrary.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

// The main window over a small sample library in its temporary program folder, driven through object names.
struct LibraryWindow : MainWindowFixture
{
    explicit LibraryWindow(const QString& language = QStringLiteral("ENGLISH"))
        : MainWindowFixture(QStringLiteral("10"), language)
    {
    }
    // The window is destroyed first, so it is gone before the connection it was built over is
    // closed.
    ~LibraryWindow()
    {
        window.reset();
        store::MainConnection::close();
    }

    // Body sizes of 200 to 400 bytes and attachments of 10 to 40 bytes keep the build fast. The
    // method returns false when the build or the open fails; the warning's text stays empty if
    // only the open failed.
    bool open(qint64 documents = 4, qint64 attachments = 0)
    {
        const QString path = home.filePath(QStringLiteral("data/Ravelo.db"));
        QDir().mkpath(home.filePath(QStringLiteral("data")));
        SampleLibraryOptions options;
        options.documents = documents;
        options.attachments = attachments;
        options.bodyMinBytes = 200;
        options.bodyMaxBytes = 400;
        options.attachmentMinBytes = 10;
        options.attachmentMaxBytes = 40;
        QString error;
        if (!buildSampleLibrary(path, options, nullptr, &error) || !store::MainConnection::open(path).ok()) {
            qWarning().noquote() << error;
            return false;
        }
        // load() builds the window from the settings, so the database path must be held before it.
        settings.hold(app::ConfigId::DataBaseName, path);
        load();
        return true;
    }

    // Returns null when no child has that name or is of type W.
    template <typename W = QWidget> W* child(const char* name) const
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
    QTreeWidget* list() const { return child<QTreeWidget>("Lsv_Code_Info"); }
    // The menu item is looked up by name and triggered as a user would, with no check that it
    // exists.
    void run(const char* item) const { window->menus().item(QString::fromLatin1(item))->trigger(); }

    // A double click on a row of the list, as the user opens a document; returns its Code_ID.
    QString openRow(int row)
    {
        QTreeWidget* rows = list();
        QTreeWidgetItem* item = rows->topLevelItem(row);
        const QPoint at = rows->visualItemRect(item).center();
        // A single click first makes the row current, then the double click opens it.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        return item->text(0);
    }

    QStringList asked() const
    {
        QStringList texts;
        for (const controls::MsgRequest& request : prompter.messages())
            texts << request.text;
        return texts;
    }
};
