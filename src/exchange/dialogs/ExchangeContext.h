#pragma once

#include <QString>

namespace exchange {

// What the import and export dialogs need of the program; the main window fills it from its settings.
struct ExchangeContext
{
    QString dataBaseName;                                // `DataBaseName`: the open database file
    QString exportName;                                  // `ExportName`: the configured export file
    QString userName;                                    // `UserName`: the root of the export dialog's tree
    QString rootIcon;                                    // `RootIcon`
    QString iconFolder;                                  // data/ico/ under the program folder
    QString classIcon = QStringLiteral("book.ico");      // for big classes a merge adds without an icon here
    QString smallClassIcon = QStringLiteral("note.ico"); // likewise for small classes
    QString appTitle = QStringLiteral("Ravelo");         // `AppTitle`
};

} // namespace exchange
