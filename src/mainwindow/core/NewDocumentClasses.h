#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace mainwindow {

// The tree node selected when a new document starts, as the tree gives it at that moment.
struct SelectedNode
{
    QString key;
    QString text;
    QString parentKey; // "" for the root
    QString parentText;
};

// The categories a new document starts in: an entry of the big-class combo and, for a small class, the name
// to select in the small-class combo. Nothing chosen leaves the combos as they are.
struct NewDocumentClasses
{
    std::optional<int> classIndex;
    QString smallClassName;
};

// A small class's name from its node text "Name[count]": the count after the last "[" goes, so a name that holds
// "[" itself stays whole. A big class's node shows its name alone.
QString smallClassNameOfNode(const QString& text);

// The root chooses the first big class; a big class itself; a small class its big class and itself. A node
// that is gone, of another kind, or whose name the combo does not hold chooses nothing.
NewDocumentClasses newDocumentClasses(const std::optional<SelectedNode>& selected, const QStringList& classNames);

} // namespace mainwindow
