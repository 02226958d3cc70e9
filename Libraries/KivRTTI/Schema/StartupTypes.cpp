#include "KivRTTI/Schema/StartupTypes.h"

#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRTTI/Schema/PrimitiveTypes.h"

namespace Kiv::RTTI {

void registerStartupTypes(const ProgramTypeSteps& program)
{
    if (program.mpPresentationTypes)
        program.mpPresentationTypes();
    if (program.mpDesignTypes)
        program.mpDesignTypes();
    Engine::registerEngineTypes();
    registerPrimitiveTypes();
}

} // namespace Kiv::RTTI
