#include "documents/editor/EditorMessages.h"

#include "app/core/ErrorLog.h"

namespace documents {

QString appTitle()
{
    return QStringLiteral("Ravelo");
}

void informUser(QWidget* parent, const QString& text)
{
    controls::msgBox(parent, text, controls::MsgButtons::Ok, controls::MsgIcon::Information, appTitle());
}

void reportFailure(QWidget* parent, const QString& location, const QString& description, int number)
{
    // The log writes nothing for number 0, and every failure here must leave a trace.
    const int logged = number != 0 ? number : 1;
    app::WriteErrorLog(location, description, logged);
    controls::msgBox(parent, QStringLiteral("Error:") + QString::number(logged) + u'\n' + description,
                     controls::MsgButtons::Ok, controls::MsgIcon::Critical, appTitle());
}

} // namespace documents
