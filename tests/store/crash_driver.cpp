// Works on a library until it is killed, and checks the library afterwards; crash_loop.sh kills it with
// SIGKILL at random moments. Every operation is written to a log before it starts ("N", "U", "D", "C", "R")
// and after it committed ("E"), so the check knows what the library must hold: everything that ended, and
// the one operation a kill interrupted either fully done or not at all. The check then settles that
// operation in the log ("E" or "A") so the next run starts from a known state. A search-text rebuild ("R",
// after every text was dropped) commits in batches: a kill keeps some, and the check first lets the next
// rebuild go on from there.
//
// A compaction writes its phase to the log as it goes ("P" and the phase), and in some rounds another
// connection changes a value during the copy ("T" and the value before, "t" once committed), as another
// program would: the compaction then writes its copy again under the write lock, and the value must be kept.
// A table of filler makes the file large enough for the copy and its write-back to take many steps.
//
//   crash_driver init  <db>
//   crash_driver run   <db> <log> save|compact|rebuild <seed>
//   crash_driver check <db> <log>

#include "store/Categories.h"
#include "store/Connection.h"
#include "store/DocumentList.h"
#include "store/Documents.h"
#include "store/Library.h"
#include "store/Maintenance.h"
#include "store/Schema.h"
#include "store/sqlite/ScopedConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

using namespace store;

namespace {

constexpr int kSmallClasses = 3;
// The filler: some 8 MB, a write-back of more than one step.
constexpr int kFillerRows = 2000;
constexpr int kFillerBytes = 4000;

// Each row of filler tells its number.
QString fillerOf(const QString& row)
{
    return QStringLiteral("substr(replace(hex(zeroblob(%1)), '00', char(65 + %2 %% 26, 97 + %2 / 26 %% 26)), 1, %3)")
        .arg(kFillerBytes / 2)
        .arg(row)
        .arg(kFillerBytes)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

struct Doc
{
    int version = 0;
    int small = 0; // 1..kSmallClasses
};

struct Op
{
    char kind = 0; // N new, U update, D delete, C compact, R rebuild the search texts
    int name = 0;
    Doc after;
};

struct Model
{
    QMap<int, Doc> docs;
    int highestName = 0;
    std::optional<Op> pending;        // begun, not settled
    qint64 touch = 0;                 // the value another connection committed last
    std::optional<qint64> touchBegun; // a value it began to write, not known to be committed
};

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The unique word of one version of one document: no other document's word contains it.
QString token(int name, int version)
{
    return QStringLiteral("tokd%1k%2z").arg(name).arg(version);
}

QString title(int name, int version)
{
    return QStringLiteral("d%1 v%2").arg(name).arg(version);
}

QString keys(int version)
{
    return QStringLiteral("k%1").arg(version);
}

// Sizes vary so that saves move pages around and deletions leave room for compaction to reclaim.
QString body(int name, int version)
{
    const int words = 200 + int((quint32(name) * 2654435761u + quint32(version) * 40503u) % 6000u);
    QString text = QStringLiteral("{\\rtf1\\ansi ") + token(name, version);
    text.reserve(text.size() + words * 8);
    for (int i = 0; i < words; ++i)
        text += QStringLiteral(" w%1").arg((name + i) % 97);
    return text + QStringLiteral("}");
}

void apply(Model& model, const Op& op)
{
    if (op.kind == 'N' || op.kind == 'U')
        model.docs[op.name] = op.after;
    else if (op.kind == 'D')
        model.docs.remove(op.name);
}

std::optional<Model> readLog(const QString& path)
{
    Model model;
    QFile file(path);
    if (!file.exists())
        return model;
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << path << Qt::endl;
        return std::nullopt;
    }
    // A kill while the log line itself was written leaves it without its line break: that operation
    // never started.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split(' ');
        const char kind = f[0].isEmpty() ? 0 : f[0][0];
        if (kind == 'P')
            continue; // a compaction's phase
        if (kind == 'T') {
            model.touchBegun = f.value(1).toLongLong();
            continue;
        }
        if (kind == 't' || kind == 'S') { // committed; or settled by the check to what the file holds
            model.touch = kind == 't' && model.touchBegun ? *model.touchBegun : f.value(1).toLongLong();
            model.touchBegun.reset();
            continue;
        }
        if (kind == 'E' || kind == 'A') {
            if (!model.pending) {
                err() << "log line " << i + 1 << ": nothing to settle" << Qt::endl;
                return std::nullopt;
            }
            if (kind == 'E')
                apply(model, *model.pending);
            model.pending.reset();
            continue;
        }
        if (model.pending) {
            err() << "log line " << i + 1 << ": the previous operation was not settled" << Qt::endl;
            return std::nullopt;
        }
        Op op;
        op.kind = kind;
        if (kind != 'C' && kind != 'R')
            op.name = f.value(1).toInt();
        if (kind == 'N' || kind == 'U') {
            op.after.version = f.value(2).toInt();
            op.after.small = f.value(3).toInt();
        }
        model.highestName = std::max(model.highestName, op.name);
        model.pending = op;
    }
    return model;
}

class Log
{
public:
    explicit Log(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644))
    {
    }
    ~Log() { ::close(m_fd); }
    bool ok() const { return m_fd >= 0; }
    // One write() per line: a kill cannot interleave with it, and what was written outlives the process.
    bool line(const QString& text)
    {
        const QByteArray bytes = text.toUtf8() + '\n';
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

private:
    int m_fd;
};

QSqlDatabase mainDatabase()
{
    return MainConnection::library().connection()->database();
}

int init(const QString& path)
{
    QFile::remove(path);
    auto made = NewDataBase(path);
    if (!made || made.value() != path) {
        err() << "cannot create " << path << Qt::endl;
        return 1;
    }
    if (auto opened = MainConnection::open(path); !opened) {
        err() << opened.errorText() << Qt::endl;
        return 1;
    }
    if (!AddClass(QStringLiteral("Crash"), QString()))
        return 1;
    QSqlQuery q(mainDatabase());
    for (const QString& sql :
         {QStringLiteral("CREATE TABLE crash_touch (n INTEGER)"), QStringLiteral("INSERT INTO crash_touch VALUES (0)"),
          QStringLiteral("CREATE TABLE crash_filler (data TEXT)"),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO crash_filler (rowid, data) SELECT i, %2 FROM n")
              .arg(kFillerRows)
              .arg(fillerOf(QStringLiteral("i")))}) {
        if (!q.exec(sql)) {
            err() << "init: " << q.lastError().text() << Qt::endl;
            return 1;
        }
    }
    for (int i = 1; i <= kSmallClasses; ++i) {
        if (!AddSmallClass(ClassId(1), QStringLiteral("s%1").arg(i), QString()))
            return 1;
    }
    MainConnection::close();
    return 0;
}

// The ids of the documents as stored now, by name.
QMap<int, DocumentId> storedIds()
{
    QMap<int, DocumentId> ids;
    QSqlQuery q(mainDatabase());
    q.exec(QStringLiteral("SELECT Code_ID, Code_Title FROM Code_Info"));
    static const QRegularExpression pattern(QStringLiteral("^d(\\d+) v\\d+$"));
    while (q.next()) {
        const auto match = pattern.match(q.value(1).toString());
        if (match.hasMatch())
            ids.insert(match.captured(1).toInt(), DocumentId(q.value(0).toString()));
    }
    return ids;
}

bool save(Log& log, Model& model, QMap<int, DocumentId>& ids, QRandomGenerator& random)
{
    const int live = int(model.docs.size());
    const int roll = int(random.bounded(100));
    Op op;
    if (live < 15 || (live < 60 && roll < 35)) {
        op.kind = 'N';
        op.name = ++model.highestName;
        op.after = Doc{1, 1 + int(random.bounded(kSmallClasses))};
    } else {
        const auto it = std::next(model.docs.cbegin(), qsizetype(random.bounded(live)));
        op.name = it.key();
        if (roll < 70) {
            op.kind = 'U';
            op.after = Doc{it->version + 1, roll < 50 ? it->small : 1 + int(random.bounded(kSmallClasses))};
        } else {
            op.kind = 'D';
        }
    }
    const QString begin = op.kind == 'D' ? QStringLiteral("D %1").arg(op.name)
                                         : QStringLiteral("%1 %2 %3 %4")
                                               .arg(QChar::fromLatin1(op.kind))
                                               .arg(op.name)
                                               .arg(op.after.version)
                                               .arg(op.after.small);
    if (!log.line(begin))
        return false;
    if (op.kind == 'D') {
        if (auto deleted = DelCode(ids.value(op.name)); !deleted) {
            err() << "delete d" << op.name << ": " << deleted.errorText() << Qt::endl;
            return false;
        }
        ids.remove(op.name);
    } else {
        SaveRequest r;
        r.classId = ClassId(1);
        r.smallClassId = SmallClassId(op.after.small);
        r.title = title(op.name, op.after.version);
        r.keys = keys(op.after.version);
        r.body = body(op.name, op.after.version).toUtf8();
        r.bodyChanged = true;
        r.codeId = op.kind == 'U' ? ids.value(op.name) : DocumentId();
        auto saved = AddCodeContent(r);
        if (!saved || saved->inserted != (op.kind == 'N')) {
            err() << "save d" << op.name << ": " << (saved ? QStringLiteral("wrong kind") : saved.errorText())
                  << Qt::endl;
            return false;
        }
        ids.insert(op.name, saved->codeId);
    }
    apply(model, op);
    return log.line(QStringLiteral("E"));
}

// A compaction's progress: its phase goes to the log when it changes, and during the copy the other
// connection writes its next value when it is given one. The job is the copy and then its write-back; or,
// when another connection committed during the copy, the copy, the copy again and then the write-back.
class CompactionPhases final : public base::Progress
{
public:
    CompactionPhases(Log& log, sqlite3* other, qint64 touch, QString copy)
        : m_log(log)
        , m_other(other)
        , m_touch(touch)
        , m_copy(std::move(copy))
    {
    }
    bool step(qint64 done, qint64 total) override
    {
        if (m_pages == 0)
            m_pages = std::max<qint64>(1, total / 2);
        const bool again = total > 2 * m_pages;
        QString phase = QStringLiteral("back");
        if (done >= total)
            phase = QStringLiteral("end"); // the last pages, the commit, the fold-in
        else if (done < m_pages)
            phase = QStringLiteral("copy");
        else if (again && done < 2 * m_pages)
            phase = QStringLiteral("again"); // written again under the write lock
        if (phase != m_phase) {
            m_phase = phase;
            if (!m_log.line(QLatin1Char('P') + phase))
                return false;
        }
        // The first step after the copy's file appeared comes before the copy begins.
        if (m_touch > 0 && phase == QLatin1String("copy") && QFile::exists(m_copy) && ++m_seen == 2)
            return touch();
        return true;
    }

private:
    bool touch()
    {
        if (!m_log.line(QStringLiteral("T %1").arg(m_touch)))
            return false;
        const QByteArray sql = QStringLiteral("UPDATE crash_touch SET n = %1").arg(m_touch).toUtf8();
        m_touch = 0;
        char* error = nullptr;
        if (sqlite3_exec(m_other, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            err() << "touch: " << (error ? error : "") << Qt::endl;
            sqlite3_free(error);
            return false;
        }
        return m_log.line(QStringLiteral("t"));
    }

    Log& m_log;
    sqlite3* m_other;
    qint64 m_touch;
    QString m_copy;
    qint64 m_pages = 0;
    QString m_phase;
    int m_seen = 0;
};

int run(const QString& path, const QString& logPath, const QString& mode, quint32 seed)
{
    auto model = readLog(logPath);
    if (!model)
        return 1;
    if (model->pending) {
        err() << "the log has an unsettled operation: check first" << Qt::endl;
        return 1;
    }
    if (auto opened = MainConnection::open(path); !opened) {
        err() << opened.errorText() << Qt::endl;
        return 1;
    }
    Log log(logPath);
    if (!log.ok())
        return 1;
    QMap<int, DocumentId> ids = storedIds();
    QRandomGenerator random(seed);
    // Another program's connection, open all along.
    sqlite3* other = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        err() << "cannot open " << path << " a second time" << Qt::endl;
        return 1;
    }
    sqlite3_busy_timeout(other, 60000);
    qint64 touch = std::max(model->touch, model->touchBegun.value_or(0));
    const bool compact = mode == QLatin1String("compact");
    const bool rebuild = mode == QLatin1String("rebuild");
    for (;;) {
        const int saves = compact || rebuild ? 8 : 1000;
        for (int i = 0; i < saves; ++i) {
            if (!save(log, *model, ids, random))
                return 1;
        }
        if (rebuild) {
            if (!log.line(QStringLiteral("R")))
                return 1;
            QSqlQuery q(mainDatabase());
            if (!q.exec(QStringLiteral("DELETE FROM Code_Text"))) {
                err() << "drop the search texts: " << q.lastError().text() << Qt::endl;
                return 1;
            }
            // Batches of a few documents, so that a kill finds some done.
            if (auto rebuilt = MainConnection::library().rebuildSearchTexts(base::NoProgress::instance(), 64 * 1024);
                !rebuilt) {
                err() << "rebuild: " << rebuilt.errorText() << Qt::endl;
                return 1;
            }
            if (!log.line(QStringLiteral("E")))
                return 1;
        }
        if (compact) {
            if (!log.line(QStringLiteral("C")))
                return 1;
            CompactionPhases phases(log, other, random.bounded(2) ? ++touch : 0,
                                    QFileInfo(path).absoluteFilePath() + QStringLiteral(".compact"));
            if (auto compacted = CompactDataFile(path, phases); !compacted) {
                err() << "compact: " << compacted.errorText() << Qt::endl;
                return 1;
            }
            if (!log.line(QStringLiteral("E")))
                return 1;
        }
    }
}

// What one stored document says about itself, or why it is not a whole version of one document.
struct Stored
{
    DocumentId id;
    Doc doc;
    QString fault;
};

QString faultOf(const QSqlQuery& q, int name, int version)
{
    if (q.value(2).toString() != keys(version))
        return QStringLiteral("keywords %1").arg(q.value(2).toString());
    if (q.value(3).toString() != body(name, version))
        return QStringLiteral("body of another version or damaged");
    if (q.value(4).toLongLong() != 1)
        return QStringLiteral("big class %1").arg(q.value(4).toLongLong());
    return {};
}

int check(const QString& path, const QString& logPath)
{
    auto model = readLog(logPath);
    if (!model)
        return 1;
    QStringList faults;
    // Opened as the program opens it: a left-over log is recovered, scratch of a compaction goes.
    if (auto opened = MainConnection::open(path); !opened) {
        err() << "open: " << opened.errorText() << Qt::endl;
        return 1;
    }
    const QStringList scratch =
        QDir(QFileInfo(path).absolutePath()).entryList({QFileInfo(path).fileName() + QStringLiteral(".compact*")});
    if (!scratch.isEmpty())
        faults << QStringLiteral("scratch left after opening: %1").arg(scratch.join(QLatin1Char(' ')));
    QMap<int, Stored> stored;
    bool isDone = false;
    qint64 touched = 0;
    {
        QSqlQuery q(mainDatabase());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() ||
            q.value(0).toString() != QLatin1String("ok"))
            faults << QStringLiteral("integrity: %1").arg(q.value(0).toString());
        q.finish();
        if (!q.exec(QStringLiteral("INSERT INTO Code_Text_Fts (Code_Text_Fts) VALUES ('integrity-check')")))
            faults << QStringLiteral("search index: %1").arg(q.lastError().text());

        static const QRegularExpression pattern(QStringLiteral("^d(\\d+) v(\\d+)$"));
        q.exec(QStringLiteral(
            "SELECT Code_ID, Code_Title, Code_Keys, Code_Content, Class_ID, SmallClass_ID FROM Code_Info"));
        while (q.next()) {
            const auto match = pattern.match(q.value(1).toString());
            if (!match.hasMatch()) {
                faults
                    << QStringLiteral("document %1 has the title %2").arg(q.value(0).toString(), q.value(1).toString());
                continue;
            }
            const int name = match.captured(1).toInt();
            Stored s{DocumentId(q.value(0).toString()), Doc{match.captured(2).toInt(), q.value(5).toInt()}, {}};
            s.fault = faultOf(q, name, s.doc.version);
            if (stored.contains(name))
                faults << QStringLiteral("d%1 is stored twice").arg(name);
            stored.insert(name, s);
        }

        // What the log allows: everything settled, and the interrupted operation done or not done.
        Model done = *model;
        if (done.pending) {
            done.pending.reset();
            apply(done, *model->pending);
        }
        Model notDone = *model;
        notDone.pending.reset();
        auto matches = [&](const Model& m) {
            if (m.docs.size() != stored.size())
                return false;
            for (auto it = m.docs.cbegin(); it != m.docs.cend(); ++it) {
                const auto found = stored.constFind(it.key());
                if (found == stored.cend() || found->doc.version != it->version || found->doc.small != it->small)
                    return false;
            }
            return true;
        };
        isDone = matches(done);
        const bool isNotDone = matches(notDone);
        if (!isDone && !isNotDone) {
            QStringList lines;
            for (auto it = done.docs.cbegin(); it != done.docs.cend(); ++it) {
                const auto found = stored.constFind(it.key());
                if (found == stored.cend())
                    lines << QStringLiteral("d%1 missing").arg(it.key());
                else if (found->doc.version != it->version || found->doc.small != it->small)
                    lines << QStringLiteral("d%1 is v%2 in s%3, expected v%4 in s%5")
                                 .arg(it.key())
                                 .arg(found->doc.version)
                                 .arg(found->doc.small)
                                 .arg(it->version)
                                 .arg(it->small);
            }
            for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
                if (!done.docs.contains(it.key()))
                    lines << QStringLiteral("d%1 should not be there").arg(it.key());
            }
            faults << QStringLiteral("documents are neither the old nor the new state: %1")
                          .arg(lines.join(QStringLiteral("; ")));
        }
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            if (!it->fault.isEmpty())
                faults << QStringLiteral("d%1 v%2: %3").arg(it.key()).arg(it->doc.version).arg(it->fault);
        }

        // Counts.
        for (int small = 1; small <= kSmallClasses; ++small) {
            qint64 actual = 0;
            for (const Stored& s : stored)
                actual += s.doc.small == small ? 1 : 0;
            q.exec(QStringLiteral("SELECT Code_Num FROM SmallClass_Info WHERE SmallClass_ID = %1").arg(small));
            const qint64 counted = q.next() ? q.value(0).toLongLong() : -1;
            if (counted != actual)
                faults << QStringLiteral("s%1 counts %2 documents, holds %3").arg(small).arg(counted).arg(actual);
        }

        // Search texts: each document is found by its own word, and by nothing of another version. A rebuild
        // the kill stopped goes on first.
        if (model->pending && model->pending->kind == 'R') {
            if (auto rebuilt = MainConnection::library().rebuildSearchTexts(); !rebuilt)
                faults << QStringLiteral("the rebuild does not go on: %1").arg(rebuilt.errorText());
        }
        for (const char* index : {"Code_Text_Fts", "Code_Text_Short"}) {
            if (!q.exec(QStringLiteral("INSERT INTO %1 (%1) VALUES ('integrity-check')").arg(QLatin1String(index))))
                faults << QStringLiteral("%1: %2").arg(QLatin1String(index), q.lastError().text());
        }
        const auto complete = MainConnection::library().searchTextsComplete();
        if (!complete || !complete.value())
            faults << QStringLiteral("search texts incomplete");
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            SearchCriteria criteria;
            criteria.text = token(it.key(), it->doc.version);
            criteria.inTitle = false;
            criteria.inContent = true;
            const auto found = FillFindList(criteria, 1, 10);
            if (!found || found->rows.size() != 1 || !(found->rows.first().Code_ID == it->id))
                faults << QStringLiteral("d%1 v%2 is not found by its body").arg(it.key()).arg(it->doc.version);
        }
        q.exec(QStringLiteral("SELECT count(*) FROM Code_Text"));
        if (!q.next() || q.value(0).toLongLong() != stored.size())
            faults
                << QStringLiteral("%1 search texts for %2 documents").arg(q.value(0).toLongLong()).arg(stored.size());

        // The other connection's value: what it committed, or what it began to write.
        q.exec(QStringLiteral("SELECT n FROM crash_touch"));
        touched = q.next() ? q.value(0).toLongLong() : -1;
        if (touched != model->touch && !(model->touchBegun && touched == *model->touchBegun))
            faults << QStringLiteral("the other connection's value is %1, it wrote %2%3")
                          .arg(touched)
                          .arg(model->touch)
                          .arg(model->touchBegun ? QStringLiteral(" and began %1").arg(*model->touchBegun) : QString());
        q.exec(
            QStringLiteral("SELECT count(*), sum(data = %1) FROM crash_filler").arg(fillerOf(QStringLiteral("rowid"))));
        if (!q.next() || q.value(0).toLongLong() != kFillerRows || q.value(1).toLongLong() != kFillerRows)
            faults << QStringLiteral("the filler has %1 rows, %2 of them whole")
                          .arg(q.value(0).toLongLong())
                          .arg(q.value(1).toLongLong());

        // Ids: the mark of issued ids is at or above every id in the file.
        q.exec(QStringLiteral("SELECT (SELECT Highest_ID FROM Code_ID_Issued) >= (SELECT max(Code_ID) FROM Code_Info) "
                              "OR NOT EXISTS (SELECT 1 FROM Code_Info)"));
        if (!q.next() || !q.value(0).toBool())
            faults << QStringLiteral("the mark of issued ids is below a document's id");
    }
    MainConnection::close();

    const char settled = model->pending ? (isDone ? 'E' : 'A') : 0;
    if (!faults.isEmpty()) {
        for (const QString& fault : faults)
            err() << "FAULT: " << fault << Qt::endl;
        return 1;
    }
    if (settled || model->touchBegun) {
        Log log(logPath);
        if (!log.ok() || (model->touchBegun && !log.line(QStringLiteral("S %1").arg(touched))) ||
            (settled && !log.line(QString(QChar::fromLatin1(settled)))))
            return 1;
    }
    QTextStream(stdout) << "ok documents=" << stored.size() << " interrupted="
                        << (model->pending ? QString(QChar::fromLatin1(model->pending->kind)) : QStringLiteral("-"))
                        << " applied="
                        << (settled == 'E'   ? "yes"
                            : settled == 'A' ? "no"
                                             : "-")
                        << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QLatin1String("init") && args.size() == 3)
        return init(args[2]);
    if (command == QLatin1String("run") && args.size() == 6)
        return run(args[2], args[3], args[4], args[5].toUInt());
    if (command == QLatin1String("check") && args.size() == 4)
        return check(args[2], args[3]);
    err() << "usage: crash_driver init <db> | run <db> <log> save|compact|rebuild <seed> | check <db> <log>"
          << Qt::endl;
    return 2;
}
