/*
 * Stands in for RibbonPort in tests. Layout, theme, refresh and tab calls are appended as text to
 * calls. Button states go into three hashes keyed by lower-case id. TopCustom flips the collapsed
 * flag, which heightTwips reports, before it raises CustomClick.
 */
#pragma once

#include "mainwindow/shell/RibbonPort.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

// Stands in for the ribbon in tests: records every call, keeps the states it was given by id (ignoring letter
// case, as the ribbon matches them), and lets the test raise the ribbon's events.
class RecordingRibbon final : public mainwindow::RibbonPort
{
public:
    // The widget is made here and deleted in the destructor.
    explicit RecordingRibbon(QWidget* parent = nullptr)
        : m_widget(new QWidget(parent))
    {
    }

    ~RecordingRibbon() override { delete m_widget; }

    QWidget* widget() override { return m_widget; }
    void buildLayout(const FieldText& text) override
    {
        calls << QStringLiteral("buildLayout");
        // Holds what the caption lookup gives for the file menu, so a test can tell which language
        // the layout was built in.
        builtWith = text(u"Cap_Frm_Main_Mnu_file");
    }
    void setTheme(const QString& code) override { calls << QStringLiteral("setTheme ") + code; }
    void LoadTheme(int theme) override { calls << QStringLiteral("LoadTheme %1").arg(theme); }
    // Lower-casing makes "Cmd_A" and "cmd_a" one entry; the same holds for the top buttons and the
    // checks.
    void Update_Button(const QString& id, bool enabled) override { buttons.insert(id.toLower(), enabled); }
    void UpdateTop_Button(const QString& id, bool enabled) override { topButtons.insert(id.toLower(), enabled); }
    void Check_Button(const QString& id, bool checked) override { checks.insert(id.toLower(), checked); }
    void Cats_Update() override { ++catsUpdates; }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void ReSize() override {}
    void TopCustom() override
    {
        calls << QStringLiteral("TopCustom");
        // The flag flips before the signal, so a handler that reads heightTwips already gets the
        // new height.
        collapsed = !collapsed;
        Q_EMIT CustomClick();
    }
    void Tab_Click(const QString& id) override { calls << QStringLiteral("Tab_Click ") + id; }
    // 730 twips when collapsed, 2175 when expanded.
    int heightTwips() const override { return collapsed ? 730 : 2175; }

    // An id never set reads as true, that is enabled.
    bool button(const QString& id) const { return buttons.value(id.toLower(), true); }
    bool topButton(const QString& id) const { return topButtons.value(id.toLower(), true); }

    QStringList calls;
    QString builtWith;
    QHash<QString, bool> buttons;
    QHash<QString, bool> topButtons;
    QHash<QString, bool> checks;
    int catsUpdates = 0;
    bool collapsed = false;

private:
    QWidget* m_widget;
};
