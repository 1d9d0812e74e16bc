#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace store {
class Library;
}

namespace mainwindow {

// The library open after another file took the place of the one that was.
struct ReopenedLibrary
{
    QString userName; // the owner row's: the caption and the tree's root
    QString rootIcon;
    bool readOnly = false;
};

// Another program (a sync tool) put another file in place of the library's file, moved it or removed it. The store
// then refuses every write; this says so, once when the window comes back and whenever a change is asked for, and
// offers to open the library that is at the path now: tested as the start tests the configured library, its
// password asked for where it has one, then opened as the start opens it, in place of the old one.
class LibraryReplacement
{
public:
    struct Host
    {
        QWidget* window = nullptr;
        std::function<store::Library*()> library;
        // The other library is open: the window shows it.
        std::function<void(const ReopenedLibrary&)> reopened;
    };

    explicit LibraryReplacement(Host host);

    // The window came back: said once for a file replaced.
    void windowActivated();
    // A change was asked for: true when it is refused, and then said.
    bool refuseChange();
    // The store refused a write because the file was replaced: said, unless it was already.
    void writeRefused();

private:
    bool replaced() const;
    void tell();
    void reopen(store::Library& library, const QString& path);
    // The password of the library at `path`, where it has one: false when it was not given.
    bool passwordGiven(const QString& path);

    Host m_host;
    bool m_told = false;
    bool m_telling = false;
};

} // namespace mainwindow
