#include "KivGameplay/Common/GameplayBehaviors/BehaviorTargets.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorSelection.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Gameplay {

ActorSelection* selectTargets(TimelineContext& context, uint8_t selector, ActorSelection& scratch)
{
    if (selector < kTargetsSelection || selector > kTargetsSource)
        return nullptr;
    return &context.collectTargets(selector, scratch);
}

ActorSelection* selectTargets(EvalContext& context, uint8_t selector, ActorSelection& scratch)
{
    return context.collectTargets(selector, scratch);
}

ActorSelection* selectTargets(LevelLogicRunContext& context, uint8_t selector, ActorSelection& scratch)
{
    return selectionBySource(selector, context, scratch);
}

ActorSelection* selectTargets(ShotContext& context, uint8_t selector, ActorSelection& scratch)
{
    return context.collectTargets(selector, scratch);
}

CActor* targetAt(ActorSelection& selection, uint32_t index) { return componentAs<CActor>(selection.actorAt(index)); }

CAttributeSet* attributesOf(Component* actor) { return actor ? findChild<CAttributeSet>(actor) : nullptr; }

CActor* soleActorWithAttributes(ActorSelection* selection)
{
    if (!selection)
        return nullptr;
    CActor* found = nullptr;
    for (uint32_t i = 0; i < selection->count(); ++i) {
        CActor* actor = targetAt(*selection, i);
        if (!actor)
            continue;
        if (found)
            return nullptr;
        found = actor;
    }
    return attributesOf(found) ? found : nullptr;
}

uint64_t shotSourceGuid(const ShotContext& context) { return context.mpShot ? getWorldId(context.mpShot) : 0; }

} // namespace Kiv::Gameplay
