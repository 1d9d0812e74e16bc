#include "documents/editor/ContentEdit.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

// Pages pasted into the shown editor as the paste key pastes them.
class TestPastedPages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_editor = std::make_unique<documents::ContentEdit>();
        m_editor->resize(600, 400);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        m_editor->setFocus();
    }

    void cleanup()
    {
        m_editor.reset();
        QGuiApplication::clipboard()->clear();
    }

    // Qt reads some pages in time that grows with the square of their size, a small one too: hidden elements left
    // open, each closed in the end, keep it walking the ones around. The window answers while such a page is read,
    // and the page comes in.
    void aPageSlowToReadLeavesTheWindowAnswering()
    {
        const QString page = QStringLiteral("<title>").repeated(6000) + QStringLiteral("</title>").repeated(6000) +
                             QStringLiteral("<p>After the titles.</p>");
        auto* offered = new QMimeData;
        offered->setHtml(page);
        QGuiApplication::clipboard()->setMimeData(offered);
        bool pasting = false;
        int answered = 0;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] { answered += pasting ? 1 : 0; });
        watch.start();
        {
            const Watchdog watchdog(std::chrono::seconds(120), 2048);
            pasting = true;
            QTest::keyClick(m_editor.get(), Qt::Key_V, Qt::ControlModifier);
            pasting = false;
        }
        QVERIFY2(answered > 0, "the window did not answer while the page was read");
        QCOMPARE(m_editor->toPlainText(), QStringLiteral("After the titles."));
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    std::unique_ptr<documents::ContentEdit> m_editor;
};

QTEST_MAIN(TestPastedPages)
#include "test_pasted_pages.moc"
