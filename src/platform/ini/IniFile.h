#pragma once

#include "platform/ini/IniResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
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
    // file's UTF-16/32 encoding, which the whole file keeps, always behind its byte order mark).
    QByteArray toBytes() const;
    // Atomic: the file is replaced only once the whole text is on the disk, keeping its mode; until then, and after
    // any failure, the old file stays as it was. A link is followed to the file it names.
    IniResult save(const QString& path) const;
    // Removes the new texts that saves into `path` killed on the way left beside it, and gives those that could
    // not be removed. A save still writing keeps its own.
    static QStringList removeLeftovers(const QString& path);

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
    // The key's line in the first section of that name, or -1.
    int keyLine(const QString& section, const QString& key) const;

    enum class Kind : unsigned char { Other, Header, Key };
    enum class Ending : unsigned char { None, Lf, Cr, CrLf };

    // A file may be large (any amount of comments), so an unchanged line of an 8-bit file is only a place in the
    // bytes read, decoded when asked for; other lines keep their text in m_texts.
    struct Line
    {
        qsizetype rawStart = -1; // the bytes read, in m_source, for a line nobody changed; -1 once it changes
        int rawLength = 0;
        int text = -1;                // index in m_texts; -1: the raw bytes are UTF-8
        Ending ending = Ending::None; // None for a last line without one
        Kind kind = Kind::Other;
    };

    // Where the first section of each name starts and where its keys are, so a lookup does not walk the file:
    // a settings file can hold any amount of comments. Built when needed, moved along when a key line is added,
    // built again after any other change of structure.
    struct Index
    {
        QList<int> headers;           // every header line, in order
        QHash<QString, int> sections; // folded name -> header line of its first section
        QHash<QString, int> keys;     // folded section '\n' folded key -> first line in that section
    };

    static Kind kindOf(const QString& text);
    static Kind kindOfUtf8(QByteArrayView raw);
    static QString endingText(Ending ending);
    const Index& index() const;
    void shiftIndex(int inserted, const QString& text);

    QString line(int index) const;
    QString lineText(const Line& line) const;
    void replaceLine(int index, const QString& text);
    void insertLine(int index, const QString& text);

    QByteArray m_source; // the bytes read; unchanged lines are written back from it
    QList<Line> m_lines;
    QList<QString> m_texts;
    Ending m_lineEnding = Ending::Lf;
    QByteArray m_bom;                                         // a UTF-8 byte order mark as read, written back in front
    std::optional<QStringConverter::Encoding> m_wideEncoding; // UTF-16/32: the whole file is written in it
    bool m_legacyEncoding = false;
    mutable std::optional<Index> m_index;
};

// One-call forms for callers that read or write a single key.
IniValueResult readIniValue(const QString& path, const QString& section, const QString& key);
IniResult writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace ini
