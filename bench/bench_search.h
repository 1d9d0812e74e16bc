#pragma once

#include <QtGlobal>

// Body searches of common and rare terms: a new search, its last page and a page turn, each against its goal,
// rare terms of several words also on a file just dropped from the system's cache, and every hit set against
// a plain scan's. The program's library is open on the benchmark's file.
int runCommonBodyTerms(qint64 pageSize, int repeats);
// Such searches driven through the window's browsing controller, the rare ones also on a file just dropped
// from the cache: the longest time its thread stalls.
int runControllerSearch(qint64 pageSize);
