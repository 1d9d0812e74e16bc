#pragma once

#include "store/Ids.h"

#include <QList>
#include <QString>
#include <QStringList>

// A deterministic library of documents for tests and the benchmark: the same options give the same file.
struct SampleLibraryOptions
{
    qint64 documents = 100;
    int bigClasses = 5;
    int smallClassesPerBig = 2;
    // The first small class gets this many documents, the second `mediumClassDocuments`; the rest are spread
    // evenly over the other small classes.
    qint64 largeClassDocuments = 0;
    qint64 mediumClassDocuments = 0;
    int mediumClasses = 1; // how many small classes get `mediumClassDocuments` each
    // Every `plantEvery`-th document (0: none) carries `plantedTerm` in its body, stored as rich text.
    QString plantedTerm;
    int plantEvery = 0;
    qint64 attachments = 10;
    int bodyMinBytes = 2000;
    int bodyMaxBytes = 20000;
    int attachmentMinBytes = 1024;
    int attachmentMaxBytes = 65536;
    quint32 seed = 1;
};

struct SampleLibraryInfo
{
    QList<store::ClassId> classIds;
    QList<store::SmallClassId> smallClassIds; // in creation order: the large one first, then the medium ones
    QList<qint64> smallClassCounts;           // documents in each small class
    qint64 documents = 0;
    qint64 attachments = 0;
    qint64 plantedDocuments = 0;
    store::DocumentId firstCodeId;
    store::DocumentId lastCodeId;
};

// Words the bodies are made of; each Chinese word is stored in the rich text as \uN? escapes.
QStringList sampleEnglishWords();
QStringList sampleChineseWords();

// Rich text of roughly `bytes` bytes mixing English and Chinese words, deterministic for `seed`.
// `planted` (if any) is put in the middle of the text.
QString sampleRtfBody(quint32 seed, int bytes, const QString& planted = QString());

// Creates a new database at `path` (which must not exist) with the default owner and the documents.
bool buildSampleLibrary(const QString& path, const SampleLibraryOptions& options, SampleLibraryInfo* info,
                        QString* error);
