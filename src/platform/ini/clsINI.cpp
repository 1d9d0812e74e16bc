/*
 * Answers questions about INI files and changes them through IniFile, each call loading the file
 * afresh and, for a change, saving it back at once. Every argument passes through the resolve
 * helpers, which trim it and fall back to the Key, Section or Filename property when it is blank.
 * The checks build on one another: CheckIniFile gates GetAllSectionsFromInifile, which
 * CheckSection searches, which gates GetAllKeysFromSection, which CheckKey and GetKeyFromSection
 * search. Names compare ignoring case, so "[Main]" and "[MAIN]" are one section.
 */
#include "platform/ini/clsINI.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace ini {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void sortIgnoringCase(QStringList& list)
{
    // A stable sort keeps names that differ only in case, such as "a" and "A", in the order the
    // file had them.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

// The property is used as stored: setFilename trims it, but setKey and setSection do not.
QString clsINI::resolveKey(const QString& key) const
{
    const QString trimmed = key.trimmed();
    return trimmed.isEmpty() ? m_key : trimmed;
}

QString clsINI::resolveSection(const QString& section) const
{
    const QString trimmed = section.trimmed();
    return trimmed.isEmpty() ? m_section : trimmed;
}

QString clsINI::resolveFilename(const QString& filename) const
{
    const QString trimmed = filename.trimmed();
    return trimmed.isEmpty() ? m_filename : trimmed;
}

bool clsINI::CheckIniFile(const QString& Filename) const
{
    const QString path = resolveFilename(Filename);
    // isFile is false for a folder, so a folder of that name does not count as an INI file.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<QStringList> clsINI::GetAllSectionsFromInifile(const QString& Filename, bool Sorted) const
{
    if (!CheckIniFile(Filename))
        return std::nullopt;
    // When loading fails, the names come from a default IniFile, so a file that exists but cannot
    // be read still gives a list rather than nothing.
    QStringList names = IniFile::load(resolveFilename(Filename)).valueOr(IniFile()).sectionNames();
    if (Sorted)
        sortIgnoringCase(names);
    // Blank names are dropped after sorting, so Sorted changes only the order of the names, not
    // which ones come back.
    names.removeIf([](const QString& name) { return name.trimmed().isEmpty(); });
    return names;
}

bool clsINI::CheckSection(const QString& Section, const QString& Filename) const
{
    const auto names = GetAllSectionsFromInifile(Filename);
    if (!names)
        return false;
    const QString wanted = resolveSection(Section);
    return std::any_of(names->cbegin(), names->cend(), [&](const QString& name) { return sameName(name, wanted); });
}

QList<clsINI::KeyPair> clsINI::GetAllKeysFromSection(const QString& Section, const QString& Filename, bool WithComments,
                                                     bool Sorted) const
{
    QList<KeyPair> pairs;
    // A missing file or section gives an empty list, the same as a section with no keys.
    if (!CheckSection(Section, Filename))
        return pairs;
    QStringList lines =
        IniFile::load(resolveFilename(Filename)).valueOr(IniFile()).sectionLines(resolveSection(Section));
    // Whole lines are sorted before they are split, so with WithComments a comment line sorts
    // among the keys by its own text.
    if (Sorted)
        sortIgnoringCase(lines);
    for (const QString& line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!WithComments && trimmed.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // A line without '=' becomes a key of the whole, untrimmed line with an empty value.
            pairs.append({line, QString()});
            continue;
        }
        // A value holding '=' is cut at it, as the lists have always been read. Blanks around the '=' are
        // dropped as the INI core drops them, so "Name = x" is the key Name with the value x.
        const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
        const QString value = next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1);
        // For example, "Name = a=b" gives the pair ("Name", "a").
        pairs.append({line.left(eq).trimmed(), value.trimmed()});
    }
    return pairs;
}

bool clsINI::CheckKey(const QString& Key, const QString& Section, const QString& Filename) const
{
    const QString wanted = resolveKey(Key);
    const auto pairs = GetAllKeysFromSection(Section, Filename);
    return std::any_of(pairs.cbegin(), pairs.cend(), [&](const KeyPair& pair) { return sameName(pair.first, wanted); });
}

QString clsINI::GetKeyFromSection(const QString& Key, const QString& Section, const QString& Filename) const
{
    const QString wanted = resolveKey(Key);
    // The first matching line wins when a key appears twice; a missing key and an empty value both
    // give an empty string.
    for (const KeyPair& pair : GetAllKeysFromSection(Section, Filename)) {
        if (sameName(pair.first, wanted))
            return pair.second;
    }
    return {};
}

void clsINI::DeleteIniFile(const QString& Filename) const
{
    // Only an existing regular file is removed.
    if (CheckIniFile(Filename))
        QFile::remove(resolveFilename(Filename));
}

void clsINI::CreateIniFile(const QString& Filename) const
{
    QFile file(resolveFilename(Filename));
    // Truncate empties a file that is already there; the file is only created and closed, with
    // nothing written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    FlushInifile();
}

void clsINI::CreateSection(const QString& Section, const QString& Filename) const
{
    // A section that already exists, matched ignoring case, is left as it is, so no second header
    // is written.
    if (!CheckSection(Section, Filename)) {
        const QString path = resolveFilename(Filename);
        // A file that cannot be read is left alone: saving what was read would empty it.
        auto file = IniFile::load(path);
        // The save runs only when addSection reports ok; its own result is dropped.
        if (file && file->addSection(resolveSection(Section)).ok())
            static_cast<void>(file->save(path));
    }
    FlushInifile();
}

void clsINI::DeleteAllSectionFromInifile(const QString& Filename) const
{
    if (CheckIniFile(Filename))
        FlushInifile(Filename);
}

void clsINI::DeleteSectionFromInifile(const QString& Section, const QString& Filename) const
{
    // Nothing is loaded or saved when the section is missing, so the file is not rewritten to no
    // effect.
    if (!CheckSection(Section, Filename))
        return;
    const QString path = resolveFilename(Filename);
    auto file = IniFile::load(path);
    if (!file)
        return;
    file->removeSection(resolveSection(Section));
    static_cast<void>(file->save(path));
}

void clsINI::DeleteKeyFromSection(const QString& Key, const QString& Section, const QString& Filename) const
{
    // CheckKey matches keys ignoring case and never matches a comment line, so only a real key
    // leads to a rewrite.
    if (!CheckKey(Key, Section, Filename))
        return;
    const QString path = resolveFilename(Filename);
    auto file = IniFile::load(path);
    if (!file)
        return;
    file->removeKey(resolveSection(Section), resolveKey(Key));
    static_cast<void>(file->save(path));
}

bool clsINI::SaveKey(const QString& Value, const QString& Key, const QString& Section, const QString& Filename) const
{
    const QString path = resolveFilename(Filename);
    // A blank Filename with a blank property writes nothing; the result of writeIniValue is
    // dropped, so the return stays false.
    if (!path.isEmpty())
        static_cast<void>(writeIniValue(path, resolveSection(Section), resolveKey(Key), Value));
    FlushInifile();
    return false;
}

void clsINI::FlushInifile(const QString&) const
{
    // Every write above goes to disk at once; there is nothing to flush.
}

} // namespace ini
