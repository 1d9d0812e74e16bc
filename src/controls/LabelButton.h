#pragma once

#include <functional>

class QLabel;

namespace controls {

// A picture, swatch or "×" label that the window uses as a button (a close glyph, a frame's window glyphs, a
// colour chooser) or as a link (a web or mail address). To assistive technology it is a push button or a link
// named by its accessible name, else by the label whose buddy it is, else by its tooltip, else by its text, with
// a press action. It takes the keyboard by Tab, shows a focus frame while it has it, and Space or Enter press it.
// A press runs `press`; without one it is a left click on the label, so it runs whatever a click runs.
void markAsButton(QLabel* label, std::function<void()> press = {});
void markAsLink(QLabel* label, std::function<void()> press = {});

} // namespace controls
