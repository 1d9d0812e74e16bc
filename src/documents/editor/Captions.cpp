/*
 * Sets a form's captions and tooltips from the language table. The form's title comes from
 * Cap_<form>, and each named child gets Cap_<form>_<name> and Tip_<form>_<name>. A key that is
 * missing leaves that widget's text as it was.
 */
#include "documents/editor/Captions.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace documents {

namespace {

void setCaption(QWidget* widget, const QString& text)
{
    // The skinned button is tried first, so it takes setCaption even if it would also match a
    // later cast; widgets of other types are left unchanged.
    if (auto* skinned = qobject_cast<controls::OskaButton*>(widget))
        skinned->setCaption(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
}

} // namespace

void applyCaptions(QWidget* form, const QString& formName)
{
    auto& strings = app::LanguageStrings::instance();
    if (const auto title = strings.text(QString(QStringLiteral("Cap_") + formName)))
        form->setWindowTitle(*title);
    // findChildren searches the whole tree, so widgets inside group boxes or panels are captioned
    // too.
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QString name = child->objectName();
        // A widget without a name has no key to look up.
        if (name.isEmpty())
            continue;
        // For example, form Frm_Draw and child m_copy would read Cap_Frm_Draw_m_copy.
        if (const auto caption = strings.text(QString(QStringLiteral("Cap_") + formName + u'_' + name)))
            setCaption(child, *caption);
        if (const auto tip = strings.text(QString(QStringLiteral("Tip_") + formName + u'_' + name)))
            child->setToolTip(*tip);
    }
}

} // namespace documents
