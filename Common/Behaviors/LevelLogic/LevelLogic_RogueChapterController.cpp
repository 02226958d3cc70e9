/*
 * Runs a chapter from start to completion or defeat by registering level-logic callbacks and
 * filling each with the blocks to run when its event arrives. Start resets the level variables and
 * raises the set-up event, set-up resumes the room by its state, and a hero becoming ready is
 * counted, placed and given power categories. The callbacks hand over to one another through
 * events and shared level variables such as the waiting flag, the player count and the room state.
 * Mode kind and category rolls are settled while the lists are built; conditions made with when()
 * are answered as the lists run.
 */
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
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Blocks/AnnouncementBlocks.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Models/ProgressionStore.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/DesignData/CompanionValues.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Statics/BossActors.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/RespawnDestroy.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Math/Random.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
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

// Switches for the chapter openings, index 0 to 4 for kinds 1 to 5 as kOpenings pairs them.
// buildStart sets them to 1, and an opening line is asked for while its switch is still 1.
constexpr uint32_t kAnnouncementVariables[] = {0xfa67fc27, 0x264b07a8, 0xc991c348, 0xc405906a, 0x44f566f2};

// Per hero: its lifetime buff, the entry it is placed at when it is not the
// first, and its leave and join lines.
struct HeroRow {
    uint32_t mBuff;
    uint32_t mEntry;
    uint32_t mLeaveLine;
    uint32_t mJoinLine;
};
// Six heroes share four named entries: Praxton and UlveyDorsk both use entry 2, Jexamunde and
// Kettlejaw entry 3. A new hero needs a row here, since SelectedIsUnnamedHero takes a hero without
// one as unnamed, and a row in kHeroCategories to get its power categories.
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

// The run's target (actor A) carries the buff.
class TargetHasBuff : public G::BlockCondition {
public:
    explicit TargetHasBuff(uint32_t buff) : mBuff(buff) {}
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        // Asks about actor A and not the selection, so buildPlayers can pick the line of the
        // leaving or connecting hero whatever is selected at that moment.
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
        // When several actors are selected the first one decides; an empty selection passes a null
        // actor on to hasBuff.
        G::CActor* first = context.mSelection.count() > 0
                               ? G::componentAs<G::CActor>(context.mSelection.actorAt(0))
                               : nullptr;
        return ActorPredicates::hasBuff(first, mBuff);
    }
    using G::BlockCondition::evaluate;
    uint32_t mBuff;
};

// The first selected actor bears none of the heroes' lifetime buffs: a
// hero the named entries cannot place (a drop-in bot's hero before its
// first spawn gives it its buff).
class SelectedIsUnnamedHero : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override;
    using G::BlockCondition::evaluate;
};

// Turns a plain function without arguments into a block condition. The function is called at each
// evaluation, so the answer belongs to the moment the list runs, whereas FixedCondition keeps an
// answer taken at build time. A null function counts as false.
class FlowCondition : public G::BlockCondition {
public:
    using Function = bool (*)();
    explicit FlowCondition(Function function) : mpFunction(function) {}
    bool evaluate(G::LevelLogicRunContext&) override { return mpFunction && mpFunction(); }
    using G::BlockCondition::evaluate;
    Function mpFunction;
};
G::BlockCondition* when(FlowCondition::Function function) { return RogueSteps::inScratch<FlowCondition>(function); }

bool isTutorial() { return GameModeHelpers::isTutorialMode(); }
bool isModeChoice() { return PlayMenu::isDirectStart() != 0; }
bool isHub() { return GameModeHelpers::isArenaKind(); }
// The type is a template argument because FlowCondition holds a bare function pointer with no room
// for data. &roomIs<6> is thus a function of its own that reads the current entry when called.
// Type 2 is treated as the entry room and type 6 as the boss room.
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

// On the run's selection: the record's default target applies nothing.
G::LevelLogicBlock* applyBuff(const char* name)
{
    G::ApplyBuffParams params(name);
    params.mTarget = G::kLevelTargetSelection;
    return create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

G::LevelLogicBlock* cancelBuff(const char* name)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(name);
    params.mMode = 1;
    return create(kLB_CancelBuff, "LB_CancelBuff", &params);
}

// Hands over the key of a level variable and not its value, so the locator is looked up when the
// hero is placed. The variable has to name the current room's locator by then.
G::LevelLogicBlock* respawnAt(uint32_t textVariable)
{
    G::RespawnParams params;
    G::TypedValue32 locator;
    locator.setVariable(textVariable, kLevelScope);
    params.atLevelLocator(locator);
    params.setReviveFlag();
    return create(kLB_RespawnActor, "LB_RespawnActor", &params);
}

// Asks for a line without a completion callback or a fail event, so no later step can wait for its
// end. Where the flow has to go on after the line, responseWith is used.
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

// Takes a typed value and not a number, so that a callback can supply the figure when the block
// runs, such as the next chapter's number or the size of the selection at that step.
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

// ------------------------------------------------ shared block builders

constexpr int32_t kHudAllElements = 41;
constexpr uint32_t kLB_SelectTrackedActors = hashFnv1a("LB_SelectTrackedActors");
constexpr uint32_t kLB_IncPlayerStat = 0x914ad437;
constexpr uint32_t kLB_Announcement = 0x41ee3583;
constexpr uint32_t kLB_ModifySolvaneTag = 0x1c67c934;

// Replays an answer taken while the controller was built. appendPowerCategories uses it for its
// rolls and for story flags 18 and 19, so a flag set later in the same level has no effect until
// the controller is built again.
class FixedCondition : public G::BlockCondition {
public:
    explicit FixedCondition(bool value) : mbValue(value) {}
    bool evaluate(G::LevelLogicRunContext&) override { return mbValue; }
    using G::BlockCondition::evaluate;
    bool mbValue;
};
G::BlockCondition* fixed(bool value) { return RogueSteps::inScratch<FixedCondition>(value); }

// The run's target (actor A) carries the hero flag.
class TargetIsHero : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        G::Component* target = G::contextActorA(context);
        // With no target the answer is false, so buildDeaths counts nothing.
        return target && (G::getWorldFlags(target) & 0x1) != 0;
    }
    using G::BlockCondition::evaluate;
};

// The first selected actor's category statistic (set 0), cut to an
// integer.
int32_t categoryOf(G::LevelLogicRunContext& context, uint32_t statistic)
{
    // An empty selection and an actor without player info both read as 0, that is, as a category
    // not held.
    G::Component* first = context.mSelection.count() > 0 ? context.mSelection.actorAt(0) : nullptr;
    const CPlayerInfo* info = first ? PlayerInfo::find(first) : nullptr;
    return info ? truncateToInt(info->mRunStats.getValue(statistic, 0)) : 0;
}

class SelectedHasCategory : public G::BlockCondition {
public:
    explicit SelectedHasCategory(uint32_t statistic) : mStatistic(statistic) {}
    // Tests for exactly 1, the value grant writes. Since the statistic is cut to an integer first,
    // 1.0 is held, while 0.0 and 0.9 are not.
    bool evaluate(G::LevelLogicRunContext& context) override { return categoryOf(context, mStatistic) == 1; }
    using G::BlockCondition::evaluate;
    uint32_t mStatistic;
};

class SelectedHasCategories : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override { return hasPowerCategories(context); }
    using G::BlockCondition::evaluate;
};

// The callers here pass a noneEvent and a done function that lead to the same event, so the flow
// waiting for that event goes on both when a line ends and when the request fails. A noneEvent of
// 0 leaves the fail event unset.
G::LevelLogicBlock* responseWith(uint32_t conceptHash, uint32_t noneEvent, void (*done)(void*, bool))
{
    G::ResponseTriggerParams params(conceptHash);
    if (noneEvent)
        params.mFailEvent.setConstant(noneEvent);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = done;
    params.mTarget = 0;
    return create(G::LB_ResponseTrigger::kHash, "LB_ResponseTrigger", &params);
}

G::LevelLogicBlock* hideHud(int32_t element)
{
    HudElementParams params;
    params.mElement = element;
    return create(LB_HideHUDElement::kHash, "LB_HideHUDElement", &params);
}

G::LevelLogicBlock* postedBuffEvent(uint32_t event, bool post)
{
    G::CustomBuffEventParams params;
    params.mEvent = event;
    params.mTarget = post ? 1 : 0;
    return create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &params);
}

G::LevelLogicBlock* addTag(uint32_t tag)
{
    SolvaneTagParams params;
    params.mTagIndex = tag;
    params.mOperation = 1;
    return create(kLB_ModifySolvaneTag, "LB_ModifySolvaneTag", &params);
}

// The key is a typed value because the callers need different kinds: buildCompletion passes the
// chapter variable, bossDefeatList the hash of a boss's name and buildCrates a constant 0.
G::LevelLogicBlock* countStat(uint32_t statistic, int32_t set, const G::TypedValue32& key)
{
    IdSourceEntry params;
    params.make(statistic, set, key).setSecondSource(G::makeIntValue(1));
    return create(kLB_IncPlayerStat, "LB_IncPlayerStat", &params);
}

G::LevelLogicBlock* trackSelected(uint32_t group)
{
    G::ActorNameFilter tracked(group, 0);
    return create(kLB_TrackSelectedActors, "LB_TrackSelectedActors", &tracked);
}

G::LevelLogicBlock* selectTracked(uint32_t group, uint8_t flag)
{
    G::ActorNameFilter params(group, flag);
    params.mbIncludeDead = 1;
    return create(kLB_SelectTrackedActors, "LB_SelectTrackedActors", &params);
}

// A block callback is a plain function pointer and carries no data, so the flag number is a
// template argument and each flag used gets its own function.
template <uint32_t Bit>
uint32_t setFlagStep(G::LevelLogicRunContext&)
{
    PlayerProgression::setFlag(Bit);
    return 1;
}
template <uint32_t Bit>
uint32_t clearFlagStep(G::LevelLogicRunContext&)
{
    PlayerProgression::clearFlag(Bit);
    return 1;
}

// The line callbacks that use this receive a user pointer and a bool but no run context, so the
// event is fired on all level logics with default arguments.
void raiseOnAll(uint32_t event)
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(event, &arguments);
}

void fireRaiseDefeatLineDone(void* user, bool lineOver) { raiseDefeatLineDone(user, lineOver); }


// ------------------------------------------ completion and defeat (T1-T4)

constexpr uint32_t kStatBossDeaths = 9;
constexpr uint32_t kStatClears = 11;
constexpr uint32_t kFadeOutBuffEvent = 0x32f928a8;
constexpr uint32_t kConceptOnDefeat = 0x9e996c23;

G::ValueWord nextChapterWord() { return G::ValueWord{static_cast<uint32_t>(ChapterSuccession::nextChapterNumber()), 0}; }

void copyText(const std::string& text, char* out, uint32_t capacity)
{
    if (!out || capacity == 0)
        return;
    // Keeps one byte for the terminator and cuts what does not fit: with a capacity of 8, a text
    // of ten characters becomes its first seven and a zero byte.
    const size_t length = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}
void junkyardModeText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    copyText("*GameMode_Rogue_Junkyard*", out, capacity);
}
void nextModeText(G::LevelLogicRunContext&, char* out, uint32_t capacity)
{
    copyText(ChapterSuccession::nextChapterGameModeName(), out, capacity);
}
bool tookJunkyard() { return tookJunkyardPortal(); }
bool isBossRoom() { return roomIs<6>(); }
bool returnsToSameChapter() { return GameModeHelpers::returnToSameChapterOnDefeat(); }

// T1: the chapter is complete.
void buildCompletion(G::CLevelLogic* logic)
{
    auto* done = G::createCallback<G::LevelLogicCallback_Custom>(logic, kChapterCompleteEvent);
    append(done, delay(0.4f));
    append(done, selectFiltered(&ActorQueryPresets::allHeroes));
    append(done, postedBuffEvent(kFadeOutBuffEvent, true));
    append(done, clearSelection());
    append(done, delay(0.3f));
    G::TypedValue32 chapter;
    chapter.setVariable(RogueVar_CurrentChapter, kLevelScope);
    StepList clears;
    clears << selectFiltered(&ActorQueryPresets::allHeroes) << countStat(kStatClears, 2, chapter) << clearSelection();
    // The clear is counted under the chapter just finished, so this has to come before the
    // variable moves on below. With chapter 2, statistic 11 goes up under key 2 for the selected
    // heroes; chapter 0 counts nothing.
    append(done, ifThenElse(compareLevelInt(RogueVar_CurrentChapter, kCompareEqual, 0), G::BuildingBlockList{},
                            clears.take()));
    append(done, setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0));
    StepList junkyard;
    junkyard << setLevelInt(RogueVar_CurrentChapter, 4);
    StepList next;
    next << setLevelIntFrom(RogueVar_CurrentChapter, plainValue(&nextChapterWord));
    // The junkyard portal leads to chapter 4, the kind whose opening in kOpenings is the
    // Junkyard's. Any other way out asks ChapterSuccession for the number.
    append(done, ifThenElse(when(&tookJunkyard), junkyard.take(), next.take()));
    StepList success;
    success << instantiate("RogueResetRunData_OnSuccessfulRun_AndReturnToLair") << destroyThis();
    // The variable now holds the chapter to come, and 0 means the run is over. The steps below do
    // not test for 0 themselves, so they rely on destroyThis ending the list here.
    append(done, ifThen(compareLevelInt(RogueVar_CurrentChapter, kCompareEqual, 0), success.take()));
    // Saved after the chapter and room index have changed and before the mode switch, so the save
    // is taken with the new chapter at its first room.
    append(done, callback(&saveGameStateCallback));
    StepList toJunkyard;
    toJunkyard << switchGameMode(&junkyardModeText);
    StepList toNext;
    toNext << switchGameMode(&nextModeText);
    // Repeats the portal test made for the chapter number; the two must agree, or the mode loaded
    // would not match the chapter just saved.
    append(done, ifThenElse(when(&tookJunkyard), toJunkyard.take(), toNext.take()));
    append(done, destroyThis());
}

// T2: a hero's death is counted and saved.
void buildDeaths(G::CLevelLogic* logic)
{
    auto* death = G::createCallback<G::LevelLogicCallback_ActorDeath>(logic);
    StepList counted;
    // The save follows the count at once, so it is taken with this death included.
    counted << addLevelInt(RogueVar_TotalPlayerDeaths, 1) << callback(&saveGameStateCallback);
    append(death, ifThen(RogueSteps::inScratch<TargetIsHero>(), counted.take()));
}

// The allies that join once the first two chapters' bosses are beaten.
constexpr const char* kHulvo = "*Hulvo*";
constexpr const char* kOrrisk = "*Orrisk*";

// What a defeat by one boss leaves behind: a story flag to clear, one to set, the name whose hash
// keys the death statistic, and the concept of the line to ask for. mKind is the mode kind whose
// boss room the row belongs to.
struct BossDefeatRow {
    int32_t mKind;
    uint32_t (*mClear)(G::LevelLogicRunContext&);
    uint32_t (*mSet)(G::LevelLogicRunContext&);
    const char* mpBoss; // the boss's actor definition
    uint32_t mConcept;
};
// The kinds must stay distinct, since buildDefeat adds a branch for each matching row. The first
// two rows are also read by index: hulvoAvailable takes the boss of row 0 and orriskAvailable that
// of row 1, so a row inserted before them would tie an ally to another boss.
const BossDefeatRow kBossDefeats[] = {
    {1, &clearFlagStep<1>, &setFlagStep<33>, BossActors::kMirefang, 0x5982580a},
    {2, &clearFlagStep<3>, &setFlagStep<34>, BossActors::kZorva, 0x81f60503},
    {3, &clearFlagStep<7>, &setFlagStep<35>, BossActors::kTazlo, 0x89b1934a},
    {4, &clearFlagStep<9>, &setFlagStep<36>, BossActors::kGrimVelkMech, 0xdd2dc00c},
    {5, &clearFlagStep<11>, &setFlagStep<37>, BossActors::kMorthane, 0x8eb69ed5},
};
// Kept out of the table because it shares kind 4 with the Grim Velk mech. buildDefeat tells the
// two apart by the room type and by whether the exit portal may open.
const BossDefeatRow kRuzzDefeat{4, &clearFlagStep<42>, &setFlagStep<41>, BossActors::kRuzz, 0x6a667991};

G::BuildingBlockList bossDefeatList(const BossDefeatRow& row)
{
    StepList list;
    // The name's hash is the statistic's key. The cast to int32_t keeps all 32 bits, so a hash of
    // 0x90000000 becomes -1879048192 and turns back into the same key when read as unsigned.
    list << callback(row.mClear) << callback(row.mSet) << selectFiltered(&ActorQueryPresets::allHeroes)
         << countStat(kStatBossDeaths, 1, G::makeIntValue(static_cast<int32_t>(hashFnv1a(row.mpBoss))))
         << clearSelection()
         << responseWith(row.mConcept, RogueEvent_DefeatLineDone, &fireRaiseDefeatLineDone);
    return list.take();
}

G::LevelLogicBlock* generalDefeatLine()
{
    return responseWith(kConceptOnDefeat, RogueEvent_DefeatLineDone, &fireRaiseDefeatLineDone);
}

// T3: the party is down; T4: its line is over.
void buildDefeat(G::CLevelLogic* logic)
{
    auto* down = G::createCallback<G::LevelLogicCallback_Custom>(logic, LevelEvent_AllVonnelsDowned);
    append(down, instantiate("RogueMusic_Defeat"));
    append(down, delay(1.0f));
    append(down, selectFiltered(&ActorQueryPresets::allHeroes));
    append(down, postedBuffEvent(hashFnv1a("LevelLogic_AllVonnelsDowned"), false));
    append(down, clearSelection());
    const int32_t kind = GameModeHelpers::modeKind();
    // A boss room of a kind outside the chapters asks the general line, so
    // that the defeat never waits for a line nobody asked.
    StepList bosses;
    bool known = false;
    // The kind is read once while the list is built, so of the branches added here one at most can
    // run.
    for (const BossDefeatRow& row : kBossDefeats) {
        bosses << ifThen(compareConstant(kind == row.mKind ? 1 : 0, 3), bossDefeatList(row));
        known = known || kind == row.mKind;
    }
    if (!known)
        bosses << generalDefeatLine();
    StepList generalInBossRoom;
    generalInBossRoom << generalDefeatLine();
    StepList closed;
    closed << ifThenElse(when(&isBossRoom), bosses.take(), generalInBossRoom.take());
    StepList ruzz;
    if (kind == kRuzzDefeat.mKind)
        ruzz.mList = bossDefeatList(kRuzzDefeat);
    else
        ruzz << generalDefeatLine();
    StepList general;
    general << generalDefeatLine();
    StepList open;
    open << ifThenElse(when(&roomIs<5>), ruzz.take(), general.take());
    // While the exit portal may not open, a fall in the boss room is put down to the chapter's
    // boss. For kind 2 this clears flag 3, sets flag 34 and counts a death under Zorva. Once the
    // portal may open, which is also the value buildStart sets, the boss branch is Ruzz's, in a
    // type 5 room of kind 4; other falls get the general line.
    append(down, ifThenElse(compareLevelInt(kRogueVar_BossRoom_CanOpenExitPortal, kCompareEqual, 0), closed.take(),
                            open.take()));

    auto* over = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_DefeatLineDone);
    StepList shortWait;
    shortWait << delay(1.0f);
    StepList longWait;
    longWait << delay(3.0f);
    // The pause after the line is 1 s in a boss room and 3 s elsewhere; the reset of the run
    // starts after it.
    append(over, ifThenElse(when(&isBossRoom), shortWait.take(), longWait.take()));
    append(over, callback(&setFlagStep<17>));
    append(over, selectFiltered(&ActorQueryPresets::allHeroes));
    append(over, callback(&RunHelpers::clearRunEndMarkers));
    append(over, clearSelection());
    StepList same;
    same << instantiate("RogueResetRunData_OnDefeat_AndReturnToSameChapter") << destroyThis();
    // One of the two resets is meant to run. The lair reset below has no test of its own, so it
    // relies on destroyThis ending the list in this branch.
    append(over, ifThen(when(&returnsToSameChapter), same.take()));
    append(over, instantiate("RogueResetRunData_OnDefeat_AndReturnToLair"));
    append(over, destroyThis());
}

// --------------------------------------------------- moment lines (T9-T40)

struct LineRow {
    uint32_t mEvent;
    uint32_t mConcept;
};
const LineRow kMomentLines[] = {
    {0x0961b67d, 0x33e1f4ce}, {0x748dc779, 0x79995601}, {0x557307c2, 0x14ac3caa}, {0xb93c081d, 0xa77be0c5},
    {0x2ce806d4, 0xdf49d33c}, {0x6bfae54c, 0xf8a104c4}, {0xdec13bb1, 0xbd24773f}, {0x7ddfa7ba, 0x6cbbf4a4},
    {0x9034e0d5, 0x546017c7}, {0x4471b8ec, 0x759ccbae}, {0xb3998b8e, 0x850a0f78}, {0xbe2dca54, 0x1efdc31e},
};
const LineRow kEnemyLines[] = {
    {0x4a6a5cef, 0x24921623}, {0x8931e974, 0xd2b58e58}, {0xb0f90d97, 0xa43a48ab},
    {0xc2447bde, 0x8a380602}, {0xdcff9868, 0x58c3ed2c}, {0x792374ee, 0x10ba55fa},
};

// Makes one callback for each row and asks for its line without waiting. Since the rows become
// callbacks in table order, the tables' twelve and six rows are T9 to T20 and T35 to T40.
void buildLines(G::CLevelLogic* logic, std::span<const LineRow> rows)
{
    for (const LineRow& row : rows)
        append(G::createCallback<G::LevelLogicCallback_Custom>(logic, row.mEvent), response(row.mConcept));
}

// T21, T22: the portal lines, each leaving a story flag.
void buildPortalLines(G::CLevelLogic* logic)
{
    auto* first = G::createCallback<G::LevelLogicCallback_Custom>(logic, 0xcb8200eb);
    append(first, response(0x594ab574));
    // Flags 18 and 19 are read by appendPowerCategories when the controller is next built; either
    // one adds kPowerCategoryTag to a hero that starts its categories.
    append(first, callback(&setFlagStep<18>));
    auto* second = G::createCallback<G::LevelLogicCallback_Custom>(logic, 0x9f660b2d);
    append(second, response(0x762debda));
    append(second, callback(&setFlagStep<19>));
}

uint32_t raiseShopRadarStep(G::LevelLogicRunContext&)
{
    raiseShopRadarIfUnseenArtifacts();
    return 1;
}

// T23-T26: the shop radar.
void buildShopRadar(G::CLevelLogic* logic)
{
    const uint32_t shop = hashFnv1a("shopActor");
    auto* on = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_ShowShopRadar);
    // The null test is needed because mBlocks is reached directly here, without append. The flag
    // is set before the buff event goes to the tracked shop actors, so a radar that reads the flag
    // while reloading meets the new value.
    if (on)
        ShopRadar::appendRadarBlocks(on->mBlocks, callback(&setFlagStep<38>), selectTracked(shop, 1),
                                     postedBuffEvent(hashFnv1a("ReloadArtifactStationRadar"), false), clearSelection());
    auto* closed = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, 25u);
    // Closing element 25 takes the same steps with flag 38 cleared, which undoes what the callback
    // above has set.
    if (closed)
        ShopRadar::appendRadarBlocks(closed->mBlocks, callback(&clearFlagStep<38>), selectTracked(shop, 1),
                                     postedBuffEvent(hashFnv1a("ReloadArtifactStationRadar"), false), clearSelection());
    // When a dialogue or element 29 closes, the artifacts are looked through again. If an unseen
    // one is found, RogueEvent_ShowShopRadar is raised, which leads back to the first callback
    // above.
    append(G::createCallback<LevelLogicCallback_CloseNarrativeDialog>(logic), callback(&raiseShopRadarStep));
    append(G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, 29u), callback(&raiseShopRadarStep));
}


// ------------------------------------ run-start bookkeeping (T29 A-C, T30-T42)

struct Category {
    uint32_t mStatistic;
    uint32_t mTag;
};
// Each pair is a run statistic, 1 while the category is held, and the tag given with it.
// hasPowerCategories lists the same seven statistics by number, so a new category has to be added
// there and in both category loops of appendPowerCategories.
constexpr Category kFlame{251, 2};
constexpr Category kOoze{252, 13};
constexpr Category kAstral{253, 32};
constexpr Category kWater{254, 7};
constexpr Category kZhelk{255, 46};
constexpr Category kNinja{256, 20};
constexpr Category kMetal{328, 56};

// Writes both halves of the pair. The statistic is what SelectedHasCategory tests when the hero is
// ready again, and the keep list uses it to put the tag back.
void grant(StepList& steps, const Category& category)
{
    steps << addTag(category.mTag) << setPlayerStat(category.mStatistic, 0, 0, 1.0f);
}

// In each row the two fixed categories and the five on the ring name all seven exactly once. A
// roll therefore cannot repeat a fixed category, and a hero starts with at least four different
// ones.
struct HeroCategories {
    uint32_t mBuff;
    Category mFixed[2];
    Category mRing[5];
};
const HeroCategories kHeroCategories[] = {
    {hashFnv1a("Buff_Zevrakin_LifetimeBuff"), {kZhelk, kNinja}, {kOoze, kFlame, kAstral, kMetal, kWater}},
    {hashFnv1a("Buff_Praxton_LifetimeBuff"), {kFlame, kWater}, {kOoze, kAstral, kZhelk, kMetal, kNinja}},
    {hashFnv1a("Buff_Jexamunde_LifetimeBuff"), {kZhelk, kOoze}, {kWater, kFlame, kAstral, kMetal, kNinja}},
    {hashFnv1a("Buff_Yuskavarin_LifetimeBuff"), {kWater, kAstral}, {kOoze, kFlame, kZhelk, kMetal, kNinja}},
    {hashFnv1a("Buff_UlveyDorsk_LifetimeBuff"), {kFlame, kAstral}, {kOoze, kWater, kZhelk, kMetal, kNinja}},
    {hashFnv1a("Buff_Kettlejaw_LifetimeBuff"), {kZhelk, kMetal}, {kWater, kFlame, kOoze, kAstral, kNinja}},
};

struct ArtifactCategory {
    uint32_t mBuff;
    Category mCategory;
};
// An artifact may grant a category that the hero's own row gives too. The statistic is then set to
// 1 twice and stays 1, so hasPowerCategories counts it once.
const ArtifactCategory kArtifactCategories[] = {
    {hashFnv1a("Buff_PermaUpgrade_Artifact_001_ManholeCover"), kWater},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_002_ThornKeepMedallion"), kFlame},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_003_BrokenOozeContainer"), kOoze},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_004_SwordOfOskel"), kZhelk},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_005_Tessen"), kNinja},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_006_MysticalSealOfProtection"), kAstral},
    {hashFnv1a("Buff_PermaUpgrade_Artifact_023_Cybernetics"), kMetal},
};

constexpr uint32_t kPowerCategoryTag = 142;

// Step A of a hero becoming ready: its power categories. The rolls and the
// two story flags are taken now, when the chapter level builds the
// controller.
void appendPowerCategories(G::LevelLogicCallback* ready)
{
    StepList keep;
    // Restores tags alone: the statistics already hold the hero's categories and are left as they
    // are, so no new roll is used.
    for (const Category& category : {kFlame, kWater, kOoze, kZhelk, kAstral, kNinja, kMetal}) {
        StepList tag;
        tag << addTag(category.mTag);
        keep << ifThen(RogueSteps::inScratch<SelectedHasCategory>(category.mStatistic), tag.take());
    }
    StepList start;
    // The seven statistics go to 0 before anything is granted. Placed after the artifacts or the
    // hero rows, this loop would wipe their grants.
    for (const Category& category : {kZhelk, kOoze, kFlame, kAstral, kNinja, kWater, kMetal})
        start << setPlayerStat(category.mStatistic, 0, 0, 0.0f);
    for (const ArtifactCategory& artifact : kArtifactCategories) {
        StepList granted;
        grant(granted, artifact.mCategory);
        start << ifThen(RogueSteps::inScratch<SelectedHasBuff>(artifact.mBuff), granted.take());
    }
    StepList portalTag;
    portalTag << addTag(kPowerCategoryTag);
    start << ifThen(RogueSteps::inScratch<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{
                        fixed(PlayerProgression::testFlag(18)), fixed(PlayerProgression::testFlag(19))}),
                    portalTag.take());
    for (const HeroCategories& hero : kHeroCategories) {
        // Gives 0 to 4, once for each hero's row. A hero that goes through the start list twice on
        // one build of the controller therefore gets the same two ring categories.
        const int32_t roll = static_cast<int32_t>(Kiv::Base::drawRandom() % 5u);
        StepList list;
        grant(list, hero.mFixed[0]);
        grant(list, hero.mFixed[1]);
        list << setLevelInt(kRogueVar_PowerCategoryRoll, roll);
        for (int32_t ring = 0; ring < 5; ++ring) {
            // Each roll hits two neighbours on the ring: roll 0 gives places 4 and 0, roll 1
            // places 0 and 1, and so on up to roll 4 with places 3 and 4. For Praxton a roll of 2
            // gives Astral and Zhelk beside the fixed Flame and Water. Place 4 has its own test
            // because its neighbour is place 0.
            const bool hit = ring < 4 ? (roll >= ring && roll <= ring + 1) : (roll == 0 || roll == 4);
            StepList granted;
            grant(granted, hero.mRing[ring]);
            list << ifThen(fixed(hit), granted.take());
        }
        start << ifThen(RogueSteps::inScratch<SelectedHasBuff>(hero.mBuff), list.take());
    }
    // A hero that already holds more than three categories is taken as having started before and
    // keeps them; one with fewer begins again from zero.
    append(ready, ifThenElse(RogueSteps::inScratch<SelectedHasCategories>(), keep.take(), start.take()));
}

struct ChapterOpening {
    int32_t mKind;
    uint32_t mVariable;
    uint32_t mConcept;
    uint32_t mZoneEvent;
    void (*mDone)(void*, bool);
    uint32_t (*mFlag)(G::LevelLogicRunContext&);
    const char* mpAnnouncement;
};
void raiseSewers(void* user, bool lineOver) { raiseZoneEntrySewers(user, lineOver); }
void raiseDocks(void* user, bool lineOver) { raiseZoneEntryDocks(user, lineOver); }
void raiseStreets(void* user, bool lineOver) { raiseZoneEntryStreets(user, lineOver); }
void raiseJunkyard(void* user, bool lineOver) { raiseZoneEntryJunkyard(user, lineOver); }
void raiseRooftops(void* user, bool lineOver) { raiseZoneEntryRooftops(user, lineOver); }
// mZoneEvent and mDone must lead to the same event, since the first covers a request that fails
// and the second a line that ends. buildZoneEntries listens for that event to show the banner, so
// a row whose two halves differ could lose its banner.
const ChapterOpening kOpenings[] = {
    {1, kAnnouncementVariables[0], 0xb731fd20, RogueEvent_ShowZoneEntry_Sewers, &raiseSewers, &setFlagStep<12>,
     "ZoneEntry_Sewers"},
    {2, kAnnouncementVariables[1], 0x0243a69f, RogueEvent_ShowZoneEntry_Docks, &raiseDocks, &setFlagStep<14>,
     "ZoneEntry_Docks"},
    {3, kAnnouncementVariables[2], 0x6b7e5b83, RogueEvent_ShowZoneEntry_Streets, &raiseStreets, &setFlagStep<15>,
     "ZoneEntry_Streets"},
    {4, kAnnouncementVariables[3], 0x4a086707, RogueEvent_ShowZoneEntry_Junkyard, &raiseJunkyard, &setFlagStep<43>,
     "ZoneEntry_Junkyard"},
    {5, kAnnouncementVariables[4], 0xed687e73, RogueEvent_ShowZoneEntry_Rooftops, &raiseRooftops, &setFlagStep<16>,
     "ZoneEntry_Rooftops"},
};

constexpr uint32_t kRunStartBuffEvent = 0x10cc40b8;
constexpr uint32_t kStatsClearedAtRunStart[] = {0, 1, 29, 30};

bool localSession() { return SessionHelpers::isLocalSession(); }

// Step B: the chapter's opening in its entry room, and in the Sewers the
// start of the run's bookkeeping.
void appendChapterOpening(G::LevelLogicCallback* ready)
{
    const int32_t kind = GameModeHelpers::modeKind();
    for (const ChapterOpening& opening : kOpenings) {
        StepList online;
        online << setLevelInt(opening.mVariable, 0);
        StepList announce;
        // Online the switch goes to 0 before the line is asked for, so a hero who becomes ready
        // during the line does not ask for it again. In a local session the switch stays 1 until
        // the zone entry's callback clears it.
        announce << ifThenElse(when(&localSession), G::BuildingBlockList{}, online.take())
                 << responseWith(opening.mConcept, opening.mZoneEvent, opening.mDone);
        StepList entry;
        entry << ifThen(compareLevelInt(opening.mVariable, kCompareEqual, 1), announce.take())
              << callback(opening.mFlag);
        // This stands outside the test of the switch above, so each hero who becomes ready in the
        // first chapter's entry room has its statistics cleared, not just the first. The hero has
        // to join the tracked set here, because the selection is dropped before buildHeroReady
        // reaches its own tracking step.
        if (opening.mKind == 1) {
            for (uint32_t statistic : kStatsClearedAtRunStart)
                entry << setPlayerStat(statistic, 0, 0, 0.0f);
            entry << trackSelected(kTrackedPlayersSet) << postedBuffEvent(kRunStartBuffEvent, true)
                  << clearSelection();
        }
        StepList room;
        room << ifThen(when(&roomIs<2>), entry.take());
        // The kind is compared while the list is built, the room type when it runs, because the
        // room changes during a chapter and the mode's kind is read once.
        append(ready, ifThen(compareConstant(kind == opening.mKind ? 1 : 0, 3), room.take()));
    }
}

G::LevelLogicBlock* announcement(const char* name)
{
    AnnouncementParams params;
    SymbolRef::fromName(params, name);
    // The banner goes to each selected actor, so the selection made before this block decides who
    // gets it.
    params.mbPerSelectedActor = 1;
    return create(kLB_Announcement, "LB_Announcement", &params);
}

// T30-T34: the chapters' zone entries.
void buildZoneEntries(G::CLevelLogic* logic)
{
    for (const ChapterOpening& opening : kOpenings) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, opening.mZoneEvent);
        StepList local;
        // A local session selects player zero alone, so the banner is asked for once however many
        // play on the machine. Online it goes to all heroes. The switch is cleared here because
        // the opening leaves it at 1 in a local session.
        local << setLevelInt(opening.mVariable, 0) << selectFiltered(&ActorQueryPresets::localPlayerZero);
        StepList online;
        online << selectFiltered(&ActorQueryPresets::allHeroes);
        append(node, ifThenElse(when(&localSession), local.take(), online.take()));
        append(node, announcement(opening.mpAnnouncement));
        append(node, clearSelection());
    }
}

// T41, T42: every hero is credited with every crate.
void buildCrates(G::CLevelLogic* logic)
{
    const std::pair<uint32_t, uint32_t> crates[] = {{RogueEvent_CrateDestroyed, 196},
                                                    {RogueEvent_LargeCrateDestroyed, 197}};
    for (const auto& [event, statistic] : crates) {
        auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, event);
        append(node, selectFiltered(&ActorQueryPresets::allHeroes));
        append(node, countStat(statistic, 1, G::makeIntValue(0)));
        // Both kinds of crate add to 198, so it is their total: one crate and two large ones leave
        // 1 in 196, 2 in 197 and 3 in 198.
        append(node, countStat(198, 1, G::makeIntValue(0)));
        append(node, clearSelection());
    }
}

// T43: dead heroes come back at the spawn locator; T44: a revival slows
// time in a local session.
void buildRespawns(G::CLevelLogic* logic)
{
    auto* respawn = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_RespawnDeadHeroes);
    append(respawn, delay(0.5f));
    append(respawn, selectFiltered(&ActorQueryPresets::deadHeroes));
    G::RespawnParams params;
    G::TypedValue32 locator;
    locator.setVariable(kRogueVar_PlayerSpawnLocator, kLevelScope);
    params.atLevelLocator(locator);
    StepList back;
    back << create(kLB_RespawnActor, "LB_RespawnActor", &params);
    // The heroes are selected after the delay, so one revived during that half second is left out;
    // with no dead hero the respawn is skipped.
    append(respawn, ifThen(selectionAbove(0), back.take()));

    auto* revived = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_HeroRevived);
    StepList slow;
    slow << behaviorList(SloMo::chapterEndBlocks());
    append(revived, ifThen(when(&localSession), slow.take()));
}


// ------------------------------------------------------ entry-room allies

constexpr uint32_t kLB_SpawnActor = hashFnv1a("LB_SpawnActor");
constexpr uint32_t kLB_QueueAbility = hashFnv1a("LB_QueueAbility");
// Has the same value as ZorvaEncounter::kRoomNpcSet, so the allies placed here are tracked under
// the same id as the NPCs of the boss room.
constexpr uint32_t kRoomActorsSet = 0x303f7eb2;

// A duration of -1 stands for no time limit. The seventh of a buff's parameters, counted as three
// floats and then four integers, is mIntParam4; a value of 0 leaves it at its default.
G::LevelLogicBlock* applyUnlimited(const char* name, uint32_t seventh)
{
    G::ApplyBuffParams params(name);
    params.mDuration = G::makeFloatValue(-1.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mTarget = G::kLevelTargetSelection;
    if (seventh)
        params.mIntParam4 = G::makeIntValue(static_cast<int32_t>(seventh));
    return create(kLB_ApplyBuff, "LB_ApplyBuff", &params);
}

// Exactly one actor selected and its definition known: it can be talked to.
class SingleKnownSelected : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        // Fails both when the spawn left nothing selected and when other actors share the
        // selection, so the dialogue buffs reach one actor at most.
        if (context.mSelection.count() != 1)
            return false;
        auto* actor = G::componentAs<G::CActor>(context.mSelection.actorAt(0));
        return actor && KeyedDefinitions::contains(actor->mDefinitionId);
    }
    using G::BlockCondition::evaluate;
};

// The buffs, the tracking and the idle ability act on the selection, so the spawned ally has to be
// in it from the first step on, and the selection is dropped last. The hash of spawnTag travels in
// the last parameter of the invulnerability buff.
G::BuildingBlockList allyList(const char* name, uint32_t value, uint32_t locator, const char* spawnTag, bool idle)
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(value, name);
    spawn.spawnAtLocator(G::makeIntValue(static_cast<int32_t>(locator)));
    spawn.setHashedName(name);
    spawn.addToActorSet();
    StepList talk;
    talk << applyUnlimited("Buff_HasDialog", 0) << applyUnlimited("Buff_Rogue_Interactable_Npc", 0);
    StepList dialog;
    dialog << ifThen(RogueSteps::inScratch<SingleKnownSelected>(), talk.take());
    StepList list;
    list << create(kLB_SpawnActor, "LB_SpawnActor", &spawn) << applyUnlimited("Buff_Intangibility", 0)
         << applyUnlimited("Buff_Invulnerability", hashFnv1a(spawnTag)) << trackSelected(kRoomActorsSet)
         << behaviorList(dialog.take());
    if (idle) {
        G::QueueAbilityBlockParams queue;
        // The ally's abilities carry the name's FNV-1a as their id.
        queue.mAbility = hashFnv1a("Hulvo_IdleAnim");
        list << create(kLB_QueueAbility, "LB_QueueAbility", &queue);
    }
    list << clearSelection();
    return list.take();
}

bool hulvo() { return hulvoAvailable(); }
bool orrisk() { return orriskAvailable(); }
bool localHeroIsLocal() { return localHeroIsLocalPlayers(); }

// T46: the allies that wait in the first two chapters' entry rooms.
void buildAllies(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    // Read while the list is built: kind 1 can bring Hulvo and kind 2 Orrisk. Whether the ally is
    // available is asked when a hero becomes ready, so a change during the level counts.
    const int32_t kind = GameModeHelpers::modeKind();
    StepList hulvoSpawn;
    hulvoSpawn << ifThen(when(&hulvo), allyList(kHulvo, 0x6d6c42c9, 0xfda1da22, "SpawnHulvo", true));
    StepList orriskSpawn;
    orriskSpawn << ifThen(when(&orrisk), allyList(kOrrisk, 0x6d6c42c9, 0x60fdaf46, "Spawn Orrisk", false));
    StepList local;
    local << ifThen(compareConstant(kind == 1 ? 1 : 0, 3), hulvoSpawn.take())
          << ifThen(compareConstant(kind == 2 ? 1 : 0, 3), orriskSpawn.take());
    StepList entry;
    entry << ifThen(when(&localHeroIsLocal), local.take());
    StepList list;
    list << ifThen(when(&roomIs<2>), entry.take());
    append(ready, behaviorList(list.take()));
}

// T5: the chapter starts.
void buildStart(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    // These go to 0 before the set-up event is raised further down, because buildSetup does
    // nothing while kRogueVar_ChapterSetupDone is 1.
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
    // The progression store is applied before the set-up event, so buildSetup chooses its resume
    // point from the room state as it stands afterwards. The save comes last.
    setup << callback(&onReapplyProgressionStore) << silentTrace("ChapterSetup - !Rogue_IsTutorial")
          << raiseOwn(kChapterSetupEvent)
          << callback(&saveGameStateCallback);
    StepList debugVars;
    debugVars << instantiate("Rogue_SetDebugRoomVars");
    StepList validVars;
    validVars << instantiate("Rogue_SetValidRoomVars");
    StepList chapter;
    // A direct start leaves out the set-up here and takes the debug room variables. For it
    // buildWait raises the set-up event, once all players are ready and if the chapter was waiting
    // for them.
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
    // With no hero at the start the players are still to come. The flag then makes buildHeroReady
    // hold each arrival with the trapper buff until buildWait lets them go together; with a hero
    // present this step leaves the flag alone.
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
    // The instantiated set-up logic gets 0.1 s before the entry-room event and the resume events
    // below are raised.
    run << ifThenElse(when(&isHub), hub.take(), chapter.take()) << delay(0.1f) << ifThen(when(&roomIs<2>), entry.take());
    // Maps a room state to the event that takes the room up again: 2 continues from the room being
    // cleared and 3 from its exits being enabled, while 0 and 1 bring the heroes in.
    const std::pair<int32_t, uint32_t> resumes[] = {
        {0, ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest},
        {1, ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest},
        {2, RoomEvents::RogueEvent_OnRoomClearComplete},
        {3, RoomEvents::RogueEvent_OnRoomExitsEnabledComplete},
    };
    for (const auto& [state, event] : resumes) {
        StepList resume;
        // The break leaves the rest of the list. Without it a room in state 2 would raise the
        // clear event and then the transition-in event below as well.
        resume << raise(event, true) << breakFromList();
        run << ifThen(compareLevelInt(kRogueVar_RoomState, kCompareEqual, state), resume.take());
    }
    // Reached by a state that has no row above, so the heroes are brought in even then.
    run << raise(ChapterFlowEvents::RogueEvent_OnRoomTransitionInRequest, true);
    // A further set-up event is ignored while the variable is 1. This list reads the variable and
    // does not write it; buildStart puts it back to 0.
    append(setup, ifThenElse(compareLevelInt(kRogueVar_ChapterSetupDone, kCompareEqual, 1), G::BuildingBlockList{},
                             run.take()));
}

// The leaving hero belongs to the host.
class HostLeaving : public G::BlockCondition {
public:
    bool evaluate(G::LevelLogicRunContext& context) override { return RunGuards::hasHostLeft(context); }
    using G::BlockCondition::evaluate;
};

// T7 and T8: a player leaves or connects.
void buildPlayers(G::CLevelLogic* logic)
{
    // Runs ahead of the departure, while the hero's lifetime buff can still be tested to choose
    // the leave line.
    auto* leave = G::createCallback<G::LevelLogicCallback_PrePlayerLeave>(logic);
    append(leave, selectTarget());
    for (const HeroRow& hero : kHeroes) {
        StepList line;
        line << response(hero.mLeaveLine);
        append(leave, ifThen(RogueSteps::inScratch<TargetHasBuff>(hero.mBuff), line.take()));
    }
    // The counterpart of the 1 that buildHeroReady adds, so a hero who is ready after the count
    // has fallen to 0 is placed as the first again.
    append(leave, addLevelInt(RogueVar_CurrentPlayerCount, -1));
    StepList hostLeft;
    // The index is set to -1 and saved before the remaining players are removed, so the save is
    // taken while the index points at no room of the sequence.
    hostLeft << setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1) << callback(&saveGameStateCallback)
             << selectFiltered(&ActorQueryPresets::allHeroes)
             << callback([](G::LevelLogicRunContext& context) -> uint32_t {
                    return uint32_t(SessionHelpers::removeSelectedPlayers(context));
                });
    StepList save;
    save << callback(&saveGameStateCallback) << ifThen(RogueSteps::inScratch<HostLeaving>(), hostLeft.take());
    // In a type 4 room neither the save nor the host's branch runs; the leave line and the lowered
    // count still apply.
    append(leave, ifThenElse(when(&roomIs<4>), G::BuildingBlockList{}, save.take()));

    auto* connect = G::createCallback<G::LevelLogicCallback_PlayerConnected>(logic);
    StepList greet;
    greet << selectTarget();
    for (const HeroRow& hero : kHeroes) {
        StepList line;
        line << response(hero.mJoinLine);
        greet << ifThen(RogueSteps::inScratch<TargetHasBuff>(hero.mBuff), line.take());
    }
    greet << clearSelection();
    // The greeting is skipped while kRogueVar_ShouldSkipJoinNarrative is 1, which buildWait
    // arranges for the first 5 s after the entry room is reached.
    append(connect, ifThen(compareLevelInt(kRogueVar_ShouldSkipJoinNarrative, kCompareEqual, 0), greet.take()));
}

// T27 and T28: the entry room reached; every player ready.
void buildWait(G::CLevelLogic* logic)
{
    auto* entry = G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_EntryRoomReached);
    // Players who connect in these 5 s get no join line, so those who arrive together at the start
    // are not announced one by one. After that a newcomer is greeted again.
    append(entry, setLevelInt(kRogueVar_ShouldSkipJoinNarrative, 1));
    append(entry, delay(5.0f));
    append(entry, setLevelInt(kRogueVar_ShouldSkipJoinNarrative, 0));

    auto* ready = G::createCallback<LevelLogicCallback_AllPlayersReady>(logic);
    StepList setup;
    setup << raiseOwn(kChapterSetupEvent);
    StepList rejoined;
    // The trapper buff that buildHeroReady put on each waiting hero is taken off here. Its name
    // has to match there, or the heroes would stay held.
    rejoined << silentTrace("ChapterSetup - All players rejoined") << selectFiltered(&ActorQueryPresets::allHeroes)
             << cancelBuff("Buff_RogueChapter_Trapper") << clearSelection()
             << setLevelInt(kRogueVar_WaitingForPlayers, 0) << ifThen(when(&isModeChoice), setup.take());
    // The flag is 0 after the first pass, so when all players are ready a second time nothing
    // happens unless the chapter is waiting again.
    append(ready, ifThen(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), rejoined.take()));
}

// Gives a function without a result the uint32_t that a block callback returns.
uint32_t markEquippedArtifactCallback(G::LevelLogicRunContext& context)
{
    markEquippedArtifact(context);
    return 1;
}

uint32_t applyToHeroCallback(G::LevelLogicRunContext& context)
{
    PlayerProgression::applyToHero(context);
    return 1;
}

// T29: a hero is ready.
bool SelectedIsUnnamedHero::evaluate(G::LevelLogicRunContext& context)
{
    G::CActor* first =
        context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0)) : nullptr;
    // An empty selection does not count as an unnamed hero, so no respawn is asked for with nobody
    // selected.
    if (!first)
        return false;
    for (const HeroRow& hero : kHeroes)
        if (ActorPredicates::hasBuff(first, hero.mBuff))
            return false;
    return true;
}

void buildHeroReady(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    // Counted before the placement test below: the first hero reads 1 and gets the spawn locator,
    // the second reads 2 and goes to the entry of its row.
    append(ready, addLevelInt(RogueVar_CurrentPlayerCount, 1));
    append(ready, selectTarget());
    append(ready, clearSelection());
    StepList catchUp;
    // The level is written to its variable before the buff is applied, so the buff can find it
    // there.
    catchUp << selectTarget() << setLevelIntFrom(kRogueVar_CatchUpLevel, plainValue(&catchUpLevelWord))
            << applyBuff("Buff_RoomRewards_Instant_005_Catching_Up") << clearSelection();
    StepList payload;
    payload << selectTarget() << delay(0.1f) << applyBuff("Buff_GenericRewardPickup_Trigger_Payload") << clearSelection();
    StepList cleared;
    // Room state 2 is a cleared room, so a hero who joins after the fight is given the reward
    // trigger too. The first room and rooms of types 1 and 4 are left out by the tests around this
    // one.
    cleared << ifThen(compareLevelInt(kRogueVar_RoomState, kCompareEqual, 2), payload.take());
    StepList later;
    later << ifThenElse(when(&isFirstRoom), G::BuildingBlockList{}, cleared.take());
    StepList joined;
    joined << silentTrace("ChapterSetup - Nothing to wait for") << ifThen(when(&catchUpDue), catchUp.take())
           << ifThenElse(RogueSteps::inScratch<G::AnyOfCondition>(std::initializer_list<G::BlockCondition*>{
                             when(&roomIs<4>), when(&roomIs<1>)}),
                         G::BuildingBlockList{}, later.take());
    // While the chapter waits for its players, catch-up and the late reward are passed over, since
    // these heroes are arriving for the start and have missed nothing.
    append(ready, ifThenElse(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), G::BuildingBlockList{},
                             joined.take()));
    append(ready, selectTarget());
    StepList first;
    first << respawnAt(kRogueVar_PlayerSpawnLocator);
    StepList named;
    for (const HeroRow& hero : kHeroes) {
        StepList place;
        place << respawnAt(hero.mEntry);
        named << ifThen(RogueSteps::inScratch<SelectedHasBuff>(hero.mBuff), place.take());
    }
    StepList unnamed;
    unnamed << respawnAt(kRogueVar_PlayerSpawnLocator);
    // Has to come after the rows. The first spawn can give the hero its lifetime buff, and a row
    // tested after that would match and place the hero a second time.
    named << ifThen(RogueSteps::inScratch<SelectedIsUnnamedHero>(), unnamed.take());
    append(ready, ifThenElse(compareLevelInt(RogueVar_CurrentPlayerCount, kCompareEqual, 1), first.take(),
                             named.take()));
    append(ready, callback(&applyToHeroCallback));
    // Comes after the placement, so that a hero who received its lifetime buff with the spawn
    // matches its row in kHeroCategories.
    appendPowerCategories(ready);
    append(ready, selectTarget());
    append(ready, applyBuff("Buff_Transition_Fade"));
    {
        G::CustomBuffEventParams hook;
        hook.mEvent = hashFnv1a("MysteriousGofu_Hook");
        append(ready, create(G::LB_CustomBuffEvent::kHash, "LB_CustomBuffEvent", &hook));
    }
    appendChapterOpening(ready);
    StepList hud;
    hud << hideHud(kHudAllElements);
    append(ready, ifThen(when(&isTutorial), hud.take()));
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
    // Holds the hero until buildWait cancels the buff. This is the last step, so a waiting hero
    // has been placed and prepared before it is held.
    append(ready, ifThen(compareLevelInt(kRogueVar_WaitingForPlayers, kCompareEqual, 1), trap.take()));
}

// T45: counts and the enemies' hidden armour every 0.5 s.
void buildCounts(G::CLevelLogic* logic)
{
    // The timer's list counts by selecting: each group is selected, its size stored in a level
    // variable and the selection dropped, so that the next count does not include the group before
    // it.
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
    // Worked out when the block runs, after the two counts above were stored in the same tick, so
    // the stacks follow the present number of living and dead heroes.
    armour.mStacks.setCallback(&hiddenArmorWord);
    // The buff is applied again every half second to enemies that already bear it, so the stacks
    // must replace the old ones. Added up, 60 would become 120 at the next tick.
    armour.mbAddStacks = 0;
    armour.mTarget = G::kLevelTargetSelection;
    StepList apply;
    apply << create(kLB_ApplyBuff, "LB_ApplyBuff", &armour);
    StepList remove;
    remove << cancelBuff("Buff_ActorScaling_HiddenArmor");
    // With a single player the buff is cancelled and not just left out, so enemies lose the armour
    // they got while a second player was there.
    append(tick, ifThenElse(when(&morePlayersThanOne), apply.take(), remove.take()));
    append(tick, clearSelection());
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Rogue_ChapterController", &levelLogicThunk<&build>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // Runs during static initialisation, whose order between source files is not fixed. The
        // statics are therefore set up by this call before the definitions are linked.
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
    // Four fifths of the rewards offered, rounded up: 6 gives 4.8 and so level 5, and 1 gives
    // level 1. A hero for whom catchUpDue holds thus gets at least level 1. Without a hero or
    // player info the level is 0.
    return info ? truncateToInt(std::ceil(info->mRunStats.getValue(kStatPowerRewardsOffered, 0) * 0.8f)) : 0;
}

int32_t selectionSize(G::LevelLogicRunContext& context) { return static_cast<int32_t>(context.mSelection.count()); }

int32_t hiddenArmorStacksFor(int32_t living, int32_t dead)
{
    const float others = static_cast<float>(living) - 1.0f;
    // Each living hero beyond the first adds 60 stacks and each dead one 15, so three living and
    // one dead give 2 * 60 + 15 = 135. With nobody alive the first term is held at 0 and does not
    // go to -60: two dead give 30.
    return truncateToInt(others > 0.0f ? others : 0.0f) * 60 + dead * 15;
}

int32_t hiddenArmorStacks()
{
    return hiddenArmorStacksFor(LevelVariables::getInt(kRogueVar_CurrentLivingPlayers, 0),
                                LevelVariables::getInt(kRogueVar_CurrentDeadPlayers, 0));
}

// The default of -1 keeps a variable that was not set from matching portal type 16.
bool tookJunkyardPortal() { return LevelVariables::getInt(kScriptVar_Transitions_PortalType, -1) == 16; }

void raiseDefeatLineDone(void*, bool lineOver)
{
    // A call with lineOver false raises nothing, so buildDefeat's second callback waits for the
    // end of the line.
    if (lineOver)
        raiseOnAll(RogueEvent_DefeatLineDone);
}
// The user pointer is not used to tell the chapter, so each zone event has a function of its own;
// kOpenings pairs them.
void raiseZoneEntrySewers(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_ShowZoneEntry_Sewers);
}
void raiseZoneEntryDocks(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_ShowZoneEntry_Docks);
}
void raiseZoneEntryStreets(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_ShowZoneEntry_Streets);
}
void raiseZoneEntryJunkyard(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_ShowZoneEntry_Junkyard);
}
void raiseZoneEntryRooftops(void*, bool lineOver)
{
    if (lineOver)
        raiseOnAll(RogueEvent_ShowZoneEntry_Rooftops);
}

void raiseShopRadarIfUnseenArtifacts()
{
    constexpr uint32_t kStatArtifactSeen = 265;
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, false);
    const CPlayerInfo* info = hero ? PlayerInfo::find(hero) : nullptr;
    if (!info)
        return;
    // Looks only at artifacts that already have a key in this statistic; a key whose value is
    // still 0 counts as unseen. The first one found is enough, so the event is raised once and the
    // loop ends.
    for (uint32_t key : info->mLifetimeStats.contextKeys(kStatArtifactSeen))
        if (info->mLifetimeStats.getValue(kStatArtifactSeen, key) == 0.0f) {
            raiseOnAll(RogueEvent_ShowShopRadar);
            return;
        }
}

bool localHeroIsLocalPlayers() { return PlayerIdentity::localHeroMatchesLocalPlayer(); }

void markEquippedArtifact(G::LevelLogicRunContext& context)
{
    G::CActor* actor = context.mSelection.count() > 0 ? G::componentAs<G::CActor>(context.mSelection.actorAt(0))
                                                       : nullptr;
    // A null result is carried on from step to step, so a missing actor, no equipped artifact and
    // no player info all end at the same return without a write.
    const G::CBuff* equipped = actor ? equippedArtifactBuff(actor) : nullptr;
    CPlayerInfo* info = equipped ? PlayerInfo::find(actor) : nullptr;
    if (!info)
        return;
    const uint32_t attribute = PlayerStats::attributeForArtifact(G::getSlotTag(equipped));
    // An artifact with no attribute of its own is passed over. For the others the value is set to
    // 1 and not added to, so marking the same artifact again changes nothing.
    if (attribute != kInvalidAttribute)
        info->mRunStats.setValue(attribute, 0, 1.0f);
}

namespace {
// boss and ally are hashes of the whole definition names, asterisks included. One lifetime kill of
// the boss by local player 0's hero is enough, and the ally's definition must be known as well, so
// that allyList is not asked to spawn an unknown actor.
bool allyAvailable(uint32_t boss, uint32_t ally)
{
    constexpr uint32_t kStatBossKills = 8;
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, false);
    const CPlayerInfo* info = hero ? PlayerInfo::find(hero) : nullptr;
    if (!info || truncateToInt(info->mLifetimeStats.getValue(kStatBossKills, boss)) <= 0)
        return false;
    return KeyedDefinitions::contains(ally);
}
} // namespace

bool hulvoAvailable() { return allyAvailable(hashFnv1a(kBossDefeats[0].mpBoss), hashFnv1a(kHulvo)); }
bool orriskAvailable() { return allyAvailable(hashFnv1a(kBossDefeats[1].mpBoss), hashFnv1a(kOrrisk)); }

// The chapter bosses in table order, then Ruzz. The vector belongs to the caller, but the strings
// are those the tables point to.
std::vector<const char*> bossActors()
{
    std::vector<const char*> out;
    for (const BossDefeatRow& row : kBossDefeats)
        out.push_back(row.mpBoss);
    out.push_back(kRuzzDefeat.mpBoss);
    return out;
}

std::vector<const char*> allyActors() { return {kHulvo, kOrrisk}; }

// Adds up the seven category statistics. Two fixed categories and two from the roll make 4, which
// passes the test, so a hero that has started once is recognised. One with three artifact
// categories and no row in kHeroCategories has 3 and does not pass.
bool hasPowerCategories(G::LevelLogicRunContext& context)
{
    int32_t held = 0;
    for (uint32_t statistic : {251u, 255u, 256u, 253u, 254u, 252u, 328u})
        held += categoryOf(context, statistic);
    return held > 3;
}

bool hasPowerCategory(G::LevelLogicRunContext& context, uint32_t statistic)
{
    return categoryOf(context, statistic) == 1;
}

void build(G::CLevelLogic* logic)
{
    const GameModeDefinition* mode = GameModeHelpers::currentModeOrNull();
    // Without a current mode, or in one that lacks the chapter-completion flag, the logic gets no
    // callbacks and so does nothing.
    if (!mode || !mode->companionFlag(GameModeCompanion::kChapterCompletion))
        return;
    // The T numbers follow the order in which the callbacks are made, so a callback added in
    // between shifts the numbers after it.
    buildCompletion(logic); // T1
    buildDeaths(logic); // T2
    buildDefeat(logic); // T3, T4
    buildStart(logic); // T5
    buildSetup(logic); // T6
    buildPlayers(logic); // T7, T8
    buildLines(logic, kMomentLines); // T9-T20
    buildPortalLines(logic); // T21, T22
    buildShopRadar(logic); // T23-T26
    buildWait(logic); // T27, T28
    buildHeroReady(logic); // T29
    buildZoneEntries(logic); // T30-T34
    buildLines(logic, kEnemyLines); // T35-T40
    buildCrates(logic); // T41, T42
    buildRespawns(logic); // T43, T44
    buildCounts(logic); // T45
    buildAllies(logic); // T46
}

} // namespace Kiv::Solvane::ChapterController

namespace Kiv::Solvane::ShopRadar {

namespace G = Kiv::Gameplay;

void appendRadarBlocks(G::BuildingBlockList& list, G::LevelLogicBlock* flag, G::LevelLogicBlock* select,
                       G::LevelLogicBlock* event, G::LevelLogicBlock* clear)
{
    // The order matters: the flag is changed first, the event goes to the actors selected just
    // before it, and the selection is dropped last. A null block is left out and the others still
    // go in.
    for (G::LevelLogicBlock* block : {flag, select, event, clear})
        if (block)
            list.append(block);
}

} // namespace Kiv::Solvane::ChapterController
