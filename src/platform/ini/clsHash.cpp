/*
 * Keeps key/value pairs in a list in the order they were added, and matches keys without regard to
 * case by scanning that list. A shared cursor marks the entry last added, read or deleted. Every
 * steps from it to the next entry, wrapping to the first, so repeated calls walk the entries in a
 * circle.
 */
#include "platform/ini/clsHash.h"

namespace ini {

// Each lookup walks the whole list, so its cost grows with the number of entries; the first
// case-insensitive match wins.
int clsHash::indexOf(const QString& key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void clsHash::Add(const QString& Key, const QVariant& Value)
{
    const int found = indexOf(Key);
    if (found >= 0) {
        // Replacing a key keeps its place in the list but takes the new spelling of the key.
        m_entries[found] = {Key, Value};
        m_cursor = found;
        return;
    }
    m_entries.append({Key, Value});
    m_cursor = int(m_entries.size()) - 1;
}

QVariant clsHash::Retrieve(const QString& Key, const QVariant& Default)
{
    const int found = indexOf(Key);
    if (found >= 0) {
        m_cursor = found;
        return m_entries.at(found).second;
    }
    // A missing key with a default equal to QVariant(0) yields -1; any other default comes back as
    // given.
    if (Default == QVariant(0))
        return -1;
    return Default;
}

void clsHash::Delete(const QString& Key)
{
    const int found = indexOf(Key);
    if (found < 0)
        return;
    m_entries.removeAt(found);
    m_cursor = found;
}

QStringList clsHash::Keys() const
{
    QStringList keys;
    for (const auto& entry : m_entries)
        keys.append(entry.first);
    return keys;
}

QVariantList clsHash::Values() const
{
    QVariantList values;
    for (const auto& entry : m_entries)
        values.append(entry.second);
    return values;
}

std::optional<std::pair<QString, QVariant>> clsHash::Every()
{
    if (m_entries.isEmpty())
        return std::nullopt;
    // The cursor advances before the read. With three entries and the cursor on 2, the next call
    // wraps to 0.
    ++m_cursor;
    if (m_cursor >= m_entries.size())
        m_cursor = 0;
    return m_entries.at(m_cursor);
}

} // namespace ini
