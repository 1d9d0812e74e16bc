#pragma once

#include "mainwindow/shell/RibbonPort.h"

#include <QHash>

namespace ribbon {
class TavoRibbon;
}

namespace mainwindow {

// The themed ribbon behind the main window's port: builds the window's layout into it and passes its calls
// and events through. It takes the main window's pictures (logo = picture 1), shows the custom menu and
// places its buttons from the left, as the window's load step sets them.
class TavoRibbonPort final : public RibbonPort
{
    Q_OBJECT

public:
    explicit TavoRibbonPort(QWidget* parent);
    ~TavoRibbonPort() override;

    QWidget* widget() override;
    void buildLayout(const FieldText& text) override;
    void setTheme(const QString& code) override;
    void LoadTheme(int theme) override;
    void Update_Button(const QString& id, bool enabled) override;
    void UpdateTop_Button(const QString& id, bool enabled) override;
    void Check_Button(const QString& id, bool checked) override;
    void Cats_Update() override;
    void Refresh() override;
    void ReSize() override;
    void TopCustom() override;
    void Tab_Click(const QString& id) override;
    int heightTwips() const override;

    ribbon::TavoRibbon& control() { return *m_ribbon; }

private:
    ribbon::TavoRibbon* m_ribbon;
    // The quick-access states last asked for, by upper-cased id: a rebuild makes those buttons anew.
    QHash<QString, bool> m_topStates;
};

} // namespace mainwindow
