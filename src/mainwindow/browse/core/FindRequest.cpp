/*
 * Turns the panel's input into a request: empty text stops at EmptyText, text of apostrophes only
 * at NothingLeft, and anything else becomes criteria.
 */
#include "mainwindow/browse/core/FindRequest.h"

namespace mainwindow {

FindRequest buildFindRequest(const FindPanelInput& input)
{
    FindRequest request;
    if (input.text.isEmpty()) {
        request.outcome = FindRequest::Outcome::EmptyText;
        return request;
    }
    request.text = input.text;
    // Every apostrophe goes, so "it's" searches "its" and "''" leaves nothing.
    request.text.remove(QLatin1Char('\''));
    if (request.text.isEmpty()) {
        request.outcome = FindRequest::Outcome::NothingLeft;
        return request;
    }
    request.outcome = FindRequest::Outcome::Search;
    store::SearchCriteria& criteria = request.criteria;
    criteria.text = request.text;
    criteria.like = input.like;
    criteria.inTitle = input.title;
    criteria.inKeys = input.keys;
    criteria.inContent = input.content;
    // With no field ticked the title is searched, and tickTitle asks the panel to show that tick.
    if (!input.title && !input.keys && !input.content) {
        request.tickTitle = true;
        criteria.inTitle = true;
    }
    criteria.classId = input.classId;
    criteria.smallClassId = input.smallClassId;
    return request;
}

} // namespace mainwindow
