#pragma once

#include <QtGlobal>

// Body searches of terms found in most documents: a new search, its last page and a page turn, each against
// its goal, and every hit set against a plain scan's. The program's library is open on the benchmark's file.
int runCommonBodyTerms(qint64 pageSize, int repeats);
// The same searches driven through the window's browsing controller: the longest time its thread stalls.
int runControllerSearch(qint64 pageSize);
