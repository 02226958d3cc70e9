#pragma once
// The HUD widgets a layout may embed: a "PortraitCoins" element makes the
// co-op portrait's coin counter, a "HUDPortrait" element a hero portrait,
// a "CurrentPlayer" element the current player's card.
// The markup kit does not link the HUD's views, so the game registers the
// two creators with its markup types. A second call changes nothing.
namespace Kiv::Solvane {

// True when both creators are in place afterwards.
bool registerHudWidgetMarkup();

} // namespace Kiv::Solvane
