#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>

class QWidget;

namespace mainwindow {

// What the main window needs of its ribbon: the calls and events of the ribbon control, with the building of
// the main window's layout as one call. The themed ribbon fits it through a thin adapter (TavoRibbonPort);
// tests put a recording double in its place.
class RibbonPort : public QObject
{
    Q_OBJECT

public:
    using FieldText = std::function<QString(QStringView field)>;

    using QObject::QObject;

    // The widget placed at the top of the window (object name "Ribbon"); it goes with the port.
    virtual QWidget* widget() = 0;
    // Empties the ribbon and adds the main window's tabs, categories, buttons and quick-access buttons with the
    // texts of the current language, then lays it out (Load_Lang's ribbon steps).
    virtual void buildLayout(const FieldText& text) = 0;
    // Theme code "0", "1" or "2" (as stored in Theme): the skin to load.
    virtual void setTheme(const QString& code) = 0;
    virtual void LoadTheme(int theme) = 0;
    // Recorded; shown at the next layout of the categories.
    virtual void Update_Button(const QString& id, bool enabled) = 0;
    // Applied at once.
    virtual void UpdateTop_Button(const QString& id, bool enabled) = 0;
    // The button of an on/off command shows and reports whether it is on; applied at once.
    virtual void Check_Button(const QString& id, bool checked) = 0;
    virtual void Cats_Update() = 0;
    virtual void Refresh() = 0;
    virtual void ReSize() = 0;
    virtual void TopCustom() = 0;
    virtual void Tab_Click(const QString& id) = 0;
    // Its height as the layout reads it.
    virtual int heightTwips() const = 0;

Q_SIGNALS:
    void ButtonClick(const QString& id, const QString& caption);
    void MenuClick(const QString& id, const QString& caption);
    void MainMenuClick();
    void CustomClick();
};

} // namespace mainwindow
