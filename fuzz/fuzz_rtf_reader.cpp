// Runs the RTF reader, the plain-text extraction and a write/read round trip on arbitrary bytes.
#include "platform/rtf/PlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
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
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Give most inputs the signature so the fuzzer does not spend its time on the plain-text path.
    if (!bytes.startsWith("{\\rtf"))
        bytes.prepend("{\\rtf1 ");
    QTextDocument document;
    if (!rtf::RtfReader::read(bytes, document).ok())
        std::abort(); // it starts with the signature, so it is read
    const QByteArray written = rtf::RtfWriter::toRtf(document);
    // A stored body turns "</P>" into a line break before reading, so our output must never hold it.
    if (written.contains("</P>"))
        std::abort();
    QTextDocument again;
    const rtf::ReadResult second = rtf::RtfReader::read(written, again);
    // Our own output must always read back, with the same text.
    if (!second.ok() || again.toPlainText() != document.toPlainText())
        std::abort();
    rtf::PlainText(QString::fromLatin1(bytes));
    return 0;
}
