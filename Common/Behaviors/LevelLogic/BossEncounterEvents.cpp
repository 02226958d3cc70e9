/*
 * Adds the steps of a boss victory to the end of a caller's step list.
 */
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"

namespace Kiv::Solvane::BossEncounterEvents {

void appendVictory(RogueSteps::StepList& steps)
{
    using namespace RogueSteps;
    // buffEvent acts on the selection made just before it; the last step keeps that selection from
    // reaching later steps.
    steps << raise(BossEvents::RogueEvent_OnBossDefeated, true) << selectFiltered(&ActorQueryPresets::warStaffCarriers)
          << buffEvent(kWarStaffEquippedForBoss) << clearSelection();
}

} // namespace Kiv::Solvane::BossEncounterEvents
