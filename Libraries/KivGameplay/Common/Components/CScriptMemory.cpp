/*
 * Finds the script variables held by a component's CScriptMemory child and can create that child
 * on demand.
 */
#include "KivGameplay/Common/Components/CScriptMemory.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CScriptMemory::sTypeIndex = kNoTypeIndex;

BehaviorMemory* findScriptMemory(Component* component)
{
    CScriptMemory* memory = findChild<CScriptMemory>(component);
    return memory ? &memory->mVariables : nullptr;
}

BehaviorMemory* getOrAddScriptMemory(Component* component)
{
    if (BehaviorMemory* variables = findScriptMemory(component))
        return variables;
    // Reached only when no child was found, so repeated calls share one table. The pointer
    // returned leads into the child and is valid no longer than the child lives.
    auto* memory = static_cast<CScriptMemory*>(createComponent(component, CScriptMemory::sTypeIndex));
    return memory ? &memory->mVariables : nullptr;
}

} // namespace Kiv::Gameplay
