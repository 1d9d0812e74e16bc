#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace documents {

// Turns a text into symbols of a fixed 62-character alphabet and back. Each UTF-8 byte becomes two symbols
// with a random offset of 0 to 5 mixed in, so one text encodes differently from call to call.
// Empty text for an empty input and for any text that cannot be encoded (unpaired surrogates).
QString Encode(const QString& s);
// The text that Encode was given; empty when `s` holds a character outside the alphabet, a pair worth
// more than a byte, or bytes that are not UTF-8.
QString Decode(const QString& s);

namespace encoder {

// The 62 symbols, in the order that gives their values.
extern const QStringView Alphabet;

// The offset of each byte, 0 to 5; Encode draws it at random, tests give fixed ones.
using OffsetSource = std::function<int()>;

QString encodeBytes(const QByteArray& bytes, const OffsetSource& offset);
// Empty on any character outside the alphabet or a pair worth more than a byte; `ok` tells an empty
// input from a failure.
QByteArray decodeBytes(QStringView symbols, bool* ok);

// A random number in [0, 1) times 5, rounded halves to even: 0 and 5 come half as often as the others.
int randomOffset();

} // namespace encoder

} // namespace documents
