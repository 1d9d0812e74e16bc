#pragma once

#include "exchange/engine/ExchangeError.h"
#include "platform/base/Progress.h"
#include "store/Ids.h"
#include "store/JobRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace store {
class Library;
}

namespace exchange {

// The categories chosen for an export, in the order of the tree's nodes.
struct ExportSelection
{
    QList<store::ClassId> classes;
    QList<store::SmallClassId> smallClasses;
};

// The ticked node keys ("Class_<id>", "SmallClass_<id>") as a selection. NothingTicked without keys;
// NoSmallClass when only big classes are ticked (such an export has always been refused).
ExchangeResult<ExportSelection> exportSelection(const QStringList& tickedKeys);

// The lines of the export log, from the string table; those after Msg_CreateDataBaseFailed are Chinese in
// both tables.
struct ExportTexts
{
    QString Msg_CreatingDataBase = QStringLiteral("Creating database...");
    QString Msg_DataBaseCreatedAt = QStringLiteral("数据库创建成功，保存在");
    QString Msg_CreateDataBaseFailed = QStringLiteral("创建数据库失败！");
    QString Msg_ExportBegin = QStringLiteral("开始导出数据，请稍后...");
    QString Msg_ExportDocumentsDone = QStringLiteral("成功导出所有资料...");
    QString Msg_ExportClassesBegin = QStringLiteral("开始导出类别，请稍后...");
    QString Msg_ExportClassesDone = QStringLiteral("成功导出所有类别");
    QString Msg_ExportSmallClassesBegin = QStringLiteral("开始导出子类别...");
    QString Msg_ExportSmallClassesWait = QStringLiteral("开始导出子类别，请稍后...");
    QString Msg_ExportSmallClassesDone = QStringLiteral("成功导出所有子类别");
    QString Msg_ExportUsersBegin = QStringLiteral("开始导出用户数据，请稍后...");
    QString Msg_ExportUsersDone = QStringLiteral("成功导出所有用户数据...");
    QString Msg_ExportFilesBegin = QStringLiteral("开始导出附件，请稍后...");
    QString Msg_ExportFilesDone = QStringLiteral("成功导出所有附件...");
};

struct ExportOptions
{
    QString targetPath; // the file wanted; the first free name derived from it is used
    ExportSelection selection;
    ExportTexts texts;
};

// Called from the thread the export runs on.
struct ExportEvents
{
    std::function<void(const QString& line)> line;
    std::function<void(qint64 count)> count; // the running count of the phase
};

// `ExportDataBase`: writes the chosen categories (renumbered by the new file), the documents filed in a
// chosen big class and a chosen small class with their attachment rows, every user row and the stored
// category icons into a new database at the first free name derived from `options.targetPath`. The file is
// built under a work name beside it and renamed only when complete; a failure or a cancel leaves no
// file, and what a killed export left is removed by the next export to that folder. `source` is only
// read. The value is the path written.
ExchangeResult<QString> ExportDataBase(store::Library& source, const ExportOptions& options, const ExportEvents& events,
                                       base::Progress& progress = base::NoProgress::instance());

struct ExportOutcome
{
    std::optional<ExchangeResult<QString>> result; // none when the job never ran (the file did not open)
};

// The export as a long job on the open database's file.
store::LongJob exportJob(ExportOptions options, ExportEvents events, std::shared_ptr<ExportOutcome> outcome);

} // namespace exchange
