#pragma once

#include <QAccessibleWidget>

namespace controls {

class OskaButton;

// The skinned button as a push button to assistive technology: its caption (or tooltip) as name, enabled
// and pressed states, and a press action that clicks it.
class OskaButtonAccessible final : public QAccessibleWidget
{
public:
    explicit OskaButtonAccessible(OskaButton* button);

    // Registers the interface for every skinned button; the button calls it when it is made.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    OskaButton* button() const;
};

// A caption as a name: access-key marks dropped ("&&" keeps one "&").
QString captionWithoutAccessKeys(const QString& caption);

} // namespace controls
