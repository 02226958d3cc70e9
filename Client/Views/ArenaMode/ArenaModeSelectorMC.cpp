/*
 * Gives the selector a flat view in kColour as its whole appearance.
 */
#include "Client/Views/ArenaMode/ArenaModeSelectorMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

ArenaModeSelectorMC::ArenaModeSelectorMC() { setViewController(makeFlatScreenView(kColour)); }

} // namespace Kiv::Solvane
