// The room-transition buffs every hero keeps and the hero indicator's hide
// marker, as least definitions until the run flow's own content lands:
// markers that build nothing, except that the hide marker re-applied is
// only ever lengthened. And the room registry's filter of heroes.
#include "Common/Behaviors/HeroBlockLists.h"
#include "Common/Behaviors/RunFlow/TransitionMarkers.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"

#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Solvane::TransitionMarkers {

namespace {

void buildMarker(Kiv::Gameplay::CBuff*) {}

// One on-reapply handler with "BB_ExpandDuration".
void buildExpandOnReapply(Kiv::Gameplay::CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff ? buff->appendOperation() : nullptr;
    if (!script)
        return;
    script->addTrigger(Kiv::Gameplay::OnReapplyTrigger());
    script->addBlocks(
        Kiv::Gameplay::createBuildingBlocks(HeroBlockLists::blockKey("BB_ExpandDuration"), nullptr));
}

Kiv::Gameplay::BuffDefinitionLink gFailsafe("Buff_FailsafeTransition_Controller", &buildMarker);
Kiv::Gameplay::BuffDefinitionLink gFade("Buff_Transition_Fade", &buildMarker);
Kiv::Gameplay::BuffDefinitionLink gReadyToMove("Buff_Rogue_Portal_Logic_ReadyToMove_Marker", &buildMarker);
Kiv::Gameplay::BuffDefinitionLink gHideIndicator("Buff_HideHeroIndicator", &buildExpandOnReapply);

constexpr uint32_t kVonnel = Kiv::Base::hashFnv1a("Buff_Vonnel");

} // namespace

void link() {}

bool vonnelActorFilter(Kiv::Gameplay::CActor* actor) { return Kiv::Gameplay::hasBuffStacks(actor, kVonnel, 1); }

} // namespace Kiv::Solvane::TransitionMarkers
