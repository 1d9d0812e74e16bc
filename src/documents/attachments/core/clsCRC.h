#pragma once

#include "platform/base/Result.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

namespace documents {

enum class CrcError { Missing, Unreadable };

// Checksums over bytes, texts and files: CRC-32 (the common one, ISO-HDLC; the default) or CRC-16 (XMODEM).
// Results carry the checksum's bit pattern in a signed 32-bit number, as callers compare them.
class clsCRC
{
public:
    clsCRC();

    // 0 selects CRC-16, anything else CRC-32; either way the registers are cleared.
    void setAlgorithm(qint32 New_Value);
    // 0 while CRC-16 is selected, -1 while CRC-32 is.
    qint32 Algorithm() const { return m_crc32 ? -1 : 0; }

    void Clear();
    // Incremental: each call feeds more input and returns the checksum so far.
    qint32 AddBytes(QByteArrayView ByteArray);
    // The text's bytes in the system's 8-bit encoding.
    qint32 AddString(const QString& Text);
    qint32 CalculateBytes(QByteArrayView ByteArray);
    qint32 CalculateString(const QString& Text);
    // The checksum of a whole file, read in chunks so that a large file is never held whole. A file of 0 bytes
    // gives no value (and leaves the registers alone); a missing or unreadable file fails and leaves them as
    // they were.
    base::Result<std::optional<qint32>, CrcError> CalculateFile(const QString& Filename);

    qint32 Value() const;

    static constexpr qint64 ChunkSize = 64 * 1024;

private:
    bool m_crc32 = true;
    quint32 m_register16 = 0;
    quint32 m_register32 = 0xFFFFFFFFu;
};

} // namespace documents
