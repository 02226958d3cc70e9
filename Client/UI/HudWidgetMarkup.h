#pragma once
// The HUD widgets a layout may embed: a "PortraitCoins" element makes the
// co-op portrait's coin counter, a "HUDPortrait" element a hero portrait,
// a "Badge" element a notice badge (each of its topics under its image id,
// a later topic of an id replacing the earlier) and a "CurrentPlayer" element
// the current player's card; "RewardsDetailWidget" and "TooltipWidget"
// make the same hidden, empty rewards detail panel through one step. The
// markup kit does not link the HUD's views, so the game registers the
// creators with its markup types. A second call changes nothing.
namespace Kiv::Solvane {

// True when every creator is in place afterwards.
bool registerHudWidgetMarkup();

} // namespace Kiv::Solvane
