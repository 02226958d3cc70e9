#include "Common/DesignData/StartupTypes.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/DesignData/WeaponType.h"
#include "KivRTTI/Schema/StartupTypes.h"

namespace Kiv::Solvane {

namespace {

// The design types, then the weapon type beside them: after the first
// nameless enumeration, which a lookup of the empty name keeps answering.
void registerDesignTypes()
{
    DesignTypes::registerAll();
    registerWeaponType();
}

} // namespace

void registerStartupTypes()
{
    Kiv::RTTI::ProgramTypeSteps steps;
    // The presentation types (the hero animation records and the weapon
    // type) register before main wherever the client's presentation is
    // linked, so they lead the list without a step here.
    steps.mpPresentationTypes = nullptr;
    steps.mpDesignTypes = &registerDesignTypes;
    Kiv::RTTI::registerStartupTypes(steps);
}

} // namespace Kiv::Solvane
