#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane_Bossfight.h"
#include "Common/Statics/GameStatics.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <span>

namespace Kiv::Solvane::LevelLogicList {

namespace G = Kiv::Gameplay;

void appendIfBlocks7(G::BuildingBlockList& list, std::span<G::IfParams, 7> records)
{
    for (G::IfParams& record : records) {
        if (!record.mpCondition)
            continue;
        if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(0x79522bab, "LB_If", &record))
            list.append(block);
    }
}

} // namespace Kiv::Solvane::LevelLogicList

namespace Kiv::Solvane::MorthaneEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::append;

namespace {

G::LevelLogicBlock* markBoss(const char* buff)
{
    return EncounterSteps::applyBuff(EncounterSteps::applyDefaults(hashFnv1a(buff)));
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
UnitLinker gLinker;

} // namespace

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    G::LevelLogicCallback* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    G::LevelSpawnActorParams spawn;
    spawn.setActor(EncounterSpawner::kArchetype_EncounterEnemy, kBossActor);
    spawn.spawnAtLocator(kStartLocator);
    spawn.addToActorSet();
    append(start, G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn));
    append(start, EncounterSteps::trackSelected(BossEvents::kMorthaneGroup));
    append(start, markBoss(MorthaneFight::kPhase1));
    RogueSteps::StepList hard;
    hard << markBoss(MorthaneFight::kHardMode);
    append(start, RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), hard.take()));
    append(start, RogueSteps::clearSelection());

    G::LevelLogicCallback* transition = G::createCallback<G::LevelLogicCallback_Custom>(logic, kPhase2Transition);
    append(transition, EncounterSteps::selectTracked(BossEvents::kMorthaneGroup));
    G::QueueAbilityBlockParams meditate;
    meditate.mAbility = hashFnv1a(MorthaneFight::kMeditate);
    meditate.mDelay = G::makeFloatValue(0.0f);
    append(transition, G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &meditate));
    append(transition, RogueSteps::clearSelection());

    G::LevelLogicCallback* done = G::createCallback<G::LevelLogicCallback_Custom>(logic, MorthaneFight::kMeditateDone);
    append(done, EncounterSteps::selectTracked(BossEvents::kMorthaneGroup));
    append(done, markBoss(MorthaneFight::kAstral));
    append(done, RogueSteps::clearSelection());
}

} // namespace Kiv::Solvane::MorthaneEncounter
