#pragma once

#include "store/DocumentList.h"
#include "store/Ids.h"

#include <QString>

#include <optional>

namespace mainwindow {

// What the quick-find panel holds when its search runs.
struct FindPanelInput
{
    QString text;
    bool like = true;
    bool title = false;
    bool keys = false;
    bool content = false;
    std::optional<store::ClassId> classId;           // none: item 0 ("All") of the big-class filter
    std::optional<store::SmallClassId> smallClassId; // none: item 0 ("No class") of the small-class filter
};

struct FindRequest
{
    enum class Outcome {
        EmptyText,   // `Msg_KeywordEmpty`, focus to the combo, nothing else
        NothingLeft, // the text was apostrophes only: the combo is emptied, nothing else
        Search,
    };
    Outcome outcome = Outcome::EmptyText;
    QString text;           // the text without apostrophes, written back into the combo
    bool tickTitle = false; // no field was ticked: the title box becomes ticked
    store::SearchCriteria criteria;
};

// The search the panel runs: apostrophes leave the text, no field ticked means the title, and the category
// filters travel as ids, so that two small classes of one name under different big classes stay apart.
FindRequest buildFindRequest(const FindPanelInput& input);

} // namespace mainwindow
