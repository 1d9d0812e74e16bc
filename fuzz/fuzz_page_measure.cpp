// The measure of a page's text before it is read, on arbitrary pages: it never comes to more than Qt reads of the
// page, nor than that reading keeps through the rich text a paste carries it in.
#include "documents/editor/core/BodySize.h"
#include "documents/editor/core/PageTextBytes.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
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
    // Qt's own reading of some pages grows with the square of their size: pages stay small.
    if (size > 4096)
        return 0;
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 measured = documents::pageTextBytes(page);
    QTextDocument read;
    read.setHtml(page);
    QTextDocument pasted;
    if (!rtf::RtfReader::read(rtf::RtfWriter::write(read), pasted).ok())
        std::abort();
    const qint64 shown = std::min(documents::sizeOfBody(read).bytes, documents::sizeOfBody(pasted).bytes);
    if (measured > shown) {
        std::fprintf(stderr, "measured %lld > %lld bytes read\n", qlonglong(measured), qlonglong(shown));
        std::abort();
    }
    return 0;
}
