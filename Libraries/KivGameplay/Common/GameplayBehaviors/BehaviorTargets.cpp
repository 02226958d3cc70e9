/*
 * Finds an actor's attribute set and reduces a selection to its single live actor, for effects
 * that must hold on to exactly one target.
 */
#include "KivGameplay/Common/GameplayBehaviors/BehaviorTargets.h"

#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"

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
        // A second live actor makes the choice ambiguous, so nobody is chosen. Empty and stale
        // entries do not count: A plus a stale entry gives A, while A plus B gives null.
        if (found)
            return nullptr;
        found = actor;
    }
    // attributesOf accepts null, so a selection without live actors also ends in null here.
    return attributesOf(found) ? found : nullptr;
}

} // namespace Kiv::Gameplay
