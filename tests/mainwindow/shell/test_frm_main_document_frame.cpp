#include "LibraryWindow.h"

#include "app/core/LanguageStrings.h"
#include "documents/editor/WordCountPanel.h"
#include "platform/base/Twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace mainwindow;

Q_DECLARE_METATYPE(Str::Id)

namespace {

QRect pixels(const TwipsRect& r)
{
    const int left = base::twipsToPixels(r.left);
    const int top = base::twipsToPixels(r.top);
    return QRect(left, top, base::twipsToPixels(r.right()) - left, base::twipsToPixels(r.bottom()) - top);
}

// The word-count panel's parts that must show, with their rectangles in the panel.
QStringList partsOutside(QWidget* panel)
{
    QStringList outside;
    QStringList names{QStringLiteral("lbl_CloseCount")};
    for (int i = 0; i < 7; ++i)
        names << QStringLiteral("Lab_count_%1").arg(i) << QStringLiteral("Lab_word_char%1").arg(i + 1);
    for (const QString& name : names) {
        auto* part = panel->findChild<QLabel*>(name);
        if (!part || !part->isVisible()) {
            outside << name + QStringLiteral(" (hidden)");
            continue;
        }
        const QRect inPanel(part->mapTo(panel, QPoint(0, 0)), part->size());
        if (!panel->rect().contains(inPanel) || part->width() < part->sizeHint().width())
            outside << name;
    }
    return outside;
}

// Sends Escape to whatever has the keyboard, as the person presses it.
void pressEscape()
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, Qt::Key_Escape);
}

} // namespace

class TestFrmMainDocumentFrame final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count shows all seven figures and its close glyph inside the panel, in both languages and after a
    // switch while it is shown; the glyph closes it.
    void wordCountShowsEveryFigure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("switchTo");
        QTest::newRow("english") << "ENGLISH"
                                 << "GB2312";
        QTest::newRow("chinese") << "GB2312"
                                 << "ENGLISH";
    }
    void wordCountShowsEveryFigure()
    {
        QFETCH(QString, language);
        QFETCH(QString, switchTo);
        LibraryWindow w(language);
        QVERIFY(w.open());
        w.window->show();
        w.openRow(0);
        w.run("Mnu_Count");
        QWidget* panel = w.child("Pic_Count");
        QVERIFY(panel->isVisible());
        QVERIFY(w.window->wordCountPanel().figures().first().toInt() > 0);
        QVERIFY2(partsOutside(panel).isEmpty(), qPrintable(partsOutside(panel).join(u' ')));
        QVERIFY(panel->geometry().right() < w.window->client()->width());

        w.window->SetLanguage(switchTo == QLatin1String("GB2312") ? 0 : 1);
        QVERIFY2(partsOutside(panel).isEmpty(), qPrintable(partsOutside(panel).join(u' ')));

        auto* close = panel->findChild<QLabel*>(QStringLiteral("lbl_CloseCount"));
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        QVERIFY(panel->isHidden());
    }

    // The tool windows close by keyboard: Escape closes the word count, the drawing pad and the attachment
    // search.
    void escapeClosesTheWordCount()
    {
        LibraryWindow w;
        QVERIFY(w.open());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.openRow(0);
        QWidget* body = w.child("Txt_Content");
        body->setFocus();
        w.run("Mnu_Count");
        QWidget* panel = w.child("Pic_Count");
        QVERIFY(panel->isVisible());
        pressEscape();
        QVERIFY(panel->isHidden());
        // The keyboard goes back to where it was.
        QCOMPARE(QApplication::focusWidget(), body);
    }
    void escapeClosesTheDrawingPad()
    {
        LibraryWindow w;
        QVERIFY(w.open());
        w.window->show();
        w.run("Mnu_MouseDraw");
        QPointer<QWidget> pad;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Frm_Draw") && top->isVisible())
                pad = top;
        QVERIFY(pad);
        QVERIFY(QTest::qWaitForWindowActive(pad));
        pressEscape();
        QTRY_VERIFY(!pad || !pad->isVisible());
    }
    void escapeClosesTheAttachmentSearch()
    {
        LibraryWindow w;
        QVERIFY(w.open());
        w.window->show();
        bool escaped = false;
        bool forced = false;
        // The search is modal: Escape is pressed while it waits, and a last resort ends a wait that did not end.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The keyboard is the dialog's, with no window manager to hand it over.
            QTRY_COMPARE(QApplication::activeWindow(), dialog);
            pressEscape();
            escaped = dialog->isHidden();
        });
        QTimer::singleShot(3000, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                forced = true;
                dialog->reject();
            }
        });
        w.run("Mnu_attach");
        QVERIFY(!forced);
        QVERIFY(escaped);
    }

    // Tooltips of the editor's fields and of the word-count panel, in each language and after a switch.
    void tooltips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Str::Id>("tip");
        QTest::newRow("title") << "Txt_Title" << Str::Tip_Frm_Main_Txt_Title;
        QTest::newRow("keywords") << "Txt_Keys" << Str::Tip_Frm_Main_Txt_Keys;
        QTest::newRow("read-only mark") << "Image_lock" << Str::Tip_Frm_Main_Image_lock;
        QTest::newRow("count strip") << "Pic_CountCaption" << Str::Tip_Frm_Main_Pic_CountCaption;
        QTest::newRow("count caption") << "Lbl_CountCaption" << Str::Tip_Frm_Main_Lbl_CountCaption;
        QTest::newRow("count close") << "lbl_CloseCount" << Str::Tip_Frm_Main_lbl_CloseCount;
    }
    void tooltips()
    {
        QFETCH(QString, name);
        QFETCH(Str::Id, tip);
        LibraryWindow w;
        QVERIFY(w.open());
        QWidget* control = w.child(qPrintable(name));
        QVERIFY(control);
        QCOMPARE(control->toolTip(), app::LS(tip));
        const QString before = control->toolTip();
        // SetLanguage(0) is Chinese, 1 English: the other one.
        w.window->SetLanguage(app::LanguageStrings::instance().language() == app::Language::Chinese ? 1 : 0);
        QCOMPARE(control->toolTip(), app::LS(tip));
        QVERIFY(control->toolTip() != before);
    }

    // The editor, its rulers, the attachment frame, the splitter between them and the frame's hidden buttons
    // stand where the window's layout puts them, after a resize too.
    void documentFrameFollowsTheLayout()
    {
        LibraryWindow w;
        QVERIFY(w.open());
        w.window->resize(1000, 700);
        w.window->show();
        w.openRow(0);
        for (const QSize size : {QSize(1000, 700), QSize(760, 820)}) {
            w.window->resize(size);
            QCoreApplication::processEvents();
            for (Ctl c : {Ctl::Txt_Content, Ctl::HRuler, Ctl::VRuler, Ctl::FraFile, Ctl::Pic_SizeNS, Ctl::Cmd_Update,
                          Ctl::Cmd_Del}) {
                QWidget* control = w.child(qPrintable(controlName(c)));
                QVERIFY2(control, qPrintable(controlName(c)));
                QCOMPARE(control->geometry(), pixels(w.window->geometryTwips()[c]));
            }
        }
    }

    // A drag of the splitter between editor and attachments moves the split only inside its range: not nearer
    // than 2000 twips to the window's bottom.
    void splitterDragRange_data()
    {
        QTest::addColumn<int>("fromBottom"); // where the pointer is let go, in twips above the client's bottom
        QTest::addColumn<bool>("moves");
        QTest::newRow("well inside") << 4000 << true;
        QTest::newRow("just inside") << 2100 << true;
        QTest::newRow("too low") << 1990 << false;
    }
    void splitterDragRange()
    {
        QFETCH(int, fromBottom);
        QFETCH(bool, moves);
        LibraryWindow w;
        QVERIFY(w.open());
        w.window->resize(1000, 760);
        w.window->show();
        w.openRow(0);
        QCoreApplication::processEvents();
        QWidget* frame = w.child("Fra_Code_Content");
        QWidget* splitter = w.child("Pic_SizeNS");
        QWidget* editor = w.child("Txt_Content");
        const int editorHeight = editor->height();

        const int clientHeight = base::pixelsToTwips(w.window->client()->height());
        const int y = clientHeight - fromBottom; // twips from the frame's top
        // The pointer in the splitter's own coordinates, wherever the splitter stands at that moment.
        const auto pointer = [&] {
            return splitter->mapFrom(frame, QPoint(splitter->x() + 20, base::twipsToPixels(y)));
        };
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(20, 1));
        QMouseEvent move(QEvent::MouseMove, QPointF(pointer()), splitter->mapToGlobal(QPointF(pointer())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, pointer());

        if (!moves) {
            QCOMPARE(editor->height(), editorHeight);
            return;
        }
        // The pointer is read in whole pixels.
        const int at = base::pixelsToTwips(base::twipsToPixels(y));
        QCOMPARE(editor->height(), base::twipsToPixels(at - 1440 - 50));
        QCOMPARE(w.child("FraFile")->geometry().top(), editor->geometry().bottom() + 1);
        // The next layout pass keeps the new split.
        w.window->resize(1000, 770);
        QCoreApplication::processEvents();
        QCOMPARE(w.child("FraFile")->height(), base::twipsToPixels(w.window->geometryTwips()[Ctl::FraFile].height));
    }
};

QTEST_MAIN(TestFrmMainDocumentFrame)
#include "test_frm_main_document_frame.moc"
