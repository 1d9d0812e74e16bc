/*
 * Matches text against a Like pattern by walking both strings together and backtracking
 * recursively at each '*'. Bracket lists are read by matchList, which returns the index to resume
 * the pattern at.
 */
#include "controls/LikePattern.h"

namespace controls {

namespace {

// Reads the list that starts after '[' at `at`; returns the index just past ']' or -1 when unclosed.
qsizetype matchList(const QString& pattern, qsizetype at, QChar c, bool* matched)
{
    bool negate = false;
    if (at < pattern.size() && pattern.at(at) == QLatin1Char('!')) {
        negate = true;
        ++at;
    }
    bool found = false;
    // A ']' right after '[' or "[!" ends the list at once, so "[]" matches no character and "[!]"
    // matches any.
    while (at < pattern.size() && pattern.at(at) != QLatin1Char(']')) {
        const QChar low = pattern.at(at);
        // A '-' becomes a range only when a character other than ']' follows it. In "[a-]", the
        // 'a' and the '-' are both literal members.
        if (at + 2 < pattern.size() && pattern.at(at + 1) == QLatin1Char('-') &&
            pattern.at(at + 2) != QLatin1Char(']')) {
            const QChar high = pattern.at(at + 2);
            if (c >= low && c <= high)
                found = true;
            at += 3;
        } else {
            if (c == low)
                found = true;
            ++at;
        }
    }
    // The list was never closed, so the pattern fails to match.
    if (at >= pattern.size())
        return -1;
    *matched = found != negate;
    return at + 1;
}

bool matchFrom(const QString& text, qsizetype t, const QString& pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const QChar token = pattern.at(p);
        if (token == QLatin1Char('*')) {
            // A run of stars acts as one. A trailing run matches any rest of the text, including
            // none.
            while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
                ++p;
            if (p == pattern.size())
                return true;
            // Every start from t to the end is tried, the end included, so the star may also stand
            // for an empty run.
            for (qsizetype from = t; from <= text.size(); ++from) {
                if (matchFrom(text, from, pattern, p))
                    return true;
            }
            return false;
        }
        // Every token other than '*' needs one character of text.
        if (t >= text.size())
            return false;
        const QChar c = text.at(t);
        if (token == QLatin1Char('?')) {
            ++p;
        } else if (token == QLatin1Char('#')) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            ++p;
        } else if (token == QLatin1Char('[')) {
            bool matched = false;
            const qsizetype next = matchList(pattern, p + 1, c, &matched);
            if (next < 0 || !matched)
                return false;
            p = next;
        } else {
            if (c != token)
                return false;
            ++p;
        }
        ++t;
    }
    // The pattern is used up; the match holds only if the text is too. For example, "a1x" against
    // "?#*" consumes 'a' and '1', then the final '*' accepts the "x".
    return t == text.size();
}

} // namespace

bool likeMatch(const QString& text, const QString& pattern)
{
    if (pattern.isEmpty())
        return text.isEmpty();
    return matchFrom(text, 0, pattern, 0);
}

} // namespace controls
