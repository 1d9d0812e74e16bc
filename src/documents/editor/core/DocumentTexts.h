#pragma once

#include "documents/editor/core/PicturesLeftOut.h"
#include "platform/rtf/RtfReader.h"

#include <QString>

namespace documents {

// The title of the program's message boxes (AppTitle).
QString appTitle();

// What the person is told when a stored body opens read only in part.
QString bodyReadInPartText(const rtf::ReadReport& read);

// What the person is told of the pictures of a paste that were left out: how many, and why.
QString picturesLeftOutText(const PicturesLeftOut& leftOut);

// A failure the error log keeps, written there; returns what the person is told: "Error:" with the number, then
// what went wrong.
QString logFailure(const QString& location, const QString& description, int number);

} // namespace documents
