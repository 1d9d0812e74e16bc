#pragma once

class QLineEdit;
class QString;

// Puts `text` into `edit` without a typed key, the way `way` names: "paste" (Ctrl+V from the clipboard),
// "input method" (a committed string), "drop" (dragged text) or "assistive tool" (set through the
// accessibility interface, as an automation client does).
void arriveWithoutKeys(QLineEdit* edit, const QString& way, const QString& text);
