#pragma once

#include "store/DocumentList.h"
#include "store/search/BodyMatch.h"

#include <QString>

// A body search of one term, in any category, as the window's body search asks it.
store::SearchCriteria bodySearch(const QString& term);

// The index query that the program's library plans for a body term, its pieces chosen from the index's counts;
// one without a table where the term has none or the plan failed.
store::BodyIndexQuery plannedBodyQuery(const QString& term);
