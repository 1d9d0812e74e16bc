#pragma once

#include "store/StoreError.h"

#include <QString>

namespace store {

// The texts a person types into the store: each with the width of its column.
enum class TypedText {
    Title,          // Code_Title
    Keys,           // Code_Keys
    ClassName,      // Class_Name
    SmallClassName, // SmallClass_Name
    IconName,       // Icon_Name of a big or small class
    RootIconName,   // temp_txt, the root's icon
};

// The most characters the column takes, counted as SQLite counts them.
qsizetype typedTextLength(TypedText kind);

// Refuses control characters (line breaks included), halves of surrogate pairs, an empty or blank name, and a text
// longer than its column, counted in characters as SQLite counts them. Run before SQL sees the value: SQLite's own
// length checks stop at a NUL.
StoreStatus checkTypedText(TypedText kind, const QString& text);

// A text from elsewhere (another library, an older writer) made into one that checkTypedText takes: each control
// character and each half of a surrogate pair a blank, cut to the column's width, a blank name `placeholder`.
struct FittedText
{
    QString text;
    qsizetype characters = 0; // of the text as it came, before the cut
    bool replaced = false;    // characters were replaced by blanks
    bool shortened = false;   // it was cut to the column's width
    bool placeheld = false;   // it was blank and the placeholder took its place
    bool changed() const { return replaced || shortened || placeheld; }
};
FittedText fitTypedText(TypedText kind, const QString& text, const QString& placeholder = {});

} // namespace store
