#include "documents/attachments/DesktopOpener.h"

#include "app/core/LanguageStrings.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDesktopServices>
#include <QtTest>

using documents::DesktopOpener;

// Receives what would have gone to the desktop.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void handle(const QUrl& url) { urls << url; }
};

class TestDesktopOpener final : public QObject
{
    Q_OBJECT

private:
    UrlCatcher m_catcher;

private Q_SLOTS:
    void initTestCase()
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "handle");
    }
    void cleanupTestCase()
    {
        for (const char* scheme : {"file", "http", "https", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    void init() { m_catcher.urls.clear(); }

    void opensWithoutWaiting()
    {
        ScriptedPrompter prompter;
        DesktopOpener opener;
        QVERIFY(opener.open(QUrl(QStringLiteral("https://example.com/a"))));
        QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
        QVERIFY(prompter.messages().isEmpty());
    }

    // The desktop returns at once; the edit ends when the person answers the prompt.
    void waitsOnAPrompt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("english") << "ENGLISH"
                                 << "click OK";
        QTest::newRow("chinese") << "GB2312"
                                 << "点击“确定”";
    }
    void waitsOnAPrompt()
    {
        QFETCH(QString, language);
        QFETCH(QString, words);
        app::LoadLanguage(language);
        ScriptedPrompter prompter;
        DesktopOpener opener;
        QVERIFY(opener.openAndWait(QStringLiteral("/tmp/data/temp/报告.txt")));
        QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/data/temp/报告.txt"))});
        QCOMPARE(prompter.messages().size(), 1);
        QVERIFY(prompter.messages().first().text.startsWith(QStringLiteral("报告.txt")));
        QVERIFY2(prompter.messages().first().text.contains(words), qPrintable(prompter.messages().first().text));
        QCOMPARE(prompter.messages().first().buttons, controls::MsgButtons::Ok);
    }
};

QTEST_MAIN(TestDesktopOpener)
#include "test_desktopopener.moc"
