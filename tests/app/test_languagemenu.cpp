/*
 * Drives the language-menu helpers on a bare QMenu laid out the way the main window lays it out.
 * BuildLanguageMenu and SetLangMenu add one item per language after the leading separator.
 * languageMenuTag reads back the setting each item stands for, and CheckLanguageMenu moves the
 * check mark after a switch. Captions come from the table loaded with LoadLanguage, so the cases
 * that read captions load a language first.
 */
#include "app/LanguageMenu.h"
#include "app/core/LanguageStrings.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace app;

class TestLanguageMenu final : public QObject
{
    Q_OBJECT

private:
    // The menu as the main window builds it before adding the languages: the separator, item 0.
    static std::unique_ptr<QMenu> separatorOnlyMenu()
    {
        auto menu = std::make_unique<QMenu>();
        menu->setObjectName(QStringLiteral("Mnu_Langue"));
        menu->addSeparator();
        return menu;
    }

private Q_SLOTS:
    void buildsItemsAfterSeparator()
    {
        // Loaded first so that the captions checked below are the Chinese ones.
        QVERIFY(LoadLanguage(QStringLiteral("GB2312")));
        auto menu = separatorOnlyMenu();
        const QList<QAction*> items = BuildLanguageMenu(menu.get(), QStringLiteral("GB2312"));
        // Two languages give two items and, with the separator, three actions. The first item
        // comes right after the separator.
        QCOMPARE(items.size(), 2);
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(0)->isSeparator());
        QCOMPARE(menu->actions().at(1), items.at(0));
        QCOMPARE(items.at(0)->objectName(), QStringLiteral("mnLanguage_1"));
        QCOMPARE(items.at(1)->objectName(), QStringLiteral("mnLanguage_2"));
        QCOMPARE(languageMenuTag(items.at(0)), QStringLiteral("GB2312"));
        QCOMPARE(languageMenuTag(items.at(1)), QStringLiteral("ENGLISH"));
        // The separator carries no tag, so it can't be taken for a language.
        QVERIFY(languageMenuTag(menu->actions().at(0)).isEmpty());
        QCOMPARE(items.at(0)->text(), QStringLiteral("简体中文"));
        QCOMPARE(items.at(1)->text(), QStringLiteral("English"));

        // Built again (a reloaded window), the items are reused, not doubled.
        SetLangMenu(menu.get(), QStringLiteral("GB2312"));
        // Still three actions after the second build.
        QCOMPARE(menu->actions().size(), 3);
    }

    void checkMarksAtLoad_data()
    {
        QTest::addColumn<QString>("curLanguage");
        QTest::addColumn<bool>("chineseChecked");
        QTest::addColumn<bool>("englishChecked");
        // Case and blanks around the setting don't matter. A setting that matches neither tag
        // leaves both items unchecked.
        QTest::newRow("GB2312") << "GB2312" << true << false;
        QTest::newRow("ENGLISH") << "ENGLISH" << false << true;
        QTest::newRow("English") << "English" << false << true;
        QTest::newRow("blanks around") << " gb2312 " << true << false;
        QTest::newRow("first-run Chinese checks neither") << "Chinese" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void checkMarksAtLoad()
    {
        QFETCH(QString, curLanguage);
        QFETCH(bool, chineseChecked);
        QFETCH(bool, englishChecked);
        auto menu = separatorOnlyMenu();
        const QList<QAction*> items = SetLangMenu(menu.get(), curLanguage);
        // SetLangMenu returns the two items in menu order: Chinese first, then English.
        QCOMPARE(items.at(0)->isChecked(), chineseChecked);
        QCOMPARE(items.at(1)->isChecked(), englishChecked);
    }

    void switchRemarksAndRecaptions()
    {
        QVERIFY(LoadLanguage(QStringLiteral("Chinese")));
        auto menu = separatorOnlyMenu();
        const QList<QAction*> items = SetLangMenu(menu.get(), QStringLiteral("Chinese"));

        // What the menu's switch does: store the tag, reload, re-mark.
        const QString chosen = languageMenuTag(items.at(1));
        QVERIFY(LoadLanguage(chosen));
        CheckLanguageMenu(menu.get(), chosen);
        QVERIFY(!items.at(0)->isChecked());
        QVERIFY(items.at(1)->isChecked());
        // After the switch to English, the Chinese item's caption is in English too, because
        // captions follow the loaded table.
        QCOMPARE(items.at(0)->text(), QStringLiteral("Chinese"));
        QCOMPARE(items.at(1)->text(), QStringLiteral("English"));
        QVERIFY(!menu->actions().at(0)->isChecked());

        QVERIFY(LoadLanguage(QStringLiteral("GB2312")));
        // The tag is matched regardless of case here as well.
        CheckLanguageMenu(menu.get(), QStringLiteral("gb2312"));
        QVERIFY(items.at(0)->isChecked());
        QVERIFY(!items.at(1)->isChecked());
        QCOMPARE(items.at(0)->text(), QStringLiteral("简体中文"));
    }
};

QTEST_MAIN(TestLanguageMenu)
#include "test_languagemenu.moc"
