#include "Client/Views/DemoEnd/DemoEndScreenMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

DemoEndScreenMC::DemoEndScreenMC() { setViewController(makeFlatScreenView(kColour)); }

} // namespace Kiv::Solvane
