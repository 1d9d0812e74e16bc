/*
 * Tests for buildMainRibbon, the layout that fills a TavoRibbon with the main window's tabs,
 * categories, buttons and quick-access buttons. With fieldName as the text source, each caption
 * reads "<field>", so a test can see which string field fed it. The static tables from
 * mainRibbonTabs and mainRibbonTopButtons are also checked directly, for picture numbers and for
 * field names that LanguageStrings must know. Other tests build with real strings in both
 * languages, click buttons through the mouse helpers, and refuse a build without an image list.
 */
#include "RibbonTestKit.h"

#include "app/core/LanguageStrings.h"
#include "ribbon/MainRibbonLayout.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ribbontest;
using ribbon::TavoRibbon;

namespace {

struct Counts
{
    // emptyCategoryCaptions is not read from the model. countsOf counts it over the categories.
    int tabs = 0, categories = 0, buttons = 0, topButtons = 0, emptyCategoryCaptions = 0;
};

Counts countsOf(const TavoRibbon& ribbon)
{
    const ribbon::RibbonModel& model = ribbon.model();
    Counts counts{model.TabCount, model.CatCount, model.ButtonCount, model.TopButtonCount, 0};
    for (int i = 0; i < model.CatCount; ++i)
        counts.emptyCategoryCaptions += model.cats[i].caption.isEmpty() ? 1 : 0;
    return counts;
}

QString fieldName(QStringView field)
{
    // Example: "Cap_X" becomes "<Cap_X>".
    return QStringLiteral("<") + field.toString() + QStringLiteral(">");
}

} // namespace

class TestMainRibbonLayout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsNineTabs32Categories65ButtonsAnd8QuickAccessButtons()
    {
        Rig rig;
        rig->setImageList(std::make_shared<ribbon::ImageList>(ribbon::hostImageList()));
        // The same counts after each of three builds show that a repeated build replaces the model
        // instead of adding to it.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(ribbon::buildMainRibbon(*rig, fieldName).ok());
            const Counts counts = countsOf(*rig);
            QCOMPARE(counts.tabs, 9);
            QCOMPARE(counts.categories, 32);
            QCOMPARE(counts.buttons, 65);
            QCOMPARE(counts.topButtons, 8);
            // 17 of the 32 categories have no caption.
            QCOMPARE(counts.emptyCategoryCaptions, 17);
        }
        const ribbon::RibbonModel& model = rig->model();
        QCOMPARE(model.tabs[0].id, QStringLiteral("Mnu_file"));
        QCOMPARE(model.tabs[0].caption, QStringLiteral("<Cap_Frm_Main_Mnu_file>"));
        QCOMPARE(model.tabs[8].id, QStringLiteral("Mnu_Help"));
        QCOMPARE(model.cats[5].id, QStringLiteral("Mnu_node1"));
        QCOMPARE(model.cats[5].tab, QStringLiteral("Mnu_Node"));
        QCOMPARE(model.buttons[0].id, QStringLiteral("Mnu_New"));
        QCOMPARE(model.buttons[0].toolTip, QStringLiteral("<Cap_Frm_Main_Mnu_New>"));
        QCOMPARE(model.buttons[64].id, QStringLiteral("Mnu_H_About"));
        QCOMPARE(model.topButtons[7].id, QStringLiteral("RenConf"));
        // A quick-access button's caption is its id, while its tooltip comes from a string field.
        QCOMPARE(model.topButtons[7].caption, QStringLiteral("RenConf"));
        QCOMPARE(rig.at(El::TBMouse, 7).toolTip, QStringLiteral("<Cap_Frm_Main_Tlb_Command_RenConf>"));
        QCOMPARE(rig.at(El::RibbonTopCustom_over).toolTip, QStringLiteral("<Tip_Frm_Main_Ribbon>"));
        // The upper bounds are the last indexes: 8 top buttons at 0 to 7, and 9 tabs at 0 to 8.
        QCOMPARE(rig->elements().upperBound(El::TBMouse), 7);
        QCOMPARE(rig->elements().upperBound(El::TabMouse), 8);
    }

    void thePicturesAreTheNumbersTheWindowUses()
    {
        QHash<QString, int> pictures;
        for (const ribbon::MainRibbonTab& tab : ribbon::mainRibbonTabs()) {
            for (const ribbon::MainRibbonCategory& cat : tab.categories) {
                for (const ribbon::MainRibbonButton& button : cat.buttons)
                    pictures.insert(button.id, button.picture);
            }
        }
        QCOMPARE(pictures.size(), 65);
        // 56 of the 65 buttons use picture 15, and the checks below cover some of the others.
        QCOMPARE(std::count(pictures.cbegin(), pictures.cend(), 15), 56);
        QCOMPARE(pictures.value(QStringLiteral("Mnu_Delete")), 6);
        QCOMPARE(pictures.value(QStringLiteral("Mnu_Exit")), 6);
        QCOMPARE(pictures.value(QStringLiteral("Mnu_S_Config")), 34);
        QCOMPARE(pictures.value(QStringLiteral("Mnu_D_Update")), 37);
        QCOMPARE(ribbon::mainRibbonTopButtons().at(4).picture, 6);
        QCOMPARE(ribbon::mainRibbonTopButtons().at(7).picture, 9);
    }

    void everyFieldIsInTheStringTable()
    {
        // The ribbon tooltip field is added by hand because no table entry holds it. Categories
        // with no caption field are skipped below.
        QStringList fields{QStringLiteral("Tip_Frm_Main_Ribbon")};
        for (const ribbon::MainRibbonTab& tab : ribbon::mainRibbonTabs()) {
            fields << tab.captionField;
            for (const ribbon::MainRibbonCategory& cat : tab.categories) {
                if (!cat.captionField.isEmpty())
                    fields << cat.captionField;
                for (const ribbon::MainRibbonButton& button : cat.buttons)
                    fields << button.captionField;
            }
        }
        for (const ribbon::MainRibbonTopButton& top : ribbon::mainRibbonTopButtons())
            fields << top.toolTipField;
        for (const QString& field : fields)
            QVERIFY2(app::LanguageStrings::idFromName(field).has_value(), qPrintable(field));
    }

    void bothLanguagesBuildAndClicksReportTheIds()
    {
        Rig rig;
        rig->setImageList(std::make_shared<ribbon::ImageList>(ribbon::hostImageList()));
        const auto text = [](QStringView field) { return app::LSByName(field); };
        // load reports success, which the test requires before building.
        QVERIFY(app::LanguageStrings::instance().load(app::Language::Chinese));
        QVERIFY(ribbon::buildMainRibbon(*rig, text).ok());
        QCOMPARE(rig->model().buttons[0].caption, app::LSByName(u"Cap_Frm_Main_Mnu_New"));
        QVERIFY(app::LanguageStrings::instance().load(app::Language::English));
        QVERIFY(ribbon::buildMainRibbon(*rig, text).ok());
        // The English tab caption keeps its "&F" access-key marker.
        QCOMPARE(rig->model().tabs[0].caption, QStringLiteral("File(&F)"));
        QCOMPARE(rig->model().buttons[0].caption, QStringLiteral("New"));
        QCOMPARE(countsOf(*rig).emptyCategoryCaptions, 17);

        // The first signal argument is the button id.
        QSignalSpy clicks(rig.ribbon, &TavoRibbon::ButtonClick);
        rig->Tab_Click(QStringLiteral("Mnu_Node"));
        // Index 1 is the second button hit area on the shown tab.
        click(rig.ribbon, centreOf(*rig, El::ButMouse, 1));
        rig->Tab_Click(QStringLiteral("Mnu_Langue"));
        click(rig.ribbon, centreOf(*rig, El::ButMouse, 1));
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.at(0).at(0).toString(), QStringLiteral("Mnu_Node_Root"));
        QCOMPARE(clicks.at(1).at(0).toString(), QStringLiteral("mnLanguage0"));
        // Mnu_View1 holds no button and is shown all the same.
        rig->Tab_Click(QStringLiteral("Mnu_View"));
        QCOMPARE(rig.at(El::Cat_Caption, 0).tag, QStringLiteral("Mnu_View1"));
        // The second button's hit area starts at the left of the second category's centre element.
        QCOMPARE(rig.at(El::ButMouse, 1).left, rig.at(El::Cat_Center_off, 1).left);
    }

    void withoutTheImageListTheBuildIsRefused()
    {
        Rig rig;
        // An empty image list pointer.
        rig->setImageList({});
        const auto result = ribbon::buildMainRibbon(*rig, fieldName);
        QVERIFY(!result.ok());
        // kind() tells why the build failed.
        QCOMPARE(result.kind(), ribbon::RibbonError::NoImageList);
    }
};

QTEST_MAIN(TestMainRibbonLayout)
#include "test_mainribbonlayout.moc"
