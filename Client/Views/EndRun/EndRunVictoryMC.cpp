#include "Client/Views/EndRun/EndRunVictoryMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

EndRunVictoryMC::EndRunVictoryMC() { setViewController(makeFlatScreenView(kColour)); }

} // namespace Kiv::Solvane
