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
        QTest::newRow("plain") << "Apply"
                               << "Apply";
        QTest::newRow("key in brackets") << "Welcome(&S)"
                                         << "Welcome";
        QTest::newRow("Chinese, key in brackets") << QStringLiteral("关于软件(&A)") << QStringLiteral("关于软件");
        QTest::newRow("after a stop") << "Nodes Oper.(&G)"
                                      << "Nodes Oper.";
        QTest::newRow("full-width brackets") << QStringLiteral("保存（&S）") << QStringLiteral("保存");
        QTest::newRow("text after the key") << "Rreplace(&R)..."
                                            << "Rreplace...";
        QTest::newRow("a blank before the key") << "Find (&F)"
                                                << "Find";
        QTest::newRow("key inside the word") << "&Update"
                                             << "Update";
        QTest::newRow("ampersand kept") << "Search && Replace"
                                        << "Search & Replace";
        QTest::newRow("an ampersand in brackets stays") << "Tom(&&)"
                                                        << "Tom(&)";
        QTest::newRow("brackets that are words") << "Webpage File(.htm) .htm"
                                                 << "Webpage File(.htm) .htm";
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

    void accessKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("key in brackets") << "Welcome(&S)"
                                         << "S";
        QTest::newRow("lower case") << "&open"
                                    << "O";
        QTest::newRow("Chinese") << QStringLiteral("关于软件(&A)") << "A";
        QTest::newRow("none") << "Apply"
                              << "";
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

QTEST_APPLESS_MAIN(TestAccessKeys)
#include "test_accesskeys.moc"
