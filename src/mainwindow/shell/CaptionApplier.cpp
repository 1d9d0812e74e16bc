#include "mainwindow/shell/CaptionApplier.h"

#include "app/core/LanguageStrings.h"
#include "mainwindow/core/Captions.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QTreeView>
#include <QTreeWidget>

namespace mainwindow {

namespace {

void setCaption(QWidget* widget, const QString& text)
{
    // Our own controls (OskaButton and the panes' widgets) expose their caption as a property.
    if (widget->metaObject()->indexOfProperty("Caption") >= 0) {
        widget->setProperty("Caption", text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    }
}

void setHeaders(QWidget* widget, const QStringList& keys)
{
    QStringList texts;
    for (const QString& key : keys)
        texts << app::LSByName(headerField(key));
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        tree->setHeaderLabels(texts);
        return;
    }
    auto* view = qobject_cast<QTreeView*>(widget);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    for (int column = 0; column < texts.size() && column < model->columnCount(); ++column)
        model->setHeaderData(column, Qt::Horizontal, texts.at(column));
}

} // namespace

void applyCaptionsByName(QWidget* root)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QString name = child->objectName();
        // Tip_Frm_Main_Ribbon belongs to the ribbon's collapse glyph, which the ribbon itself shows.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("Ribbon"))
            continue;
        if (const std::optional<QString> caption = app::LanguageStrings::instance().text(captionField(name)))
            setCaption(child, *caption);
        if (const std::optional<QString> tip = app::LanguageStrings::instance().text(tipField(name)))
            child->setToolTip(*tip);
        if (name == QLatin1String("Lsv_Code_Info"))
            setHeaders(child, documentListColumns());
        else if (name == QLatin1String("LVF"))
            setHeaders(child, attachmentListColumns());
    }
}

} // namespace mainwindow
