#include "Common/DesignData/StartupTypes.h"

#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivRTTI/Schema/StartupTypes.h"

namespace Kiv::Solvane {

void registerStartupTypes()
{
    Kiv::RTTI::ProgramTypeSteps steps;
    // The presentation types (anim and weapon aliases) join here once the
    // client's presentation layer registers them.
    steps.mpPresentationTypes = nullptr;
    steps.mpDesignTypes = &DesignTypes::registerAll;
    Kiv::RTTI::registerStartupTypes(steps);
}

} // namespace Kiv::Solvane
