#include "app/core/Helpers.h"
#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "documents/attachments/core/FakeAttachmentRepository.h"
#include "mainwindow/shell/DocumentExportCommand.h"
#include "support/ProcessState.h"
#include "support/TempHome.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using app::LS;
using docexport::ExportFormat;
using mainwindow::DocumentExportCommand;

namespace {

// A converter that leaves half a .doc and a process of its own behind it, as soffice leaves soffice.bin, then takes
// half a minute: only a cancel ends it sooner. It notes both process ids in `marks`.
void writeSlowConverter(const QString& folder, const QString& marks)
{
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "for source; do :; done\n"
                                          "out=''; previous=''\n"
                                          "for a; do [ \"$previous\" = --outdir ] && out=$a; previous=$a; done\n"
                                          "doc=\"$out/$(basename \"$source\" .odt).doc\"\n"
                                          "printf 'half a document' > \"$doc\"\n"
                                          "sleep 30 &\n"
                                          "echo $! > '%1/child'\n"
                                          "echo $$ > '%1/converter'\n"
                                          "wait\n"
                                          "printf 'a whole document' > \"$doc\"\n")
                               .arg(marks);
    QFile file(QDir(folder).filePath(QStringLiteral("soffice")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

qint64 processIn(const QString& mark)
{
    QFile file(mark);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

documents::AttachmentRow stored(const QString& codeId, const QString& name)
{
    documents::AttachmentRow row;
    row.code_id = codeId;
    row.file_name = name;
    row.file_size = QStringLiteral("0.01K");
    row.file_date = QStringLiteral("2024-05-01 09:30:00");
    row.file_type = documents::FileTypeInternal;
    return row;
}

} // namespace

class TestDocumentExportCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(app::LoadLanguage(QStringLiteral("ENGLISH"))); }
    void theDocExportCanBeCancelledWhileTheConverterRuns_data();
    void theDocExportCanBeCancelledWhileTheConverterRuns();
    void theBoxSaysWhichAttachmentsWereNotWrittenAndWhy_data();
    void theBoxSaysWhichAttachmentsWereNotWrittenAndWhy();
    void aLongNameFitsTheBoxWithItsEnds_data();
    void aLongNameFitsTheBoxWithItsEnds();
};

void TestDocumentExportCommand::theDocExportCanBeCancelledWhileTheConverterRuns_data()
{
    QTest::addColumn<bool>("attachment");
    QTest::addColumn<QString>("way"); // how the person stops it
    // Without one, the first progress the export reports comes while the converter runs.
    QTest::newRow("no attachment, Cancel") << false << "Cancel";
    QTest::newRow("an attachment written beside it, Cancel") << true << "Cancel";
    // The key a keyboard user tries first, and the window's close: the same as Cancel.
    QTest::newRow("no attachment, Escape") << false << "Escape";
    QTest::newRow("an attachment written beside it, Escape") << true << "Escape";
    QTest::newRow("the box closed") << true << "close";
}

// The converter runs inside run(), which keeps the window's events turning: the test acts from there, as the
// user would, once the progress box shows while the converter is still at work.
void TestDocumentExportCommand::theDocExportCanBeCancelledWhileTheConverterRuns()
{
    QFETCH(bool, attachment);
    QFETCH(QString, way);
    TempHome home;
    QTemporaryDir programs;
    QTemporaryDir marks;
    QTemporaryDir out;
    QVERIFY(home.isValid() && programs.isValid() && marks.isValid() && out.isValid());
    writeSlowConverter(programs.path(), marks.path());
    QWidget owner;
    owner.show();
    FakeAttachmentRepository attachments;
    if (attachment)
        attachments.put(stored(QStringLiteral("d1"), QStringLiteral("notes.txt")), "notes");
    QTextDocument body(QStringLiteral("Body text"));
    DocumentExportCommand command(&owner, attachments);
    command.setProgramSearchPaths({programs.path()});
    FakeDialogProvider dialogs;
    dialogs.answerFiles(QStringList{out.filePath(QStringLiteral("Report"))});
    ScriptedPrompter prompter;

    bool converterRanAtCancel = false;
    QElapsedTimer sinceCancel;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, &owner, [&] {
        auto* box = owner.findChild<controls::LongJobDialog*>();
        const qint64 converter = processIn(marks.filePath(QStringLiteral("converter")));
        if (sinceCancel.isValid() || !box || !box->isVisible() || converter == 0)
            return;
        converterRanAtCancel = processRunning(converter);
        sinceCancel.start();
        if (way == QLatin1String("Cancel"))
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Cmd_Cancel")), Qt::LeftButton);
        else if (way == QLatin1String("Escape"))
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        else
            box->close();
    });
    watch.start();
    command.run(ExportFormat::Doc, body, QStringLiteral("d1"));
    watch.stop();

    QVERIFY2(sinceCancel.isValid(), "the progress box never showed while the converter ran");
    QVERIFY(converterRanAtCancel);
    qInfo("the export ended %lld ms after %s", sinceCancel.elapsed(), qPrintable(way));
    QVERIFY(!command.isRunning());
    // The user asked for it: no box, and nothing left where the export would have gone or in the scratch folder.
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(entries(out.path()), QStringList());
    QCOMPARE(entries(app::GetTempFolder().value_or(QString())), QStringList());
    QVERIFY(!processRunning(processIn(marks.filePath(QStringLiteral("converter")))));
    QVERIFY(!processRunning(processIn(marks.filePath(QStringLiteral("child")))));
}

void TestDocumentExportCommand::theBoxSaysWhichAttachmentsWereNotWrittenAndWhy_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "ENGLISH";
    QTest::newRow("Chinese") << "GB2312";
}

// Names an import brought, with a NUL or a line break, and one the export takes for itself: each named on a line of
// its own with the reason, after a line that counts them.
void TestDocumentExportCommand::theBoxSaysWhichAttachmentsWereNotWrittenAndWhy()
{
    QFETCH(QString, language);
    QVERIFY(app::LoadLanguage(language));
    TempHome home;
    QTemporaryDir out;
    QVERIFY(home.isValid() && out.isValid());
    QWidget owner;
    owner.show();
    FakeAttachmentRepository attachments;
    const QString nul = QStringLiteral("minutes") + QChar(0) + QStringLiteral(".txt");
    for (const QString& name :
         {nul, QStringLiteral("two\nlines.txt"), QStringLiteral("written.txt"), QStringLiteral("Report.htm")})
        attachments.put(stored(QStringLiteral("d1"), name), "contents");
    QTextDocument body(QStringLiteral("Body text"));
    DocumentExportCommand command(&owner, attachments);
    FakeDialogProvider dialogs;
    dialogs.answerFiles(QStringList{out.filePath(QStringLiteral("Report"))});
    ScriptedPrompter prompter;
    command.run(ExportFormat::Htm, body, QStringLiteral("d1"));

    QCOMPARE(prompter.messages().size(), 1);
    const QStringList said = prompter.messages().first().text.split(QLatin1Char('\n'));
    QCOMPARE(said, (QStringList{LS(Str::Msg_FileExported), QString(), LS(Str::Msg_ExportSkippedCount).arg(3),
                                LS(Str::Str_ExportSkippedUnsafeName).arg(QStringLiteral("minutes<U+0000>.txt")),
                                LS(Str::Str_ExportSkippedUnsafeName).arg(QStringLiteral("two<U+000A>lines.txt")),
                                LS(Str::Str_ExportSkippedReserved).arg(QStringLiteral("Report.htm"))}));
    QCOMPARE(entries(out.path()).filter(QStringLiteral(".txt")), QStringList{"written.txt"});
}

void TestDocumentExportCommand::aLongNameFitsTheBoxWithItsEnds_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    const QString latin = QStringLiteral("Minutes of the meeting ") + QString(273, u'x') + QStringLiteral(".txt");
    const QString chinese = QStringLiteral("\u4F1A\u8BAE") + QString(294, QChar(0x8BB0)) + QStringLiteral(".txt");
    QTest::newRow("English") << "ENGLISH" << latin;
    QTest::newRow("Chinese") << "GB2312" << chinese;
    QTest::newRow("Chinese interface, Latin name") << "GB2312" << latin;
}

// A name of 300 characters, which no folder here takes, in the real box: it is shortened in its middle to fit the
// box, so that its beginning and its extension are both seen.
void TestDocumentExportCommand::aLongNameFitsTheBoxWithItsEnds()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QCOMPARE(name.size(), 300);
    QVERIFY(app::LoadLanguage(language));
    TempHome home;
    QTemporaryDir out;
    QVERIFY(home.isValid() && out.isValid());
    QWidget owner;
    owner.show();
    FakeAttachmentRepository attachments;
    attachments.put(stored(QStringLiteral("d1"), name), "contents");
    QTextDocument body(QStringLiteral("Body text"));
    DocumentExportCommand command(&owner, attachments);
    FakeDialogProvider dialogs;
    dialogs.answerFiles(QStringList{out.filePath(QStringLiteral("Report"))});

    QString said;
    QString overflow;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, &owner, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch.stop();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        said = label->text();
        // Laid out as the label lays it out, wrapped where the language allows: wider than the label, it runs off
        // the box's edge.
        const QRect room = label->contentsRect();
        const QRect laid =
            QFontMetrics(label->font()).boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, said);
        if (laid.width() > room.width())
            overflow = QStringLiteral("%1 pixels wide in %2").arg(laid.width()).arg(room.width());
        if (label->mapTo(box, room.topRight()).x() > box->width())
            overflow = QStringLiteral("the label runs off the box");
        box->accept();
    });
    watch.start();
    command.run(ExportFormat::Htm, body, QStringLiteral("d1"));
    watch.stop();

    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    const QStringList lines = said.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    const QString line = lines.constLast();
    const QString reason = LS(Str::Str_ExportSkippedRefused).arg(QString());
    QVERIFY2(line.endsWith(reason), qPrintable(line));
    const QString shown = line.left(line.size() - reason.size());
    QVERIFY2(shown.size() < name.size(), qPrintable(shown));
    QVERIFY2(shown.startsWith(name.left(2)) && shown.endsWith(QStringLiteral(".txt")), qPrintable(shown));
    QVERIFY(shown.contains(QChar(0x2026)));
}

QTEST_MAIN(TestDocumentExportCommand)
#include "test_documentexportcommand.moc"
