#pragma once

struct BenchOptions;

// Long lists: read, edited as a whole, written; part of the rtf suite. Returns the goals missed.
int runRtfLists(const BenchOptions& options);
