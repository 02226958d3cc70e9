#include "Client/Views/Artifacts/ArtifactsVC.h"

#include "Client/Views/Screens/FlatScreenView.h"

namespace Kiv::Solvane {

ArtifactsVC::ArtifactsVC() { fillFlatScreenView(*this, kColour); }

} // namespace Kiv::Solvane
