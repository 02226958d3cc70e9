#pragma once
// The glue of the player reports and the platform-family icon: the help
// desk gets its platform text and the credentials of the title data each
// time the title configuration loads, and the plaques and player lists ask
// whether to show other players' platform-family icon. Frame thread only.
namespace Kiv::Solvane {

// Lists applyHelpDeskSetup as a loaded callback of the title configuration
// (once, however often it is called); when the configuration has loaded
// already it runs at once. Nothing without a title configuration.
void registerHelpDeskSetup();
void unregisterHelpDeskSetup();
// Hands the player-report module the platform text "iOS" (the game's
// platform as the help desk knows it) and the help-desk account and token
// of the title configuration.
void applyHelpDeskSetup();

// False in this game, whatever the session: the icon's build switch is off.
bool showPlatformFamilyIcon();

} // namespace Kiv::Solvane
