#pragma once

class QLabel;
class QWidget;

namespace controls {

// A strip of glyphs that runs while the program works (the splash's dots) is, to assistive technology, one
// progress indicator without parts: busy, named by the status text beside it. While it stands still it is
// decoration, and hidden. Its glyphs are never told one by one.
void markAsBusyIndicator(QWidget* strip, const QLabel* status);
void setBusyIndicatorRunning(QWidget* strip, bool running);

} // namespace controls
