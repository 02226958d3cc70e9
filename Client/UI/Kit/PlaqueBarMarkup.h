#pragma once
// The plaque bar as a markup tag: the gameplay client's bar control is what
// a "PlaqueBar" element makes, and theme documents declare plaque-bar styles
// by name. The markup library does not link the gameplay client, so the
// game registers both at start-up, after the markup's own types; without
// that the element makes nothing.
#include <cstdint>

namespace Kiv::UI {
class BaseElement;
class Control;
}

namespace Kiv::Solvane {

// Registers the element's creator (a Kiv::UI::PlaqueBar) and the style
// pair under the tag. A second call changes nothing. True when both are in
// place afterwards.
bool registerPlaqueBarMarkup();

// The theme's plaque-bar styles (theme: a Kiv::UI::Theme): the first style
// of a key stays (false for a second one, a null theme or an element that
// is no style). A markup style sets only the key and the parent: its
// setters are not read, and the record keeps its initial values.
bool registerPlaqueBarStyle(void* theme, Kiv::UI::BaseElement* style);
void unregisterPlaqueBarStyle(void* theme, const char* key);
// The reader of a registered plaque-bar style: it reads nothing.
void readPlaqueBarStyle(Kiv::UI::Control& control, uint64_t style);

} // namespace Kiv::Solvane
