#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace ini {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a section header line, or nothing when the line is not one.
std::optional<QString> headerName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';'));
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

namespace {

// UTF-16 without a byte order mark, as some editors save "Unicode": the high bytes of the ASCII that makes up
// section and key names are zero, all on one side. Nothing when the bytes do not look like that.
std::optional<QStringConverter::Encoding> bomlessUtf16(const QByteArray& data)
{
    if (data.size() % 2 != 0)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data.at(i) == 0)
            ++(i % 2 ? oddZeros : evenZeros);
    }
    const qsizetype units = data.size() / 2;
    const bool little = oddZeros > evenZeros;
    // A few stray zero bytes in an 8-bit file are not UTF-16; at least a quarter of the characters are ASCII.
    if (std::max(oddZeros, evenZeros) * 4 < units)
        return std::nullopt;
    return little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// The text of bytes in a wide encoding; nothing when they do not decode cleanly, so a write can never
// turn a misread file into garbage.
std::optional<QString> decodeWide(const QByteArray& data, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(data);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

QString decodeLine(const QByteArray& raw, bool* legacy)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return text;
    *legacy = true;
    return gb.decode(raw);
}

} // namespace

base::Result<IniFile, IniError> IniFile::fromBytes(const QByteArray& bytes)
{
    using Loaded = base::Result<IniFile, IniError>;
    IniFile file;
    QByteArray data = bytes;

    std::optional<QStringConverter::Encoding> wide;
    if (data.startsWith("\xEF\xBB\xBF")) {
        file.m_bom = data.left(3);
        data.remove(0, 3);
    } else if (const auto unicode = QStringConverter::encodingForData(data);
               unicode && *unicode != QStringConverter::Utf8) {
        wide = *unicode;
        file.m_wideBom = true;
    } else if (data.contains('\0')) {
        wide = bomlessUtf16(data);
        if (!wide) {
            return Loaded::fail(IniError::UnknownEncoding,
                                QStringLiteral("the file holds zero bytes and is not UTF-16 text"));
        }
    }

    if (wide) {
        // Decoding such a file as 8-bit text would garble every key, and the next save would lose them all.
        const std::optional<QString> text = decodeWide(data, *wide);
        if (!text) {
            return Loaded::fail(IniError::UnknownEncoding,
                                QStringLiteral("the file is not valid UTF-16 or UTF-32 text"));
        }
        file.m_wideEncoding = wide;
        qsizetype pos = 0;
        while (pos < text->size()) {
            Line line;
            qsizetype end = pos;
            while (end < text->size() && text->at(end) != u'\n' && text->at(end) != u'\r')
                ++end;
            line.text = text->mid(pos, end - pos);
            if (end < text->size()) {
                const bool crlf = text->at(end) == u'\r' && end + 1 < text->size() && text->at(end + 1) == u'\n';
                line.ending = crlf ? QStringLiteral("\r\n") : QString(text->at(end));
                end += crlf ? 2 : 1;
            }
            line.changed = false;
            file.m_lines.append(line);
            pos = end;
        }
    } else {
        // GB18030 never uses CR or LF inside a character, so the bytes can be split before decoding.
        qsizetype pos = 0;
        while (pos < data.size()) {
            Line line;
            qsizetype end = pos;
            while (end < data.size() && data.at(end) != '\n' && data.at(end) != '\r')
                ++end;
            line.raw = data.mid(pos, end - pos);
            if (end < data.size()) {
                const bool crlf = data.at(end) == '\r' && end + 1 < data.size() && data.at(end + 1) == '\n';
                line.ending = crlf ? QStringLiteral("\r\n") : QString(QLatin1Char(data.at(end)));
                end += crlf ? 2 : 1;
            }
            line.text = decodeLine(line.raw, &file.m_legacyEncoding);
            line.changed = false;
            file.m_lines.append(line);
            pos = end;
        }
    }

    for (const Line& line : std::as_const(file.m_lines)) {
        if (line.ending == QLatin1String("\r\n")) {
            file.m_lineEnding = line.ending;
            break;
        }
    }
    return file;
}

base::Result<IniFile, IniError> IniFile::load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return IniFile();
    if (!file.open(QIODevice::ReadOnly))
        return base::Result<IniFile, IniError>::fail(IniError::ReadFailed, file.errorString());
    return fromBytes(file.readAll());
}

QByteArray IniFile::toBytes() const
{
    if (m_wideEncoding) {
        QString text;
        for (const Line& line : m_lines)
            text += line.text + line.ending;
        QStringEncoder encoder(*m_wideEncoding,
                               m_wideBom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return encoder.encode(text);
    }
    QByteArray bytes = m_bom;
    for (const Line& line : m_lines) {
        bytes += line.changed ? line.text.toUtf8() : line.raw;
        bytes += line.ending.toLatin1();
    }
    return bytes;
}

IniResult IniFile::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return IniResult::fail(IniError::WriteFailed, file.errorString());
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return IniResult::fail(IniError::WriteFailed, file.errorString());
    }
    if (!file.commit())
        return IniResult::fail(IniError::WriteFailed, file.errorString());
    return IniResult::success();
}

void IniFile::replaceLine(int index, const QString& text)
{
    Line& line = m_lines[index];
    line.text = text;
    line.raw.clear();
    line.changed = true;
}

void IniFile::insertLine(int index, const QString& text)
{
    // Only the last line can lack its line end; it needs one once something follows it.
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().ending.isEmpty())
        m_lines.last().ending = m_lineEnding;
    Line line;
    line.text = text;
    line.ending = m_lineEnding;
    m_lines.insert(index, line);
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (const auto name = headerName(line.text))
            names.append(*name);
    }
    return names;
}

bool IniFile::hasSection(const QString& section) const
{
    return sectionRange(section).has_value();
}

QStringList IniFile::sectionLines(const QString& section) const
{
    QStringList lines;
    const auto range = sectionRange(section);
    if (!range)
        return lines;
    for (int i = range->first + 1; i < range->second; ++i) {
        const QString trimmed = line(i).trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return find(section, key).has_value();
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const auto range = sectionRange(section);
    if (!range)
        return std::nullopt;
    const int found = keyLine(range->first + 1, range->second, key);
    if (found < 0)
        return std::nullopt;
    const QString& text = line(found);
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

IniResult IniFile::checkSectionName(const QString& section)
{
    const QString name = section.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char(']')))
        return IniResult::fail(IniError::InvalidName, QStringLiteral("invalid section name"));
    return IniResult::success();
}

IniResult IniFile::checkKeyName(const QString& key)
{
    const QString name = key.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
        isComment(name))
        return IniResult::fail(IniError::InvalidName, QStringLiteral("invalid key name"));
    return IniResult::success();
}

IniResult IniFile::checkValue(const QString& value)
{
    if (hasLineBreak(value))
        return IniResult::fail(IniError::LineBreakInValue, QStringLiteral("a value may not hold a line break"));
    return IniResult::success();
}

IniResult IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    for (const IniResult& check : {checkSectionName(section), checkKeyName(key), checkValue(value)}) {
        if (!check.ok())
            return check;
    }
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();

    const auto range = sectionRange(sectionName);
    if (!range) {
        insertLine(int(m_lines.size()), QLatin1Char('[') + sectionName + QLatin1Char(']'));
        insertLine(int(m_lines.size()), keyName + QLatin1Char('=') + value);
        return IniResult::success();
    }

    const int found = keyLine(range->first + 1, range->second, keyName);
    if (found >= 0) {
        // Keep the name as the file spells it; only the value changes. A line that already reads as the value
        // stays as it is, blanks and encoding included.
        const QString& old = line(found);
        const qsizetype eq = old.indexOf(QLatin1Char('='));
        if (old.mid(eq + 1).trimmed() != value.trimmed())
            replaceLine(found, old.left(eq).trimmed() + QLatin1Char('=') + value);
        return IniResult::success();
    }

    // After the section's last non-blank line, so blank lines between sections stay where they are.
    int insertAt = range->first + 1;
    for (int i = range->first + 1; i < range->second; ++i) {
        if (!line(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    insertLine(insertAt, keyName + QLatin1Char('=') + value);
    return IniResult::success();
}

IniResult IniFile::addSection(const QString& section)
{
    if (const IniResult check = checkSectionName(section); !check.ok())
        return check;
    if (!hasSection(section))
        insertLine(int(m_lines.size()), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
    return IniResult::success();
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const auto range = sectionRange(section);
    if (!range)
        return;
    const int found = keyLine(range->first + 1, range->second, key);
    if (found >= 0)
        m_lines.removeAt(found);
}

void IniFile::removeSection(const QString& section)
{
    const auto range = sectionRange(section);
    if (range)
        m_lines.remove(range->first, range->second - range->first);
}

std::optional<std::pair<int, int>> IniFile::sectionRange(const QString& section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const auto name = headerName(line(i));
        if (!name || !sameName(*name, wanted))
            continue;
        int end = i + 1;
        while (end < m_lines.size() && !headerName(line(end)))
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

int IniFile::keyLine(int first, int end, const QString& key) const
{
    const QString wanted = key.trimmed();
    for (int i = first; i < end; ++i) {
        const QString trimmed = line(i).trimmed();
        if (trimmed.isEmpty() || isComment(trimmed))
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq > 0 && sameName(trimmed.left(eq).trimmed(), wanted))
            return i;
    }
    return -1;
}

IniValueResult readIniValue(const QString& path, const QString& section, const QString& key)
{
    const auto loaded = IniFile::load(path);
    if (!loaded)
        return loaded.error();
    return loaded->value(section, key);
}

IniResult writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // Checked before the file is touched, so a refused value never costs a rewrite.
    for (const IniResult& check :
         {IniFile::checkSectionName(section), IniFile::checkKeyName(key), IniFile::checkValue(value)}) {
        if (!check.ok())
            return check;
    }
    auto loaded = IniFile::load(path);
    if (!loaded)
        return loaded.error();
    IniFile& file = loaded.value();
    const QByteArray before = file.toBytes();
    const IniResult set = file.setValue(section, key, value);
    if (!set.ok())
        return set;
    // Writing a value that is already there leaves the file alone (and succeeds on a read-only one).
    if (file.toBytes() == before && QFile::exists(path))
        return IniResult::success();
    return file.save(path);
}

} // namespace ini
