/*
 * Records the names of accessible objects whose checked state changes while an instance lives.
 * File-scope globals link the free handler to the instance's list. The constructor saves the
 * previous handler and the platform's activity, then installs the recorder and switches
 * accessibility on; the destructor restores both.
 */
#include "support/ui/ToldCheckChanges.h"

#include <QAccessible>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// Non-null only while an instance lives; the constructor's assert allows one at a time.
QStringList* g_names = nullptr;
QAccessible::UpdateHandler g_previous = nullptr;
bool g_wasActive = false;

void record(QAccessibleEvent* event)
{
    // Events of other types, and state changes that leave checked alone, are ignored.
    if (g_names && event->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
        *g_names << event->accessibleInterface()->text(QAccessible::Name);
}

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

ToldCheckChanges::ToldCheckChanges()
{
    Q_ASSERT(!g_names);
    g_names = &m_names;
    g_previous = QAccessible::installUpdateHandler(&record);
    if (QPlatformAccessibility* accessibility = platformAccessibility()) {
        g_wasActive = accessibility->isActive();
        accessibility->setActive(true);
    }
}

ToldCheckChanges::~ToldCheckChanges()
{
    if (QPlatformAccessibility* accessibility = platformAccessibility())
        accessibility->setActive(g_wasActive);
    QAccessible::installUpdateHandler(g_previous);
    g_names = nullptr;
}

QStringList ToldCheckChanges::names() const
{
    QStringList sorted = m_names;
    sorted.sort();
    return sorted;
}
