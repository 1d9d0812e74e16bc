#include "store/internal/TypedText.h"

#include <QList>
#include <QStringView>

namespace store {

namespace {

struct Rule
{
    const char* what;
    qsizetype maxCharacters;
    bool mayBeBlank;
};

Rule ruleOf(TypedText kind)
{
    switch (kind) {
    case TypedText::Title: return {"title", 50, true};
    case TypedText::Keys: return {"keywords", 100, true};
    case TypedText::ClassName: return {"class name", 50, false};
    case TypedText::SmallClassName: return {"subclass name", 50, false};
    case TypedText::IconName: return {"icon name", 20, true};
    case TypedText::RootIconName: return {"icon name", 50, true};
    }
    return {"text", 0, true};
}

bool isControl(char32_t c)
{
    // C0 and C1 controls, DEL, and the two Unicode line breaks.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

} // namespace

StoreStatus checkTypedText(TypedText kind, const QString& text)
{
    const Rule rule = ruleOf(kind);
    const QString what = QString::fromLatin1(rule.what);
    // Half of a surrogate pair is no character at all: SQLite would store it as part of another one.
    if (!text.isValidUtf16())
        return storeError(StoreErrorKind::InvalidArgument,
                          QStringLiteral("The %1 contains a character that is not valid Unicode").arg(what));
    qsizetype characters = 0;
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (isControl(c))
            return storeError(StoreErrorKind::InvalidArgument,
                              QStringLiteral("The %1 contains a control character or a line break").arg(what));
        ++characters;
    }
    if (!rule.mayBeBlank && text.trimmed().isEmpty())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("The %1 is empty").arg(what));
    if (characters > rule.maxCharacters)
        return storeError(StoreErrorKind::TooLong,
                          QStringLiteral("The %1 is longer than %2 characters").arg(what).arg(rule.maxCharacters));
    return {};
}

} // namespace store
