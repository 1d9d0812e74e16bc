#pragma once

class QWidget;

namespace controls {

// A top-level window built on a plain widget (the splash, a pad of its own) is a window to assistive technology,
// as a dialog or a main window is, and named by its title; Qt would report it as a nameless filler.
void markAsWindow(QWidget* window);

} // namespace controls
