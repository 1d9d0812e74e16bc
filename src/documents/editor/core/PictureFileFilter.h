#pragma once

#include <QString>

namespace documents {

// Insert Picture's file filter as "description|patterns" pairs: first every kind of picture file the picture reader
// takes (drawings, which the picture check refuses, aside), then the common kinds one by one.
QString pictureFileFilter();

} // namespace documents
