/*
 * Computes CRC-32 or CRC-16 checksums over bytes, text and whole files using two lookup tables
 * built at compile time. The running state lives in two registers. `Clear` resets them, `AddBytes`
 * feeds input a byte at a time through the selected table, and `Value` turns the selected register
 * into the result. `CalculateFile` reads a file in chunks through `AddBytes`, and on failure or
 * empty input it restores the registers it found.
 */
#include "documents/attachments/core/clsCRC.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace documents {

namespace {

// Least-significant-bit-first table: each entry is its index shifted through eight rounds,
// applying the constant whenever the low bit is set.
constexpr std::array<quint32, 256> crc32Table()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}

// Most-significant-bit-first table: each index is fed in from the top through eight rounds, and
// each entry is kept to 16 bits.
constexpr std::array<quint32, 256> crc16Table()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 remainder = 0;
        quint32 value = n << 8;
        for (int k = 0; k < 8; ++k) {
            remainder = ((remainder ^ value) & 0x8000u) ? (remainder << 1) ^ 0x1021u : remainder << 1;
            value <<= 1;
        }
        table[n] = remainder & 0xFFFFu;
    }
    return table;
}

// Both tables are fixed, so they are computed once by the compiler rather than per object.
constexpr std::array<quint32, 256> Crc32Table = crc32Table();
constexpr std::array<quint32, 256> Crc16Table = crc16Table();

// A few entries are checked at compile time, so a change to either generator breaks the build
// instead of the checksums.
static_assert(Crc32Table[1] == 0x77073096u && Crc32Table[128] == 0xEDB88320u && Crc32Table[255] == 0x2D02EF8Du);
static_assert(Crc16Table[1] == 0x1021u && Crc16Table[255] == 0x1EF0u);

} // namespace

clsCRC::clsCRC()
{
    setAlgorithm(1);
}

void clsCRC::setAlgorithm(qint32 New_Value)
{
    // Any nonzero value selects CRC-32.
    m_crc32 = New_Value != 0;
    Clear();
}

void clsCRC::Clear()
{
    m_register16 = 0;
    // The 32-bit register starts with all bits set and `Value` inverts it; the 16-bit one starts
    // at zero.
    m_register32 = 0xFFFFFFFFu;
}

qint32 clsCRC::AddBytes(QByteArrayView ByteArray)
{
    const auto* bytes = reinterpret_cast<const quint8*>(ByteArray.data());
    const qsizetype size = ByteArray.size();
    if (m_crc32) {
        quint32 reg = m_register32;
        for (qsizetype i = 0; i < size; ++i)
            reg = (reg >> 8) ^ Crc32Table[(reg ^ bytes[i]) & 0xFFu];
        m_register32 = reg;
    } else {
        quint32 reg = m_register16;
        for (qsizetype i = 0; i < size; ++i)
            reg = ((reg << 8) ^ Crc16Table[((reg >> 8) ^ bytes[i]) & 0xFFu]) & 0xFFFFu;
        m_register16 = reg;
    }
    return Value();
}

qint32 clsCRC::AddString(const QString& Text)
{
    // The bytes depend on the system's 8-bit encoding, so the same text can sum differently on
    // another system.
    return AddBytes(Text.toLocal8Bit());
}

qint32 clsCRC::CalculateBytes(QByteArrayView ByteArray)
{
    Clear();
    return AddBytes(ByteArray);
}

qint32 clsCRC::CalculateString(const QString& Text)
{
    Clear();
    return AddString(Text);
}

base::Result<std::optional<qint32>, CrcError> clsCRC::CalculateFile(const QString& Filename)
{
    using FileResult = base::Result<std::optional<qint32>, CrcError>;
    const QFileInfo info(Filename);
    if (!info.exists())
        return FileResult::fail(CrcError::Missing, QStringLiteral("No file at %1").arg(Filename));
    // An empty regular file returns without being opened and leaves the registers alone.
    if (info.isFile() && info.size() == 0)
        return std::optional<qint32>();

    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::fail(CrcError::Unreadable, file.errorString());
    // The registers are saved only after the open succeeds, because nothing has changed them
    // before that point.
    const quint32 saved16 = m_register16;
    const quint32 saved32 = m_register32;
    Clear();
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0) {
            m_register16 = saved16;
            m_register32 = saved32;
            return FileResult::fail(CrcError::Unreadable, file.errorString());
        }
        if (got == 0)
            break;
        AddBytes(QByteArrayView(chunk.constData(), got));
        total += got;
    }
    // A non-regular file can report size 0 yet still be read; only reading shows that it was
    // empty.
    if (total == 0) { // not a regular file, and it turned out empty
        m_register16 = saved16;
        m_register32 = saved32;
        return std::optional<qint32>();
    }
    // On success the registers keep the file's state, so a later `AddBytes` continues from this
    // file.
    return std::optional<qint32>(Value());
}

qint32 clsCRC::Value() const
{
    // The result is the CRC-32 register inverted, or the CRC-16 register masked; either way it is
    // cast to signed, keeping the same bits.
    return m_crc32 ? static_cast<qint32>(~m_register32) : static_cast<qint32>(m_register16 & 0xFFFFu);
}

} // namespace documents
