/*
 * Hosts the ribbon as a Qt widget. It owns the model, the element scene, the layout and the
 * pointer handler, and builds them in that order because each later one holds references to the
 * earlier ones. Host calls (the Add calls, ReSet, Refresh) go to the model and layout; pointer
 * events are hit-tested against the scene in twips and passed to RibbonPointer, which calls back
 * through the PointerHost overrides to raise signals, collapse or lay out again. After each change
 * of what is shown, partsChanged rebuilds the accessible parts and moves the keyboard cursor to
 * follow; key presses move that cursor, press parts, or give the focus back.
 */
#include "ribbon/TavoRibbon.h"

#include "platform/base/Twips.h"
#include "ribbon/ElementPainter.h"
#include "ribbon/HostWindow.h"
#include "ribbon/RibbonAccessible.h"
#include "ribbon/RibbonInitialScene.h"
#include "ribbon/RibbonTheme.h"
#include "ribbon/TextMeasurer.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

namespace ribbon {

namespace {

// Height of the collapsed ribbon in twips; toggleCollapse uses it, and the expanded height is
// taken from the Barra2 element instead.
constexpr double CollapsedHeight = 730;
const QColor Background(64, 64, 64);

// Scene coordinates are in twips, while Qt gives pointer positions in pixels.
QPointF toTwips(QPointF pixels)
{
    return pixels * base::TwipsPerPixel;
}

} // namespace

// m_scene is built from *m_measurer, so m_measurer must be initialised first, and it is declared
// first. Empty services fall back to the font measurer and the compiled-in pictures; an empty
// hostWindow stays empty, and hostWindow() wraps the widget's own window instead.
TavoRibbon::TavoRibbon(QWidget* parent, RibbonServices services)
    : QWidget(parent)
    , m_measurer(services.measurer ? std::move(services.measurer) : std::make_shared<FontTextMeasurer>())
    , m_themePictures(services.themePictures ? std::move(services.themePictures)
                                             : std::make_shared<ResourceThemePictures>())
    , m_hostWindow(std::move(services.hostWindow))
    , m_scene(*m_measurer)
    , m_layout(m_model, m_scene)
    , m_pointer(m_model, m_scene, m_layout, *this)
{
    setObjectName(QStringLiteral("Ribbon"));
    RibbonAccessible::install();
    setMouseTracking(true);
    // Tab and the access keys bring the keyboard; a click leaves it where it was, as a tool bar's does.
    setFocusPolicy(Qt::TabFocus);
    // Escape gives the keyboard back to where it came from, however it came: by Tab, an access key or a click.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only focus arriving from another widget of the same window is remembered; the QPointer
        // member clears itself if that widget is deleted.
        if (now == this && old && old != this && old->window() == window())
            m_focusBefore = old;
    });
    // Waiting work of the window (painting first) runs once per category layout of a shown ribbon. Pointer input
    // waits until the layout is done, so a click can never start a second layout inside the first.
    m_layout.setYield([this] {
        if (isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The scene must exist before the resize, since the starting height is read from its Barra2
    // element.
    buildInitialScene(m_scene);
    resize(width(), base::twipsToPixels(m_scene.at(El::Barra2).height));
    runResizeLayout();
    m_layout.DrawTabs();
    m_layout.DrawCategories();
}

TavoRibbon::~TavoRibbon() = default;

// Fails in two ways, with no image list set or with a number the list lacks; AddButton,
// AddTopButton and setIcon all look up pictures here.
base::Result<QImage, RibbonError> TavoRibbon::hostPicture(int number) const
{
    if (!m_imageList)
        return base::Failure<RibbonError>{RibbonError::NoImageList, QStringLiteral("No image list has been set.")};
    auto picture = m_imageList->picture(number);
    if (!picture)
        return base::Failure<RibbonError>{RibbonError::NoSuchPicture,
                                          QStringLiteral("The image list has no picture %1.").arg(number)};
    return *picture;
}

RibbonResult TavoRibbon::AddTab(const QString& zID, const QString& zCaption)
{
    return m_model.AddTab(zID, zCaption);
}

RibbonResult TavoRibbon::AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton)
{
    return m_model.AddCat(zID, zTab, zCaption, zDlgButton);
}

RibbonResult TavoRibbon::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption, int zPicture,
                                   bool zMore, const QString& zToolTip)
{
    // The picture is checked before the model is touched, so a missing picture leaves the model
    // unchanged.
    const auto picture = hostPicture(zPicture);
    if (!picture)
        return picture.error();
    return m_model.AddButton(zID, zSubCat, zCaption, *picture, zMore, zToolTip);
}

RibbonResult TavoRibbon::AddTopButton(const QString& zID, const QString& zCaption, const QString& zToolTipText,
                                      int zPicture)
{
    const auto picture = hostPicture(zPicture);
    if (!picture)
        return picture.error();
    // The model hands out the slot; a full table returns its error before the layout places
    // anything.
    const auto slot = m_model.AddTopButton(zID, zCaption);
    if (!slot)
        return slot.error();
    m_layout.placeTopButton(*slot, *picture, zToolTipText);
    update();
    return {};
}

void TavoRibbon::AddCustomToolTip(const QString& zToolTip)
{
    // Shown by event() when the pointer rests on that element while it is enabled.
    m_scene.at(El::RibbonTopCustom_over).toolTip = zToolTip;
}

void TavoRibbon::Update_Button(const QString& zID, bool zTrue)
{
    m_model.Update_Button(zID, zTrue);
}

void TavoRibbon::UpdateTop_Button(const QString& zID, bool zTrue)
{
    // An unknown ID is ignored without an error.
    const auto slot = m_model.findTopButton(zID);
    if (!slot)
        return;
    // Each top slot has up to three elements; find returns null for those absent, which are
    // skipped.
    for (El name : {El::RibbonTopImage, El::RibbonTop_over, El::TBMouse}) {
        if (Element* element = m_scene.find(name, *slot))
            element->enabled = zTrue;
    }
    partsChanged();
}

void TavoRibbon::Check_Button(const QString& zID, bool zChecked)
{
    // Unlike Update_Button, the checked look is redrawn at once instead of waiting for the next
    // category layout.
    m_model.Check_Button(zID, zChecked);
    m_layout.showCheckedLooks();
    update();
    partsChanged();
}

void TavoRibbon::Cats_Update()
{
    m_layout.DrawCategories();
    update();
    partsChanged();
}

void TavoRibbon::ReSet()
{
    // Created elements and counts are cleared; the access keys are rebuilt too, which removes the
    // shortcuts of the old tabs.
    m_layout.unloadCreated();
    m_model.resetCounts();
    update();
    partsChanged();
    updateAccessKeys();
}

void TavoRibbon::Refresh()
{
    runResizeLayout();
    m_layout.DrawTabs();
    m_layout.DrawCategories();
    update();
    partsChanged();
    updateAccessKeys();
}

void TavoRibbon::ReSize()
{
    runResizeLayout();
}

void TavoRibbon::TopCustom()
{
    toggleCollapse();
}

void TavoRibbon::Tab_Click(const QString& id)
{
    m_pointer.Tab_Click(id);
    update();
    partsChanged();
}

void TavoRibbon::setCaption(const QString& caption)
{
    m_caption = caption;
    runResizeLayout();
}

void TavoRibbon::setShowCustomMenu(bool show)
{
    m_showCustomMenu = show;
}

void TavoRibbon::setButtonCenter(const QVariant& value)
{
    // An invalid or null value counts as false.
    m_buttonCenter = value.isValid() && !value.isNull() && value.toBool();
}

RibbonResult TavoRibbon::setTheme(const QVariant& theme)
{
    // Stored before loading, so Theme() returns the given value even when loading stops partway.
    m_theme = theme;
    return LoadTheme(m_theme);
}

RibbonResult TavoRibbon::LoadTheme(const QVariant& iTema)
{
    // The widget is repainted even on failure, because the colours and pictures set before the
    // failing picture stay in place.
    auto result = applyTheme(chooseTheme(iTema), *m_themePictures, m_scene, m_model);
    update();
    return result;
}

base::Result<QImage, RibbonError> TavoRibbon::LoadResPicture(int id, const QString& format) const
{
    return m_themePictures->LoadResPicture(id, format);
}

void TavoRibbon::setImageList(std::shared_ptr<const ImageList> imageList)
{
    m_imageList = std::move(imageList);
}

RibbonResult TavoRibbon::setIcon(int zPicture)
{
    const auto picture = hostPicture(zPicture);
    if (!picture)
        return picture.error();
    m_scene.setPicture(El::Logo, 0, *picture);
    update();
    return {};
}

void TavoRibbon::toggleCollapse()
{
    // Collapsed uses the fixed 730 twips, and expanded uses Barra2's height. CustomClick is
    // emitted only after the new layout has run.
    m_model.Collapsed = !m_model.Collapsed;
    const double height = m_model.Collapsed ? CollapsedHeight : m_scene.at(El::Barra2).height;
    resize(width(), base::twipsToPixels(height));
    runResizeLayout();
    Q_EMIT CustomClick();
}

void TavoRibbon::runResizeLayout()
{
    // The width follows the parent container first, so the layout is computed for the width
    // actually shown; once the widths match, the check stops any further resize.
    if (QWidget* container = parentWidget(); container && container->width() != width())
        resize(container->width(), height());
    // The layout works in twips, so the pixel width is converted here.
    m_layout.resizeLayout(base::pixelsToTwips(width()), m_showCustomMenu, m_caption);
    update();
    partsChanged();
}

RibbonParts TavoRibbon::parts() const
{
    // An injected host window decides whether the window counts as maximised; without one, the Qt
    // top-level window does.
    const bool maximized =
        m_hostWindow ? m_hostWindow->state() == HostWindow::State::Maximized : window()->isMaximized();
    return RibbonParts(m_model, m_scene, m_glyphNames, maximized);
}

void TavoRibbon::setGlyphNames(const GlyphNames& names)
{
    m_glyphNames = names;
    partsChanged();
}

void TavoRibbon::pressElement(ElementRef target)
{
    m_pointer.click(target);
    update();
    partsChanged();
}

void TavoRibbon::partsChanged()
{
    // The focused part is compared before and after following the new parts, so the move is
    // announced only when the part holding the keyboard actually changed.
    const std::optional<PartKey> before = m_keyboard.focused();
    m_keyboard.follow(parts());
    RibbonAccessible::ribbonChanged(this);
    if (hasFocus() && m_keyboard.focused() != before)
        keyboardMoved();
}

void TavoRibbon::updateAccessKeys()
{
    // Every shortcut is deleted and rebuilt from the current tabs, so no shortcut is left for a
    // removed tab.
    qDeleteAll(m_accessKeys);
    m_accessKeys.clear();
    for (int i = 0; i < m_model.TabCount; ++i) {
        // A caption without an "&" mark yields an empty sequence, and that tab gets no shortcut.
        const QKeySequence key = QKeySequence::mnemonic(m_model.tabs[i].caption);
        if (key.isEmpty())
            continue;
        // Only while the ribbon shows and its window is the active one: in the classic mode the menu bar has
        // the same keys.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The ID is captured by value, so the shortcut still opens that tab by ID, not by a table
        // position that may change later.
        const QString id = m_model.tabs[i].id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { openTabByKey(id); });
        m_accessKeys << shortcut;
    }
}

void TavoRibbon::openTabByKey(const QString& id)
{
    Tab_Click(id);
    const RibbonParts shown = parts();
    // Once the tab is shown, its focus stop gets the keyboard. If the ribbon lacks focus, setFocus
    // runs focusInEvent, which follows the focused part.
    for (const PartKey& stop : shown.focusStops()) {
        if (stop.kind == PartKind::Tab && stop.id == id)
            m_keyboard.focus(stop);
    }
    if (hasFocus())
        keyboardMoved();
    else
        setFocus(Qt::ShortcutFocusReason);
}

bool TavoRibbon::pressByAccessKey(const QString& key)
{
    const RibbonParts shown = parts();
    std::vector<PartKey> marked;
    // Only button stops whose access key equals `key` are collected, in focus-stop order.
    for (const PartKey& stop : shown.focusStops()) {
        if (stop.kind == PartKind::Button && shown.info(stop).accessKey == key)
            marked.push_back(stop);
    }
    if (marked.empty())
        return false;
    // A single match is pressed at once, just as a click would press it.
    if (marked.size() == 1) {
        pressElement(shown.info(marked.front()).press);
        return true;
    }
    // With several matches, the keyboard moves to the next one and wraps around. With marked [A,
    // B, C], focus on B goes to C, focus on C goes back to A, and focus elsewhere goes to A.
    const std::optional<PartKey> focused = m_keyboard.focused();
    auto next = std::find(marked.begin(), marked.end(), focused.value_or(PartKey{}));
    next = next == marked.end() || std::next(next) == marked.end() ? marked.begin() : std::next(next);
    m_keyboard.focus(*next);
    keyboardMoved();
    return true;
}

void TavoRibbon::keyboardMoved()
{
    update();
    RibbonAccessible::focusMoved(this);
}

void TavoRibbon::keyPressEvent(QKeyEvent* event)
{
    using Move = RibbonKeyboard::Move;
    // The keypad flag is dropped, so keypad arrows and Enter count as keys without modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    std::optional<Move> move;
    switch (event->key()) {
    case Qt::Key_Left: move = Move::Left; break;
    case Qt::Key_Right: move = Move::Right; break;
    case Qt::Key_Up: move = Move::Up; break;
    case Qt::Key_Down: move = Move::Down; break;
    case Qt::Key_Home: move = Move::RowStart; break;
    case Qt::Key_End: move = Move::RowEnd; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The unmodified activation keys press the focused part only when it is enabled and has a
        // press target. Auto-repeat is ignored, so a held key presses once, and the key is
        // consumed either way.
        if (modifiers == Qt::NoModifier) {
            if (const std::optional<PartKey> focused = m_keyboard.focused(); focused && !event->isAutoRepeat()) {
                const PartInfo part = parts().info(*focused);
                if (part.enabled && part.press.isValid())
                    pressElement(part.press);
            }
            return;
        }
        break;
    case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier) {
            giveKeyboardBack();
            return;
        }
        break;
    default: break;
    }
    // Qt key codes for A–Z and 0–9 equal their character codes, so the string passed on is the
    // upper-case letter or the digit.
    const bool letter = (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) ||
                        (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9);
    if (letter && (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier) && !event->isAutoRepeat() &&
        pressByAccessKey(QString(QChar(event->key()))))
        return;
    if (move && modifiers == Qt::NoModifier) {
        // At an edge the move fails, and the key is consumed without an announcement.
        if (!m_keyboard.move(*move, parts()))
            return;
        // Along the tabs the shown tab follows the keyboard, as in a tab bar.
        const std::optional<PartKey> focused = m_keyboard.focused();
        // Left, Right, Home and End on a tab press it so that the tab's content shows; Up and Down
        // only move the keyboard.
        const bool alongTabs = *move != Move::Up && *move != Move::Down;
        if (alongTabs && focused && focused->kind == PartKind::Tab)
            pressElement(parts().info(*focused).press);
        keyboardMoved();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TavoRibbon::focusNextPrevChild(bool next)
{
    // Tab and Backtab move between parts while the ribbon has any left in that direction; at the
    // ends, Qt moves the focus out of the ribbon.
    if (hasFocus() && m_keyboard.move(next ? RibbonKeyboard::Move::Next : RibbonKeyboard::Move::Previous, parts())) {
        keyboardMoved();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TavoRibbon::focusInEvent(QFocusEvent* event)
{
    // Entering by Tab starts at the first part and entering by Backtab at the last; any other
    // reason keeps the part that already has the keyboard.
    if (event->reason() == Qt::TabFocusReason)
        m_keyboard.enter(parts(), false);
    else if (event->reason() == Qt::BacktabFocusReason)
        m_keyboard.enter(parts(), true);
    else
        m_keyboard.follow(parts());
    QWidget::focusInEvent(event);
    update();
    // After the window has told assistive technology that the ribbon has the focus, the part that has it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            RibbonAccessible::focusMoved(this);
    });
}

void TavoRibbon::giveKeyboardBack()
{
    // The remembered widget is used only if it still exists and is in this window. A hidden or
    // disabled one is replaced by whatever now covers its place.
    QWidget* before = m_focusBefore;
    if (before && before->window() == window()) {
        // Hidden meanwhile: to what now shows in its place (the list that a closed document uncovered).
        if (!before->isVisible() || !before->isEnabled())
            before = takerInPlaceOf(before);
        if (before) {
            before->setFocus(Qt::OtherFocusReason);
            // If the ribbon still has the focus, setFocus did not take, and the code falls through
            // to the next widget.
            if (!hasFocus())
                return;
        }
    }
    // Where it came from is gone: on to the next widget of the window, as Tab past the ribbon's last part goes.
    QWidget::focusNextPrevChild(true);
}

// The centre of the gone widget is mapped to window coordinates. The search then walks up from the
// deepest child there to the first enabled widget that takes Tab focus, and gives up on reaching
// the ribbon or the window.
QWidget* TavoRibbon::takerInPlaceOf(QWidget* gone) const
{
    QWidget* top = window();
    const QPoint centre = gone->mapTo(top, gone->rect().center());
    for (QWidget* shown = top->childAt(centre); shown && shown != top; shown = shown->parentWidget()) {
        if (shown == this)
            return nullptr;
        if (shown->isEnabled() && (shown->focusPolicy() & Qt::TabFocus))
            return shown;
    }
    return nullptr;
}

void TavoRibbon::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TavoRibbon::paintFocusFrame(QPainter& painter) const
{
    const std::optional<PartKey> focused = m_keyboard.focused();
    if (!hasFocus() || !focused)
        return;
    const QRectF twips = parts().info(*focused).twips;
    // The part's twips become a pixel rectangle, inset by 1 at the top left and 2 at the bottom
    // right so that the frame falls inside the part.
    const QRect frame = QRectF(twips.topLeft() / base::TwipsPerPixel, twips.size() / base::TwipsPerPixel)
                            .toAlignedRect()
                            .adjusted(1, 1, -2, -2);
    // Dots over a solid line: seen on the dark title bar and on the light tabs alike.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(frame);
}

HostWindow& TavoRibbon::hostWindow()
{
    // Without an injected host window, the widget's current top-level window is wrapped, and
    // m_ownWindow owns the wrapper.
    if (m_hostWindow)
        return *m_hostWindow;
    m_ownWindow = std::make_unique<WidgetHostWindow>(window());
    return *m_ownWindow;
}

// The raise overrides let RibbonPointer emit this widget's signals without knowing of them.
void TavoRibbon::raiseMainMenuClick()
{
    Q_EMIT MainMenuClick();
}

void TavoRibbon::raiseMenuClick(const QString& id, const QString& caption)
{
    Q_EMIT MenuClick(id, caption);
}

void TavoRibbon::raiseTabClick(const QString& id, const QString& caption)
{
    Q_EMIT TabClick(id, caption);
}

void TavoRibbon::raiseCatClick(const QString& id, const QString& caption)
{
    Q_EMIT CatClick(id, caption);
}

void TavoRibbon::raiseButtonClick(const QString& id, const QString& caption)
{
    Q_EMIT ButtonClick(id, caption);
}

void TavoRibbon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is filled first, then the elements are drawn, and the focus frame comes last
    // so it shows on top.
    painter.fillRect(rect(), Background);
    paintElements(painter, m_scene, palette());
    paintFocusFrame(painter);
}

void TavoRibbon::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    runResizeLayout();
}

ElementRef TavoRibbon::targetAt(QPointF pixels) const
{
    // Only the topmost element is consulted, so a disabled one hides whatever lies under it.
    const Element* element = m_scene.topmostAt(toTwips(pixels));
    // A disabled element takes no pointer input, and nothing beneath it gets any either.
    if (!element || !element->enabled)
        return {};
    return {element->name, element->index};
}

void TavoRibbon::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the pressed element gets the movement, wherever the pointer is.
    const ElementRef target = m_pressed && event->buttons() != Qt::NoButton ? m_captured : targetAt(event->position());
    m_pointer.move(target, event->globalPosition());
    update();
}

void TavoRibbon::mousePressEvent(QMouseEvent* event)
{
    // Only the first press of a sequence captures its target; further buttons pressed while one is
    // held go to the same element. A click can follow only if that first press was the left
    // button.
    if (!m_pressed) {
        m_pressed = true;
        m_captured = targetAt(event->position());
        m_clickPending = event->button() == Qt::LeftButton;
    }
    m_pointer.press(m_captured, event->globalPosition());
    update();
}

void TavoRibbon::mouseReleaseEvent(QMouseEvent* event)
{
    const ElementRef target = m_captured;
    m_pointer.release(target);
    // While other buttons are still held, the capture stays and no click is decided.
    if (event->buttons() != Qt::NoButton) {
        update();
        return;
    }
    m_pressed = false;
    m_captured = {};
    // A click needs all of these: a pending left press, a left release, and an element that still
    // exists, is visible and enabled, and still contains the pointer. Pressing on a button and
    // releasing off it therefore raises nothing.
    const Element* element = target.isValid() ? m_scene.find(target.name, target.index) : nullptr;
    const bool click = m_clickPending && event->button() == Qt::LeftButton && element && element->visible &&
                       element->enabled && element->contains(toTwips(event->position()));
    m_clickPending = false;
    if (click)
        m_pointer.click(target);
    update();
    partsChanged();
}

void TavoRibbon::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click raises the double click in place of a press and a click.
    m_pressed = true;
    m_captured = targetAt(event->position());
    m_clickPending = false;
    if (event->button() == Qt::LeftButton)
        m_pointer.doubleClick(m_captured);
    update();
}

bool TavoRibbon::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A disabled element, or one without a tooltip, hides any tooltip shown. The element's
        // pixel rectangle makes the tooltip vanish once the pointer leaves it.
        const Element* element = m_scene.topmostAt(toTwips(help->pos()));
        if (element && element->enabled && !element->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), element->toolTip, this, pixelRect(*element));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ribbon
