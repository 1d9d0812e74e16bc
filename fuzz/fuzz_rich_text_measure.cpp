// The measure of rich text before it is read, on arbitrary bytes: it never comes to more than the reader reads.
#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/PageTextBytes.h"
#include "platform/rtf/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    // Only rich text is measured so: give most inputs the signature.
    if (!rtf.startsWith("{\\rtf"))
        rtf.prepend("{\\rtf1 ");
    const qint64 measured = documents::richTextBytes(rtf);
    QTextDocument read;
    if (!rtf::RtfReader::read(rtf, read).ok())
        std::abort();
    const qint64 bytes = documents::sizeOfBody(read).bytes;
    if (measured > bytes) {
        std::fprintf(stderr, "measured %lld > %lld bytes read\n", qlonglong(measured), qlonglong(bytes));
        std::abort();
    }
    return 0;
}
