#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

namespace {

BehaviorMemory* teamMemory(const CActor* actor)
{
    if (!actor)
        return nullptr;
    CTeam* team = CTeam::findByTeam(actor->getTeam());
    return team ? findScriptMemory(team) : nullptr;
}

} // namespace

BehaviorMemory* resolveScriptMemory(BehaviorTreeContext& context, uint8_t scope)
{
    switch (scope) {
    case kTreeScopeLevel:
        return CLevel::findLiveMemory();
    case kTreeScopeOwnerTeam:
        return teamMemory(context.owner());
    case kTreeScopeTargetTeam:
        return teamMemory(context.mTarget.resolve());
    case kTreeScopeOwner:
        return findScriptMemory(context.owner());
    case kTreeScopeTarget:
        return findScriptMemory(context.mTarget.resolve());
    case kTreeScopeOwn:
        return &context.mMemory;
    default:
        return nullptr;
    }
}

} // namespace Kiv::Gameplay
