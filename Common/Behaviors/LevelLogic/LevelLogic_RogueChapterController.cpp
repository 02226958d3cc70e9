#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterController.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterFlow.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include <array>
#include <cmath>
#include <new>

namespace Kiv::Solvane::ChapterController {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kLB_ApplyBuff = 0xc3074731;
constexpr uint32_t kLB_CancelBuff = 0x8fe36eab;
constexpr uint32_t kLB_RespawnActor = 0x9f460901;
constexpr uint32_t kLB_TrackSelectedActors = 0x98065820;

constexpr uint32_t kAnnouncementVariables[] = {0xfa67fc27, 0x264b07a8, 0xc991c348, 0xc405906a, 0x44f566f2};

// Per hero: its lifetime buff, the entry it is placed at when it is not the
// first, and its leave and join lines.
struct HeroRow {
    uint32_t mBuff;
    uint32_t mEntry;
    uint32_t mLeaveLine;
    uint32_t mJoinLine;
};
const HeroRow kHeroes[] = {
    {hashFnv1a("Buff_Zevrakin_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry4, 0x910deb04, 0x5e8f4ef9},
    {hashFnv1a("Buff_Yuskavarin_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry1, 0x50290a3c,
     0x918a1b31},
    {hashFnv1a("Buff_Praxton_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry2, 0x98c694a5, 0x1c2e9302},
    {hashFnv1a("Buff_Jexamunde_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry3, 0x0e6f23af,
     0xf4e5c8f0},
    {hashFnv1a("Buff_UlveyDorsk_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry2, 0x1d63d949,
     0x2de2363e},
    {hashFnv1a("Buff_Kettlejaw_LifetimeBuff"), kScriptVar_Transitions_CurrentRoom_NamedEntry3, 0xc86b6d9f,
     0x05a2c020},
};

template <class T, class... Args>
T* inScratch(Args&&... args)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(T), alignof(T));
    return memory ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

// The run's target (actor A) carries the buff.
class TargetHasBuff : public G::BlockCondition {
public:
    explicit TargetHasBuff(uint32_t buff) : mBuff(buff) {}
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        return ActorPredicates::hasBuff(G::contextActorA(context), mBuff);
    }
    using G::BlockCondition::evaluate;
    uint32_t mBuff;
};

// The first selected actor carries the buff.
class SelectedHasBuff : public G::BlockCondition {
public:
    explicit SelectedHasBuff(uint32_t buff) : mBuff(buff) {}
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        G::CActor* first = context.mSelection.count() > 0
                               ? G::componentAs<G::CActor>(context.mSelection.actorAt(0))
                               : nullptr;
        return ActorPredicates::hasBuff(first, mBuff);
    }
    using G::BlockCondition::evaluate;
    uint32_t mBuff;
};

class FlowCondition : public G::BlockCondition {
public:
    using Function = bool (*)();
    explicit FlowCondition(Function function) : mpFunction(function) {}
    bool evaluate(G::LevelLogicRunContext&) override { return mpFunction && mpFunction(); }
    using G::BlockCondition::evaluate;
    Function mpFunction;
};
G::BlockCondition* when(FlowCondition::Function function) { return inScratch<FlowCondition>(function); }

bool isTutorial() { return GameModeHelpers::isTutorialMode(); }
bool isModeChoice() { return PlayMenu::isDirectStart() != 0; }
bool isHub() { return GameModeHelpers::isArenaKind(); }
template <int32_t Type>
bool roomIs()
{
    return RoomQueries::currentEntry().mRoomType == Type;
}
bool isFirstRoom() { return RoomQueries::isFirstRoom(); }
bool catchUpDue() { return localHeroCatchUp() > 0; }
bool morePlayersThanOne() { return LevelVariables::getInt(RogueVar_CurrentPlayerCount, 0) > 1; }

G::LevelLogicBlock* create(uint32_t hash, const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hash, name, params);
}

G::LevelLogicBlock* selectTarget()
{
    G::ActorOfInterestParams params;
    return create(G::LB_SelectActorOfInterest::kHash, "LB_SelectActorOfInterest", &params);
}

G::LevelLogicBlock* applyBuff(const char* name)
{
    G::ApplyBuffParams params(name);
    return create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* cancelBuff(const char* name)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(name);
    params.mMode = 1;
    return create(kLB_CancelBuff, "LB_CancelBuff", &params);
}

G::LevelLogicBlock* respawnAt(uint32_t textVariable)
{
    G::RespawnParams params;
    G::TypedValue32 locator;
    locator.setVariable(textVariable, kLevelScope);
    params.atLevelLocator(locator);
    params.setReviveFlag();
    return create(kLB_RespawnActor, "LB_RespawnActor", &params);
}

G::LevelLogicBlock* response(uint32_t conceptHash)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mTarget = 0;
    return create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

G::ValueWord selectionSizeWord(G::LevelLogicRunContext* context, G::LevelLogicRunContext*)
{
    return G::ValueWord{static_cast<uint32_t>(context ? selectionSize(*context) : 0), 0};
}
G::ValueWord catchUpLevelWord() { return G::ValueWord{static_cast<uint32_t>(localHeroCatchUpLevel()), 0}; }
G::ValueWord hiddenArmorWord() { return G::ValueWord{static_cast<uint32_t>(hiddenArmorStacks()), 0}; }

G::LevelLogicBlock* setLevelIntFrom(uint32_t key, const G::TypedValue32& value)
{
    G::ModifyVariableParams params(key);
    params.targetLevel().set(value);
    return create(G::LB_ModifyInt::kHash, "LB_ModifyInt", &params);
}

G::TypedValue32 plainValue(G::ValueWord (*function)())
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

G::TypedValue32 selectionSizeValue()
{
    G::TypedValue32 value;
    G::setLevelLogicCallback<uint32_t, G::ValueWord>(value, G::kValueCallbackContext, &selectionSizeWord);
    return value;
}

G::LevelLogicBlock* raiseOwn(uint32_t event) { return raise(event, false); }

// T5: the chapter starts.
void buildStart(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    for (uint32_t key : {kRogueVar_CurrentLivingPlayers, kRogueVar_CurrentDeadPlayers, kRogueVar_ChapterSetupDone,
                         kRogueVar_CurrentRoomSequenceIndex})
        append(start, setLevelInt(key, 0));
    for (uint32_t key : kAnnouncementVariables)
        append(start, setLevelInt(key, 1));
    append(start, setLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, 1));
    append(start, setLevelInt(kRogueVar_ShouldSkipJoinNarrative, 0));

    StepList tutorial;
    tutorial << instantiate("Rogue_SetDebugRoomVars");
    StepList setup;
    setup << silentTrace("ChapterSetup - !Rogue_IsTutorial") << raiseOwn(kChapterSetupEvent)
          << callback(&saveGameStateCallback);
    StepList debugVars;
    debugVars << instantiate("Rogue_SetDebugRoomVars");
    StepList validVars;
    validVars << instantiate("Rogue_SetValidRoomVars");
    StepList chapter;
    chapter << ifThenElse(when(&isModeChoice), G::BuildingBlockList{}, setup.take())
            << ifThenElse(when(&isModeChoice), debugVars.take(), validVars.take());
    append(start, ifThenElse(when(&isTutorial), tutorial.take(), chapter.take()));

    StepList deaths;
    deaths << setLevelInt(RogueVar_TotalPlayerDeaths, 0);
    append(start, ifThen(compareConstant(GameModeHelpers::modeKind() == 1 ? 1 : 0, 0), deaths.take()));
    append(start, callback(&saveGameStateCallback));
    append(start, setLevelInt(RogueVar_CurrentPlayerCount, 0));
    append(start, selectFiltered(&ActorQueryPresets::allHeroes));
    StepList waiting;
    waiting << setLevelInt(kRogueVar_WaitingForPlayers, 1);
    append(start, ifThenElse(selectionAbove(0), G::BuildingBlockList{}, waiting.take()));
    StepList shop;
    shop << instantiate("Break_Room_Shop");
    append(start, ifThen(when(&roomIs<4>), shop.take()));
    append(start, delay(1.0f));
    append(start, instantiate("Rogue_ChapterFlow_VonnelTracker"));
}

// T6: the set-up, once, then the room resumes where its state says.
void buildSetup(G::CLevelLogic* logic)
{
    auto* setup = G::createCallback<G::LevelLogicCallback_Custom>(logic, kChapterSetupEvent);
    append(setup, silentTrace("ChapterSetup - Trigger"));
    StepList hub;
    hub << instantiate("Rogue_ArenaFlow_Setup");
    StepList chapter;
    chapter << instantiate("Rogue_ChapterFlow_Setup");
    StepList entry;
    entry << raiseOwn(RogueEvent_EntryRoomReached);
    StepList run;
    run << ifThenElse(when(&isHub), hub.take(), chapter.take()) << delay(0.1f) << ifThen(when(&roomIs<2>), entry.take());
    const std::pair<int32_t, uint32_t> resumes[] = {
        {0, ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest},
        {1, ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest},
        {2, RoomEvents::RogueEvent_OnRoomClearComplete},
        {3, RoomEvents::RogueEvent_OnRoomExitsEnabledComplete},
    };
    for (const auto& [state, event] : resumes) {
        StepList resume;
        resume << raise(event, true) << breakFromList();
        run << ifThen(compareLevelInt(kRogueVar_RoomState, kCompareEqual, state), resume.take());
    }
    run << raise(ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest, true);
    append(setup, ifThenElse(compareLevelInt(kRogueVar_ChapterSetupDone, kCompareEqual, 1), G::BuildingBlockList{},
                             run.take()));
}

uint32_t saveAndLeaveIfHost(G::LevelLogicRunContext& context)
{
    if (!RunGuards::hasHostLeft(context))
        return 1;
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, -1);
    saveGameStateCallback(context);
    return 1;
}

// T7 and T8: a player leaves or connects.
void buildPlayers(G::CLevelLogic* logic)
{
    auto* leave = G::createCallback<G::LevelLogicCallback_PrePlayerLeave>(logic);
    append(leave, selectTarget());
    for (const HeroRow& hero : kHeroes) {
        StepList line;
        line << response(hero.mLeaveLine);
        append(leave, ifThen(inScratch<TargetHasBuff>(hero.mBuff), line.take()));
    }
    append(leave, addLevelInt(RogueVar_CurrentPlayerCount, -1));
    StepList save;
    save << callback(&saveGameStateCallback) << callback(&saveAndLeaveIfHost);
    append(leave, ifThenElse(when(&roomIs<4>), G::BuildingBlockList{}, save.take()));

    auto* connect = G::createCallback<G::LevelLogicCallback_PlayerConnected>(logic);
    StepList greet;
    greet << selectTarget();
    for (const HeroRow& hero : kHeroes) {
        StepList line;
        line << response(hero.mJoinLine);
        greet << ifThen(inScratch<TargetHasBuff>(hero.mBuff), line.take());
    }
    greet << clearSelection();
    append(connect, ifThen(compareLevelInt(kRogueVar_ShouldSkipJoinNarrative, kCompareEqual, 0), greet.take()));
}

// T27 and T28: the entry room reached; every player ready.
void buildWait(G::CLevelLogic* logic)
{
    auto* entry = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_EntryRoomReached);
    append(entry, setLevelInt(kRogueVar_ShouldSkipJoinNarrative, 1));
    append(entry, delay(5.0f));
    append(entry, setLevelInt(kRogueVar_ShouldSkipJoinNarrative, 0));

    auto* ready = G::createCallback<LevelLogicCallback_AllPlayersReady>(logic);
    StepList setup;
    setup << raiseOwn(kChapterSetupEvent);
    StepList rejoined;
    rejoined << silentTrace("ChapterSetup - All players rejoined") << selectFiltered(&ActorQueryPresets::allHeroes)
             << cancelBuff("Buff_RogueChapter_Trapper") << clearSelection()
             << setLevelInt(kRogueVar_WaitingForPlayers, 0) << ifThen(when(&isModeChoice), setup.take());
    append(ready, ifThen(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), rejoined.take()));
}

uint32_t markEquippedArtifactCallback(G::LevelLogicRunContext&) { return 1; }

// T29: a hero is ready.
void buildHeroReady(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    append(ready, addLevelInt(RogueVar_CurrentPlayerCount, 1));
    append(ready, selectTarget());
    append(ready, clearSelection());
    StepList catchUp;
    catchUp << selectTarget() << setLevelIntFrom(kRogueVar_CatchUpLevel, plainValue(&catchUpLevelWord))
            << applyBuff("Buff_RoomRewards_Instant_005_Catching_Up") << clearSelection();
    StepList payload;
    payload << selectTarget() << delay(0.1f) << applyBuff("Buff_GenericRewardPickup_Trigger_Payload") << clearSelection();
    StepList cleared;
    cleared << ifThen(compareLevelInt(kRogueVar_RoomState, kCompareEqual, 2), payload.take());
    StepList later;
    later << ifThenElse(when(&isFirstRoom), G::BuildingBlockList{}, cleared.take());
    StepList joined;
    joined << silentTrace("ChapterSetup - Nothing to wait for") << ifThen(when(&catchUpDue), catchUp.take())
           << ifThenElse(inScratch<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{
                             when(&roomIs<4>), when(&roomIs<1>)}),
                         G::BuildingBlockList{}, later.take());
    append(ready, ifThenElse(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), G::BuildingBlockList{},
                             joined.take()));
    append(ready, selectTarget());
    StepList first;
    first << respawnAt(kRogueVar_PlayerSpawnLocator);
    StepList named;
    for (const HeroRow& hero : kHeroes) {
        StepList place;
        place << respawnAt(hero.mEntry);
        named << ifThen(inScratch<SelectedHasBuff>(hero.mBuff), place.take());
    }
    append(ready, ifThenElse(compareLevelInt(RogueVar_CurrentPlayerCount, kCompareEqual, 1), first.take(),
                             named.take()));
    // The hero's progression, power categories and the chapter's opening
    // are the run-start bookkeeping's places.
    append(ready, selectTarget());
    append(ready, applyBuff("Buff_Transition_Fade"));
    {
        G::CustomBuffEventParams hook;
        hook.mEvent = hashFnv1a("MysteriousGofu_Hook");
        append(ready, create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &hook));
    }
    {
        G::ActorNameFilter tracked(kTrackedPlayersSet, 0);
        append(ready, create(kLB_TrackSelectedActors, "LB_TrackSelectedActors", &tracked));
    }
    StepList mark;
    mark << selectTarget() << callback(&markEquippedArtifactCallback);
    append(ready, ifThenElse(when(&roomIs<1>), G::BuildingBlockList{}, mark.take()));
    StepList trap;
    trap << selectTarget() << silentTrace("ChapterSetup - Waiting on other players")
         << applyBuff("Buff_RogueChapter_Trapper") << clearSelection();
    append(ready, ifThen(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), trap.take()));
}

// T45: counts and the enemies' hidden armour every 0.5 s.
void buildCounts(G::CLevelLogic* logic)
{
    auto* tick = G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(0.5f), 0u, 0u, false);
    if (!tick)
        return;
    append(tick, selectFiltered(&ActorQueryPresets::livingHeroes));
    append(tick, setLevelIntFrom(kRogueVar_CurrentLivingPlayers, selectionSizeValue()));
    append(tick, clearSelection());
    append(tick, selectFiltered(&ActorQueryPresets::deadHeroes));
    append(tick, setLevelIntFrom(kRogueVar_CurrentDeadPlayers, selectionSizeValue()));
    append(tick, clearSelection());
    append(tick, selectFiltered(&ActorQueryPresets::enemies));
    G::ApplyBuffParams armour("Buff_ActorScaling_HiddenArmor");
    armour.mDuration = G::makeFloatValue(-1.0f);
    armour.mDurationScale = G::makeFloatValue(1.0f);
    armour.mStacks.setCallback(&hiddenArmorWord);
    armour.mbAddStacks = 0;
    StepList apply;
    apply << create(kLB_ApplyBuff, "LB_ApplyBuff", &armour);
    StepList remove;
    remove << cancelBuff("Buff_ActorScaling_HiddenArmor");
    append(tick, ifThenElse(when(&morePlayersThanOne), apply.take(), remove.take()));
    append(tick, clearSelection());
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Rogue_ChapterController", &levelLogicThunk<&build>, nullptr},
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

int32_t localHeroCatchUp()
{
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, false);
    const CPlayerInfo* info = hero ? PlayerInfo::find(hero) : nullptr;
    return info ? truncateToInt(info->mRunStats.getValue(kStatPowerRewardsOffered, 0)) : 0;
}

int32_t localHeroCatchUpLevel()
{
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, false);
    const CPlayerInfo* info = hero ? PlayerInfo::find(hero) : nullptr;
    return info ? truncateToInt(std::ceil(info->mRunStats.getValue(kStatPowerRewardsOffered, 0) * 0.8f)) : 0;
}

int32_t selectionSize(G::LevelLogicRunContext& context) { return static_cast<int32_t>(context.mSelection.count()); }

int32_t hiddenArmorStacksFor(int32_t living, int32_t dead)
{
    const float others = static_cast<float>(living) - 1.0f;
    return truncateToInt(others > 0.0f ? others : 0.0f) * 60 + dead * 15;
}

int32_t hiddenArmorStacks()
{
    return hiddenArmorStacksFor(LevelVariables::getInt(kRogueVar_CurrentLivingPlayers, 0),
                                LevelVariables::getInt(kRogueVar_CurrentDeadPlayers, 0));
}

void build(G::CLevelLogic* logic)
{
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    if (!mode || !mode->record().readBool(GameModeLayout::kChapterCompletion))
        return;
    buildStart(logic);
    buildSetup(logic);
    buildPlayers(logic);
    buildWait(logic);
    buildHeroReady(logic);
    buildCounts(logic);
}

} // namespace Kiv::Solvane::ChapterController
