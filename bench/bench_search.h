#pragma once

#include "Bench.h"

#include <QString>

// Body searches of common and rare terms: a new search, its last page and a page turn, each against its goal,
// warm and on a file just dropped from the system's cache, each against plain SQLite's FTS5 where it answers,
// and every hit set against a plain scan's. The program's library is open on the benchmark's file at `path`.
int runCommonBodyTerms(const BenchOptions& bench, const QString& path, qint64 pageSize);
// Such searches driven through the window's browsing controller, the rare ones also on a file just dropped
// from the cache: the longest time its thread stalls.
int runControllerSearch(qint64 pageSize);

// The first body search of a process just started, as the program's start opens the library at `path`: the
// figures on one line for runFirstSearches.
int runFirstSearch(const QString& path, const QString& term);
// runFirstSearch in `processes` processes of their own on the program's library, against the same search made
// later in one process.
int runFirstSearches(const QString& term, int processes, qint64 pageSize);
