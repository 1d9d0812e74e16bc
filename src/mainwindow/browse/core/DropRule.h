#pragma once

#include <QString>

#include <optional>

namespace mainwindow {

// A drop on the category tree. Only a small class dropped onto a big class offers the move; everything
// else (no text, text from elsewhere, the root, a big class, a key no node has, no node under the drop
// point, a target that is the root or a small class) is ignored.
struct DropInput
{
    std::optional<QString> draggedKey; // the drag's text; none when it carries none
    bool fromThisTree = false;         // the drag started on this tree
    bool draggedNodeExists = false;    // a node of the tree has that key
    std::optional<QString> targetKey;  // the node under the drop point
};

bool dropOffersMove(const DropInput& drop);

} // namespace mainwindow
