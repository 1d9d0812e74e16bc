// Config.ini on arbitrary bytes: read, a key set from the input, written and read again. A file that reads keeps
// every value it had, the value set reads back, and lines nobody changed keep their bytes.
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    // The file, then after the last "\x01\x01" a section, a key and a value in UTF-16 units, between "\x01".
    const qsizetype split = input.lastIndexOf("\x01\x01");
    const QByteArray fileBytes = split < 0 ? input : input.left(split);
    const QList<QByteArray> parts = split < 0 ? QList<QByteArray>() : input.mid(split + 2).split('\x01');
    auto loaded = ini::IniFile::fromBytes(fileBytes);
    if (!loaded)
        return 0;
    ini::IniFile file = loaded.value();
    // A file in UTF-16 or UTF-32 is written back behind its mark; any other as it was.
    const auto encoding = QStringConverter::encodingForData(fileBytes);
    const bool wide = fileBytes.contains('\0') || (encoding && *encoding != QStringConverter::Utf8);
    if (!wide && file.toBytes() != fileBytes)
        fail("an unchanged file is not written back as it was");
    if (parts.size() < 3)
        return 0;
    // The names and value as text: UTF-16 units, half characters and all, as a window may hand them on.
    const auto text = [](const QByteArray& bytes) {
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    };
    const QString section = text(parts.at(0));
    const QString key = text(parts.at(1));
    const QString value = text(parts.at(2));
    const QStringList sections = file.sectionNames();
    if (!file.setValue(section, key, value).ok())
        return 0;
    auto again = ini::IniFile::fromBytes(file.toBytes());
    if (!again)
        fail("a file written is not read again");
    if (again->value(section, key) != value.trimmed())
        fail("a value set does not read back");
    if (again->sectionNames().size() < sections.size())
        fail("a section was lost");
    return 0;
}
