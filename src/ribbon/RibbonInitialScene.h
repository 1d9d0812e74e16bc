#pragma once

namespace ribbon {

class ElementScene;

// Lays the ribbon out in an empty scene: every singleton and the template (element 0) of every array, with
// their sizes, places, colours and shown states, back to front.
void buildInitialScene(ElementScene& scene);

} // namespace ribbon
