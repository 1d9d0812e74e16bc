#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace ini {

// Key/value pairs in the order of adding; keys compare ignoring case. A cursor remembers the entry last
// added, found, removed or returned by Every.
class clsHash
{
public:
    void Add(const QString& Key, const QVariant& Value);
    // A missing key gives -1 when Default equals 0, else Default itself.
    QVariant Retrieve(const QString& Key, const QVariant& Default = 0);
    void Delete(const QString& Key);
    QStringList Keys() const;
    QVariantList Values() const;
    // The entry after the cursor, from the first again after the last; nothing for an empty list.
    std::optional<std::pair<QString, QVariant>> Every();
    int Count() const { return int(m_entries.size()); }

private:
    int indexOf(const QString& key) const;

    QList<std::pair<QString, QVariant>> m_entries;
    int m_cursor = 0;
};

} // namespace ini
