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
