#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace ini {

// General access to one INI file. Every Key, Section and Filename argument is trimmed; an empty one
// stands for the property of the same name.
class clsINI
{
public:
    using KeyPair = std::pair<QString, QString>; // the key part and the value part of a section line

    QString Key() const { return m_key; }
    void setKey(const QString& vData) { m_key = vData; }
    QString Section() const { return m_section; }
    void setSection(const QString& vData) { m_section = vData; }
    QString Filename() const { return m_filename; }
    void setFilename(const QString& vData) { m_filename = vData.trimmed(); }

    bool CheckIniFile(const QString& Filename = {}) const;
    // Nothing when the file does not exist.
    std::optional<QStringList> GetAllSectionsFromInifile(const QString& Filename = {}, bool Sorted = false) const;
    // False for a file that does not exist.
    bool CheckSection(const QString& Section = {}, const QString& Filename = {}) const;
    QList<KeyPair> GetAllKeysFromSection(const QString& Section = {}, const QString& Filename = {},
                                         bool WithComments = false, bool Sorted = false) const;
    bool CheckKey(const QString& Key = {}, const QString& Section = {}, const QString& Filename = {}) const;
    QString GetKeyFromSection(const QString& Key = {}, const QString& Section = {}, const QString& Filename = {}) const;
    void DeleteIniFile(const QString& Filename = {}) const;
    void CreateIniFile(const QString& Filename = {}) const;
    void CreateSection(const QString& Section = {}, const QString& Filename = {}) const;
    // There is no cached profile data here; kept so callers written for it still work. Removes nothing.
    void DeleteAllSectionFromInifile(const QString& Filename = {}) const;
    void DeleteSectionFromInifile(const QString& Section = {}, const QString& Filename = {}) const;
    void DeleteKeyFromSection(const QString& Key = {}, const QString& Section = {}, const QString& Filename = {}) const;
    // Always false, as callers expect; a value with a line break is not written.
    bool SaveKey(const QString& Value, const QString& Key = {}, const QString& Section = {},
                 const QString& Filename = {}) const;
    void FlushInifile(const QString& Filename = {}) const;

private:
    QString resolveKey(const QString& key) const;
    QString resolveSection(const QString& section) const;
    QString resolveFilename(const QString& filename) const;

    QString m_key;
    QString m_section;
    QString m_filename;
};

} // namespace ini
