#include "Client/Views/Settings/SettingsMC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

SettingsMC::SettingsMC() { setViewController(makeFlatScreenView(kColour)); }

} // namespace Kiv::Solvane
