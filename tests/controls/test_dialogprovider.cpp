/*
 * Drives the real colour dialog behind controls::dialogProvider(). Each test queues a zero-delay
 * timer before calling chooseColor. That timer fires only once an event loop runs, so it answers
 * the dialog from inside the modal loop that chooseColor waits in. The answer either records the
 * colour shown and rejects, or picks a colour and accepts, and the test then checks what
 * chooseColor returned.
 */
#include "controls/DialogProvider.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QtTest>

// The toolkit's own dialogs behind the provider, answered from a timer while they run.
class TestDialogProvider final : public QObject
{
    Q_OBJECT

private:
    // Runs `answer` on the colour dialog once it is up.
    static void whenColourDialogShows(const std::function<void(QColorDialog*)>& answer)
    {
        QTimer::singleShot(0, [answer] {
            // The active modal widget should be the dialog chooseColor opened; the cast gives null
            // for any other widget.
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                qWarning("no colour dialog");
                return;
            }
            answer(dialog);
        });
    }

private Q_SLOTS:
    void colourDialogOpensAtTheInitialColour_data()
    {
        QTest::addColumn<QColor>("initial");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("given") << QColor(0xEB, 0xE3, 0xC7) << QColor(0xEB, 0xE3, 0xC7);
        // An invalid initial colour is expected to open the dialog on white.
        QTest::newRow("none: white") << QColor() << QColor(Qt::white);
    }

    void colourDialogOpensAtTheInitialColour()
    {
        QFETCH(QColor, initial);
        QFETCH(QColor, shown);
        QColor opened;
        whenColourDialogShows([&opened](QColorDialog* dialog) {
            opened = dialog->currentColor();
            dialog->reject();
        });
        // Rejecting gives an empty optional, not the initial colour.
        QCOMPARE(controls::dialogProvider().chooseColor(nullptr, {}, initial), std::optional<QColor>());
        QCOMPARE(opened, shown);
    }

    void acceptedColourIsReturned()
    {
        whenColourDialogShows([](QColorDialog* dialog) {
            dialog->setCurrentColor(Qt::darkCyan);
            dialog->accept();
        });
        QCOMPARE(controls::dialogProvider().chooseColor(nullptr, {}, Qt::red), std::optional<QColor>(Qt::darkCyan));
    }
};

QTEST_MAIN(TestDialogProvider)
#include "test_dialogprovider.moc"
