#pragma once

#include <QByteArray>

namespace docexport {

// Qt's ODF writer gives a run's font, size, weight and posture to Latin text alone: a word processor keeps these
// apart for East Asian and for complex text, and showed the Chinese words of a bold heading plain and small. Every
// run's text properties are given to those scripts too, where the run does not give them itself.
class OdtScripts
{
public:
    // The package as Qt's writer wrote it, with the content changed so, its entries stored uncompressed for the
    // step that writes the package out. Empty when the package does not read.
    static QByteArray forEveryScript(const QByteArray& package);
    // The same change on the text of content.xml; the text as it was when it does not read as XML.
    static QByteArray contentForEveryScript(const QByteArray& xml);
};

} // namespace docexport
