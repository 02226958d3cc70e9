#include "KivGameplay/Client/ClientGameplayComponents.h"

namespace Kiv::Gameplay {

void registerClientGameplayComponents(ComponentRegistry&) {}

} // namespace Kiv::Gameplay
