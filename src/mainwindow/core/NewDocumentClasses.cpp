/*
 * Chooses the big-class combo entry and small-class name a new document starts with, based on the
 * tree node selected at that moment. Node kinds come from selectionOfKey, and each node's parent
 * must be of the expected kind.
 */
#include "mainwindow/core/NewDocumentClasses.h"

#include "mainwindow/core/CommandStates.h"

namespace mainwindow {

QString smallClassNameOfNode(const QString& text)
{
    // Only a trailing "[...]" is cut: "Tools[3]" gives "Tools", "a[b][2]" gives "a[b]", and text
    // not ending in "]" comes back whole.
    const qsizetype bracket = text.lastIndexOf(QLatin1Char('['));
    if (bracket < 0 || !text.endsWith(QLatin1Char(']')))
        return text;
    return text.left(bracket);
}

NewDocumentClasses newDocumentClasses(const std::optional<SelectedNode>& selected, const QStringList& classNames)
{
    NewDocumentClasses choice;
    if (!selected)
        return choice;
    const auto indexOf = [&classNames](const QString& name) -> std::optional<int> {
        const qsizetype index = classNames.indexOf(name);
        return index < 0 ? std::nullopt : std::optional<int>(int(index));
    };
    switch (selectionOfKey(selected->key)) {
    case NodeSelection::Root:
        if (!classNames.isEmpty())
            choice.classIndex = 0;
        break;
    case NodeSelection::BigClass:
        if (selectionOfKey(selected->parentKey) == NodeSelection::Root)
            choice.classIndex = indexOf(selected->text);
        break;
    case NodeSelection::SmallClass:
        if (selectionOfKey(selected->parentKey) == NodeSelection::BigClass) {
            choice.classIndex = indexOf(selected->parentText);
            // The small-class name is kept only when its big class was found in the combo.
            if (choice.classIndex)
                choice.smallClassName = smallClassNameOfNode(selected->text);
        }
        break;
    default: break;
    }
    return choice;
}

} // namespace mainwindow
