#include "LibraryWindow.h"
#include "support/FolderSnapshot.h"
#include "support/ui/FakeDesktopOpener.h"
#include "support/ui/FakeDialogProvider.h"

#include "documents/attachments/FraFile.h"
#include "documents/attachments/core/AttachmentTexts.h"
#include "documents/attachments/core/ExtractedCopies.h"
#include "documents/attachments/core/StoreAttachmentRepository.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

using namespace mainwindow;
using controls::MsgAnswer;

namespace {

const QString Name = QStringLiteral("plan.txt");

struct AttachmentWindow : LibraryWindow
{
    FakeDesktopOpener desktop{home.path()};
    QString codeId;
    qint64 fileId = 0;

    // Opens the first document and gives it one stored attachment, listed in the panel.
    bool openWithAttachment(const QByteArray& contents = "first draft")
    {
        if (!open())
            return false;
        codeId = openRow(0);
        const QString source = home.filePath(QStringLiteral("source/") + Name);
        QDir().mkpath(home.filePath(QStringLiteral("source")));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
        file.close();
        documents::NewAttachment row;
        row.code_id = codeId;
        row.file_name = Name;
        row.file_size = documents::fileSizeText(contents.size());
        row.file_date = documents::fileDateNow();
        row.file_path = source;
        row.file_type = documents::FileTypeInternal;
        const auto added = documents::StoreAttachmentRepository().add(row, source);
        if (!added)
            return false;
        fileId = *added;
        window->attachmentPanel().ShowFileInfo();
        return true;
    }

    // Opens the first document and links it to a file, listed in the panel.
    bool openWithLink(const QString& target)
    {
        if (!open())
            return false;
        codeId = openRow(0);
        QDir().mkpath(QFileInfo(target).path());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write("linked") != 6)
            return false;
        file.close();
        FakeDialogProvider files;
        files.answerFiles(QStringList{target});
        window->attachmentPanel().Mnu_Out_Files_Click();
        return child<QTreeWidget>("LVF")->topLevelItemCount() == 1;
    }

    QString copyPath() const { return home.filePath(QStringLiteral("data/temp/") + Name); }

    void openAttachment()
    {
        auto* rows = child<QTreeWidget>("LVF");
        // On the row's number: the whole row may be wider than the panel shows.
        const QRect row = rows->visualItemRect(rows->topLevelItem(0));
        const QPoint at(row.left() + 10, row.center().y());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    }

    // The person goes on editing the copy after saying they were done.
    bool editCopy(const QByteArray& contents) const
    {
        QFile copy(copyPath());
        return copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(contents) == contents.size();
    }

    // What the store holds for the document's attachments, by name.
    QByteArray stored() const
    {
        documents::StoreAttachmentRepository repository;
        const auto rows = repository.rowsOf(codeId);
        if (!rows || rows->size() != 1)
            return "<not one row>";
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (!repository.readContents(rows->first().file_id, out))
            return "<unreadable>";
        return out.data();
    }

    QString lastAsked() const { return asked().isEmpty() ? QString() : asked().last(); }
};

// What the program does with the copies as it quits.
void quit()
{
    documents::ExtractedCopies::instance().removeAll();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestFrmMainAttachments final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { quit(); }

    // An opener that starts and succeeds gets the copy, and the person is asked to say when they are done.
    void openingHandsTheCopyToTheDesktop()
    {
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.prompter.answer(MsgAnswer::Ok);
        w.openAttachment();
        QCOMPARE(w.desktop.opened(), QStringList{w.copyPath()});
        QCOMPARE(w.asked().size(), 1);
        QVERIFY2(w.asked().first().contains(QStringLiteral("is open in its program")), qPrintable(w.lastAsked()));
    }

    // Delete is offered only while an attachment is selected.
    void deleteNeedsASelectedAttachment()
    {
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        QWidget* remove = w.child("CMD_File_Del");
        QVERIFY(!remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        QVERIFY(w.asked().isEmpty());

        auto* rows = w.child<QTreeWidget>("LVF");
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->topLevelItem(0)).center());
        QVERIFY(remove->isEnabled());
        w.prompter.answer(MsgAnswer::Yes);
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        QCOMPARE(w.asked(), QStringList{app::LS(Str::Msg_ConfirmDeleteAttachment)});
        QCOMPARE(rows->topLevelItemCount(), 0);
        QCOMPARE(w.stored(), QByteArray("<not one row>"));
        QVERIFY(!remove->isEnabled());
    }

    // A linked file removed since: opening it says that it is missing and names it, in either language.
    void aMissingLinkedFileIsNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("english") << "ENGLISH"
                                 << "no longer there";
        QTest::newRow("chinese") << "GB2312"
                                 << "不存在";
    }
    void aMissingLinkedFileIsNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, words);
        AttachmentWindow w;
        const QString target = w.home.filePath(QStringLiteral("elsewhere/report 报告.txt"));
        QVERIFY(w.openWithLink(target));
        w.window->SetLanguage(language == QLatin1String("GB2312") ? 0 : 1);
        QVERIFY(QFile::remove(target));
        w.openAttachment();
        QVERIFY(w.desktop.opened().isEmpty());
        QCOMPARE(w.asked().size(), 1);
        QVERIFY2(w.lastAsked().contains(QDir::toNativeSeparators(target)), qPrintable(w.lastAsked()));
        QVERIFY2(w.lastAsked().contains(words), qPrintable(w.lastAsked()));
    }

    // When the desktop's opener fails, the window says which file could not be opened, not that it is open.
    void aFailedOpenerIsReported_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("words");
        QTest::newRow("english") << "ENGLISH"
                                 << "no program";
        QTest::newRow("chinese") << "GB2312"
                                 << "没有程序";
    }
    void aFailedOpenerIsReported()
    {
        QFETCH(QString, language);
        QFETCH(QString, words);
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.window->SetLanguage(language == QLatin1String("GB2312") ? 0 : 1);
        w.desktop.exitWith(3, "xdg-open: x-terminal-emulator: not found");
        w.openAttachment();
        QCOMPARE(w.desktop.opened(), QStringList{w.copyPath()});
        QCOMPARE(w.asked().size(), 1);
        QVERIFY2(w.lastAsked().contains(Name) && w.lastAsked().contains(words), qPrintable(w.lastAsked()));
        QVERIFY(!w.lastAsked().contains(QStringLiteral("is open in its program")));
    }

    // Edits made after the done box was answered are offered for storing when the program ends. Yes stores
    // them; No gives them up; Cancel, or a store that fails, keeps the copy on disk.
    void editsAfterTheDoneBoxAreOfferedAtExit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("rowGone"); // the attachment was deleted meanwhile: storing back fails
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("store back") << int(MsgAnswer::Yes) << false << QByteArray("second draft") << false;
        QTest::newRow("give up") << int(MsgAnswer::No) << false << QByteArray("first draft") << false;
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << false << QByteArray("first draft") << true;
        QTest::newRow("store fails") << int(MsgAnswer::Yes) << true << QByteArray("<not one row>") << true;
    }
    void editsAfterTheDoneBoxAreOfferedAtExit()
    {
        QFETCH(int, answer);
        QFETCH(bool, rowGone);
        QFETCH(QByteArray, stored);
        QFETCH(bool, copyKept);
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.prompter.answer(MsgAnswer::Ok);
        w.openAttachment();
        QCOMPARE(w.asked().size(), 1); // done editing, nothing changed yet
        QVERIFY(w.editCopy("second draft"));
        if (rowGone)
            QVERIFY(documents::StoreAttachmentRepository().remove(w.fileId));

        w.window->show();
        w.prompter.answer(MsgAnswer::Yes); // leave the program
        w.prompter.answer(MsgAnswer(answer));
        QVERIFY(w.window->close());
        QStringList questions = w.asked().mid(1);
        QVERIFY2(questions.size() >= 2, qPrintable(questions.join(QLatin1Char('|'))));
        QVERIFY2(questions.at(1).contains(Name), qPrintable(questions.at(1)));
        QCOMPARE(w.stored(), stored);
        quit();
        QCOMPARE(QFile::exists(w.copyPath()), copyKept);
        if (copyKept)
            QCOMPARE(readAll(w.copyPath()), QByteArray("second draft"));
    }

    // An unchanged copy goes without a question.
    void anUnchangedCopyGoesQuietly()
    {
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.prompter.answer(MsgAnswer::Ok);
        w.openAttachment();
        w.window->show();
        w.prompter.answer(MsgAnswer::Yes);
        QVERIFY(w.window->close());
        QCOMPARE(w.asked().size(), 2);
        quit();
        QVERIFY(!QFile::exists(w.copyPath()));
    }

    // Opening the attachment again would overwrite an edited copy: the edit is offered first. Yes stores it and
    // opens it; No opens the stored one in its place; Cancel opens nothing and keeps the copy.
    void reopeningOffersTheEditedCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<int>("opens");
        QTest::newRow("store back") << int(MsgAnswer::Yes) << QByteArray("second draft") << QByteArray("second draft")
                                    << 2;
        QTest::newRow("give up") << int(MsgAnswer::No) << QByteArray("first draft") << QByteArray("first draft") << 2;
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << QByteArray("first draft") << QByteArray("second draft")
                                << 1;
    }
    void reopeningOffersTheEditedCopy()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, copy);
        QFETCH(int, opens);
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.prompter.answer(MsgAnswer::Ok);
        w.openAttachment();
        QVERIFY(w.editCopy("second draft"));

        w.prompter.answer(MsgAnswer(answer));
        w.prompter.answer(MsgAnswer::Ok); // done editing, when it opens again
        w.prompter.answer(MsgAnswer::Ok); // an information box after storing
        w.openAttachment();
        QVERIFY2(w.asked().size() >= 2 && w.asked().at(1).contains(Name), qPrintable(w.asked().join(u'|')));
        QCOMPARE(w.desktop.opened().size(), opens);
        QCOMPARE(w.stored(), stored);
        QCOMPARE(readAll(w.copyPath()), copy);
        QCOMPARE(w.child<QTreeWidget>("LVF")->topLevelItemCount(), 1);
    }

    // A copy opened from the attachment search is looked at when the program ends, like one from the panel.
    void copiesFromTheSearchAreOfferedAtExit()
    {
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment());
        w.window->show();
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(QStringLiteral("Txt_key"))->setText(QStringLiteral("plan"));
            QWidget* find = dialog->findChild<QWidget*>(QStringLiteral("CMD_FIND"));
            QTest::mouseClick(find, Qt::LeftButton, {}, find->rect().center());
            auto* hits = dialog->findChild<QTreeWidget*>(QStringLiteral("LV"));
            if (hits->topLevelItemCount() == 1) {
                const QPoint at = hits->visualItemRect(hits->topLevelItem(0)).center();
                QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(hits->viewport(), Qt::LeftButton, {}, at);
            }
            dialog->reject();
        });
        w.run("Mnu_attach");
        QCOMPARE(w.desktop.opened(), QStringList{w.copyPath()});
        QVERIFY(w.editCopy("second draft"));

        w.prompter.answer(MsgAnswer::Yes); // leave the program
        w.prompter.answer(MsgAnswer::Yes); // store the edit
        QVERIFY(w.window->close());
        QVERIFY2(w.lastAsked().contains(Name), qPrintable(w.asked().join(u'|')));
        QCOMPARE(w.stored(), QByteArray("second draft"));
    }

    void anExportLeavesThePersonsFilesAlone_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("page");   // the file the export writes, for "Report" typed
        QTest::addColumn<bool>("pageThere"); // a file of the page's name is there
        QTest::addColumn<int>("answer");     // to "replace it?"
        QTest::newRow("htm, a new page") << "Mnu_Export_Htm"
                                         << "Report.htm" << false << -1;
        QTest::newRow("htm, an older page replaced") << "Mnu_Export_Htm"
                                                     << "Report.htm" << true << int(MsgAnswer::Yes);
        QTest::newRow("htm, an older page kept") << "Mnu_Export_Htm"
                                                 << "Report.htm" << true << int(MsgAnswer::No);
        QTest::newRow("mht, an older archive replaced") << "Mnu_Export_Mht"
                                                        << "Report.mht" << true << int(MsgAnswer::Yes);
    }

    // Exported from the menu into a folder that holds a file named like the attachment and an older page's pictures:
    // the person's files stay byte for byte, and the page links what the export wrote. "Report" typed where a
    // Report.htm is there asks first, as the save box asks about a name typed whole.
    void anExportLeavesThePersonsFilesAlone()
    {
        QFETCH(QString, menu);
        QFETCH(QString, page);
        QFETCH(bool, pageThere);
        QFETCH(int, answer);
        AttachmentWindow w;
        QVERIFY(w.openWithAttachment("the stored plan"));
        FakeDialogProvider files;
        const QString picture = w.home.filePath(QStringLiteral("drawing.png"));
        QImage drawing(40, 30, QImage::Format_RGB32);
        drawing.fill(Qt::darkGreen);
        QVERIFY(drawing.save(picture));
        files.answerFiles(QStringList{picture});
        w.run("mnu_InsertPicture");

        const QDir out(w.home.filePath(QStringLiteral("out")));
        QVERIFY(out.mkpath(QStringLiteral("Report_files")));
        QStringList theirs{Name, QStringLiteral("Report_files/image1.png")};
        if (pageThere)
            theirs << page;
        for (const QString& name : theirs) {
            QFile file(out.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the person's own " + name.toUtf8());
        }
        const QMap<QString, QByteArray> before = folderSnapshot(out.path());
        const QMap<QString, QByteArray> picturesBefore = folderSnapshot(out.filePath(QStringLiteral("Report_files")));
        files.answerFiles(QStringList{out.filePath(QStringLiteral("Report"))});
        if (answer >= 0)
            w.prompter.answer(MsgAnswer(answer));
        w.prompter.answer(MsgAnswer::Ok);
        w.run(qPrintable(menu));

        QCOMPARE(folderSnapshot(out.filePath(QStringLiteral("Report_files"))), picturesBefore);
        const QMap<QString, QByteArray> after = folderSnapshot(out.path());
        if (answer >= 0)
            QVERIFY2(w.asked().first().contains(QDir::toNativeSeparators(out.filePath(page))),
                     qPrintable(w.asked().first()));
        if (answer == int(MsgAnswer::No)) {
            QCOMPARE(w.asked().size(), 1);
            QCOMPARE(after, before);
            QCOMPARE(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                     (QStringList{page, "Report_files", Name}));
            return;
        }
        QCOMPARE(w.lastAsked(), app::LS(Str::Msg_FileExported));
        for (auto file = before.cbegin(); file != before.cend(); ++file) {
            if (file.key() != page)
                QCOMPARE(after.value(file.key(), "<gone>"), file.value());
        }
        QVERIFY(after.value(page).size() > 100);
        if (!page.endsWith(QStringLiteral(".htm")))
            return;
        // Each link of the page leads to what it stands for.
        const QString html = QString::fromUtf8(after.value(page));
        QStringList links;
        for (const auto& match :
             QRegularExpression(QStringLiteral("<(?:a href|img src)=\"([^\"]*)\"")).globalMatch(html))
            links << QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        QCOMPARE(links.size(), 2);
        QCOMPARE(QImage(out.filePath(links.first())).convertToFormat(QImage::Format_RGB32), drawing);
        QCOMPARE(readAll(out.filePath(links.last())), QByteArray("the stored plan"));
    }
};

QTEST_MAIN(TestFrmMainAttachments)
#include "test_frm_main_attachments.moc"
