#pragma once

#include <QHashFunctions>
#include <QString>

namespace store {

// A row id of one table; ids of different tables do not mix. 0 is no row.
template <typename Tag> class RowId
{
public:
    constexpr RowId() = default;
    constexpr explicit RowId(qint64 value)
        : m_value(value)
    {
    }
    constexpr qint64 value() const { return m_value; }
    constexpr bool isValid() const { return m_value != 0; }
    friend constexpr bool operator==(RowId, RowId) = default;
    friend constexpr auto operator<=>(RowId, RowId) = default;

private:
    qint64 m_value = 0;
};

template <typename Tag> size_t qHash(RowId<Tag> id, size_t seed = 0)
{
    return ::qHash(id.value(), seed);
}

struct ClassIdTag;
struct SmallClassIdTag;
using ClassId = RowId<ClassIdTag>;           // Class_Info.Class_ID
using SmallClassId = RowId<SmallClassIdTag>; // SmallClass_Info.SmallClass_ID

// Code_Info.Code_ID: the 14-digit time of the first save for our own documents, any text of up to 30
// characters for imported ones. The empty id is a document not saved yet.
class DocumentId
{
public:
    DocumentId() = default;
    explicit DocumentId(QString text)
        : m_text(std::move(text))
    {
    }
    bool isNew() const { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }
    friend bool operator==(const DocumentId& a, const DocumentId& b) { return a.m_text == b.m_text; }
    friend bool operator<(const DocumentId& a, const DocumentId& b) { return a.m_text < b.m_text; }

private:
    QString m_text;
};

inline size_t qHash(const DocumentId& id, size_t seed = 0)
{
    return ::qHash(id.text(), seed);
}

} // namespace store
