#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace controls {

// One of Qt's own push buttons, check boxes and radio buttons (those of the message boxes and of the dialogs built
// from them) to assistive technology. As the toolkit's own account, except that the caption is spoken as every
// caption of the program is (base::spokenCaption): "是(&Y)" is "是", its access key Alt+Y the key binding.
class CaptionButtonAccessible final : public QAccessibleWidget
{
public:
    explicit CaptionButtonAccessible(QAbstractButton* button);

    QAbstractButton* button() const;

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QAccessible::Role role() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Registers the interface for every such button made from then on (installSpokenCaptions does).
    static void install();
};

} // namespace controls
