#pragma once

namespace ribbon {

class ElementScene;

// Places the control's design into an empty scene: every singleton and the template (element 0) of every
// array, with the design's sizes, places, colours and shown states, back to front.
void buildDesign(ElementScene& scene);

} // namespace ribbon
