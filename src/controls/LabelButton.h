#pragma once

class QLabel;

namespace controls {

// A picture or "×" label that the window uses as a button (a close glyph, a frame's window glyphs): to
// assistive technology a push button named by its accessible name, else its tooltip, else its text, whose
// press action is a left click on it, so it runs whatever a click runs.
void markAsButton(QLabel* label);

} // namespace controls
