#include "Client/Views/ArenaMode/ArenaModeEndRunMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

ArenaModeEndRunMC::ArenaModeEndRunMC() { setViewController(makeFlatScreenView(kColour)); }

} // namespace Kiv::Solvane
