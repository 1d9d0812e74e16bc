#include "mainwindow/shell/TavoRibbonPort.h"

#include "ribbon/MainRibbonLayout.h"
#include "ribbon/TavoRibbon.h"

#include <QDebug>

#include <memory>

namespace mainwindow {

namespace {

constexpr int CollapsedHeight = 730;

// The ribbon never shows a message; a refusal would leave it short of entries or pictures, so it is logged.
void noteRefusal(const ribbon::RibbonResult& result, const char* what)
{
    if (!result)
        qWarning().noquote() << "Ribbon:" << what << "refused:" << result.errorText();
}

} // namespace

TavoRibbonPort::TavoRibbonPort(QWidget* parent)
    : m_ribbon(new ribbon::TavoRibbon(parent))
{
    m_ribbon->setImageList(std::make_shared<const ribbon::ImageList>(ribbon::hostImageList()));
    noteRefusal(m_ribbon->setIcon(1), "logo");
    m_ribbon->setShowCustomMenu(true);
    m_ribbon->setButtonCenter(false);
    connect(m_ribbon, &ribbon::TavoRibbon::ButtonClick, this, &RibbonPort::ButtonClick);
    connect(m_ribbon, &ribbon::TavoRibbon::MenuClick, this, &RibbonPort::MenuClick);
    connect(m_ribbon, &ribbon::TavoRibbon::MainMenuClick, this, &RibbonPort::MainMenuClick);
    connect(m_ribbon, &ribbon::TavoRibbon::CustomClick, this, &RibbonPort::CustomClick);
}

TavoRibbonPort::~TavoRibbonPort()
{
    delete m_ribbon;
}

QWidget* TavoRibbonPort::widget()
{
    return m_ribbon;
}

void TavoRibbonPort::buildLayout(const FieldText& text)
{
    noteRefusal(ribbon::buildMainRibbon(*m_ribbon, text), "layout");
    // The quick-access buttons come back enabled from the rebuild; their commands' states have not changed.
    for (auto it = m_topStates.cbegin(); it != m_topStates.cend(); ++it)
        m_ribbon->UpdateTop_Button(it.key(), it.value());
}

void TavoRibbonPort::setTheme(const QString& code)
{
    noteRefusal(m_ribbon->setTheme(code), "theme");
}

void TavoRibbonPort::LoadTheme(int theme)
{
    noteRefusal(m_ribbon->LoadTheme(QVariant::fromValue<qint16>(qint16(theme))), "theme");
}

void TavoRibbonPort::Update_Button(const QString& id, bool enabled)
{
    m_ribbon->Update_Button(id, enabled);
}

void TavoRibbonPort::UpdateTop_Button(const QString& id, bool enabled)
{
    // Only an id the bar holds is kept, as only such an id changes anything.
    if (m_ribbon->model().findTopButton(id))
        m_topStates.insert(id.toUpper(), enabled);
    m_ribbon->UpdateTop_Button(id, enabled);
}

void TavoRibbonPort::Check_Button(const QString& id, bool checked)
{
    m_ribbon->Check_Button(id, checked);
}

void TavoRibbonPort::Cats_Update()
{
    m_ribbon->Cats_Update();
}

void TavoRibbonPort::Refresh()
{
    m_ribbon->Refresh();
}

void TavoRibbonPort::ReSize()
{
    m_ribbon->ReSize();
}

void TavoRibbonPort::TopCustom()
{
    m_ribbon->TopCustom();
}

void TavoRibbonPort::Tab_Click(const QString& id)
{
    m_ribbon->Tab_Click(id);
}

int TavoRibbonPort::heightTwips() const
{
    if (m_ribbon->isCollapsed())
        return CollapsedHeight;
    return int(m_ribbon->elements().at(ribbon::El::Barra2).height);
}

} // namespace mainwindow
