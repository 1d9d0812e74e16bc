#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile file;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text;
    // A UTF-16 or UTF-32 byte order mark ("Unicode" as Windows editors save it): decoding such a file as
    // GB18030 would garble every key, and the next save would lose them all.
    if (const auto unicode = QStringConverter::encodingForData(data); unicode && *unicode != QStringConverter::Utf8) {
        text = QStringDecoder(*unicode).decode(data);
    } else if (text = utf8.decode(data); utf8.hasError()) {
        QStringDecoder legacy("GB18030");
        if (legacy.isValid()) {
            text = legacy.decode(data);
            file.m_legacyEncoding = true;
        }
    }

    if (text.contains(QLatin1String("\r\n")))
        file.m_lineEnding = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    file.m_lines = text.split(QLatin1Char('\n'));
    if (!file.m_lines.isEmpty() && file.m_lines.constLast().isEmpty())
        file.m_lines.removeLast();
    return file;
}

IniFile IniFile::load(const QString& path, IniResult* result)
{
    QFile file(path);
    if (!file.exists()) {
        if (result)
            *result = IniResult::success();
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (result)
            *result = IniResult::failure(IniError::ReadFailed, file.errorString());
        return {};
    }
    if (result)
        *result = IniResult::success();
    return fromBytes(file.readAll());
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + m_lineEnding;
    return text.toUtf8();
}

IniResult IniFile::save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return IniResult::failure(IniError::WriteFailed, file.errorString());
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return IniResult::failure(IniError::WriteFailed, file.errorString());
    }
    if (!file.commit())
        return IniResult::failure(IniError::WriteFailed, file.errorString());
    return IniResult::success();
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const QString& line : m_lines) {
        if (const auto name = headerName(line))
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
        const QString trimmed = m_lines.at(i).trimmed();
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
    const int line = keyLine(range->first + 1, range->second, key);
    if (line < 0)
        return std::nullopt;
    const QString& text = m_lines.at(line);
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

IniResult IniFile::checkSectionName(const QString& section)
{
    const QString name = section.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char(']')))
        return IniResult::failure(IniError::InvalidName, QStringLiteral("invalid section name"));
    return IniResult::success();
}

IniResult IniFile::checkKeyName(const QString& key)
{
    const QString name = key.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
        isComment(name))
        return IniResult::failure(IniError::InvalidName, QStringLiteral("invalid key name"));
    return IniResult::success();
}

IniResult IniFile::checkValue(const QString& value)
{
    if (hasLineBreak(value))
        return IniResult::failure(IniError::LineBreakInValue, QStringLiteral("a value may not hold a line break"));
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
        m_lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        m_lines.append(keyName + QLatin1Char('=') + value);
        return IniResult::success();
    }

    const int line = keyLine(range->first + 1, range->second, keyName);
    if (line >= 0) {
        // Keep the name as the file spells it; only the value changes.
        const QString& old = m_lines.at(line);
        m_lines[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        return IniResult::success();
    }

    // After the section's last non-blank line, so blank lines between sections stay where they are.
    int insertAt = range->first + 1;
    for (int i = range->first + 1; i < range->second; ++i) {
        if (!m_lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, keyName + QLatin1Char('=') + value);
    return IniResult::success();
}

IniResult IniFile::addSection(const QString& section)
{
    if (const IniResult check = checkSectionName(section); !check.ok())
        return check;
    if (!hasSection(section))
        m_lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
    return IniResult::success();
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const auto range = sectionRange(section);
    if (!range)
        return;
    const int line = keyLine(range->first + 1, range->second, key);
    if (line >= 0)
        m_lines.removeAt(line);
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
        const auto name = headerName(m_lines.at(i));
        if (!name || !sameName(*name, wanted))
            continue;
        int end = i + 1;
        while (end < m_lines.size() && !headerName(m_lines.at(end)))
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

int IniFile::keyLine(int first, int end, const QString& key) const
{
    const QString wanted = key.trimmed();
    for (int i = first; i < end; ++i) {
        const QString trimmed = m_lines.at(i).trimmed();
        if (trimmed.isEmpty() || isComment(trimmed))
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq > 0 && sameName(trimmed.left(eq).trimmed(), wanted))
            return i;
    }
    return -1;
}

QString readIniValue(const QString& path, const QString& section, const QString& key)
{
    return IniFile::load(path).value(section, key);
}

IniResult writeIniValue(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // Checked before the file is touched, so a refused value never costs a rewrite.
    for (const IniResult& check :
         {IniFile::checkSectionName(section), IniFile::checkKeyName(key), IniFile::checkValue(value)}) {
        if (!check.ok())
            return check;
    }
    IniResult loaded;
    IniFile file = IniFile::load(path, &loaded);
    if (!loaded.ok())
        return loaded;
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
