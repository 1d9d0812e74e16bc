#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QList>
#include <QStringList>

namespace store {

struct CategoryCount
{
    QString className;
    QString smallClassName;
    qint64 count = 0;
};

// What the test found: the kind, the document count and the stored per-category counts.
struct DataBaseTestResult
{
    DataBaseKind kind = DataBase_Invalid;
    qint64 total = 0;
    QList<CategoryCount> categories; // only when a report was asked for
    qint64 others = 0;               // documents the stored counts do not account for
    StoreError error;                // why the file is DataBase_Invalid (kind None otherwise)
    // Of a library of ours: what in it only a newer version of the program writes (newerSchemaParts), which
    // this version must not change.
    QStringList newerSchema;
    // Whether this user may write the file, and its folder, where SQLite keeps the journal of every change.
    bool fileWritable = false;
    bool folderWritable = false;
};

// `TestDataBase`, quiet: the kind of the file at `path`. Never creates or writes the file.
DataBaseKind TestDataBase(const QString& path);
// `TestDataBase` with what it found but the per-category counts.
DataBaseTestResult TestDataBaseFindings(const QString& path);
// `TestDataBase` with its report.
DataBaseTestResult TestDataBaseReport(const QString& path);

// The report's texts, taken from the string table by the window.
struct DataBaseTestTexts
{
    QString Msg_TestingDataBase = QStringLiteral("Testing database...");
    QString Msg_DataBaseInfo = QStringLiteral("database infor.");
    QString Msg_RecordTotal = QStringLiteral("total:");
    QString Msg_OtherRecords = QStringLiteral("others: ");
    QString Str_ItemsUnit = QStringLiteral("Num.");
    QString Msg_ErrorOccurs = QStringLiteral("Error occurs");
    QString Msg_ErrorNumber = QStringLiteral("Error No.：");
    QString Msg_ErrorDescription = QStringLiteral("Error descr：");
};

// The lines the test appends to a list box.
QStringList DataBaseTestReportLines(const DataBaseTestResult& result, const DataBaseTestTexts& texts);

} // namespace store
