/*
 * Checks and repairs the short texts a person types; ruleOf gives each kind a length limit, a
 * blank rule and a name used in messages. checkTypedText refuses a text that breaks a rule.
 * fitTypedText instead turns any text into one that passes and records what it changed.
 */
#include "store/TypedText.h"

#include "platform/base/ControlCharacters.h"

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
    // Reached only for a value outside the enum; its limit of 0 makes any nonempty text TooLong.
    return {"text", 0, true};
}

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

qsizetype typedTextLength(TypedText kind)
{
    return ruleOf(kind).maxCharacters;
}

StoreStatus checkTypedText(TypedText kind, const QString& text)
{
    const Rule rule = ruleOf(kind);
    const QString what = QString::fromLatin1(rule.what);
    // Half of a surrogate pair is no character at all: SQLite would store it as part of another one.
    if (!text.isValidUtf16())
        return storeError(StoreErrorKind::InvalidArgument,
                          QStringLiteral("The %1 contains a character that is not valid Unicode").arg(what));
    // Counts code points, not UTF-16 units: two characters outside the basic plane count as 2 of a
    // Title's 50, though they take 4 units.
    qsizetype characters = 0;
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (base::isControlCharacter(c))
            return storeError(StoreErrorKind::InvalidArgument,
                              QStringLiteral("The %1 contains a control character or a line break").arg(what));
        ++characters;
    }
    // Blank means empty after trimming whitespace, so "   " is refused for a class name but
    // allowed for a title.
    if (!rule.mayBeBlank && text.trimmed().isEmpty())
        return storeError(StoreErrorKind::InvalidArgument, QStringLiteral("The %1 is empty").arg(what));
    if (characters > rule.maxCharacters)
        return storeError(StoreErrorKind::TooLong,
                          QStringLiteral("The %1 is longer than %2 characters").arg(what).arg(rule.maxCharacters));
    return {};
}

FittedText fitTypedText(TypedText kind, const QString& text, const QString& placeholder)
{
    const Rule rule = ruleOf(kind);
    FittedText fitted;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        // A pair needs a high surrogate followed by a low one; a high surrogate at the end, or a
        // lone low one, is a half and becomes a blank.
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode());
        const char32_t code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1).unicode()) : char32_t(c);
        const bool unfit = base::isControlCharacter(code) || (!pair && isSurrogate(c));
        fitted.replaced = fitted.replaced || unfit;
        // Every input character is counted, but only the first maxCharacters are kept: a
        // 60-character title keeps 50, with characters at 60 and shortened set.
        if (fitted.characters++ < rule.maxCharacters) {
            if (unfit)
                fitted.text += QLatin1Char(' ');
            else if (pair)
                fitted.text += QStringView(text).mid(i, 2);
            else
                fitted.text += QChar(c);
        }
        if (pair)
            ++i;
    }
    fitted.shortened = fitted.characters > rule.maxCharacters;
    // The placeholder goes in as given, in place of the blank fitted text.
    if (!rule.mayBeBlank && fitted.text.trimmed().isEmpty()) {
        fitted.text = placeholder;
        fitted.placeheld = true;
    }
    return fitted;
}

} // namespace store
