/*
 * A plain ribbon: an empty widget named "Ribbon" that it deletes itself, with a collapse flag
 * flipped by TopCustom.
 */
#include "mainwindow/shell/RibbonPort.h"

#include <QWidget>

namespace mainwindow {

PlainRibbon::PlainRibbon(QWidget* parent)
    : m_widget(new QWidget(parent))
{
    m_widget->setObjectName(QStringLiteral("Ribbon"));
}

PlainRibbon::~PlainRibbon()
{
    delete m_widget;
}

void PlainRibbon::TopCustom()
{
    m_collapsed = !m_collapsed;
    Q_EMIT CustomClick();
}

} // namespace mainwindow
