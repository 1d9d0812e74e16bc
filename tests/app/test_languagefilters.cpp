/*
 * Checks that the built-in string table's file-dialog filter entries come out of
 * controls::toQtFileFilter as Qt filter strings, in both the English and the Chinese table. Each
 * row gives a Str::Id and the two expected strings. An entry that holds several filters must come
 * out joined by ;; as Qt expects.
 */
#include "app/core/LanguageTableFile.h"
#include "controls/FileFilter.h"

#include <QTest>

using namespace app;

// Registered so that Str::Id can be a QTest data column.
Q_DECLARE_METATYPE(Str::Id)

// The string table's file-dialog filters as the pickers turn them into Qt's filter lists.
class TestLanguageFilters final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterEntriesConvert_data()
    {
        QTest::addColumn<Str::Id>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("48 chm") << Str::Dlg_FilterChm << "Help File (*.chm)"
                                << "帮助文件 (*.chm)";
        QTest::newRow("54 doc") << Str::Dlg_FilterDoc << "Word File (*.doc)"
                                << "Word文件 (*.doc)";
        QTest::newRow("55 htm") << Str::Dlg_FilterHtm << "Webpage File (*.htm)"
                                << "网页文件 (*.htm)";
        QTest::newRow("56 mht") << Str::Dlg_FilterMht << "Webpage Archive (*.mht)"
                                << "网页档案 (*.mht)";
        QTest::newRow("60 txt rtf") << Str::Dlg_FilterTxtRtf << "Text File (*.txt);;RTF File (*.rtf)"
                                    << "文本文件 (*.txt);;富文本 (*.rtf)";
        QTest::newRow("99 pictures") << Str::Dlg_FilterPicture << "JPEG (*.jpg);;Bitmap (*.bmp)"
                                     << "图片 (*.jpg);;位图 (*.bmp)";
    }

    void filterEntriesConvert()
    {
        QFETCH(Str::Id, id);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The tables are loaded afresh for each row. A failed load stops the row and shows the
        // loader's own error text.
        const LanguageTableResult tables = LanguageTableFile::loadResource();
        QVERIFY2(tables.ok(), qPrintable(tables.errorText()));
        // Both tables are read at id - 1, one slot below the Str::Id value.
        QCOMPARE(controls::toQtFileFilter(tables->english[id - 1]), english);
        QCOMPARE(controls::toQtFileFilter(tables->chinese[id - 1]), chinese);
    }
};

// Runs without creating a QApplication object.
QTEST_APPLESS_MAIN(TestLanguageFilters)
#include "test_languagefilters.moc"
