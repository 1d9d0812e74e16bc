/*
 * Checks the link-path markers. ResolveLinkTarget turns a stored path with a leading <P>, <D>, <F>
 * or <W> marker into a target, using a given program folder. MarkLinkPath writes a path back with
 * <P> only when the path lies under that folder, and linkKindOf classifies a stored path by its
 * marker. The mark test resolves every marked result back again, so the two functions are checked
 * as a round trip. Markers are matched in upper case only.
 */
#include "documents/attachments/core/PathMarkers.h"

#include <QtTest>

using namespace documents;

namespace {
// Program folder handed to every call, written with its closing separator.
const QString App = QStringLiteral("/opt/ravelo/");
}

class TestPathMarkers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::newRow("program folder") << "<P>data/a.doc"
                                        << "a.doc"
                                        << "/opt/ravelo/data/a.doc";
        // Stored backslashes become forward slashes, and a separator right after <P> is not
        // doubled against the folder's own separator.
        QTest::newRow("program folder, stored with backslashes") << "<P>data\\sub\\a.doc"
                                                                 << "a.doc"
                                                                 << "/opt/ravelo/data/sub/a.doc";
        QTest::newRow("program folder, leading separator") << "<P>/data/a.doc"
                                                           << "a.doc"
                                                           << "/opt/ravelo/data/a.doc";
        // A <D> path keeps only what follows the drive part, with backslashes turned into slashes,
        // so ":\Docs\b.doc" resolves to "/Docs/b.doc".
        QTest::newRow("drive, written elsewhere") << "<D>:\\Docs\\b.doc"
                                                  << "b.doc"
                                                  << "/Docs/b.doc";
        QTest::newRow("drive, absolute") << "<D>/home/me/b.doc"
                                         << "b.doc"
                                         << "/home/me/b.doc";
        QTest::newRow("folder link") << "<F>/home/me/notes/"
                                     << "/home/me/notes/"
                                     << "/home/me/notes/";
        QTest::newRow("web link") << "<W>http://example.com/x"
                                  << "http://example.com/x"
                                  << "http://example.com/x";
        QTest::newRow("no marker") << "/srv/c.doc"
                                   << "c.doc"
                                   << "/srv/c.doc";
        // A lower-case marker is not recognised, so the path comes back unchanged.
        QTest::newRow("markers count letter case") << "<p>data/a.doc"
                                                   << "a.doc"
                                                   << "<p>data/a.doc";
        // An empty stored path resolves to an empty target, whatever the name is.
        QTest::newRow("empty path") << ""
                                    << "x"
                                    << "";
    }
    void resolve()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, target);
        QCOMPARE(ResolveLinkTarget(path, name, App), target);
    }

    void mark_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("marked");
        QTest::newRow("under the program folder") << "/opt/ravelo/data/a.doc"
                                                  << "<P>data/a.doc";
        QTest::newRow("deeper") << "/opt/ravelo/x/y/z.txt"
                                << "<P>x/y/z.txt";
        // The folder prefix must end at a separator: a sibling folder whose name only starts with
        // the program folder's name stays unmarked.
        QTest::newRow("a sibling with the same start") << "/opt/ravelo2/a.doc"
                                                       << "/opt/ravelo2/a.doc";
        // Only a leading match counts, so the folder appearing later in the path, or in another
        // letter case, leaves the path as given.
        QTest::newRow("the folder in the middle") << "/mnt/opt/ravelo/a.doc"
                                                  << "/mnt/opt/ravelo/a.doc";
        QTest::newRow("other letter case") << "/OPT/ravelo/a.doc"
                                           << "/OPT/ravelo/a.doc";
        QTest::newRow("elsewhere: never <D>") << "/home/me/b.doc"
                                              << "/home/me/b.doc";
        // The folder itself is returned unmarked.
        QTest::newRow("the folder itself") << "/opt/ravelo/"
                                           << "/opt/ravelo/";
    }
    void mark()
    {
        QFETCH(QString, path);
        QFETCH(QString, marked);
        // Paths outside the folder are returned as given, so MarkLinkPath never writes a <D>
        // marker.
        QCOMPARE(MarkLinkPath(path, App), marked);
        // A program folder given without its closing separator marks the same way.
        QCOMPARE(MarkLinkPath(path, QStringLiteral("/opt/ravelo")), marked);
        // Whatever is written resolves back to the file.
        QCOMPARE(ResolveLinkTarget(marked, QStringLiteral("name"), App), path);
    }

    void kinds()
    {
        QCOMPARE(linkKindOf(QStringLiteral("<W>http://x")), LinkKind::Web);
        QCOMPARE(linkKindOf(QStringLiteral("<F>/x/")), LinkKind::Folder);
        QCOMPARE(linkKindOf(QStringLiteral("<P>x")), LinkKind::File);
        // Any path without an upper-case <W> or <F> marker counts as a file, including one with a
        // lower-case <w>.
        QCOMPARE(linkKindOf(QStringLiteral("<w>http://x")), LinkKind::File);
    }
};

QTEST_APPLESS_MAIN(TestPathMarkers)
#include "test_pathmarkers.moc"
