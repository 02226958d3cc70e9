/*
 * Enters the level presentation and weather classes in the given registry, with pools of 1 and 4,
 * and routes the weather's phase 4 step and its intensity message to CWeather's static functions.
 */
#include "Client/Components/CLevelRep.h"

#include "Client/Components/CWeather.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CLevelRep::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void registerClientComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    Kiv::Gameplay::registerComponentClass<CLevelRep>(registry, "CLevelRep", 1);
    Kiv::Gameplay::registerComponentClass<CWeather>(registry, "CWeather", 4);
    registry.setHandler(4, &CWeather::update, false);
    registry.addMessageHandler(CWeather::kMsgSetIntensity, &CWeather::onMessage);
}

} // namespace Kiv::Solvane
