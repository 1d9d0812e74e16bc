/*
 * Checks OdtScripts, which gives each font property of an ODF text-properties element to the Asian
 * and complex scripts as well. A helper flattens each text-properties element into one sorted line
 * of "prefix:name=value" entries, with the prefix taken from the namespace URI rather than from
 * the document's own prefix. This lets results be compared as plain strings. The content rows pass
 * single elements through contentForEveryScript. The package test runs Qt's ODF writer and then
 * forEveryScript over the whole zip, and checks that entry order and every entry other than
 * content.xml are unchanged.
 */
#include "documents/export/OdtScripts.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamReader>
#include <QtTest>

#include <private/qzipreader_p.h>

using docexport::OdtScripts;

namespace {

// The URIs that attributes are matched against; any prefix bound to them counts as the same
// namespace.
const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// The attributes of each text-properties element, "fo:name=value" or "style:name=value" by namespace, sorted.
QStringList properties(const QByteArray& xml)
{
    QStringList elements;
    QXmlStreamReader reader(xml);
    // Reading stops at the first error or at the end. An error becomes a last line, so malformed
    // output fails the comparison and shows its message.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (!reader.isStartElement() || reader.name() != QLatin1String("text-properties"))
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            // Naming by URI makes a renamed style prefix read as "style". An attribute in any
            // other namespace reads as "?", which no expected row contains.
            const QString space = attribute.namespaceUri() == Fo      ? "fo"
                                  : attribute.namespaceUri() == Style ? "style"
                                                                      : "?";
            attributes << space + ':' + attribute.name() + '=' + attribute.value();
        }
        // Sorting makes the comparison independent of the order in which the attributes were
        // written.
        attributes.sort();
        elements << attributes.join(' ');
    }
    if (reader.hasError())
        elements << "error: " + reader.errorString();
    return elements;
}

// Reads every entry of a zip package into a map keyed by path. When order is given, it also
// records the paths in stored order, which the map itself loses.
QMap<QString, QByteArray> entries(const QByteArray& package, QStringList* order = nullptr)
{
    QBuffer in;
    in.setData(package);
    in.open(QIODevice::ReadOnly);
    QZipReader reader(&in);
    QMap<QString, QByteArray> files;
    for (const QZipReader::FileInfo& entry : reader.fileInfoList()) {
        files.insert(entry.filePath, reader.fileData(entry.filePath));
        if (order)
            *order << entry.filePath;
    }
    return files;
}

} // namespace

class TestOdtScripts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void content_data();
    void content();
    void packageFromQtsWriter();
};

void TestOdtScripts::content_data()
{
    QTest::addColumn<QByteArray>("element");     // a text-properties element, the prefixes fo and style declared
    QTest::addColumn<QStringList>("properties"); // what it reads as afterwards
    // A neutral property gains an Asian and a complex twin with the same value.
    QTest::newRow("bold") << QByteArray("<style:text-properties fo:font-weight=\"bold\"/>")
                          << QStringList{"fo:font-weight=bold style:font-weight-asian=bold "
                                         "style:font-weight-complex=bold"};
    QTest::newRow("family, size, posture")
        << QByteArray("<style:text-properties fo:font-family=\"DejaVu Serif\" fo:font-size=\"18pt\" "
                      "fo:font-style=\"italic\"/>")
        << QStringList{"fo:font-family=DejaVu Serif fo:font-size=18pt fo:font-style=italic "
                       "style:font-family-asian=DejaVu Serif style:font-family-complex=DejaVu Serif "
                       "style:font-size-asian=18pt style:font-size-complex=18pt style:font-style-asian=italic "
                       "style:font-style-complex=italic"};
    QTest::newRow("an element with an end tag")
        << QByteArray("<style:text-properties fo:font-size=\"9pt\"></style:text-properties>")
        << QStringList{"fo:font-size=9pt style:font-size-asian=9pt style:font-size-complex=9pt"};
    // A twin that is already present keeps its own value, and only the missing one is added.
    QTest::newRow("a twin given stays")
        << QByteArray("<style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"normal\"/>")
        << QStringList{"fo:font-weight=bold style:font-weight-asian=normal style:font-weight-complex=bold"};
    // The value is escaped again when written: all three attributes read back as A&B "C".
    QTest::newRow("a family that needs escaping")
        << QByteArray("<style:text-properties fo:font-family=\"A&amp;B &quot;C&quot;\"/>")
        << QStringList{"fo:font-family=A&B \"C\" style:font-family-asian=A&B \"C\" "
                       "style:font-family-complex=A&B \"C\""};
    // Colour, background and underline apply to every script alike, so nothing is added to them.
    QTest::newRow("properties of every script alike stay as they are")
        << QByteArray("<style:text-properties fo:color=\"#ff0000\" fo:background-color=\"#ffff00\" "
                      "style:text-underline-style=\"solid\"/>")
        << QStringList{"fo:background-color=#ffff00 fo:color=#ff0000 style:text-underline-style=solid"};
    // A multi-byte family name in one element must not throw off the editing of the next element;
    // both elements get their twins.
    QTest::newRow("after a Chinese family name")
        << QByteArray("<style:text-properties fo:font-family=\"宋体\"/><style:text-properties "
                      "fo:font-weight=\"bold\"/>")
        << QStringList{QString::fromUtf8("fo:font-family=宋体 style:font-family-asian=宋体 "
                                         "style:font-family-complex=宋体"),
                       "fo:font-weight=bold style:font-weight-asian=bold style:font-weight-complex=bold"};
    // An element whose style namespace has another prefix is still found, and the added attributes
    // read as style: by URI.
    QTest::newRow("another prefix for the style namespace")
        << QByteArray("<s:text-properties xmlns:s=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                      "fo:font-weight=\"bold\"/>")
        << QStringList{"fo:font-weight=bold style:font-weight-asian=bold style:font-weight-complex=bold"};
}

void TestOdtScripts::content()
{
    QFETCH(QByteArray, element);
    QFETCH(QStringList, properties);
    // Wraps the element in a content document that declares the office, style and fo prefixes,
    // with a paragraph after the style.
    const QByteArray xml = "<?xml version=\"1.0\"?><office:document-content "
                           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" xmlns:style=\"" +
                           Style.toUtf8() + "\" xmlns:fo=\"" + Fo.toUtf8() + "\"><style:style>" + element +
                           "</style:style><p>text</p></office:document-content>";
    const QByteArray changed = OdtScripts::contentForEveryScript(xml);
    QCOMPARE(::properties(changed), properties);
    // Everything after the edited element must be left as it was.
    QVERIFY(changed.endsWith("</style:style><p>text</p></office:document-content>"));
}

// Qt's writer as the export calls it: each of its runs' properties reaches every script, and the rest of the package
// is as it wrote it.
void TestOdtScripts::packageFromQtsWriter()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(18);
    // As the RTF reader gives a family: Qt's writer reads the older property.
    heading.setFontFamilies({"DejaVu Serif"});
    heading.setProperty(QTextFormat::FontFamily, "DejaVu Serif");
    // The heading's text mixes Latin and Chinese, so its one run covers more than one script.
    cursor.insertText(QStringLiteral("Heading 标题"), heading);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setFontFamilies({"Noto Sans"});
    italic.setProperty(QTextFormat::FontFamily, "Noto Sans");
    cursor.insertText(QStringLiteral(" 斜体 italic"), italic);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    QVERIFY(QTextDocumentWriter(&written, "odf").write(&document));

    QStringList orderBefore;
    QStringList orderAfter;
    const QMap<QString, QByteArray> before = entries(written.data(), &orderBefore);
    // Both packages are read with their stored order, so any reordering shows up.
    const QMap<QString, QByteArray> after = entries(OdtScripts::forEveryScript(written.data()), &orderAfter);
    // The order is unchanged and mimetype is still the first entry, where an ODF package needs it.
    QCOMPARE(orderAfter, orderBefore);
    QCOMPARE(orderAfter.value(0), QString("mimetype"));
    // Every entry except content.xml must match the writer's bytes.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != "content.xml")
            QCOMPARE(after.value(it.key()), it.value());
    }
    // One line for each run's style: the heading carries family, size and weight, and the italic
    // run carries family and posture, each with both twins.
    const QStringList changed = properties(after.value("content.xml"));
    QVERIFY(!changed.isEmpty());
    QVERIFY2(changed.contains("fo:font-family=DejaVu Serif fo:font-size=18pt fo:font-weight=bold "
                              "style:font-family-asian=DejaVu Serif style:font-family-complex=DejaVu Serif "
                              "style:font-size-asian=18pt style:font-size-complex=18pt "
                              "style:font-weight-asian=bold style:font-weight-complex=bold"),
             qPrintable(changed.join('\n')));
    QVERIFY2(changed.contains("fo:font-family=Noto Sans fo:font-style=italic style:font-family-asian=Noto Sans "
                              "style:font-family-complex=Noto Sans style:font-style-asian=italic "
                              "style:font-style-complex=italic"),
             qPrintable(changed.join('\n')));
}

QTEST_GUILESS_MAIN(TestOdtScripts)
#include "test_odtscripts.moc"
