#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueWeather.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/GameplayBehavior_Debugging.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>
#include <cstring>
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

namespace Kiv::Solvane::Morthane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The flame family's attunement buff and add event say "Fire", its tracker
// and announcement "Flame".
const std::array<FamilyRow, kFamilyCount> kFamilies{{
    {"Buff_PowerCountTracker_Astral", 0x36360a83, "Buff_SpiritualAttunement_Astral", "MORTH_Trans2_Morthane_Astral",
     "Morthane_Attuned_Astral", hashFnv1a("Morthane_Adds_Astral")},
    {"Buff_PowerCountTracker_Flame", 0x49af7a17, "Buff_SpiritualAttunement_Fire", "MORTH_Trans2_Morthane_Fire",
     "Morthane_Attuned_Flame", hashFnv1a("Morthane_Adds_Fire")},
    {"Buff_PowerCountTracker_Ninja", 0x4b6ed448, "Buff_SpiritualAttunement_Ninja", "MORTH_Trans2_Morthane_Ninja",
     "Morthane_Attuned_Ninja", hashFnv1a("Morthane_Adds_Ninja")},
    {"Buff_PowerCountTracker_Water", 0xe936d72b, "Buff_SpiritualAttunement_Water", "MORTH_Trans2_Morthane_Water",
     "Morthane_Attuned_Water", hashFnv1a("Morthane_Adds_Water")},
    {"Buff_PowerCountTracker_Zhelk", 0xd7348be1, "Buff_SpiritualAttunement_Zhelk", "MORTH_Trans2_Morthane_Zhelk",
     "Morthane_Attuned_Zhelk", hashFnv1a("Morthane_Adds_Zhelk")},
    {"Buff_PowerCountTracker_Ooze", 0x086a43b7, "Buff_SpiritualAttunement_Ooze", "MORTH_Trans2_Morthane_Ooze",
     "Morthane_Attuned_Ooze", hashFnv1a("Morthane_Adds_Ooze")},
    {"Buff_PowerCountTracker_Robotics", 0xf3a2562d, "Buff_SpiritualAttunement_Robotics",
     "MORTH_Trans2_Morthane_Robotics", "Morthane_Attuned_Robotics", hashFnv1a("Morthane_Adds_Robotics")},
}};

const std::array<FamilyVictoryRow, kFamilyCount> kFamilyVictories{{
    {"ASTRAL MORTHANE DEFEAT!!", 236},
    {"FLAME MORTHANE DEFEAT!!", 231},
    {"NINJA MORTHANE DEFEAT!!", 235},
    {"WATER MORTHANE DEFEAT!!", 233},
    {"ZHELK MORTHANE DEFEAT!!", 232},
    {"OOZE MORTHANE DEFEAT!!", 234},
    {"ROBOTICS MORTHANE DEFEAT!!", 333},
}};

// In the order they are tested at the defeat.
const std::array<ShimmeringRow, 19> kShimmering{{
    {"Storms", 147},     {"Mice", 148},     {"Thorn", 149},          {"Paupers", 150},  {"Protection", 261},
    {"Projection", 151}, {"Pacing", 152},   {"PlunderedPizza", 153}, {"Scarcity", 262}, {"Coffers", 312},
    {"Pockets", 313},    {"Utility", 314},  {"Specials", 315},       {"Dashes", 316},   {"StolenSlices", 317},
    {"Power1", 143},     {"Power2", 144},   {"Power3", 145},         {"Power4", 146},
}};

namespace {

void raiseIfOver(bool lineOver, uint32_t event)
{
    if (lineOver)
        ComponentTriggers::raiseOnAll(event, nullptr);
}

G::ValueWord countWord(int32_t family)
{
    return G::ValueWord::ofInt(countPowerFamily(kFamilies[size_t(family)].mpTracker));
}

} // namespace

void raiseIntroBoss(void*, bool lineOver) { raiseIfOver(lineOver, MorthaneEncounter::kIntroBoss); }
void raiseLineDone(void*, bool lineOver) { raiseIfOver(lineOver, MorthaneEncounter::kLineDone); }
void raisePhase3Transition(void*, bool lineOver) { raiseIfOver(lineOver, MorthaneEncounter::kPhase3Transition); }
void raiseWinLineDone(void*, bool lineOver) { raiseIfOver(lineOver, MorthaneEncounter::kWinLineDone); }

int32_t countPowerFamily(const char* tracker)
{
    // The heroes, living ones: "Buff_Vonnel" and the hero flag.
    G::ActorQuery query;
    query.setRequireStateFlag0(true);
    query.addRequiredBuff(kBuffVonnel, false);
    query.includeStateFlag14();
    std::array<G::CActor*, 64> heroes{};
    const uint32_t count = G::collectActorsMatching(query, heroes.data(), uint32_t(heroes.size()), nullptr);
    const uint32_t buff = hashFnv1a(tracker);
    int32_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const G::CBuffSet* buffs = heroes[i] ? G::findBuffSet(heroes[i]) : nullptr;
        if (buffs)
            total += static_cast<int32_t>(buffs->getStacks(buff));
    }
    return total;
}

G::ValueWord countAstral() { return countWord(kAstral); }
G::ValueWord countFlame() { return countWord(kFlame); }
G::ValueWord countNinja() { return countWord(kNinja); }
G::ValueWord countWater() { return countWord(kWater); }
G::ValueWord countZhelk() { return countWord(kZhelk); }
G::ValueWord countOoze() { return countWord(kOoze); }
G::ValueWord countRobotics() { return countWord(kRobotics); }

int32_t dominantFamily()
{
    int32_t result = 0;
    int32_t most = LevelVariables::getInt(kFamilies[0].mCountVariable, 0);
    if (most < 0)
        most = 0;
    for (int32_t i = 1; i < int32_t(kFamilyCount); ++i) {
        const int32_t count = LevelVariables::getInt(kFamilies[size_t(i)].mCountVariable, 0);
        if (count > most) {
            result = i;
            most = count;
        }
    }
    return result;
}

G::ValueWord dominantFamilyWord() { return G::ValueWord::ofInt(dominantFamily()); }

G::BuildingBlockList applyToBoss(const char* buff)
{
    RogueSteps::StepList steps;
    steps << EncounterSteps::selectTracked(BossEvents::kMorthaneGroup)
          << EncounterSteps::applyBuff(EncounterSteps::applyDefaults(hashFnv1a(buff)))
          << RogueSteps::clearSelection();
    return steps.take();
}

G::BuildingBlockList attunementIntro(const char* conceptName, const char* announcement)
{
    RogueSteps::StepList steps;
    steps << RogueSteps::clearSelection() << BossFlowSteps::selectHeroesWide()
          << EncounterSteps::announcement(hashFnv1a(announcement)) << RogueSteps::clearSelection()
          << BossFlowSteps::dialogue(hashFnv1a(conceptName)) << RogueSteps::delay(4.2f)
          << EncounterSteps::selectTracked(BossEvents::kMorthaneGroup) << EncounterSteps::setupBossHealth()
          << RogueSteps::setOwnInt(MorthaneEncounter::kHealthBar, 1) << RogueSteps::clearSelection();
    return steps.take();
}

} // namespace Kiv::Solvane::Morthane

namespace Kiv::Solvane::MorthaneEncounter {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;
using RogueSteps::customNode;
using RogueSteps::setList;
using RogueSteps::only;
namespace Flow = BossFlowSteps;

// Events shared with the chapter flow and the other boss encounters.
constexpr uint32_t kNarrativePauseEnd = NarrativeControl::RogueEvent_OnNarrativeResume;
constexpr uint32_t kCinematicLock = NarrativeControl::RogueEvent_OnNarrativeLock;
constexpr uint32_t kBossEncounterStart = BossEvents::RogueMusicEvent_StateNormal;
constexpr uint32_t kBossNameAnnounced = RogueWeather::kBossFightStart;
constexpr uint32_t kBossFightCleanup = EncounterIds::encounterSpawner_GracefulEndEncounter;
constexpr uint32_t kBossDefeated = EncounterIds::encounterSpawner_AllEnemiesDefeated;
constexpr uint32_t kBossAddsRelay = EncounterIds::encounterSpawner_ForceEndEncounter;
constexpr uint32_t kBossRoomVictory = BossEvents::RogueEvent_OnBossDefeated;

// The barks' events are the values the boss's abilities raise.
const std::array<Bark, 11> kBarks{{
    {0x4a445aa4, 0xd61bf825}, // teleport with hand signs
    {0xf8b22ae9, 0x2d120967}, // shadow pursuit
    {0xf79c2c7f, 0x01dde2a8}, // spin kick
    {0x6602d9c2, 0xf89d49ce}, // shadow grasp
    {0xb7f77b45, 0x12fa159c}, // shadow charge
    {0x6e1a98e9, 0xe51a3616}, // rain of fire, its five barks
    {0x4464892d, 0xdd7ed410},
    {0xe5345552, 0x843610b3},
    {0xe6760684, 0x5d17bfeb},
    {0xce5531f6, 0x2c0cdd15},
    {0xdb61285c, 0x1e5a4757}, // a spare one nothing raises
}};

namespace {

using CompletionFn = void (*)(void*, bool);

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* cancel(const char* buff) { return TutorialSteps::cancelBuff(buff); }

// The line of the concept; its end (the completion) and its absence (the
// no-response event) both go on with the event.
G::LevelLogicBlock* say(const char* conceptName, CompletionFn done, uint32_t none)
{
    return Flow::say(hashFnv1a(conceptName), done, none);
}

G::LevelLogicBlock* spawnAt(uint32_t archetype, const char* actor, uint32_t locator)
{
    G::LevelSpawnActorParams params;
    params.setActor(archetype, actor);
    params.spawnAtLocator(locator);
    params.setTeam(G::makeIntValue(0));
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

G::LevelLogicBlock* selectBoss() { return EncounterSteps::selectTracked(BossEvents::kMorthaneGroup); }

G::LevelLogicBlock* incStat(uint32_t statistic, int32_t mode, uint32_t key = 0)
{
    return Flow::incPlayerStatIn(statistic, mode, key);
}

// "victories" (both totals) for every selected hero under its character.
uint32_t incVictoriesByCharacter(G::LevelLogicRunContext& context)
{
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        G::CActor* hero = G::componentAs<G::CActor>(context.mSelection.actorAt(i));
        if (!hero)
            continue;
        IdSourceEntry entry;
        entry.make(kStatVictories, 2, G::makeIntValue(static_cast<int32_t>(Values::heroCharacterId(hero))))
            .setSecondSource(G::makeIntValue(1));
        PlayerStatBlocks::applyStat(entry, context, hero);
    }
    return 1;
}

// Forced: played through the boss's ability lock (the meditation is queued
// on a locked boss, and it is what ends the lock).
G::LevelLogicBlock* queueAbility(const char* ability, float seconds, bool forced = false)
{
    G::QueueAbilityBlockParams params;
    params.mAbility = hashFnv1a(ability);
    params.mDelay = G::makeFloatValue(seconds);
    params.mFlags[1] = forced ? 1 : 0;
    return G::LevelLogicBlockRegistry::create(G::LB_QueueAbility::kHash, "LB_QueueAbility", &params);
}

// A level-0 trace of the value, without text.
G::LevelLogicBlock* traceValue(const G::TypedValue32& value)
{
    G::TraceParams params;
    params.setIntValue(value);
    return create("LB_Trace", &params);
}

G::LevelLogicBlock* setLevelFromCallback(uint32_t key, RogueSteps::HashFn value)
{
    G::TypedValue32 source;
    source.setCallback(value);
    G::ModifyVariableParams params(key);
    params.targetLevel().set(source);
    return G::LevelLogicBlockRegistry::create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

G::BlockCondition* attunedIs(int32_t family)
{
    return RogueSteps::compareLevelInt(kScriptVar_Morthane_AttunedFamily, RogueSteps::kCompareEqual, family);
}

// The seven counts in the given order, then the dominant family.
void appendCounts(StepList& steps, std::span<const int32_t, 7> order)
{
    static constexpr RogueSteps::HashFn kCounts[] = {&Morthane::countAstral, &Morthane::countFlame,
                                                     &Morthane::countNinja,  &Morthane::countWater,
                                                     &Morthane::countZhelk,  &Morthane::countOoze,
                                                     &Morthane::countRobotics};
    for (const int32_t family : order)
        steps << setLevelFromCallback(Morthane::kFamilies[size_t(family)].mCountVariable, kCounts[family]);
    steps << setLevelFromCallback(kScriptVar_Morthane_AttunedFamily, &Morthane::dominantFamilyWord);
}

G::LevelLogicBlock* spawnVortex()
{
    return spawnAt(Archetype::kStrictActor, kVortexActor, kVortexLocator);
}

// 41.240: the start.
void buildStart(G::CLevelLogic* logic)
{
    StepList steps;
    steps << Flow::clearNarrativeFlag(kFlagHard) << RogueSteps::setOwnInt(kScriptVar_BossDefeated, 0)
          << RogueSteps::setOwnInt(kScriptVar_BossIntroActive, 1) << RogueSteps::delay(1.0f) << Flow::selectHeroes()
          << EncounterSteps::applyNamed("Buff_Boss_Camera_Mid") << EncounterSteps::applyNamed("Buff_Cinematic_LockActor") << RogueSteps::clearSelection()
          << say("MORTH_OnEnter", &Morthane::raiseIntroBoss, kIntroBoss);
    setList(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

void buildHeroReady(G::CLevelLogic* logic)
{
    StepList bar;
    bar << selectBoss()
        << RogueSteps::ifThen(RogueSteps::selectionAbove(0), only(EncounterSteps::setupBossHealth()));
    StepList steps;
    steps << RogueSteps::ifThen(RogueSteps::compareOwnInt(kHealthBar, RogueSteps::kCompareEqual, 1), bar.take());
    setList(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), steps);
}

// The boss enters.
void buildIntroBoss(G::CLevelLogic* logic)
{
    StepList hard;
    hard << spawnAt(Archetype::kAIActor, kBossActor, kStartLocator) << RogueSteps::raise(kCinematicLock, true)
         << EncounterSteps::applyNamed("Buff_Boss_Morthane_P3") << EncounterSteps::applyNamed("Buff_Boss_Morthane_HardMode") << Flow::setNarrativeFlag(kFlagHard);
    StepList normal;
    normal << spawnAt(Archetype::kAIActor, kBossActor, kStartLocator) << RogueSteps::raise(kCinematicLock, true)
           << EncounterSteps::applyNamed("Buff_Boss_Morthane_P1");
    StepList steps;
    steps << Flow::selectHeroes() << EncounterSteps::applyNamed("Buff_Boss_Camera_Far") << RogueSteps::clearSelection()
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), hard.take(), normal.take());
    for (const char* buff : {"Buff_DontDash_Marker", "Buff_LockMovement", "Buff_Boss", "Buff_Undying",
                             "Buff_EveryoneLookAtMe"})
        steps << EncounterSteps::applyNamed(buff);
    steps << EncounterSteps::trackSelected(BossEvents::kMorthaneGroup) << RogueSteps::clearSelection()
          << RogueSteps::delay(1.0f)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(),
                                    only(say("MORTH_Start", &Morthane::raisePhase3Transition, kPhase3Transition)),
                                    only(say("MORTH_Start", &Morthane::raiseLineDone, kLineDone)));
    setList(customNode(logic, kIntroBoss), steps);
}

// 41.242: the narrative ending after the defeat line.
G::BuildingBlockList narrativeEnding()
{
    StepList ending;
    ending << selectBoss() << EncounterSteps::applyNamed("Buff_Boss_Narrative_TeleportOut") << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe")
           << RogueSteps::clearSelection() << RogueSteps::raise(kBossRoomVictory, true)
           << RogueSteps::raise(kVictoryStats, true) << RogueSteps::delay(5.3f)
           << say("MORTH_Win", &Morthane::raiseWinLineDone, kWinLineDone);
    StepList steps;
    steps << RogueSteps::ifThen(Flow::postFightFlag(), ending.take());
    return steps.take();
}

// The fight start after the line; the end after the defeat line.
void buildLineDone(G::CLevelLogic* logic)
{
    StepList adds;
    adds << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_B")
         << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_B");
    StepList start;
    start << Flow::selectHeroes() << RogueSteps::buffEvent(hashFnv1a("LevelLogic_RoomEncounter_Start"))
          << RogueSteps::clearSelection() << RogueSteps::instantiate(kAddsName)
          << RogueSteps::ifThen(EncounterHelpers::hardRoomCondition(), adds.take())
          << RogueSteps::setOwnInt(kScriptVar_BossIntroActive, 0) << RogueSteps::raise(kBossEncounterStart, true)
          << selectBoss() << cancel("Buff_EveryoneLookAtMe") << cancel("Buff_LockMovement")
          << Flow::setNarrativeFlag(kFlagMet) << RogueSteps::clearSelection() << Flow::selectHeroesWide()
          << EncounterSteps::announcement(hashFnv1a("Morthane_Base")) << RogueSteps::clearSelection()
          << RogueSteps::raise(kBossNameAnnounced, true) << RogueSteps::delay(4.0f) << selectBoss()
          << EncounterSteps::setupBossHealth() << RogueSteps::setOwnInt(kHealthBar, 1)
          << cancel("Buff_DontDash_Marker");
    StepList steps;
    steps << RogueSteps::raise(kNarrativePauseEnd, true)
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kScriptVar_BossIntroActive, RogueSteps::kCompareEqual, 1),
                                start.take())
          << RogueSteps::ifThen(RogueSteps::compareOwnInt(kScriptVar_BossDefeated, RogueSteps::kCompareEqual, 1),
                                narrativeEnding());
    setList(customNode(logic, kLineDone), steps);
}

void buildWinLineDone(G::CLevelLogic* logic)
{
    StepList steps;
    steps << RogueSteps::raise(kChapterWin, true);
    setList(customNode(logic, kWinLineDone), steps);
}

void buildVictoryStats(G::CLevelLogic* logic)
{
    std::array<G::IfParams, 7> families;
    for (int32_t i = 0; i < int32_t(Morthane::kFamilyCount); ++i) {
        const Morthane::FamilyVictoryRow& row = Morthane::kFamilyVictories[size_t(i)];
        families[size_t(i)].mpCondition = attunedIs(i);
        StepList then;
        // The designers' level-4 print is an Error line in this logger; a
        // victory is none, so it is written at Info.
        then << EncounterSteps::trace(row.mpTrace, Kiv::Base::kLogInfo) << incStat(row.mStat, 1);
        families[size_t(i)].mThen = then.take();
    }
    G::BuildingBlockList familyStats;
    LevelLogicList::appendIfBlocks7(familyStats, families);

    StepList steps;
    steps << RogueSteps::selectFiltered(&ActorQueryPresets::localPlayerCharacterHeroes)
          << incStat(kStatNarrativeVictory, 1) << RogueSteps::clearSelection() << Flow::selectHeroesWide()
          << incStat(kStatVictoryAny, 1) << incStat(kStatDefeatBossAny, 1) << incStat(kStatVictory, 1)
          << incStat(kStatVictories, 2) << RogueSteps::callback(&incVictoriesByCharacter) << incStat(kStatCurrentStreak, 2)
          << Flow::setNarrativeFlag(kFlagBeaten)
          << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), only(incStat(kStatVictoryHard, 1)),
                                    static_cast<G::BuildingBlockList&&>(familyStats))
          << RogueSteps::clearSelection();
    setList(customNode(logic, kVictoryStats), steps);
}

G::CompareCondition* shimmeringTaken(const char* suffix)
{
    for (int32_t code = 0; code < int32_t(ShimmeringPortals::kCodeCount); ++code) {
        const char* name = ShimmeringPortals::flagSuffix(code);
        if (name && std::strcmp(name, suffix) == 0)
            return RogueSteps::compareLevelInt(ShimmeringPortals::activatedFlagKey(code), RogueSteps::kCompareEqual,
                                               1);
    }
    return nullptr;
}

// 41.242: the boss died.
void buildDefeated(G::CLevelLogic* logic)
{
    StepList steps;
    steps << Flow::selectHeroesWide();
    for (const Morthane::ShimmeringRow& row : Morthane::kShimmering)
        if (G::BlockCondition* taken = shimmeringTaken(row.mpSuffix))
            steps << RogueSteps::ifThen(taken, only(incStat(row.mStat, 1)));
    steps << RogueSteps::clearSelection() << RogueSteps::callback(&RunHelpers::refreshRunState)
          << RogueSteps::selectFiltered(&ActorQueryPresets::warStaffCarriers)
          << RogueSteps::buffEvent(hashFnv1a("WarStaffEquippedForBoss")) << RogueSteps::clearSelection()
          << RogueSteps::raise(kBossFightCleanup, true) << RogueSteps::instantiate("RogueMusic_Victory_Game")
          << selectBoss() << EncounterSteps::closeBossHealth() << RogueSteps::setOwnInt(kHealthBar, 0)
          << RogueSteps::clearSelection() << RogueSteps::behaviorList(SloMo::bossVictoryBlocks())
          // The selection is empty here: the camera buff reaches no one.
          << EncounterSteps::applyNamed("Buff_EveryoneLookAtMe") << RogueSteps::delay(4.0f)
          << EncounterSteps::selectTracked(kVortexGroup) << cancel("Buff_Morthane_ShadowRoomVortex")
          << RogueSteps::clearSelection() << RogueSteps::raise(kBossDefeated, true)
          << RogueSteps::setOwnInt(kScriptVar_BossIntroActive, 0) << RogueSteps::setOwnInt(kScriptVar_BossDefeated, 1)
          << say("MORTH_Death", &Morthane::raiseLineDone, kLineDone);
    setList(customNode(logic, kDefeated), steps);
}

// 41.241: the phase-two transition.
void buildPhase2(G::CLevelLogic* logic)
{
    static constexpr int32_t kOrder[] = {Morthane::kAstral, Morthane::kFlame, Morthane::kNinja, Morthane::kOoze,
                                         Morthane::kZhelk,  Morthane::kWater, Morthane::kRobotics};
    StepList steps;
    appendCounts(steps, kOrder);
    std::array<G::IfParams, 7> waves;
    for (int32_t i = 0; i < int32_t(Morthane::kFamilyCount); ++i) {
        waves[size_t(i)].mpCondition = attunedIs(i);
        waves[size_t(i)].mThen = only(RogueSteps::raise(Morthane::kFamilies[size_t(i)].mAddEvent, true));
    }
    G::BuildingBlockList list = steps.take();
    LevelLogicList::appendIfBlocks7(list, waves);
    steps.mList = static_cast<G::BuildingBlockList&&>(list);
    steps << Flow::dialogue(hashFnv1a("MORTH_Trans1")) << selectBoss() << EncounterSteps::closeBossHealth()
          << RogueSteps::setOwnInt(kHealthBar, 0) << Flow::applyFor("Buff_Invulnerability_Duration", 2.0f)
          << Flow::applyFor("Buff_Intangibility_Duration", 2.0f) << EncounterSteps::applyNamed("Buff_Boss_Abilities_Lock")
          << EncounterSteps::applyNamed("Buff_Boss_Movement_Lock") << cancel("Buff_Boss_Morthane_P1")
          << queueAbility("Boss_Morthane_Meditate", 4.0f, true) << RogueSteps::clearSelection() << RogueSteps::delay(0.1f)
          << Flow::selectHeroes() << incStat(kStatHasSeenEnrage, 1, hashFnv1a(kBossActor))
          << RogueSteps::clearSelection();
    setList(customNode(logic, kPhase2Transition), steps);
}

G::BuildingBlockList challengePhase3()
{
    StepList steps;
    steps << RogueSteps::raise(kBossEncounterStart, true) << RogueSteps::clearSelection() << Flow::selectHeroes()
          << incStat(kStatHasSeenEnrage, 1, hashFnv1a(kBossActor)) << RogueSteps::clearSelection()
          << selectBoss() << cancel("Buff_EveryoneLookAtMe") << cancel("Buff_DontDash_Marker")
          << EncounterSteps::applyNamed("Buff_Boss_Morthane_P3") << RogueSteps::clearSelection() << spawnVortex()
          << EncounterSteps::trackSelected(kVortexGroup) << EncounterSteps::applyNamed("Buff_Morthane_ShadowRoomVortex")
          << RogueSteps::clearSelection() << RogueSteps::raise(kNarrativePauseEnd, true);
    for (const Morthane::FamilyRow& family : Morthane::kFamilies)
        steps << RogueSteps::behaviorList(Morthane::applyToBoss(family.mpAttunement));
    steps << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_C") << RogueSteps::clearSelection()
          << selectBoss() << queueAbility("Boss_Morthane_ShadowFracture_Attuned", 30.0f)
          << RogueSteps::clearSelection()
          << RogueSteps::behaviorList(
                 Morthane::attunementIntro(Morthane::kFamilies[Morthane::kFlame].mpConcept, "Morthane_Attuned_All"));
    return steps.take();
}

G::BuildingBlockList normalPhase3()
{
    static constexpr int32_t kOrder[] = {Morthane::kAstral, Morthane::kFlame, Morthane::kNinja, Morthane::kWater,
                                         Morthane::kZhelk,  Morthane::kOoze,  Morthane::kRobotics};
    G::TypedValue32 attuned;
    attuned.setVariable(kScriptVar_Morthane_AttunedFamily, RogueSteps::kLevelScope);
    StepList steps;
    steps << RogueSteps::clearSelection() << spawnVortex() << EncounterSteps::trackSelected(kVortexGroup)
          << EncounterSteps::applyNamed("Buff_Morthane_ShadowRoomVortex") << RogueSteps::clearSelection() << selectBoss()
          << Flow::dialogue(hashFnv1a("MORTH_Trans2")) << RogueSteps::clearSelection()
          << traceValue(G::makeIntValue(0x0498ed82));
    appendCounts(steps, kOrder);
    steps << traceValue(attuned);
    std::array<G::IfParams, 7> attunements;
    for (int32_t i = 0; i < int32_t(Morthane::kFamilyCount); ++i) {
        const Morthane::FamilyRow& family = Morthane::kFamilies[size_t(i)];
        StepList then;
        then << RogueSteps::behaviorList(Morthane::applyToBoss(family.mpAttunement))
             << RogueSteps::behaviorList(Morthane::attunementIntro(family.mpConcept, family.mpAnnouncement));
        if (i == Morthane::kNinja)
            then << RogueSteps::instantiate("Rogue_EncounterBuilder_Boss_SpawnAdds_C");
        attunements[size_t(i)].mpCondition = attunedIs(i);
        attunements[size_t(i)].mThen = then.take();
    }
    G::BuildingBlockList list = steps.take();
    LevelLogicList::appendIfBlocks7(list, attunements);
    return list;
}

// 41.241: the phase-three transition.
void buildPhase3(G::CLevelLogic* logic)
{
    StepList steps;
    steps << RogueSteps::ifThenElse(EncounterHelpers::hardRoomCondition(), challengePhase3(), normalPhase3())
          << RogueSteps::clearSelection() << selectBoss();
    for (const char* buff : {"Buff_Intangibility", "Buff_Invulnerability", "Buff_Boss_Abilities_Lock",
                             "Buff_Boss_Movement_Lock", "Buff_Undying", "Buff_Engaged"})
        steps << cancel(buff);
    steps << RogueSteps::clearSelection();
    setList(customNode(logic, kPhase3Transition), steps);
}

void buildBarks(G::CLevelLogic* logic)
{
    for (const Bark& bark : kBarks)
        RogueSteps::append(customNode(logic, bark.mEvent), Flow::dialogue(bark.mConcept));
}

// 41.243: one spawn entry around the players.
G::LevelLogicBlock* addsEntry(const char* profile, int32_t count, float minDistance, float maxDistance, float arc,
                              float delay)
{
    return RogueSteps::behaviorList(EncounterHelpers::spawnProfileNearTrackedPlayers(
        profile, count, 0, minDistance, maxDistance, arc, delay, 0.0f));
}

struct AddEntry {
    const char* mpProfile;
    int32_t mCount;
    float mMin, mMax, mArc, mDelay;
};

constexpr AddEntry entry(const char* profile, int32_t count, float delay)
{
    return {profile, count, 4.0f, 10.0f, 360.0f, delay};
}

G::BuildingBlockList entries(std::span<const AddEntry> rows)
{
    StepList steps;
    for (const AddEntry& row : rows)
        steps << addsEntry(row.mpProfile, row.mCount, row.mMin, row.mMax, row.mArc, row.mDelay);
    return steps.take();
}

constexpr const char* kShuriken = "*Profile_Thornkeep_Shuriken*";
constexpr const char* kSword = "*Profile_Thornkeep_Sword*";
constexpr const char* kSpear = "*Profile_Thornkeep_Spear*";
constexpr const char* kDaggers = "*Profile_Thornkeep_Daggers*";
constexpr const char* kSwordBreaker = "*Profile_Thornkeep_SwordBreaker*";
constexpr const char* kDaggersFlame = "*Profile_Thornkeep_Daggers_Flame*";
constexpr const char* kDaggersShadow = "*Profile_Thornkeep_Daggers_Shadow*";
constexpr const char* kSpearFlame = "*Profile_Thornkeep_Spear_Flame*";
constexpr const char* kSpearShadow = "*Profile_Thornkeep_Spear_Shadow*";
constexpr const char* kShurikenFlame = "*Profile_Thornkeep_Shuriken_Flame*";
constexpr const char* kRiotGuard = "*Profile_Nibbots_RiotGuard*";
constexpr const char* kLightSupport = "*Profile_Nibbots_LightSupport*";
constexpr const char* kPulser = "*Profile_Nibbots_Pulser*";

constexpr AddEntry kFirstSwords[] = {entry(kShuriken, 1, 1), entry(kSword, 2, 6), entry(kShuriken, 1, 11),
                                     entry(kSword, 2, 17), entry(kShuriken, 1, 22)};
constexpr AddEntry kFirstSpears[] = {entry(kShuriken, 1, 1), entry(kSpear, 1, 6), entry(kShuriken, 1, 11),
                                     entry(kSpear, 1, 17), entry(kShuriken, 1, 22)};
constexpr AddEntry kAstralAdds[] = {entry(kDaggersFlame, 1, 1), entry(kDaggersShadow, 1, 2), entry(kSpearFlame, 1, 8),
                                    entry(kSpearShadow, 1, 9)};
constexpr AddEntry kFireAdds[] = {entry(kSpearFlame, 1, 1), entry(kShurikenFlame, 1, 5), entry(kDaggersFlame, 1, 6),
                                  entry(kShurikenFlame, 1, 7), entry(kSpearFlame, 1, 9)};
constexpr AddEntry kNinjaAdds[] = {entry(kSwordBreaker, 1, 1), entry(kShuriken, 1, 5), entry(kShurikenFlame, 1, 6),
                                   entry(kShuriken, 1, 7), entry(kSwordBreaker, 1, 9)};
constexpr AddEntry kWaterAdds[] = {entry(kDaggers, 1, 1), entry(kSpear, 1, 5), entry(kSpear, 1, 6),
                                   entry(kSpear, 1, 7), entry(kDaggers, 1, 9)};
constexpr AddEntry kZhelkAdds[] = {entry(kDaggers, 1, 1), entry(kSwordBreaker, 1, 5), entry(kSwordBreaker, 1, 6),
                                   entry(kSwordBreaker, 1, 7), entry(kDaggers, 1, 9)};
constexpr AddEntry kOozeAdds[] = {entry(kDaggersShadow, 1, 1), entry(kSpearShadow, 1, 2),
                                  entry(kDaggersShadow, 1, 8), entry(kSpearShadow, 1, 9)};
constexpr AddEntry kRoboticsAdds[] = {
    {kRiotGuard, 1, 4, 20, 360, 1},     {kLightSupport, 1, 4, 20, 360, 4}, {kPulser, 2, 7, 20, 3, 4},
    {kRiotGuard, 1, 4, 20, 360, 6},     {kLightSupport, 1, 4, 20, 360, 7}, {kPulser, 2, 7, 20, 3, 7},
    {kRiotGuard, 1, 4, 20, 360, 9},     {kLightSupport, 2, 4, 20, 360, 30}, {kLightSupport, 2, 4, 20, 360, 45},
    {kLightSupport, 2, 4, 20, 360, 60}, {kLightSupport, 2, 4, 20, 360, 75}, {kLightSupport, 2, 4, 20, 360, 90},
};

constexpr std::span<const AddEntry> kFamilyAdds[Morthane::kFamilyCount] = {
    kAstralAdds, kFireAdds, kNinjaAdds, kWaterAdds, kZhelkAdds, kOozeAdds, kRoboticsAdds};

std::array<G::DefinitionListNode, 2> gLinks{{
    {kName, &levelLogicThunk<&build>, nullptr},
    {kAddsName, &levelLogicThunk<&buildSpawnAdds>, nullptr},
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
    buildStart(logic);
    buildHeroReady(logic);
    buildIntroBoss(logic);
    buildLineDone(logic);
    buildWinLineDone(logic);
    buildVictoryStats(logic);
    buildDefeated(logic);
    buildPhase2(logic);
    buildBarks(logic);
    buildPhase3(logic);
}

void buildSpawnAdds(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList relay;
    relay << RogueSteps::raise(kBossAddsRelay, false);
    setList(customNode(logic, kBossDefeated), relay);

    StepList first;
    auto* chance = RogueSteps::inScratch<G::ChanceCondition>(G::makeFloatValue(0.5f));
    first << RogueSteps::ifThenElse(chance, entries(kFirstSwords), entries(kFirstSpears));
    setList(customNode(logic, EncounterIds::LevelLogic_OnInstantiated), first);

    for (uint32_t i = 0; i < Morthane::kFamilyCount; ++i) {
        StepList wave;
        wave.mList = entries(kFamilyAdds[i]);
        setList(customNode(logic, Morthane::kFamilies[i].mAddEvent), wave);
    }

    StepList cleanup;
    cleanup << RogueSteps::selectFiltered(&ActorQueryPresets::enemies) << EncounterSteps::applyNamed("Buff_GracefulDespawn")
            << RogueSteps::destroyThis();
    setList(customNode(logic, kBossAddsRelay), cleanup);
}

} // namespace Kiv::Solvane::MorthaneEncounter
