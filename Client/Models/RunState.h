#pragma once
// The saved run of the current save document.
namespace Kiv::Solvane::RunState {

// Clears the run in progress of the current document's game state and saves
// the state at once (to the cloud too, whatever it loses), so that the run
// can no longer be resumed.
void clearAndSave();

} // namespace Kiv::Solvane::RunState
