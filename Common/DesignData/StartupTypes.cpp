#include "Common/DesignData/StartupTypes.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivRTTI/Schema/StartupTypes.h"

namespace Kiv::Solvane {

void registerStartupTypes()
{
    Kiv::RTTI::ProgramTypeSteps steps;
    // The presentation types (the hero animation records and the weapon
    // type) register before main wherever the client's presentation is
    // linked, so they lead the list without a step here.
    steps.mpPresentationTypes = nullptr;
    steps.mpDesignTypes = &DesignTypes::registerAll;
    Kiv::RTTI::registerStartupTypes(steps);
}

} // namespace Kiv::Solvane
