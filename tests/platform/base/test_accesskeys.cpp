/*
 * Table-driven checks of three caption functions in `base`. `withoutAccessKey` removes the
 * access-key mark from a caption, and `spokenCaption` also joins the words onto one line and drops
 * a repeat. `accessKey` returns the marked letter. Each row pairs a caption with the text expected
 * back, and every test compares with `QCOMPARE`.
 */
#include "platform/base/AccessKeys.h"

#include <QtTest>

// What a screen reader is given of a caption: its words, without the access key the control takes as its
// shortcut.
class TestAccessKeys final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spokenCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        // A key in brackets, "(&S)", goes away together with its brackets, in plain or full-width
        // form. A blank before it goes too, so "Find (&F)" becomes "Find".
        QTest::newRow("plain") << "Apply"
                               << "Apply";
        QTest::newRow("key in brackets") << "Welcome(&S)"
                                         << "Welcome";
        QTest::newRow("Chinese, key in brackets") << QStringLiteral("关于软件(&A)") << QStringLiteral("关于软件");
        QTest::newRow("after a stop") << "Nodes Oper.(&G)"
                                      << "Nodes Oper.";
        QTest::newRow("full-width brackets") << QStringLiteral("保存（&S）") << QStringLiteral("保存");
        // Only the bracketed key is cut, so the text after it stays: "Rreplace(&R)..." gives
        // "Rreplace...".
        QTest::newRow("text after the key") << "Rreplace(&R)..."
                                            << "Rreplace...";
        QTest::newRow("a blank before the key") << "Find (&F)"
                                                << "Find";
        QTest::newRow("key inside the word") << "&Update"
                                             << "Update";
        // A doubled "&&" is a literal ampersand, so it is halved rather than read as a key mark.
        // This holds even inside brackets, as "Tom(&&)" shows.
        QTest::newRow("ampersand kept") << "Search && Replace"
                                        << "Search & Replace";
        QTest::newRow("an ampersand in brackets stays") << "Tom(&&)"
                                                        << "Tom(&)";
        // Here the repeated ".htm" stays. `spokenCaption` drops it for the same caption in the
        // table below, which is what separates the two functions.
        QTest::newRow("brackets that are words") << "Webpage File(.htm) .htm"
                                                 << "Webpage File(.htm) .htm";
        // A lone "&" at the end has no letter to mark and is simply dropped.
        QTest::newRow("a trailing mark") << "Exit&"
                                         << "Exit";
        QTest::newRow("empty") << ""
                               << "";
    }
    void spokenCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(base::withoutAccessKey(caption), spoken);
    }

    // What every control speaks of its caption: the words once, on one line.
    void spokenOnce_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        // Beyond removing the key, a trailing word that repeats the extension in brackets is
        // dropped. When the extension differs, as ".doc" and ".rtf" do, nothing is dropped.
        QTest::newRow("extension twice") << "Word File(.doc) .doc"
                                         << "Word File(.doc)";
        QTest::newRow("webpage, extension twice") << "Webpage File(.htm) .htm"
                                                  << "Webpage File(.htm)";
        QTest::newRow("Chinese, extension once")
            << QStringLiteral("Word文件(.doc)") << QStringLiteral("Word文件(.doc)");
        // The key and the repeated word both go: "Next(&F) Next" ends up as the single word
        // "Next".
        QTest::newRow("word twice around the key") << "Next(&F) Next"
                                                   << "Next";
        QTest::newRow("Chinese message box button") << QStringLiteral("是(&Y)") << QStringLiteral("是");
        QTest::newRow("classic menu") << "File(&F)"
                                      << "File";
        // A line break becomes one blank, and blanks at the end are trimmed.
        QTest::newRow("line break") << "Instant\nprint"
                                    << "Instant print";
        QTest::newRow("blanks at the end") << "Find(&F) "
                                           << "Find";
        // Only a whole repeated word counts: "set" after "Reset" is kept.
        QTest::newRow("a word ending like the next") << "Reset set"
                                                     << "Reset set";
        QTest::newRow("different extension") << "Word File(.doc) .rtf"
                                             << "Word File(.doc) .rtf";
        QTest::newRow("one word") << "Apply"
                                  << "Apply";
    }
    void spokenOnce()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(base::spokenCaption(caption), spoken);
    }

    void accessKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("key in brackets") << "Welcome(&S)"
                                         << "S";
        // The key comes back upper-cased: "&open" gives "O".
        QTest::newRow("lower case") << "&open"
                                    << "O";
        QTest::newRow("Chinese") << QStringLiteral("关于软件(&A)") << "A";
        QTest::newRow("none") << "Apply"
                              << "";
        // Doubled ampersands mark no key, so the result is empty.
        QTest::newRow("only ampersands") << "Tom && Jerry"
                                         << "";
    }
    void accessKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QCOMPARE(base::accessKey(caption), key);
    }
};

// These are pure string functions, so the tests run without a QApplication.
QTEST_APPLESS_MAIN(TestAccessKeys)
#include "test_accesskeys.moc"
