#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace controls {

// A combo box to assistive technology: named by its label (the one whose buddy it is, spoken as captions are) or by
// its own accessible name, its current text its value. The toolkit names it on Linux by its value alone, so a reader
// said "daily" where the field is "check version". Otherwise as the toolkit's own account: the list and the text
// field as its children, opened and closed by its action.
class ComboBoxAccessible final : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox* combo);

    QComboBox* comboBox() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Registers the interface for every combo box made from then on (installSpokenCaptions does).
    static void install();
};

} // namespace controls
