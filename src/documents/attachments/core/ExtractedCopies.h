#pragma once

#include <QString>
#include <QStringList>

namespace documents {

// The copies of stored attachments written for opening. They hold the user's data in a shared place, so the
// folder is the owner's alone and the copies go when the program ends.
class ExtractedCopies
{
public:
    static ExtractedCopies& instance();

    // Creates `folder` when missing and makes it owner-only (0700). False when either fails.
    static bool preparePrivateFolder(const QString& folder);

    // Remembers a copy; the first one also arranges the removal when the application quits.
    void remember(const QString& path);
    QStringList paths() const { return m_paths; }
    // Removes every remembered copy that is still there.
    void removeAll();

private:
    ExtractedCopies() = default;

    QStringList m_paths;
    bool m_hooked = false;
};

} // namespace documents
