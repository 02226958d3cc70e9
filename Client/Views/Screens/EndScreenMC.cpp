/*
 * Gives the end screen a flat view of the requested colour.
 */
#include "Client/Views/Screens/EndScreenMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

EndScreenMC::EndScreenMC(uint32_t colour) { setViewController(makeFlatScreenView(colour)); }

} // namespace Kiv::Solvane
