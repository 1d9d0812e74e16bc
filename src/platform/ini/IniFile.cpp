#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ini {

namespace {

// Where what a line is begins: past blanks, and past the marks a file put after another brings in with it.
qsizetype firstOfLine(QStringView text)
{
    qsizetype first = 0;
    while (first < text.size() && (text.at(first).isSpace() || text.at(first) == QChar::ByteOrderMark))
        ++first;
    return first;
}

// The name of a section header line, or nothing when the line is not one.
std::optional<QString> headerName(const QString& line)
{
    const QString trimmed = line.sliced(firstOfLine(line)).trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A zero byte in an 8-bit file makes the whole file unreadable at the next start.
bool hasNul(const QString& text)
{
    return text.contains(QChar(0));
}

// Half of a character of two UTF-16 units: UTF-8 writes '?' in its place, and UTF-16 a file that no longer reads.
bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// The text of a line of UTF-8: a U+FEFF that begins it is a character of the line, where QString::fromUtf8 would
// take it for a byte order mark and drop it. (The file's own mark is taken off before its lines are read.)
QString utf8Line(QByteArrayView raw)
{
    if (!raw.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(raw);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(raw);
}

// Asked as the effective user, as the kernel will ask when the file is written. QSaveFile asks as the real
// user, and where the two differ it would replace a file the program may not write.
bool refusedToUs(const QString& path, int mode)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

// Why a save into `path` may not be made by this user: the file may not be written, or the folder, where the
// new text is written before it takes the file's place. Nothing when it may, or when something else is wrong.
std::optional<QString> readOnlyReason(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists() && refusedToUs(path, W_OK))
        return QStringLiteral("%1 is read-only").arg(path);
    const QString folder = file.absolutePath();
    if (refusedToUs(folder, W_OK | X_OK))
        return QStringLiteral("the folder %1 is read-only").arg(folder);
    return std::nullopt;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// The system's words for a failed write. A full disk is told apart: the person can do something about it.
IniResult writeFailed(int error)
{
    const IniError kind = error == ENOSPC || error == EDQUOT ? IniError::NoSpace : IniError::WriteFailed;
    return IniResult::fail(kind, QString::fromLocal8Bit(std::strerror(error)), error);
}

// A link is followed to the file it names: that file takes the new text, and the link stays.
QString linkedFile(const QString& path)
{
    QFileInfo target(path);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    return target.isSymLink() ? path : target.filePath();
}

// Writes `bytes` into a new file beside `path`, and only once all of it is on the disk does it take the place of
// `path`: until then the old file stays whole, and a failure on the way leaves it exactly as it was.
IniResult replaceFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat before = {};
    const bool existed = ::stat(target.constData(), &before) == 0;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + ".new-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // A new file gets the modes the user's umask leaves, as any new file of theirs does.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return writeFailed(errno);
        // Held until the new text has its name, so that a start that clears what killed saves left behind
        // passes this one by. A start that took the file away in the moment before the lock costs a name.
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameFile(fd, temporary))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return writeFailed(EEXIST);
    const auto abandon = [&](int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return writeFailed(error);
    };
    // A rewritten file keeps the mode it had, also where root rewrites one that is read-only for everyone.
    if (existed && ::fchmod(fd, before.st_mode & 07777) != 0)
        return abandon(errno, true);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return abandon(written < 0 ? errno : EIO, true);
        done += written;
    }
    // Some file systems say that the disk is full, or failing, only when the bytes are put on it.
    if (::fsync(fd) != 0)
        return abandon(errno, true);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return abandon(errno, true);
    ::close(fd); // the text is on the disk: nothing is lost where close has something to say
    // The new name is kept once the folder that holds it is on the disk; the text itself already is.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return IniResult::success();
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

// Line ends are single ASCII bytes in UTF-8 and GB18030 alike, so the text and the bytes split the same way.
template <typename Text, typename Unit> qsizetype lineEnd(const Text& text, qsizetype pos, Unit cr, Unit lf)
{
    while (pos < text.size() && text.at(pos) != lf && text.at(pos) != cr)
        ++pos;
    return pos;
}

} // namespace

IniFile::Kind IniFile::kindOf(const QString& text)
{
    const qsizetype first = firstOfLine(text);
    if (first == text.size() || text.at(first) == u';')
        return Kind::Other;
    if (text.at(first) == u'[' && text.indexOf(QLatin1Char(']'), first) >= 0)
        return Kind::Header;
    return text.indexOf(QLatin1Char('='), first) > first ? Kind::Key : Kind::Other;
}

IniFile::Kind IniFile::kindOfUtf8(QByteArrayView raw)
{
    qsizetype first = 0;
    while (first < raw.size() && (raw.at(first) == ' ' || (raw.at(first) >= '\t' && raw.at(first) <= '\r')))
        ++first;
    if (first < raw.size() && static_cast<unsigned char>(raw.at(first)) >= 0x80)
        return kindOf(utf8Line(raw)); // other blanks count too
    // '[', ']', ';' and '=' never occur inside a UTF-8 sequence.
    if (first == raw.size() || raw.at(first) == ';')
        return Kind::Other;
    if (raw.at(first) == '[' && raw.indexOf(']', first) >= 0)
        return Kind::Header;
    return raw.indexOf('=', first) > first ? Kind::Key : Kind::Other;
}

QString IniFile::lineText(const Line& line) const
{
    if (line.text >= 0)
        return m_texts.at(line.text);
    return utf8Line(QByteArrayView(m_source.constData() + line.rawStart, line.rawLength));
}

QString IniFile::line(int index) const
{
    return lineText(m_lines.at(index));
}

QString IniFile::endingText(Ending ending)
{
    switch (ending) {
    case Ending::Lf: return QStringLiteral("\n");
    case Ending::Cr: return QStringLiteral("\r");
    case Ending::CrLf: return QStringLiteral("\r\n");
    case Ending::None: break;
    }
    return QString();
}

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
    } else if (data.contains('\0')) {
        wide = bomlessUtf16(data);
        if (!wide) {
            return Loaded::fail(IniError::UnknownEncoding,
                                QStringLiteral("the file holds NUL bytes and is not UTF-16 text"));
        }
    }

    const auto endingAt = [](const auto& text, qsizetype end, auto cr, auto lf, Ending* ending) {
        if (end >= text.size()) {
            *ending = Ending::None;
            return end;
        }
        if (text.at(end) == cr && end + 1 < text.size() && text.at(end + 1) == lf) {
            *ending = Ending::CrLf;
            return end + 2;
        }
        *ending = text.at(end) == cr ? Ending::Cr : Ending::Lf;
        return end + 1;
    };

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
            const qsizetype end = lineEnd(*text, pos, QChar(u'\r'), QChar(u'\n'));
            line.text = int(file.m_texts.size());
            file.m_texts.append(text->mid(pos, end - pos));
            line.kind = kindOf(file.m_texts.constLast());
            pos = endingAt(*text, end, QChar(u'\r'), QChar(u'\n'), &line.ending);
            file.m_lines.append(line);
        }
    } else {
        file.m_source = data;
        file.m_lines.reserve(data.count('\n') + 1);
        // Each line on its own, so one legacy line does not garble the others.
        std::optional<QStringDecoder> gb;
        qsizetype pos = 0;
        while (pos < data.size()) {
            Line line;
            const qsizetype end = lineEnd(data, pos, '\r', '\n');
            const QByteArrayView raw(data.constData() + pos, end - pos);
            line.rawStart = pos;
            line.rawLength = int(raw.size());
            if (raw.isValidUtf8()) {
                line.kind = kindOfUtf8(raw);
            } else {
                if (!gb)
                    gb.emplace("GB18030");
                const QString text = gb->isValid() ? gb->decode(raw) : QString::fromUtf8(raw);
                file.m_legacyEncoding = file.m_legacyEncoding || gb->isValid();
                if (gb->isValid())
                    gb->resetState();
                line.text = int(file.m_texts.size());
                file.m_texts.append(text);
                line.kind = kindOf(text);
            }
            pos = endingAt(data, end, '\r', '\n', &line.ending);
            file.m_lines.append(line);
        }
    }

    for (const Line& line : std::as_const(file.m_lines)) {
        if (line.ending == Ending::CrLf) {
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
            text += lineText(line) + endingText(line.ending);
        // With its byte order mark, also where it was read without one: without it, a file of mostly Chinese
        // text is no longer told from 8-bit text by its zero bytes.
        QStringEncoder encoder(*m_wideEncoding, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    QByteArray bytes = m_bom;
    bytes.reserve(m_bom.size() + m_source.size() + 64);
    for (const Line& line : m_lines) {
        if (line.rawStart >= 0)
            bytes.append(m_source.constData() + line.rawStart, line.rawLength);
        else
            bytes += m_texts.at(line.text).toUtf8();
        switch (line.ending) {
        case Ending::Lf: bytes += '\n'; break;
        case Ending::Cr: bytes += '\r'; break;
        case Ending::CrLf: bytes += "\r\n"; break;
        case Ending::None: break;
        }
    }
    return bytes;
}

IniResult IniFile::save(const QString& path) const
{
    const QString file = linkedFile(path);
    if (const std::optional<QString> readOnly = readOnlyReason(file))
        return IniResult::fail(IniError::ReadOnly, *readOnly);
    return replaceFile(file, toBytes());
}

QStringList IniFile::removeLeftovers(const QString& path)
{
    QStringList stuck;
    const QFileInfo file(linkedFile(path));
    const QDir folder = file.absoluteDir();
    const QRegularExpression ours(QLatin1Char('^') + QRegularExpression::escape(file.fileName()) +
                                  QStringLiteral("\\.new-[0-9a-z]+$"));
    const QStringList names =
        folder.entryList({file.fileName() + QStringLiteral(".new-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!ours.match(name).hasMatch())
            continue;
        const QByteArray left = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(left.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Locked: a save of this moment is writing it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, left) && ::unlink(left.constData()) != 0)
            stuck << folder.filePath(name);
        ::close(fd);
    }
    return stuck;
}

void IniFile::replaceLine(int index, const QString& text)
{
    Line& line = m_lines[index];
    line.text = int(m_texts.size());
    m_texts.append(text);
    line.rawStart = -1;
    // A key given a new value keeps its place in the index.
    const Kind kind = kindOf(text);
    if (kind != line.kind)
        m_index.reset();
    line.kind = kind;
}

void IniFile::insertLine(int index, const QString& text)
{
    // Only the last line can lack its line end; it needs one once something follows it.
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().ending == Ending::None)
        m_lines.last().ending = m_lineEnding;
    Line line;
    line.text = int(m_texts.size());
    m_texts.append(text);
    line.ending = m_lineEnding;
    line.kind = kindOf(text);
    m_lines.insert(index, line);
    if (m_index && line.kind != Kind::Header)
        shiftIndex(index, text);
    else
        m_index.reset();
}

// A repair adds key lines one at a time; moving the places after it keeps the index without a new scan.
void IniFile::shiftIndex(int inserted, const QString& text)
{
    Index& found = *m_index;
    const auto shift = [inserted](int& line) {
        if (line >= inserted)
            ++line;
    };
    std::for_each(found.headers.begin(), found.headers.end(), shift);
    std::for_each(found.sections.begin(), found.sections.end(), shift);
    std::for_each(found.keys.begin(), found.keys.end(), shift);
    if (kindOf(text) != Kind::Key)
        return;
    const auto after = std::upper_bound(found.headers.cbegin(), found.headers.cend(), inserted);
    if (after == found.headers.cbegin())
        return; // before the first section
    const int header = *(after - 1);
    const QString section = headerName(line(header)).value_or(QString()).toCaseFolded();
    if (found.sections.value(section, -1) != header)
        return;
    const QString trimmed = text.trimmed();
    const QString key =
        section + QLatin1Char('\n') + trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed().toCaseFolded();
    const auto existing = found.keys.find(key);
    if (existing == found.keys.end())
        found.keys.insert(key, inserted);
    else if (*existing > inserted)
        *existing = inserted;
}

const IniFile::Index& IniFile::index() const
{
    if (m_index)
        return *m_index;
    Index& built = m_index.emplace();
    QString section;
    bool firstOfItsName = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Header) {
            built.headers.append(i);
            section = headerName(lineText(line)).value_or(QString()).toCaseFolded();
            firstOfItsName = !built.sections.contains(section);
            if (firstOfItsName)
                built.sections.insert(section, i);
        } else if (line.kind == Kind::Key && firstOfItsName) {
            const QString trimmed = lineText(line).trimmed();
            const QString key =
                section + QLatin1Char('\n') + trimmed.left(trimmed.indexOf(QLatin1Char('='))).trimmed().toCaseFolded();
            if (!built.keys.contains(key))
                built.keys.insert(key, i);
        }
    }
    return built;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Header)
            continue;
        if (const auto name = headerName(lineText(line)))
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
    const int found = keyLine(section, key);
    if (found < 0)
        return std::nullopt;
    const QString& text = line(found);
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

IniResult IniFile::checkSectionName(const QString& section)
{
    const QString name = section.trimmed();
    if (name.isEmpty() || hasLineBreak(name) || hasNul(name) || hasUnpairedSurrogate(name) ||
        name.contains(QLatin1Char(']')))
        return IniResult::fail(IniError::InvalidName, QStringLiteral("invalid section name"));
    return IniResult::success();
}

IniResult IniFile::checkKeyName(const QString& key)
{
    const QString name = key.trimmed();
    const QStringView start = QStringView(name).sliced(firstOfLine(name));
    // What would read as the start of a section or a comment, or as nothing, is no name.
    if (start.isEmpty() || hasLineBreak(name) || hasNul(name) || hasUnpairedSurrogate(name) ||
        name.contains(QLatin1Char('=')) || start.startsWith(u'[') || start.startsWith(u';'))
        return IniResult::fail(IniError::InvalidName, QStringLiteral("invalid key name"));
    return IniResult::success();
}

IniResult IniFile::checkValue(const QString& value)
{
    if (hasLineBreak(value))
        return IniResult::fail(IniError::LineBreakInValue, QStringLiteral("a value may not hold a line break"));
    if (hasNul(value))
        return IniResult::fail(IniError::NulInValue, QStringLiteral("a value may not hold a NUL character"));
    if (hasUnpairedSurrogate(value))
        return IniResult::fail(IniError::UnpairedSurrogateInValue,
                               QStringLiteral("a value may not hold half of a character"));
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

    const int found = keyLine(sectionName, keyName);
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
    int insertAt = range->second;
    while (insertAt > range->first + 1 && line(insertAt - 1).trimmed().isEmpty())
        --insertAt;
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
    const int found = keyLine(section, key);
    if (found >= 0) {
        m_lines.removeAt(found);
        m_index.reset();
    }
}

void IniFile::removeSection(const QString& section)
{
    const auto range = sectionRange(section);
    if (range) {
        m_lines.remove(range->first, range->second - range->first);
        m_index.reset();
    }
}

std::optional<std::pair<int, int>> IniFile::sectionRange(const QString& section) const
{
    const Index& found = index();
    const auto header = found.sections.constFind(section.trimmed().toCaseFolded());
    if (header == found.sections.constEnd())
        return std::nullopt;
    const auto next = std::upper_bound(found.headers.cbegin(), found.headers.cend(), *header);
    return std::make_pair(*header, next == found.headers.cend() ? int(m_lines.size()) : *next);
}

int IniFile::keyLine(const QString& section, const QString& key) const
{
    return index().keys.value(section.trimmed().toCaseFolded() + QLatin1Char('\n') + key.trimmed().toCaseFolded(), -1);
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
