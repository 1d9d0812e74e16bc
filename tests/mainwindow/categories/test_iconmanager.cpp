/*
 * Exercises the icon manager and icon folder behind the category icons: listing the folder into a
 * list widget and the tree, leaving out files that are no picture or claim too much, putting back
 * missing icons, Frm_icon's layout, adding and deleting through its buttons, and mirroring the
 * folder into the library's stored icons. Each test makes a fresh TestHome and an IconManager over
 * StoreFixture::library(), that home's icon folder and "Home.ico" as the root's icon. The expected
 * lists show a fresh folder ends up with book.ico, Home.ico and note.ico. Dialog prompts are
 * answered by FakeDialogProvider and ScriptedPrompter instead of a user.
 */
#include "mainwindow/categories/CategoryTestKit.h"

#include "app/core/LanguageStrings.h"
#include "mainwindow/categories/DialogGeometry.h"
#include "mainwindow/categories/Frm_icon.h"
#include "mainwindow/categories/core/IconFolder.h"
#include "store/Icons.h"
#include "store/Library.h"
#include "support/PeakMemory.h"
#include "support/pictures/ForgedPictures.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/ScriptedPrompter.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QtTest>

using namespace mainwindow;

namespace {

// A 16 x 16 icon of one colour, written as .ico.
QString writeIcon(const QString& path, const QColor& colour)
{
    // A fixed 16 x 16 ARGB image keeps each written icon a real picture Qt can read; the path is
    // returned so a caller can write and name the file in one step.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "ICO");
    return path;
}

// Item texts in the order the list shows them, so comparisons also check sorting.
QStringList names(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// File names of the icons stored in the library, read back through store::StoredIcons.
QStringList storedNames()
{
    QStringList stored;
    for (const store::StoredIcon& icon : store::StoredIcons(StoreFixture::library()).value())
        stored << icon.fileName;
    return stored;
}

} // namespace

class TestIconManager final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { app::LoadLanguage(QStringLiteral("ENGLISH")); }

    void listsSkipWhatIsNoPicture()
    {
        TestHome home;
        QFile bad(home.iconFolder() + QStringLiteral("broken.ico"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not an icon at all");
        bad.close();
        // The folder now holds a file with an .ico name that is not an icon; it must be neither
        // listed nor removed.
        IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));
        QListWidget list;
        icons.Show_Icon(list);
        QCOMPARE(names(list), (QStringList{"book.ico", "Home.ico", "note.ico"}));
        // The user's file stays; the log says why it is not listed.
        QVERIFY(QFile::exists(home.iconFolder() + QStringLiteral("broken.ico")));
        QVERIFY(testlib::errorLog(home.path()).contains(QStringLiteral("Frm_Main\\Show_Icon")));
        BrowseWindow w;
        // Class_Icon loads the tree's icons from the same folder and skips the broken file the
        // same way, leaving three and logging under its own name.
        icons.Class_Icon(*w.tree);
        QCOMPARE(w.tree->icons().size(), 3);
        QVERIFY(testlib::errorLog(home.path()).contains(QStringLiteral("Frm_Main\\Class_Icon")));
    }

    void iconsClaimingMoreThanTheyHoldAreNoPictures_data()
    {
        QTest::addColumn<QByteArray>("icon");
        // Each row wraps one crafted PNG in an .ico; the first PNG's text notes claim far more
        // than the file contains.
        QTest::newRow("its PNG's notes claim 2 GB")
            << forged::iconHolding({forged::greyPixelPng({forged::textClaimingTwoGigabytes()})});
        // The directory says 16 x 16; the PNG is what is decoded.
        QTest::newRow("a PNG of 11000 x 11000 in an entry of 16 x 16")
            << forged::iconHolding({forged::zeroFilledPng(11000, 11000, 6, 8)});
        // Within the limits of one picture of a document, past those of an icon.
        QTest::newRow("a PNG of 5000 x 5000 in an entry of 16 x 16")
            << forged::iconHolding({forged::zeroFilledPng(5000, 5000, 6, 8)});
    }

    // An icon whose picture claims more than the file holds, or more than an icon may be, is no picture: one the
    // user adds is refused, one already in the folder (brought back from a library) is left out of the lists;
    // neither is decoded.
    void iconsClaimingMoreThanTheyHoldAreNoPictures()
    {
        QFETCH(QByteArray, icon);
        QTemporaryDir source;
        const QString claiming = source.filePath(QStringLiteral("claiming.ico"));
        QFile file(claiming);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(icon);
        file.close();
        TestHome home;
        const IconFolder folder(home.iconFolder());
        // Copied straight into the folder, skipping add's check, as an icon brought back from a
        // library would arrive.
        QVERIFY(QFile::copy(claiming, folder.path() + QStringLiteral("kept.ico")));
        const IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));

        // Memory growth is measured from here across every call below; started() must hold or the
        // limit checked later proves nothing.
        const PeakMemory peak;
        QVERIFY(peak.started());
        QString name;
        // add refuses the file and, as the last check shows, leaves no copy under its name in the
        // folder.
        QCOMPARE(folder.add(claiming, &name), IconFolder::AddOutcome::NotAPicture);
        QVERIFY(!IconFolder::isPicture(claiming));
        QStringList unreadable;
        // loadPictures names kept.ico as unreadable and returns no picture for it.
        const QList<IconPicture> pictures = folder.loadPictures(&unreadable);
        QVERIFY(icons.icon(QStringLiteral("kept.ico")).isNull());
        // Staying under 64 MB across add, isPicture, loadPictures and icon() shows none of them
        // decoded the claimed size.
        QVERIFY2(peak.growthMb() < 64, qPrintable(QStringLiteral("%1 MB").arg(peak.growthMb())));
        QCOMPARE(unreadable, QStringList{QStringLiteral("kept.ico")});
        QVERIFY(std::none_of(pictures.begin(), pictures.end(),
                             [](const IconPicture& p) { return p.fileName == QLatin1String("kept.ico"); }));
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("claiming.ico")));
    }

    void missingIconsComeBack_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::newRow("the whole folder") << "folder";
        QTest::newRow("the root's icon") << "root";
    }
    void missingIconsComeBack()
    {
        QFETCH(QString, lost);
        TestHome home;
        // Either the whole folder or only the root's icon goes missing before the manager is
        // built.
        if (lost == QLatin1String("folder"))
            QVERIFY(QDir(home.iconFolder()).removeRecursively());
        else
            QVERIFY(QFile::remove(home.iconFolder() + QStringLiteral("Home.ico")));
        IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));
        QListWidget list;
        icons.Show_Icon(list);
        // By the time the folder is listed, the lost icons are back, giving the same three names
        // as a fresh home.
        QCOMPARE(names(list), (QStringList{"book.ico", "Home.ico", "note.ico"}));
    }

    void controlsAtTheirTwipsPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        // Positions and sizes in twips; DialogScale turns them into this dialog's pixels, and each
        // control's geometry must match exactly.
        QTest::newRow("list") << "ListView1" << QRect(120, 120, 4335, 2535);
        QTest::newRow("preview") << "Image1" << QRect(1560, 2400, 375, 255);
        QTest::newRow("add") << "Cmd_Add" << QRect(3000, 2760, 735, 375);
        QTest::newRow("delete") << "Cmd_Del" << QRect(3720, 2760, 735, 375);
    }
    void controlsAtTheirTwipsPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        TestHome home;
        IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));
        Frm_icon dialog(icons);
        const DialogScale scale(dialog);
        auto* control = dialog.findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), scale.rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void addAndDelete()
    {
        TestHome home;
        const store::ClassId work = testlib::addClass(QStringLiteral("Work"), QStringLiteral("book.ico"));
        // The subclass names its icon in upper case, so the in-use check below must match note.ico
        // regardless of letter case.
        testlib::addSmallClass(work, QStringLiteral("Notes"), QStringLiteral("NOTE.ICO"));
        QTemporaryDir source;
        const QString red = writeIcon(source.filePath(QStringLiteral("red.ico")), Qt::red);
        const QString text = source.filePath(QStringLiteral("text.ico"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text");
        file.close();

        IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));
        Frm_icon dialog(icons);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ListView1"));
        FakeDialogProvider files;
        ScriptedPrompter prompter;

        // The fake dialog answers the next file request with red.ico; clicking Cmd_Add then copies
        // it in and lists it.
        files.answerFiles(QStringList{red});
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Cmd_Add")), Qt::LeftButton);
        QVERIFY(names(*list).contains(QStringLiteral("red.ico")));
        // The file dialog is asked to show only .ico files.
        QCOMPARE(files.fileRequests.last().filter, QStringLiteral("Icon file (*.ico)"));

        // A file that is no picture is refused before anything is copied.
        files.answerFiles(QStringList{text});
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Cmd_Add")), Qt::LeftButton);
        QVERIFY(!QFile::exists(home.iconFolder() + QStringLiteral("text.ico")));
        // The refusal is reported with exactly one message.
        QCOMPARE(prompter.messages().size(), 1);

        // The root's icon and icons in use (letter case aside) stay.
        for (const char* name : {"Home.ico", "book.ico", "note.ico"}) {
            // findItems must find the name, since first() is taken unchecked.
            list->setCurrentItem(list->findItems(QString::fromLatin1(name), Qt::MatchExactly).first());
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Cmd_Del")), Qt::LeftButton);
            QCOMPARE(prompter.messages().last().text, app::LS(Str::Msg_IconInUse));
            QVERIFY(QFile::exists(home.iconFolder() + QString::fromLatin1(name)));
        }
        list->setCurrentItem(list->findItems(QStringLiteral("red.ico"), Qt::MatchExactly).first());
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Cmd_Del")), Qt::LeftButton);
        QVERIFY(!QFile::exists(home.iconFolder() + QStringLiteral("red.ico")));
        QVERIFY(!names(*list).contains(QStringLiteral("red.ico")));
        // One message from the refused add and three "in use" messages make four, so deleting
        // red.ico adds none.
        QCOMPARE(prompter.messages().size(), 4);
    }

    // A library opened to be read only takes nothing in, and the program's end says nothing of it: the icon
    // manager, the one way to change the icons, is refused there.
    void readOnlyLibraryIsNotMirroredInto()
    {
        TestHome home;
        writeIcon(home.iconFolder() + QStringLiteral("red.ico"), Qt::red);
        store::Library readOnly;
        // The same store opened read only; a red icon is already waiting in the folder.
        QVERIFY(readOnly.open(home.store.path(), store::Library::OpenMode::ReadOnly));
        IconManager icons(readOnly, home.iconFolder(), QStringLiteral("Home.ico"));

        // mirror still reports success although it writes nothing.
        QVERIFY(icons.mirror());

        // No icon rows and an empty error log show mirroring was skipped rather than failed.
        QVERIFY(storedNames().isEmpty());
        QCOMPARE(testlib::errorLog(home.path()), QString());
    }

    void mirroring()
    {
        TestHome home;
        QTemporaryDir source;
        IconManager icons(StoreFixture::library(), home.iconFolder(), QStringLiteral("Home.ico"));
        // An attachment of the same name blocks an icon's row.
        writeIcon(home.iconFolder() + QStringLiteral("shared.ico"), Qt::green);
        // A row in tab_file already uses the name shared.ico, which should keep that icon from
        // being stored.
        StoreFixture::exec(QStringLiteral("INSERT INTO tab_file (code_id, file_name, file_type) VALUES "
                                          "('20240101000001', 'shared.ico', 0)"));
        {
            Frm_icon dialog(icons);
            dialog.show();
            dialog.close(); // closing mirrors
        }
        // Only the three icons are stored; shared.ico is missing because its name was taken.
        QCOMPARE(storedNames(), (QStringList{"book.ico", "Home.ico", "note.ico"}));
        // The stored size for Home.ico is text ending in "K".
        QCOMPARE(StoreFixture::value(QStringLiteral("SELECT file_size FROM tab_file WHERE file_name = 'Home.ico'"))
                     .toString()
                     .right(1),
                 QStringLiteral("K"));

        // Replacing an icon stores its new content, so the next start does not put the old one back.
        const QString blue = writeIcon(source.filePath(QStringLiteral("book.ico")), Qt::blue);
        // Adding a file named like an existing icon replaces it and counts as added.
        QCOMPARE(icons.add(blue), IconManager::AddOutcome::Added);
        QVERIFY(icons.mirror());
        QFile added(home.iconFolder() + QStringLiteral("book.ico"));
        QVERIFY(added.open(QIODevice::ReadOnly));
        const QByteArray content = added.readAll();
        const auto stored = store::StoredIcons(StoreFixture::library()).value();
        const auto book = std::find_if(stored.cbegin(), stored.cend(),
                                       [](const store::StoredIcon& icon) { return icon.fileName == "book.ico"; });
        QVERIFY(book != stored.cend());
        // After mirroring, the stored bytes equal the new file's bytes, and the row count stays at
        // three.
        QCOMPARE(book->content, content);
        QCOMPARE(stored.size(), 3);

        // Deleting a mirrored icon takes its row too: it does not come back.
        QCOMPARE(icons.remove(QStringLiteral("note.ico")), IconManager::DeleteOutcome::Deleted);
        // Mirroring after a delete drops note.ico's row, and the other row named shared.ico is
        // left exactly as it was.
        QVERIFY(icons.mirror());
        QCOMPARE(storedNames(), (QStringList{"book.ico", "Home.ico"}));
        QCOMPARE(StoreFixture::count(QStringLiteral("SELECT count(*) FROM tab_file WHERE file_name = 'shared.ico'")),
                 1);
    }
};

// QTEST_MAIN creates an application, which the dialog and list widgets need.
QTEST_MAIN(TestIconManager)
#include "test_iconmanager.moc"
