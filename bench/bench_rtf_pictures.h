#pragma once

struct BenchOptions;

// A document holding a 24-megapixel photo: taken in, opened and saved; part of the rtf suite. Returns the goals
// missed.
int runRtfPictures(const BenchOptions& options);
