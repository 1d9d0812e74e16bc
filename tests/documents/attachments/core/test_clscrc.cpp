/*
 * Checks clsCRC, a checksum object with a selectable algorithm and a running value. CalculateBytes
 * and CalculateString compute from a fresh start, and AddBytes extends the running value and
 * returns it. CalculateFile reads a file in ChunkSize pieces and also leaves its result in Value.
 * The tests cover check values, incremental feeding, clearing on an algorithm change, sizes around
 * the chunk boundary, and empty or missing files. Two helpers build the test files: writeFile puts
 * bytes on disk, and pattern makes contents that are not uniform.
 */
#include "documents/attachments/core/clsCRC.h"

#include <QTemporaryDir>
#include <QtTest>

using documents::clsCRC;

namespace {

const QByteArray CheckInput = QByteArrayLiteral("123456789");

// Returns the written path, or an empty string when the file cannot be opened or fewer bytes are
// written than given, so callers test isEmpty before using the result.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xFF);
    return bytes;
}

} // namespace

class TestClsCrc final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkValues()
    {
        clsCRC crc;
        // A fresh object reports algorithm -1, and the checks that follow show that this default
        // gives the 32-bit result.
        QCOMPARE(crc.Algorithm(), -1);
        // The catalogue's check values; CRC-32's top bit is set, so it is handed out negative.
        QCOMPARE(quint32(crc.CalculateBytes(CheckInput)), 0xCBF43926u);
        QVERIFY(crc.CalculateBytes(CheckInput) < 0);
        QCOMPARE(quint32(crc.CalculateBytes("The quick brown fox jumps over the lazy dog")), 0x414FA339u);

        // Algorithm 0 gives a 16-bit result compared as a plain positive int, and CalculateString
        // over the same digits matches CalculateBytes.
        crc.setAlgorithm(0);
        QCOMPARE(crc.Algorithm(), 0);
        QCOMPARE(crc.CalculateBytes(CheckInput), 0x31C3);
        QCOMPARE(crc.CalculateString(QStringLiteral("123456789")), 0x31C3);
    }

    void incrementalEqualsWhole_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::newRow("crc32") << 1;
        QTest::newRow("crc16") << 0;
    }
    void incrementalEqualsWhole()
    {
        QFETCH(int, algorithm);
        clsCRC crc;
        crc.setAlgorithm(algorithm);
        // For both rows, Value starts at 0 before anything is fed.
        QCOMPARE(crc.Value(), 0);
        crc.AddBytes("abc");
        const qint32 both = crc.AddBytes(CheckInput);
        QCOMPARE(both, crc.Value());
        QCOMPARE(clsCRC().CalculateBytes("x"), clsCRC().CalculateString(QStringLiteral("x")));
        crc.AddBytes(QByteArrayView()); // nothing fed, nothing changed
        QCOMPARE(crc.Value(), both);
        // CalculateBytes ignores the running state: feeding "abc" and then the nine digits equals
        // a fresh computation over "abc123456789".
        QCOMPARE(crc.CalculateBytes("abc123456789"), both);
    }

    void algorithmSwitchClears()
    {
        clsCRC crc;
        crc.AddBytes(CheckInput);
        // An unknown algorithm number falls back to -1 and clears the running value; switching to
        // a known algorithm clears it too.
        crc.setAlgorithm(5);
        QCOMPARE(crc.Algorithm(), -1);
        QCOMPARE(crc.Value(), 0);
        crc.AddBytes(CheckInput);
        crc.setAlgorithm(0);
        QCOMPARE(crc.Value(), 0);
    }

    // Files are read in chunks: sizes around the chunk boundary give the checksum of the whole.
    void fileInChunks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte") << qint64(1);
        // Rows sit one below, at and one above ChunkSize, plus three full chunks and 7 bytes, so
        // the last partial read is exercised at each boundary.
        QTest::newRow("chunk less one") << clsCRC::ChunkSize - 1;
        QTest::newRow("one chunk") << clsCRC::ChunkSize;
        QTest::newRow("chunk and one") << clsCRC::ChunkSize + 1;
        QTest::newRow("several chunks") << 3 * clsCRC::ChunkSize + 7;
    }
    void fileInChunks()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QByteArray bytes = pattern(size);
        const QString path = writeFile(dir, QStringLiteral("f.bin"), bytes);
        QVERIFY(!path.isEmpty());
        clsCRC crc;
        const auto fromFile = crc.CalculateFile(path);
        QVERIFY(fromFile.ok());
        // A non-empty file gives an ok result holding a value, and the double dereference reaches
        // the checksum inside the optional.
        QVERIFY(fromFile->has_value());
        QCOMPARE(**fromFile, clsCRC().CalculateBytes(bytes));
        // CalculateFile also stores its result as the object's running Value.
        QCOMPARE(crc.Value(), **fromFile);
    }

    void emptyAndMissingFiles()
    {
        QTemporaryDir dir;
        const QString empty = writeFile(dir, QStringLiteral("empty"), {});
        clsCRC crc;
        const qint32 before = crc.AddBytes("abc");

        // An empty file is ok but holds no value, and the running value left by "abc" stays as it
        // was.
        const auto first = crc.CalculateFile(empty);
        QVERIFY(first.ok());
        QVERIFY(!first->has_value());
        QCOMPARE(crc.Value(), before);
        QVERIFY(*first == *crc.CalculateFile(empty)); // two empty results compare equal

        const auto missing = crc.CalculateFile(dir.filePath(QStringLiteral("nothing")));
        // A missing file is an error of kind Missing and, like an empty file, leaves Value
        // untouched.
        QVERIFY(!missing.ok());
        QCOMPARE(missing.kind(), documents::CrcError::Missing);
        QCOMPARE(crc.Value(), before);
    }
};

QTEST_APPLESS_MAIN(TestClsCrc)
#include "test_clscrc.moc"
