#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"

#include "Common/Behaviors/Abilities_Common/AnimationAbility.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/LevelLogic/RoomEncounterLogic.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BossRoomHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include <array>
#include <cmath>
#include <span>

namespace Kiv::Solvane::MirefangEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using RogueSteps::append;

namespace {

// The lanes of the last growl (process-wide, frame thread only).
BossRoomHelpers::WaveLanes gLanes;

uint32_t drawLanes(G::LevelLogicRunContext&)
{
    gLanes = BossRoomHelpers::drawMirefangWaves();
    LevelVariables::setInt(kScriptVar_MirefangWaveIsEastWest, gLanes.mbEastWest ? 1 : 0);
    return 1;
}

template <uint32_t Wave>
G::ValueWord startOf()
{
    return G::ValueWord{waveStart(Wave), 0};
}

template <uint32_t Wave>
Vector3 directionOf()
{
    return waveDirection(Wave);
}

using StartFn = G::ValueWord (*)();
using DirectionFn = Vector3 (*)();
constexpr StartFn kStarts[3] = {&startOf<0>, &startOf<1>, &startOf<2>};
constexpr DirectionFn kDirections[3] = {&directionOf<0>, &directionOf<1>, &directionOf<2>};

// The boss who raised the event instigates the wave buffs.
void eventActorInstigates(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    G::LevelLogicRunContext* run = context.levelLogic();
    if (G::CActor* boss = run ? G::contextActorA(*run) : nullptr)
        source = G::getWorldId(boss);
}

void appendWaves(G::CLevelLogic* logic, uint32_t event, const char* buff, float lead)
{
    G::LevelLogicCallback* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
    append(node, RogueSteps::callback(&drawLanes));
    for (uint32_t wave = 0; wave < 3; ++wave) {
        G::LevelSpawnActorParams spawn;
        spawn.setActor(Archetype::kStrictActor, kWaveActor);
        G::TypedValue32 at;
        at.setCallback(kStarts[wave]);
        spawn.spawnAtLocator(at);
        G::TypedVec3 facing;
        facing.setCallback(kDirections[wave]);
        spawn.setFacing(facing);
        spawn.mbTeamFromEvent = 1;
        spawn.addToActorSet();
        append(node, G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn));
        G::ApplyBuffParams launcher = EncounterSteps::applyDefaults(hashFnv1a(buff));
        launcher.mFloatParam1 = G::makeFloatValue(lead);
        launcher.mpfnAdjustSource = &eventActorInstigates;
        append(node, EncounterSteps::applyBuff(launcher));
        append(node, RogueSteps::clearSelection());
    }
}

uint32_t setUpAmbush(G::LevelLogicRunContext&)
{
    BossRoomHelpers::randomizeMirefangAmbush();
    using namespace BossRoomHelpers;
    LevelVariables::setName(MirefangDiveOutOfWater_Out, ambushNearExitName());
    LevelVariables::setName(MirefangDiveOutOfWater_In, ambushEntryName());
    LevelVariables::setName(MirefangDiveIntoWater_In, ambushOppositeEntryName());
    LevelVariables::setName(MirefangDiveIntoWater_Out, ambushOppositeExitName());
    LevelVariables::setName(MirefangWave1Start, waveSymbol1());
    LevelVariables::setName(MirefangWave1End, waveSymbol2());
    LevelVariables::setName(MirefangWave2Start, waveSymbol3());
    LevelVariables::setName(MirefangWave2End, waveSymbol4());
    LevelVariables::setName(MirefangWave3Start, waveSymbol5());
    LevelVariables::setName(MirefangWave3End, waveSymbol6());
    return 1;
}

constexpr const char* kLogUnit = "LevelLogic_RogueBoss_Mirefang";
constexpr uint32_t kVictoryRaised = hashFnv1a("Mirefang_VictoryRaised");

// The room's boss locator is there; without it one Warning, and nothing
// spawns.
G::ValueWord bossLocatorPresent()
{
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (locators && locators->hasLocator(kBossSpawnLocator))
        return G::ValueWord{1, 0};
    Kiv::Base::logMessage(Kiv::Base::kLogWarning, kLogUnit, __LINE__,
                          "Mirefang encounter: the room has no boss locator (0x44c58e8e); no boss spawns");
    return G::ValueWord{0, 0};
}

G::LevelLogicBlock* markBoss(const char* buff)
{
    return EncounterSteps::applyBuff(EncounterSteps::applyDefaults(hashFnv1a(buff)));
}

void appendBossSpawn(G::LevelLogicCallback* start)
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(EncounterSpawner::kArchetype_EncounterEnemy, kBossActor);
    spawn.spawnAtLocator(kBossSpawnLocator);
    spawn.setTeam(G::makeIntValue(0));
    spawn.addToActorSet();
    RogueSteps::StepList found;
    found << G::LevelLogicBlockRegistry::create(hashFnv1a("LB_SpawnActor"), "LB_SpawnActor", &spawn)
          << EncounterSteps::trackSelected(kBossGroup) << markBoss("Buff_Boss_Mirefang_Persistent")
          << RogueSteps::clearSelection();
    append(start, RogueSteps::ifThen(RogueSteps::callbackIsSet(&bossLocatorPresent), found.take()));
}

// The first death event: the victory, the marker that lets the boss's
// death finish, and the encounter's end.
void appendDefeat(G::CLevelLogic* logic)
{
    G::LevelLogicCallback* defeated = G::createCallback<G::LevelLogicCallback_Custom>(logic, kDefeated);
    RogueSteps::StepList once;
    once << RogueSteps::setOwnInt(kVictoryRaised, 1);
    BossEncounterEvents::appendVictory(once);
    once << EncounterSteps::selectTracked(kBossGroup) << markBoss("Buff_Boss_Narrative_TeleportOut")
         << RogueSteps::clearSelection() << RogueSteps::raise(RoomEncounterIds::RogueEvent_OnEncounterLogicEnded, true)
         << RogueSteps::destroyThis();
    append(defeated, RogueSteps::ifThen(RogueSteps::compareOwnInt(kVictoryRaised, RogueSteps::kCompareEqual, 0),
                                        once.take()));
}

void appendStart(G::CLevelLogic* logic, uint32_t event, const char* definition)
{
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, event), RogueSteps::instantiate(definition));
}

std::array<G::AbilityDefinitionRecord, 2> gAbilities{{
    {kHulvoVictimAnim, &abilityThunk<&buildHulvoVictimAnim>, nullptr},
    {kHulvoIdleAnim, &abilityThunk<&buildHulvoIdleAnim>, nullptr},
}};

std::array<G::DefinitionListNode, 1> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};
UnitLinker gLinker;

} // namespace

uint32_t waveStart(uint32_t wave) { return wave < 3 ? gLanes.mStarts[wave] : 0; }

Vector3 waveDirection(uint32_t wave)
{
    const Vector3 fallback{1.0f, 0.0f, 0.0f};
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    Vector3 from{};
    Vector3 to{};
    if (wave >= 3 || !locators || !locators->getPosition(gLanes.mStarts[wave], from, false) ||
        !locators->getPosition(gLanes.mEnds[wave], to, false))
        return fallback;
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    return length < 0.01f ? fallback : Vector3{dx / length, 0.0f, dz / length};
}

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    G::LevelLogicCallback* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    append(start, RogueSteps::setLevelInt(LevelVariables::kMirefangFlagVariable, 0));
    appendBossSpawn(start);
    appendDefeat(logic);
    appendWaves(logic, kGrowlWavesCommon, "Buff_Wave_Common", kCommonLead);
    appendWaves(logic, kGrowlWavesHard, "Buff_Wave_Hard", kHardLead);
    // The enrage's own blocks belong to the full encounter.
    append(G::createCallback<G::LevelLogicCallback_Custom>(logic, kEnraged),
           RogueSteps::silentTrace("Mirefang enraged"));
    appendStart(logic, kAutoWavesHard, "Rogue_MirefangAutoWaves_Hard");
    appendStart(logic, kAutoWavesDanceDanceEvolution, "Rogue_MirefangAutoWaves_DanceDanceEvolution");
    appendStart(logic, kAutoWavesCommon, "Rogue_MirefangAutoWaves_Common");

    G::LevelLogicCallback* ambush = G::createCallback<G::LevelLogicCallback_Custom>(logic, kAmbushSetup);
    append(ambush, RogueSteps::callback(&setUpAmbush));
    append(ambush, EncounterSteps::selectActorOfInterest());
    G::QueueAbilityBlockParams queue;
    queue.mAbility = hashFnv1a("Mirefang_Ambush");
    queue.mDelay = G::makeFloatValue(0.0f);
    append(ambush, G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &queue));
    append(ambush, RogueSteps::clearSelection());
}

void buildHulvoVictimAnim(G::CAbility* ability)
{
    AnimationAbility::buildTimeline(ability, AnimationAbility::posing(kHulvoVictimAnimation));
}

void buildHulvoIdleAnim(G::CAbility* ability)
{
    AnimationAbility::buildTimeline(ability, AnimationAbility::posing(kHulvoIdleAnimation));
}

} // namespace Kiv::Solvane::MirefangEncounter
