/*
 * Tests the string table that LanguageStrings serves. LanguageTableFile parses a resource that
 * holds, for each id, a name plus an English and a Chinese text. The tests check that the table is
 * complete and that chosen entries read back exactly in both languages. They also cover how a
 * language setting is mapped and loaded, lookups by name and field escaping, and that damaged
 * table data is refused. Ids start at 1 while the arrays start at 0, hence the id - 1 indexing.
 * Tests that read LS load the language they need first, because the singleton is shared.
 */
#include "app/core/LanguageStrings.h"
#include "app/core/LanguageTableFile.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace app;

// Registered so that Str::Id can be a QTest data column.
Q_DECLARE_METATYPE(Str::Id)

class TestLanguageStrings final : public QObject
{
    Q_OBJECT

private:
    // Gives the parsed table to tests that index it directly; a parse failure aborts the whole run
    // with qFatal, not just one test.
    static LanguageTables tables()
    {
        LanguageTableResult result = LanguageTableFile::loadResource();
        if (!result)
            qFatal("string table: %s", qPrintable(result.errorText()));
        return *result;
    }

    // Raw bytes of the resource, for tests that alter them before parsing.
    static QByteArray resourceData()
    {
        QFile file(QString::fromLatin1(LanguageTableFile::ResourcePath));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no string table resource");
        return file.readAll();
    }

private Q_SLOTS:
    void tableIsComplete()
    {
        const LanguageTableResult result = LanguageTableFile::loadResource();
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        QSet<QString> names;
        // Names must be unique ignoring letter case, as lookup by name ignores case, and every id
        // needs both texts.
        for (int i = 0; i < Str::Count; ++i) {
            const QString name = QString::fromLatin1(Str::Names[i]);
            QVERIFY2(!names.contains(name.toLower()), qPrintable(name));
            names.insert(name.toLower());
            QVERIFY2(!result->english[i].isEmpty(), qPrintable(name));
            QVERIFY2(!result->chinese[i].isEmpty(), qPrintable(name));
        }
        QCOMPARE(names.size(), Str::Count);
        // The first 431 texts keep their numbers; later ones are added after them.
        QCOMPARE(int(Str::Cap_frmLogin_cmdCancel), 431);
    }

    void entries_data()
    {
        QTest::addColumn<Str::Id>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        // Most row names start with the id. The texts are pinned character for character,
        // including blanks at either end, doubled inner blanks and full-width punctuation.
        QTest::newRow("1 language name") << Str::Str_LanguageName << "English"
                                         << "简体中文GB2312";
        QTest::newRow("2 main caption") << Str::Cap_Frm_Main << "Data Explorer"
                                        << "文档管理器";
        QTest::newRow("3 meanings differ") << Str::Msg_DataBaseInvalid << "Invalid path, please try again."
                                           << "数据库不正正确,请重新设置!设置完成后，请重新运行软件哦";
        QTest::newRow("6 inner blanks") << Str::Msg_PictureCopiedPrefix << "Picture ("
                                        << "图片   (";
        QTest::newRow("7 leading blank") << Str::Msg_PictureCopiedSuffix << " Pixel  Have copied to the Clipboard."
                                         << "像素)   已经复制到剪贴板!";
        QTest::newRow("13 apostrophe") << Str::Msg_OpeningFile << "Opening"
                                       << " 正在打开文件........'";
        QTest::newRow("39 no subclass") << Str::Str_NoSubclass << "No class"
                                        << "----";
        QTest::newRow("60 filter pairs") << Str::Dlg_FilterTxtRtf << "Text File(*.txt)|*.txt|RTF File(*.rtf)|*.rtf "
                                         << "文本文件(*.txt)|*.txt|富文本(*.rtf)|*.rtf";
        QTest::newRow("71 doubled blank")
            << Str::Msg_DocumentLocked << "File locked, can not be saved.  to [Option -> Read only ]"
            << "资料已经被锁，不能保存。请见[ 选项 -> 文件只读 ]";
        QTest::newRow("73 blanks both ends") << Str::Str_AddSubclassSuffix << " Subclass "
                                             << "的子类";
        QTest::newRow("111 full-width colon") << Str::Msg_ErrorNumber << "Error No.："
                                              << "错误编号:";
        QTest::newRow("139 trailing blank both") << Str::Msg_OtherRecords << "others: "
                                                 << "其他资料: ";
        QTest::newRow("141 export log") << Str::Msg_DataBaseCreatedAt << "Database created, saved in:"
                                        << "数据库创建成功，保存在";
        QTest::newRow("151 trailing blank in English only") << Str::Msg_FileSavedAt << "File saved in: "
                                                            << "文件保存在：";
        QTest::newRow("156 export log") << Str::Msg_ExportSmallClassesDone << "All subclasses exported"
                                        << "成功导出所有子类别";
        QTest::newRow("177 same in both") << Str::Cap_Frm_Main_mnLanguage_2 << "English"
                                          << "English";
        QTest::newRow("246 single ampersand") << Str::Cap_frm_Find << "Search & Replace"
                                              << "查找&替换";
        QTest::newRow("254 misspelt") << Str::Cap_frm_Find_cmdReplace << "Rreplace(&R)..."
                                      << "替换(&R)...";
        // "&&" stays doubled in the table's text, so the table does not fold Qt's mnemonic escape.
        QTest::newRow("307 doubled ampersand") << Str::Cap_Frm_Main_mnuSearchReplace << "Search && Replace"
                                               << "查找&&替换";
        QTest::newRow("385 trailing blank") << Str::Cap_Frm_Main_Lbl_FindCaption << "== Fast Search == "
                                            << "== 快速查找 ==";
        QTest::newRow("415 change-class tip")
            << Str::Cap_Frm_ReClass_Txt_Tips << "The documents of the old subclass move into the new class."
            << "将原子类的数据转移到新类别中。";
        QTest::newRow("425 inner blanks") << Str::Cap_frm_ShowUp_Lab_new_date << "Date:"
                                          << "日  期:";
        QTest::newRow("430 leading blank") << Str::Cap_frmLogin_cmdOK << " OK"
                                           << "确 定";
        QTest::newRow("431 last of the first table") << Str::Cap_frmLogin_cmdCancel << "Cancel"
                                                     << "取 消";
        QTest::newRow("one of our own")
            << Str::Msg_MergeForeignSchema
            << "The file keeps its documents in the older article layout: it can be tested and compared, but not "
               "imported."
            << "该文件以旧的文章格式保存资料：可以检测和比较，但不能导入。";
    }

    void entries()
    {
        QFETCH(Str::Id, id);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // "ENGLISH" and "GB2312" are setting values that select the two languages.
        QVERIFY(LoadLanguage(QStringLiteral("ENGLISH")));
        QCOMPARE(LS(id), english);
        QVERIFY(LoadLanguage(QStringLiteral("GB2312")));
        QCOMPARE(LS(id), chinese);
    }

    void exportLogInEachLanguage()
    {
        const LanguageTables t = tables();
        // The range is inclusive and walks every id between the two ends, so it relies on the
        // export-log texts having consecutive ids.
        for (int id = Str::Msg_DataBaseCreatedAt; id <= Str::Msg_ExportSmallClassesDone; ++id)
            QVERIFY2(t.english[id - 1] != t.chinese[id - 1], Str::Names[id - 1]);
        QVERIFY(t.english[Str::Msg_CreatingDataBase - 1] != t.chinese[Str::Msg_CreatingDataBase - 1]);
        QVERIFY(t.english[Str::Msg_MissingIcons - 1] != t.chinese[Str::Msg_MissingIcons - 1]);
    }

    void ourOwnTextsNameNoRealSite()
    {
        const LanguageTables t = tables();
        QVERIFY(t.english[Str::Msg_InputUrlExample - 1].startsWith(QLatin1String("Such as ")));
        QVERIFY(t.chinese[Str::Msg_InputUrlExample - 1].startsWith(QStringLiteral("例如 ")));
        for (const Str::Id id : {Str::Msg_InputUrlExample, Str::Cap_Frm_About_Lbl_Caption}) {
            QVERIFY(t.english[id - 1].contains(QLatin1String("example.com")));
            QVERIFY(t.chinese[id - 1].contains(QLatin1String("example.com")));
        }
    }

    void languageRule_data()
    {
        QTest::addColumn<QString>("curLanguage");
        QTest::addColumn<bool>("english");
        // The rows show the rule: "english" anywhere in the setting, in any letter case, means
        // English. Anything else, empty included, means Chinese.
        QTest::newRow("English") << "English" << true;
        QTest::newRow("ENGLISH") << "ENGLISH" << true;
        QTest::newRow("blanks around") << " english " << true;
        QTest::newRow("letters around") << "xEnglishx" << true;
        QTest::newRow("Chinese") << "Chinese" << false;
        QTest::newRow("GB2312") << "GB2312" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other text") << "Engl ish" << false;
    }

    void languageRule()
    {
        QFETCH(QString, curLanguage);
        QFETCH(bool, english);
        QCOMPARE(languageFromSetting(curLanguage), english ? Language::English : Language::Chinese);

        // Start from the other language so the load is seen to change the table.
        LanguageStrings::instance().load(english ? Language::Chinese : Language::English);
        // The spy is made after the opposite load so that load's signal is not counted; exactly
        // one languageChanged must follow.
        QSignalSpy changed(&LanguageStrings::instance(), &LanguageStrings::languageChanged);
        QVERIFY(LoadLanguageStrings(curLanguage));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(LanguageStrings::instance().language(), english ? Language::English : Language::Chinese);
        // The language-name entry shows which table is now loaded.
        QCOMPARE(LS(Str::Str_LanguageName), english ? QStringLiteral("English") : QStringLiteral("简体中文GB2312"));
    }

    void setStringsByLanguage()
    {
        QVERIFY(SetEnglishStrings());
        QCOMPARE(LS(Str::Msg_InvalidPassword), QStringLiteral("Invalid password, please try again."));
        QVERIFY(SetChineseStrings());
        QCOMPARE(LS(Str::Msg_InvalidPassword), QStringLiteral("无效的密码，请重试!"));
    }

    void lookupByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("exact") << "Cap_Frm_Main_Lbl_Caption_0" << int(Str::Cap_Frm_Main_Lbl_Caption_0);
        // Lookup ignores letter case: Cmd_Find finds the id named CMD_FIND.
        QTest::newRow("control's letter case") << "Cap_Frm_Main_Cmd_Find" << int(Str::Cap_Frm_Main_CMD_FIND);
        QTest::newRow("first") << "Str_LanguageName" << 1;
        // Id 0 in the data marks a name with no entry, since valid ids start at 1.
        QTest::newRow("unknown") << "Cap_Frm_Main_NoSuchControl" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void lookupByName()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QVERIFY(SetEnglishStrings());
        // text() returns no value for an unknown name, not an empty string.
        const std::optional<QString> text = LanguageStrings::instance().text(name);
        QCOMPARE(text.has_value(), id != 0);
        if (id != 0) {
            QCOMPARE(*text, LS(static_cast<Str::Id>(id)));
            QCOMPARE(LSByName(name), LS(static_cast<Str::Id>(id)));
        } else {
            // LSByName gives an empty string where text() gives no value.
            QVERIFY(LSByName(name).isEmpty());
        }
    }

    void escapingRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "File(&F)"
                               << "File(&F)";
        // Only blanks at the ends become \s and inner blanks stay, so an all-blank text is escaped
        // entirely.
        QTest::newRow("edge blanks") << " Subclass "
                                     << "\\sSubclass\\s";
        QTest::newRow("inner blanks kept") << "日  期:"
                                           << "日  期:";
        QTest::newRow("only blanks") << "   "
                                     << "\\s\\s\\s";
        QTest::newRow("tab and line feed") << "a\tb\nc\rd"
                                           << "a\\tb\\nc\\rd";
        QTest::newRow("backslash") << "data\\ico\\"
                                   << "data\\\\ico\\\\";
        // A literal backslash is doubled, so the text "\s" is not read back as a blank.
        QTest::newRow("backslash then s") << "\\s"
                                          << "\\\\s";
        QTest::newRow("bar and quotes") << "\"x\"|'y'|*.*"
                                        << "\"x\"|'y'|*.*";
        QTest::newRow("full-width") << "Error No.："
                                    << "Error No.：";
    }

    void escapingRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(LanguageTableFile::escape(text), escaped);
        // Unescaping the escaped form must give the text back exactly.
        QCOMPARE(LanguageTableFile::unescape(escaped), std::optional<QString>(text));
    }

    void badEscapesRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown escape") << "a\\x";
        QTest::newRow("lone backslash at end") << "a\\";
        // A raw tab is refused; in the table file, tabs separate the id, the name and the two
        // texts, as the line appended in extraEntryRefused shows.
        QTest::newRow("raw tab") << "a\tb";
    }

    void badEscapesRefused()
    {
        QFETCH(QString, field);
        QVERIFY(!LanguageTableFile::unescape(field));
    }

    void damagedTableRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // Each row replaces the first occurrence of 'from' with 'to' in the real resource. The
        // changes: entry 4's line loses its id and name, a name changes, a text is emptied, a
        // field is dropped, entry 432 is renumbered to repeat 431, and an unknown escape is
        // planted.
        QTest::newRow("entry missing") << QByteArray("\n4\tMsg_InvalidPassword\t") << QByteArray("\n#\t");
        QTest::newRow("wrong name") << QByteArray("\tMsg_InvalidPassword\t") << QByteArray("\tMsg_BadPassword\t");
        QTest::newRow("empty text") << QByteArray("\tEnglish\t") << QByteArray("\t\t");
        QTest::newRow("field missing") << QByteArray("\tData Explorer\t") << QByteArray("\t");
        QTest::newRow("entry repeated") << QByteArray("\n432\t") << QByteArray("\n431\t");
        QTest::newRow("bad escape") << QByteArray("\\sOK") << QByteArray("\\qOK");
    }

    void damagedTableRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray data = resourceData();
        // The marker must be present, or the row would test the unaltered table.
        QVERIFY(data.contains(from));
        data.replace(data.indexOf(from), from.size(), to);
        const LanguageTableResult result = LanguageTableFile::parse(data);
        // Each kind of damage must be reported as Damaged with a non-empty message, not only as a
        // failure.
        QCOMPARE(result.kind(), LanguageTableError::Damaged);
        QVERIFY(!result.errorText().isEmpty());
    }

    void extraEntryRefused()
    {
        // A well-formed extra line appended after the table is refused as well.
        const QByteArray data = resourceData() + "433\tStr_Extra\tx\ty\n";
        QVERIFY(!LanguageTableFile::parse(data).ok());
    }

    void windowsLineEndsAccepted()
    {
        QByteArray data = resourceData();
        // Every LF becomes CR LF; the parse must still succeed, and entry Cap_frmLogin_cmdOK must
        // keep its leading blank.
        data.replace("\n", "\r\n");
        const LanguageTableResult result = LanguageTableFile::parse(data);
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        QCOMPARE(result->english[Str::Cap_frmLogin_cmdOK - 1], QStringLiteral(" OK"));
    }
};

QTEST_APPLESS_MAIN(TestLanguageStrings)
#include "test_languagestrings.moc"
