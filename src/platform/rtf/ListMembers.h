#pragma once

class QTextBlock;
class QTextList;

// Qt keeps the blocks of a list in a private array and marks every one of them changed each time a block
// joins or leaves, so building or editing a list of n items costs n² position look-ups. These functions work
// on that array directly. Its layout is known only for the Qt this program was built against: where the
// running Qt is another, each returns false having done nothing, and the caller takes Qt's public way, whose
// cost is Qt's own (seconds for lists of ten thousand items).
namespace rtf::listmembers {

// Whether the direct way is taken: only where the running Qt is the very release this program was built
// against. Drawn list starts ask the same, as they too rely on how this release lays lists out.
bool direct();

// Tests: the running Qt's version as direct() sees it, to take the way another Qt would; qVersion() again when
// null. The text must outlive its use.
void pretendRunningQt(const char* version);

// `block` joins `list` without marking the list's other members changed: for a document being built in one
// edit, where they are new anyway.
bool joinUnmarked(QTextList& list, const QTextBlock& block);

// A block joins or leaves `list` as Qt's own bookkeeping would have it, marking the list's range changed once
// instead of block by block. A list left empty is deleted, as Qt does.
bool inserted(QTextList& list, const QTextBlock& block);
bool removed(QTextList& list, const QTextBlock& block);

// The place of `block` among the items of `list`, from 0 (-1 outside it), as QTextList::itemNumber gives it;
// found by halving where the direct way is allowed, where Qt looks at every item before it.
int indexOf(const QTextList& list, const QTextBlock& block);

} // namespace rtf::listmembers
