/*
 * Every random choice here comes from std::mt19937 seeded from the options, so the same options
 * make the same choices. buildSampleLibrary creates the database and its default user, then opens
 * a read-write connection with journaling and sync off. Inside one transaction it adds the
 * classes, then the documents with bodies from sampleRtfBody and spaced attachments, then each
 * small class's count. Any failure returns false, with a message passed through failWith.
 */
#include "support/library/SampleLibrary.h"

#include "store/Lookups.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/internal/DocumentRows.h"
#include "store/sqlite/ScopedConnection.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <random>

namespace {

const char* const kEnglish[] = {"archive", "letter",  "meeting", "garden", "river",   "budget", "invoice", "travel",
                                "recipe",  "history", "network", "window", "harbour", "market", "summer",  "lantern",
                                "ravelin", "journal", "station", "copper", "orchard", "signal", "bridge",  "meadow"};
// Ordinary words of two to four characters; "数据库" is the three-character term the benchmark looks for.
const char* const kChinese[] = {"资料", "文档", "管理", "数据库", "中国", "北京", "学习", "工作", "生活",   "天气",
                                "朋友", "历史", "文化", "科学",   "技术", "音乐", "电影", "旅行", "图书馆", "计算机"};

QString rtfEscape(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(c.unicode()) > 32767 ? int(c.unicode()) - 65536 : int(c.unicode()));
    }
    return out;
}

// Sets the message only when the caller passed somewhere to put it, and returns false so callers
// can return the call directly.
bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QStringList sampleEnglishWords()
{
    QStringList words;
    for (const char* w : kEnglish)
        words << QString::fromLatin1(w);
    return words;
}

QStringList sampleChineseWords()
{
    QStringList words;
    for (const char* w : kChinese)
        words << QString::fromUtf8(w);
    return words;
}

QString sampleRtfBody(quint32 seed, int bytes, const QString& planted)
{
    // Both word lists are built once per process. The Chinese words are kept already escaped, so
    // each pick is appended as ready RTF.
    static const QStringList english = sampleEnglishWords();
    static QStringList chinese;
    if (chinese.isEmpty()) {
        for (const QString& word : sampleChineseWords())
            chinese << rtfEscape(word);
    }
    std::mt19937 random(seed);
    QString body = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
                                  "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ");
    body.reserve(bytes + 64);
    int inParagraph = 0;
    // An empty planted term counts as already placed, so nothing is inserted.
    bool plantedYet = planted.isEmpty();
    // Size is counted in QString characters, and each Chinese escape counts in full. The loop
    // stops after the first word that reaches bytes, so the text runs slightly past it.
    while (body.size() < bytes) {
        // The planted term goes in at the first word boundary past half the size; with bytes =
        // 2000, that is once the text passes 1000 characters.
        if (!plantedYet && body.size() > bytes / 2) {
            body += rtfEscape(planted) + QLatin1Char(' ');
            plantedYet = true;
        }
        // Each word costs two draws, one for the language and one for the word. English words get
        // a trailing space; escaped Chinese ones get none.
        if (random() % 2)
            body += english[random() % english.size()] + QLatin1Char(' ');
        else
            body += chinese[random() % chinese.size()];
        // A paragraph break follows every 41st word.
        if (++inParagraph > 40) {
            body += QStringLiteral("\\par\r\n");
            inParagraph = 0;
        }
    }
    // Reached only when the header alone already meets bytes and the loop never ran, so the term
    // still ends up in the body.
    if (!plantedYet)
        body += rtfEscape(planted);
    body += QStringLiteral("\\par\r\n}");
    return body;
}

bool buildSampleLibrary(const QString& path, const SampleLibraryOptions& options, SampleLibraryInfo* info,
                        QString* error)
{
    // An existing path is refused rather than added to.
    if (QFileInfo::exists(path))
        return failWith(error, QStringLiteral("%1 exists already").arg(path));
    const auto created = store::NewDataBase(path);
    if (!created)
        return failWith(error, created.errorText());
    if (auto user = store::AddDefaultUser(created.value()); !user)
        return failWith(error, user.errorText());

    auto connection = store::ScopedConnection::open(created.value(), store::ScopedConnection::Access::ReadWrite);
    if (!connection)
        return failWith(error, connection.errorText());
    QSqlDatabase db = connection.value()->database();
    QSqlQuery q(db);
    // A scratch build: nothing to protect until it is complete.
    q.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // Everything below runs in one transaction, committed only at the end; an early return leaves
    // it uncommitted.
    if (!db.transaction())
        return failWith(error, db.lastError().text());

    SampleLibraryInfo result;
    QSqlQuery addClass(db);
    addClass.prepare(QStringLiteral("INSERT INTO Class_Info (Class_Name, Icon_Name) VALUES (?, 'book.ico')"));
    QSqlQuery addSmall(db);
    addSmall.prepare(
        QStringLiteral("INSERT INTO SmallClass_Info (Class_ID, SmallClass_Name, Icon_Name) VALUES (?, ?, 'note.ico')"));
    // smallClassOwner[k] is the big class of smallClassIds[k], and smallClassCounts runs parallel
    // to both.
    QList<store::ClassId> smallClassOwner;
    for (int b = 0; b < options.bigClasses; ++b) {
        // Names are numbered from 1 and zero-padded to three digits, as in Class 007.
        addClass.bindValue(0, QStringLiteral("Class %1 类别").arg(b + 1, 3, 10, QLatin1Char('0')));
        if (!addClass.exec())
            return failWith(error, addClass.lastError().text());
        const store::ClassId classId(addClass.lastInsertId().toLongLong());
        result.classIds << classId;
        for (int s = 0; s < options.smallClassesPerBig; ++s) {
            addSmall.bindValue(0, classId.value());
            addSmall.bindValue(1, QStringLiteral("Sub %1 小类").arg(s + 1, 3, 10, QLatin1Char('0')));
            if (!addSmall.exec())
                return failWith(error, addSmall.lastError().text());
            result.smallClassIds << store::SmallClassId(addSmall.lastInsertId().toLongLong());
            smallClassOwner << classId;
            result.smallClassCounts << 0;
        }
    }
    // Zero when bigClasses or smallClassesPerBig is not positive; no document could be placed
    // then.
    const int smallCount = int(result.smallClassIds.size());
    if (smallCount == 0)
        return failWith(error, QStringLiteral("A library needs at least one small class"));

    // Small class of each document: the large and medium classes first, then round robin over the rest.
    const qint64 large = std::min(options.largeClassDocuments, options.documents);
    const int largeClasses = large > 0 ? 1 : 0;
    // Medium classes are capped by the small classes left after the large one. None are used when
    // mediumClassDocuments is zero, which keeps smallIndexOf from dividing by it.
    const int mediumClasses =
        options.mediumClassDocuments > 0 ? std::max(0, std::min(options.mediumClasses, smallCount - largeClasses)) : 0;
    const qint64 medium = std::min(options.mediumClassDocuments * mediumClasses, options.documents - large);
    auto smallIndexOf = [&](qint64 i) -> int {
        if (i < large)
            return 0;
        if (i < large + medium)
            return largeClasses + int((i - large) / options.mediumClassDocuments);
        const int first = largeClasses + mediumClasses;
        // spread is at least 1, so the modulo is defined when the large and medium classes take
        // every small class; the min then keeps the index in range.
        const int spread = std::max(1, smallCount - first);
        return std::min(smallCount - 1, first + int((i - large - medium) % spread));
    };

    std::mt19937 random(options.seed);
    const QStringList english = sampleEnglishWords();
    const QStringList chinese = sampleChineseWords();
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0, 0));
    // With 100 documents and 10 attachments, documents 0, 10, 20 and so on get one. When the
    // division rounds down, as with 30 attachments (every 3rd document, 34 candidates), the count
    // check below stops at the requested number.
    const qint64 attachEvery =
        options.attachments > 0 ? std::max<qint64>(1, options.documents / options.attachments) : 0;
    QSqlQuery addFile(db);
    addFile.prepare(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_cont, file_size, file_date, "
                                   "file_path, file_type) VALUES (?, ?, ?, ?, ?, ?, 0)"));
    for (qint64 i = 0; i < options.documents; ++i) {
        const int smallIndex = smallIndexOf(i);
        store::CodeInfo code;
        // Each document's id and update time derive from the base time plus i seconds.
        code.Code_ID = store::DocumentId(store::NewCodeId(base.addSecs(i)));
        code.Class_ID = smallClassOwner[smallIndex];
        code.SmallClass_ID = result.smallClassIds[smallIndex];
        code.Code_Title = QStringLiteral("%1 %2 %3")
                              .arg(english[random() % english.size()], chinese[random() % chinese.size()])
                              .arg(i + 1);
        code.Code_Keys = english[random() % english.size()] + QLatin1Char(' ') + chinese[random() % chinese.size()];
        // span is at least 1, so the modulo is defined; bodies run from bodyMinBytes to
        // bodyMaxBytes - 1, and all get bodyMinBytes when the maximum is not above the minimum.
        const int span = std::max(1, options.bodyMaxBytes - options.bodyMinBytes);
        // Documents 0, plantEvery, 2 * plantEvery and so on are planted; with plantEvery 10 and
        // 100 documents, 10 are planted.
        const bool plant = options.plantEvery > 0 && !options.plantedTerm.isEmpty() && i % options.plantEvery == 0;
        code.Code_Content =
            sampleRtfBody(options.seed * 7919u + quint32(i), options.bodyMinBytes + int(random() % span),
                          plant ? options.plantedTerm : QString());
        if (plant)
            ++result.plantedDocuments;
        code.Code_Update = base.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (auto inserted = store::insertCodeRow(db, code, QDateTime::currentDateTime()); !inserted)
            return failWith(error, inserted.errorText());
        result.smallClassCounts[smallIndex] += 1;
        if (i == 0)
            result.firstCodeId = code.Code_ID;
        result.lastCodeId = code.Code_ID;

        if (attachEvery > 0 && i % attachEvery == 0 && result.attachments < options.attachments) {
            const int spanFile = std::max(1, options.attachmentMaxBytes - options.attachmentMinBytes);
            // Attachment contents come from the shared generator, so they too repeat for the same
            // seed.
            QByteArray bytes(options.attachmentMinBytes + int(random() % spanFile), Qt::Uninitialized);
            for (char& b : bytes)
                b = char(random());
            addFile.bindValue(0, code.Code_ID.text());
            addFile.bindValue(1, QStringLiteral("attachment-%1.bin").arg(i));
            addFile.bindValue(2, bytes);
            // Size is stored as kilobytes with two decimals and a K: 1536 bytes give 1.50K.
            addFile.bindValue(3, QString(QString::number(bytes.size() / 1024.0, 'f', 2) + QLatin1Char('K')));
            addFile.bindValue(4, code.Code_Update);
            addFile.bindValue(5, QStringLiteral("/home/user/files/attachment-%1.bin").arg(i));
            if (!addFile.exec())
                return failWith(error, addFile.lastError().text());
            ++result.attachments;
        }
    }
    QSqlQuery counts(db);
    // Code_Num is set from the counts kept while inserting, once all documents are in.
    counts.prepare(QStringLiteral("UPDATE SmallClass_Info SET Code_Num = ? WHERE SmallClass_ID = ?"));
    for (int s = 0; s < smallCount; ++s) {
        counts.bindValue(0, result.smallClassCounts[s]);
        counts.bindValue(1, result.smallClassIds[s].value());
        if (!counts.exec())
            return failWith(error, counts.lastError().text());
    }
    if (!db.commit())
        return failWith(error, db.lastError().text());
    // info is written only on success, so a failed build leaves the caller's value untouched.
    result.documents = options.documents;
    if (info)
        *info = result;
    return true;
}
