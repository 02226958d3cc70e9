#pragma once
// A hero picked on the game's in-game character selection, as a player
// picks one: the selection presented on a popup host as the in-game view
// presents it, the card of the skin picked and selected; the popup closes
// with the select. The level event the selection fires is what the level's
// logic hears. The harness stands for the whole run (the heroes' plaques
// draw through the same composite library).
namespace Kiv::Testing {

class ScenarioTrace;
class UiHarness;

// Writes what the selection opened on and picked, and how many popups stay
// once it closed.
void pickOnTheSelection(ScenarioTrace& trace, UiHarness& harness, const char* skin);

// The Error line the selection's spinner dots log for each frame they are
// drawn (the bench's theme has no image for them).
constexpr const char* kSelectionSpinnerError = "Rasterizer: no file data for texture 00000000";

} // namespace Kiv::Testing
