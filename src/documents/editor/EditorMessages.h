#pragma once

#include "controls/Prompter.h"
#include "platform/rtf/RtfReader.h"

#include <QString>

class QWidget;

namespace documents {

// The title of the program's message boxes (AppTitle).
QString appTitle();

// An information box titled with the program's name, as the editor's refusals and checks show them.
void informUser(QWidget* parent, const QString& text);

// A failure the user is told about and the error log keeps: "Error:" with the number, then what went wrong.
void reportFailure(QWidget* parent, const QString& location, const QString& description, int number);

// What the person is told when a stored body opens read only in part.
QString bodyReadInPartText(const rtf::ReadReport& read);

} // namespace documents
