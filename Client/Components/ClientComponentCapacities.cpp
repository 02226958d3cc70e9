#include "Client/Components/ClientComponentCapacities.h"

namespace Kiv::Solvane {

void setClientComponentCapacities(Kiv::Gameplay::ComponentRegistry&) {}

} // namespace Kiv::Solvane
