#pragma once

#include <QString>

// Ordinary text of at least `bytes` characters, as a person's notes are: numbered lines of about 73 characters, each
// ending with a line feed.
QString linesOfText(qsizetype bytes);
