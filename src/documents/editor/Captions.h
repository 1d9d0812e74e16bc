#pragma once

#include <QString>

class QWidget;

namespace documents {

// Captions from the string table by the naming rule: `form`'s title from "Cap_<formName>", each named child's
// text from "Cap_<formName>_<child>" and its tooltip from "Tip_<formName>_<child>". Names the table lacks
// leave the child as it is.
void applyCaptions(QWidget* form, const QString& formName);

} // namespace documents
