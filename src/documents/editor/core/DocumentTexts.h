#pragma once

#include "platform/rtf/RtfReader.h"

#include <QString>

namespace documents {

// The title of the program's message boxes (AppTitle).
QString appTitle();

// What the person is told when a stored body opens read only in part.
QString bodyReadInPartText(const rtf::ReadReport& read);

// A failure the error log keeps, written there; returns what the person is told: "Error:" with the number, then
// what went wrong.
QString logFailure(const QString& location, const QString& description, int number);

} // namespace documents
