#pragma once

#include "ribbon/ElementScene.h"
#include "ribbon/ImageList.h"
#include "ribbon/RibbonError.h"
#include "ribbon/RibbonKeyboard.h"
#include "ribbon/RibbonLayout.h"
#include "ribbon/RibbonModel.h"
#include "ribbon/RibbonParts.h"
#include "ribbon/RibbonPointer.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class QShortcut;

namespace ribbon {

class HostWindow;
class TextMeasurer;
class ThemePictureSource;

// What the ribbon measures, loads and moves through; each left empty takes the program's own.
struct RibbonServices
{
    std::shared_ptr<const TextMeasurer> measurer;
    std::shared_ptr<const ThemePictureSource> themePictures;
    std::shared_ptr<HostWindow> hostWindow; // empty: the top-level window that holds the ribbon
};

// The themed ribbon: a title bar with application button, quick-access bar and title, a tab strip, and the
// categories and buttons of the current tab. The host fills it (ReSet, the Add calls, Refresh) and answers
// its signals; the ribbon knows nothing of the host's commands.
class TavoRibbon final : public QWidget, private PointerHost
{
    Q_OBJECT

public:
    explicit TavoRibbon(QWidget* parent = nullptr, RibbonServices services = {});
    ~TavoRibbon() override;

    // Building. The Add calls refuse an entry beyond a table's capacity and a picture the image list lacks.
    RibbonResult AddTab(const QString& zID, const QString& zCaption);
    RibbonResult AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    RibbonResult AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                           bool zMore, const QString& zToolTip);
    RibbonResult AddTopButton(const QString& zID, const QString& zCaption, const QString& zToolTipText, int zPicture);
    void AddCustomToolTip(const QString& zToolTip);
    // Recorded now, shown by the next category layout.
    void Update_Button(const QString& zID, bool zTrue);
    // Applied at once.
    void UpdateTop_Button(const QString& zID, bool zTrue);
    // Makes the button of `zID` one that is on or off and shows which (the pressed look); applied at once and
    // kept across ReSet.
    void Check_Button(const QString& zID, bool zChecked);
    void Cats_Update();
    void ReSet();
    void Refresh();
    void ReSize();
    void TopCustom();
    void Tab_Click(const QString& id);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool ShowCustomMenu() const { return m_showCustomMenu; }
    void setShowCustomMenu(bool show);
    bool ButtonCenter() const { return m_buttonCenter; }
    void setButtonCenter(const QVariant& value);
    QVariant Theme() const { return m_theme; }
    // Stores the value as given and loads its theme.
    RibbonResult setTheme(const QVariant& theme);
    RibbonResult LoadTheme(const QVariant& iTema);
    base::Result<QImage, RibbonError> LoadResPicture(int id, const QString& format) const;
    void setImageList(std::shared_ptr<const ImageList> imageList);
    RibbonResult setIcon(int zPicture);

    bool isCollapsed() const { return m_model.Collapsed; }
    QString currentTab() const { return m_model.CurrentTab; }
    const RibbonModel& model() const { return m_model; }
    const ElementScene& elements() const { return m_scene; }

    // What assistive technology sees and presses (RibbonAccessible).
    RibbonParts parts() const;
    void setGlyphNames(const GlyphNames& names);
    const GlyphNames& glyphNames() const { return m_glyphNames; }
    // A click on `target` as the pointer gives it.
    void pressElement(ElementRef target);
    // The part that has the keyboard while the ribbon has the focus.
    std::optional<PartKey> focusedPart() const { return m_keyboard.focused(); }

Q_SIGNALS:
    void MainMenuClick();
    void MenuClick(const QString& id, const QString& caption);
    void TabClick(const QString& id, const QString& caption);
    void CatClick(const QString& id, const QString& caption);
    void ButtonClick(const QString& id, const QString& caption);
    void CustomClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    void raiseMainMenuClick() override;
    void raiseMenuClick(const QString& id, const QString& caption) override;
    void raiseTabClick(const QString& id, const QString& caption) override;
    void raiseCatClick(const QString& id, const QString& caption) override;
    void raiseButtonClick(const QString& id, const QString& caption) override;
    void toggleCollapse() override;
    void runResizeLayout() override;
    HostWindow& hostWindow() override;

    base::Result<QImage, RibbonError> hostPicture(int number) const;
    ElementRef targetAt(QPointF pixels) const;
    // After every change of what is shown: the accessible parts and the keyboard follow.
    void partsChanged();
    // Alt with the letter a tab's caption marks opens that tab and gives it the keyboard.
    void updateAccessKeys();
    void openTabByKey(const QString& id);
    // With the keyboard in the ribbon, a letter (alone or with Alt) that a button of the tab's row marks as its
    // access key presses that button; several with the same key take the keyboard in turn, as a menu's items
    // do. False when no enabled button of the row has it.
    bool pressByAccessKey(const QString& key);
    // Escape: the keyboard goes back to the widget it came from, else on to the next one of the window.
    void giveKeyboardBack();
    // The widget that takes the keyboard where a hidden one was, if any.
    QWidget* takerInPlaceOf(QWidget* gone) const;
    void keyboardMoved();
    void paintFocusFrame(QPainter& painter) const;

    std::shared_ptr<const TextMeasurer> m_measurer;
    std::shared_ptr<const ThemePictureSource> m_themePictures;
    std::shared_ptr<HostWindow> m_hostWindow;
    std::unique_ptr<HostWindow> m_ownWindow;

    RibbonModel m_model;
    ElementScene m_scene;
    RibbonLayout m_layout;
    RibbonPointer m_pointer;

    QString m_caption;
    bool m_showCustomMenu = false;
    bool m_buttonCenter = false;
    QVariant m_theme = QVariant::fromValue<qint16>(0);
    std::shared_ptr<const ImageList> m_imageList;
    GlyphNames m_glyphNames;

    bool m_pressed = false;
    ElementRef m_captured; // the element pressed, which receives the pointer until every button is up
    bool m_clickPending = false;

    RibbonKeyboard m_keyboard;
    QList<QShortcut*> m_accessKeys;
    QPointer<QWidget> m_focusBefore; // the widget of this window that had the keyboard before the ribbon
};

} // namespace ribbon
