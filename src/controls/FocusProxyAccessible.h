#pragma once

namespace controls {

// A plain widget that hands the keyboard to another (a composite box to its text box, a scroll area's viewport
// to its area) is told as focused by the toolkit whenever that other one is: to assistive technology a second
// focus, nameless or named after the box. Installed once, such widgets claim no keyboard of their own; the
// widget that has it does.
void installFocusProxyAccessible();

} // namespace controls
