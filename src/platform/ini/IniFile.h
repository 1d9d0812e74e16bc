#pragma once

#include "platform/ini/IniResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <optional>
#include <utility>

namespace ini {

// An INI text held in memory with the rules the program's settings rely on: section and key names match
// without regard to case, values are trimmed when read, a write replaces a value where it stands, adds a
// key at the end of its section or adds the section at the end of the file. Everything else in the file
// (comments, blank lines, unknown lines, the spelling of names) survives a save untouched.
class IniFile
{
public:
    IniFile() = default;

    // Line by line: a line that is valid UTF-8 is UTF-8, any other is GB18030, the code page older files were
    // written in. A UTF-16 or UTF-32 byte order mark selects that encoding; UTF-16 without one is recognised by
    // its zero bytes. Text holding zero bytes in no such pattern is refused (UnknownEncoding).
    static base::Result<IniFile, IniError> fromBytes(const QByteArray& bytes);
    // A missing file gives an empty document; an unreadable one gives ReadFailed.
    static base::Result<IniFile, IniError> load(const QString& path);

    // Lines nobody changed keep their bytes and line ends exactly; changed and new lines are UTF-8 (or the
    // file's UTF-16/32 encoding, which the whole file keeps).
    QByteArray toBytes() const;
    // Atomic: the file is replaced only when the whole text was written.
    IniResult save(const QString& path) const;

    // Whether any line was read as GB18030.
    bool readAsLegacyEncoding() const { return m_legacyEncoding; }

    QStringList sectionNames() const;
    bool hasSection(const QString& section) const;
    // The non-blank lines of the section, trimmed, comments included.
    QStringList sectionLines(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    std::optional<QString> find(const QString& section, const QString& key) const;
    // Empty when the section or key is missing.
    QString value(const QString& section, const QString& key) const { return find(section, key).value_or(QString()); }

    IniResult setValue(const QString& section, const QString& key, const QString& value);
    IniResult addSection(const QString& section);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    static IniResult checkSectionName(const QString& section);
    static IniResult checkKeyName(const QString& key);
    static IniResult checkValue(const QString& value);

private:
    // [header, end): the section's header line and the lines up to the next header.
    std::optional<std::pair<int, int>> sectionRange(const QString& section) const;
    int keyLine(int first, int end, const QString& key) const;

    struct Line
    {
        QString text;
        QByteArray raw; // the bytes read, for a line nobody changed; empty once it changes
        QString ending; // "\r\n", "\n", "\r", or "" for a last line without one
        bool changed = true;
    };

    const QString& line(int index) const { return m_lines.at(index).text; }
    void replaceLine(int index, const QString& text);
    void insertLine(int index, const QString& text);

    QList<Line> m_lines;
    QString m_lineEnding = QStringLiteral("\n");
    QByteArray m_bom;                                         // a UTF-8 byte order mark as read, written back in front
    std::optional<QStringConverter::Encoding> m_wideEncoding; // UTF-16/32: the whole file is written in it
    bool m_wideBom = false;
    bool m_legacyEncoding = false;
};

// One-call forms for callers that read or write a single key.
IniValueResult readIniValue(const QString& path, const QString& section, const QString& key);
IniResult writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace ini
