/*
 * Builds the level logic that runs a visit to the lair, as nodes that tie a list of steps to a
 * callback or a custom event. The build functions run first and the steps they append run later,
 * so a value read while building stays fixed, while one read by a run-time test is current. The
 * welcome passes from node to node by events: the end of a line raises the event that starts the
 * next, and the third line's end closes the chain. Callbacks called from those steps reset the run
 * variables, restore artifact interactions and grant bonus artifacts. A static object links the
 * definition at program start.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Room_Lair.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_SubLair.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/TutorialSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/Tutorial.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace Kiv::Solvane::LairRuleSet {

namespace G = Kiv::Gameplay;
using namespace RogueSteps;
using Kiv::Base::hashFnv1a;

namespace {

// The parameters travel as an untyped pointer, so the compiler can't check that the struct fits
// the block name; each pair has to be matched by hand.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* selectTarget()
{
    G::ActorOfInterestParams params;
    return create("LB_SelectActorOfInterest", &params);
}

// "LB_ResponseTrigger" of the concept to the world's manager with the
// game's facts; with a finished callback, the event it raises is also the
// failure event, so the chain goes on whether or not a line plays.
G::LevelLogicBlock* respond(uint32_t conceptHash, void (*finished)(void*, bool) = nullptr, uint32_t next = 0)
{
    G::ResponseTriggerParams params(conceptHash);
    params.mPreQueryCallback.mpfn = &ResponseFacts::collect;
    // Without a finished callback no failure event is set and `next` is ignored, so such a line is
    // a side remark that nothing waits for.
    if (finished) {
        params.mCompletionCallback.mpfn = finished;
        // The event hash is stored as a signed number with its bits unchanged, so a hash of
        // 0x80000000 or more shows up negative but still names the same event.
        params.setFailEvent(G::makeIntValue(static_cast<int32_t>(next)));
    }
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}

// The bit number is bound while the list is built; the flag itself changes when the step runs.
G::LevelLogicBlock* setBit(int32_t bit)
{
    const G::CallbackParams bound = Callbacks::makeBound(bit);
    return create("LB_Callback", &bound);
}

G::LevelLogicBlock* clearBit(int32_t bit)
{
    const G::CallbackParams bound = Callbacks::makeBoundClear(bit);
    return create("LB_Callback", &bound);
}

// The lair music for every player.
G::LevelLogicBlock* playMusic()
{
    MusicControlParams music;
    G::StringValue track;
    track.setConstant(kMusicTrack);
    music.setTrack(track, G::makeFloatValue(-1.0f));
    music.mTarget = MusicControlParams::kTargetAll;
    return create("LB_ControlMusic", &music);
}

// A condition fixed when the definition is built.
G::BlockCondition* builtAs(bool holds) { return compareConstant(holds ? 1 : 0, kCompareGreater); }

// These five wrap plain tests in the signature the run-time branches need. They are asked when the
// chain reaches the branch, unlike builtAs, whose answer is settled during the build.
bool isStage1(G::LevelLogicRunContext&) { return LairHelpers::isLairStage1(); }
bool isStage2(G::LevelLogicRunContext&) { return LairHelpers::isLairStage2(); }
bool isAuthority(G::LevelLogicRunContext&) { return SessionHelpers::isAuthority(); }
bool isSetupDeferred(G::LevelLogicRunContext&) { return LairHelpers::isLairSetupDeferred(); }
bool isAstralMentorDue(G::LevelLogicRunContext&) { return LairHelpers::isAstralMentorDue(); }

// The actor of local player slot 0, alone; nobody without one.
void localPlayer(G::BlockContextRef, G::ActorQuery& query)
{
    query.includeStateFlag11();
    query.includeStateFlag14();
    if (G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0)) {
        query.setAdmittedActor(local);
        return;
    }
    // Required and excluded at once: nobody passes.
    query.addRequiredBuff(hashFnv1a("Buff_Vonnel"), false);
    // Which buff is named makes no difference, but both calls must name the same one: the
    // contradiction is what empties the result.
    query.addExcludedBuff(hashFnv1a("Buff_Vonnel"), false);
}

// The radar's reload on the stations, not replicated.
void appendRadarReload(StepList& steps)
{
    // The selection is empty afterwards, so a caller that still needs its own selection must
    // finish with it before appending this.
    steps << TutorialSteps::selectTracked(kListStations) << buffEvent(BuffEvent_ReloadArtifactStationRadar)
          << clearSelection();
}

// ---- the nodes ---------------------------------------------------------------------------

void buildMusic(G::CLevelLogic* logic)
{
    if (auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic))
        append(ready, playMusic());
}

// The middle of the welcome chain. The end of the first line runs the first list, which asks for
// line two; its end raises the step 2 event, whose list asks for line three; that one's end raises
// the step 3 event, answered by buildWelcomeEnd.
void buildWelcomeSteps(G::CLevelLogic* logic)
{
    // The staged heroes and the players' heroes both lose the narrative appearance here. The
    // selection is cleared between the two groups, so the indicator buff meant for the players'
    // heroes does not reach the staged ones. That buff stays on until buildWelcomeEnd cancels it,
    // one reason why the chain must go on even when a line fails to play.
    StepList first;
    first << TutorialSteps::selectTracked(kListStagedHeroes)
          << TutorialSteps::cancelBuff(LairHelpers::kNarrativeSpawnEffect) << clearSelection()
          << TutorialSteps::selectHeroes() << TutorialSteps::cancelBuff("Buff_HideMesh")
          << TutorialSteps::cancelBuff(LairHelpers::kNarrativeSpawnEffect)
          << TutorialSteps::applyBuff("Buff_HideHeroIndicator") << clearSelection()
          << respond(kConceptWelcomeStep2, &LairHelpers::onWelcomeDialogue2Finished, LogicEvent_LairWelcomeStep2Done);
    // The loop runs during the build and appends one clearing step per bit; the bits are cleared
    // when the event arrives.
    for (int32_t bit : kWelcomeClearedBits)
        first << clearBit(bit);
    onCustom(logic, LogicEvent_LairWelcomeStep1Done, first);

    StepList second;
    second << respond(kConceptWelcomeStep3, &LairHelpers::onWelcomeDialogue3Finished, LogicEvent_LairWelcomeStep3Done);
    onCustom(logic, LogicEvent_LairWelcomeStep2Done, second);
}

// Closes the welcome. The family scene rule sets answer the same step 3 event with nodes of their
// own, so a change to when it is raised affects them too.
void buildWelcomeEnd(G::CLevelLogic* logic)
{
    StepList steps;
    // The interactions are restored before the grants, so the ownership test sees what the player
    // held before the bonus. Both come ahead of the progression refresh further down, which relies
    // on the store already holding the grants.
    steps << callback(&reinstateArtifactInteractions) << callback(&grantBonusArtifacts);
    // The artifact lines follow what was unlocked when the lair was entered.
    for (const WelcomeArtifact& artifact : kWelcomeArtifacts) {
        // An entry without a concept gets no spoken line, yet reinstateArtifactInteractions still
        // handles it.
        if (!artifact.mConcept)
            continue;
        steps << ifThen(builtAs(PlayerProgression::isDefinitionUnlocked(artifact.mSymbol)),
                        only(respond(artifact.mConcept)));
    }
    // The stage lines are chosen when the chain gets here, while the artifact lines above were
    // settled during the build. The heroes stay selected from the indicator's return through the
    // gift buff, the done event and the refresh. Then the selection is made anew for the
    // announcement: the authority picks just its own local player, any other machine all the
    // heroes.
    steps << TutorialSteps::ifRun<&isStage1>(only(respond(kConceptStage1)))
          << TutorialSteps::ifRun<&isStage2>(only(respond(kConceptStage2)))
          << ifThen(builtAs(true), only(respond(kConceptWelcomeEnd))) << TutorialSteps::selectHeroes()
          << TutorialSteps::cancelBuff("Buff_HideHeroIndicator")
          << TutorialSteps::applyBuff("Buff_Attempt_DreamerGift") << raise(LogicEvent_OnLairWelcomeDone, true)
          << callback(&PlayerProgression::aggregate) << clearSelection()
          << TutorialSteps::ifRun<&isAuthority>(only(selectFiltered(&localPlayer)),
                                                only(TutorialSteps::selectHeroes()));
    AnnouncementParams zone;
    SymbolRef::fromName(zone, kZoneAnnouncement);
    // The announcement goes by the selected actors, so the selection made just before decides whom
    // it concerns and may be cleared only after this step.
    zone.mbPerSelectedActor = 1;
    // The mentor's layout is drawn during the build, even if the later test finds him not due.
    // Passing this definition's name as owner makes the protection tags hash from it, apart from
    // those of the ordinary character rule set.
    steps << create("LB_Announcement", &zone) << clearSelection() << delay(kAnnouncementPause)
          << TutorialSteps::ifRun<&isAstralMentorDue>(
                 only(behaviorList(LairHelpers::buildNpcLayout(hashFnv1a(kAstralMentor), kDefinitionName))));
    onCustom(logic, LogicEvent_LairWelcomeStep3Done, steps);
}

void buildConnect(G::CLevelLogic* logic)
{
    // The connecting player's actor is selected as the event's actor of interest, so the buff goes
    // to the newcomer and not to those already in the lair.
    if (auto* connected = G::createCallback<G::LevelLogicCallback_PlayerConnected>(logic)) {
        append(connected, selectTarget());
        append(connected, TutorialSteps::applyBuff("Buff_InHomeLair"));
        append(connected, clearSelection());
    }
}

void buildStart(G::CLevelLogic* logic)
{
    // The order counts: the old run's variables are reset, and room index and chapter set to 0,
    // before the furnishing definition is instantiated, so it starts from a fresh run.
    StepList setup;
    setup << callback(&RunState::resetRunVariables) << setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0)
          << setLevelInt(RogueVar_CurrentChapter, 0) << instantiate(LairSetup::kDefinitionName)
          << setLevelInt(RogueVar_CurrentGeneratedChapter, 0);
    StepList steps;
    // A deferred furnishing takes the empty branch, leaving most run variables alone; deaths and
    // infinite lives are zeroed in both cases. The count of heroes present restarts at 0 here
    // because the arrival nodes add to it, and the flow flag at 0 keeps the deferred node idle
    // until something sets it to 1.
    steps << setLevelInt(LairHelpers::kScriptVar_LairWelcomePending, 1)
          << setLevelInt(LairSetup::kScriptVar_FlowStarted, 0)
          << TutorialSteps::ifRun<&isSetupDeferred>(G::BuildingBlockList{}, setup.take())
          << setLevelInt(LairHelpers::kScriptVar_HeroesPresent, 0) << setLevelInt(RogueVar_TotalPlayerDeaths, 0)
          << setLevelInt(RogueVar_GameHasInfiniteLives, 0) << callback(&PlayerProgression::aggregate);
    onStart(logic, steps);
}

// The deferred furnishing: on every arrival once the flow has started.
void buildDeferredSetup(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    if (!ready)
        return;
    // The flag is compared at each arrival, so a hero who becomes ready while it is still 0
    // triggers no furnishing from this node.
    append(ready, ifThen(compareLevelInt(LairSetup::kScriptVar_FlowStarted, kCompareEqual, 1),
                         only(instantiate(LairSetup::kDefinitionName))));
}

// Each table row gets its own node, keyed by the hash of its event name, so a new skin needs just
// a new row.
void buildSkinSwaps(G::CLevelLogic* logic)
{
    for (const SkinSwap& swap : kSkinSwaps) {
        G::TypedValue32 hero;
        hero.setConstant(static_cast<int32_t>(swap.mHeroSymbol));
        // A lone hero who swapped stays one hero present and is offered
        // the swap again.
        StepList steps;
        // The swap comes first and the greeting after it, so the line is asked for with the new
        // hero already counted and in play.
        LairHelpers::appendCountedSwap(steps, Tutorial::buildLocalSwapGraph(hero));
        steps << respond(swap.mGreeting);
        onCustom(logic, hashFnv1a(swap.mSkinEvent), steps);
    }
}

// Keeps the radar bit in step with the artifacts: the unseen event sets it and closing the
// artifacts screen clears it. Either way the bit changes before the stations are told to reload.
void buildRadar(G::CLevelLogic* logic)
{
    StepList kettlejaw;
    kettlejaw << setBit(kKettlejawBit);
    onCustom(logic, LogicEvent_OnKettlejawZorvaInteraction, kettlejaw);

    StepList unseen;
    unseen << setBit(kRadarBit);
    appendRadarReload(unseen);
    onCustom(logic, LogicEvent_OnUnseenArtifacts, unseen);

    if (auto* closed = G::createCallback<LevelLogicCallback_ClosedHudElement>(logic, uint32_t(kArtifactsHudElement))) {
        StepList seen;
        seen << clearBit(kRadarBit);
        appendRadarReload(seen);
        // Assigning replaces the callback's whole list, where append would add to it.
        closed->mBlocks = seen.take();
    }
    append(G::createCallback<LevelLogicCallback_CloseNarrativeDialog>(logic),
           callback(&LairHelpers::raiseUnseenArtifacts));
}

// The call order fixes the node order. Music, player leave, the two welcome steps, the welcome's
// end, connection and start are nodes 1 to 7; the skin swaps therefore begin at 9 with a deferred
// furnishing and at 8 without.
void buildRuleSet(G::CLevelLogic* logic)
{
    // Read once per build: node 8 exists only for a deferred furnishing.
    const bool deferred = LairHelpers::isLairSetupDeferred();
    buildMusic(logic);
    SubLair::addPlayerLeaveNode(logic);
    buildWelcomeSteps(logic);
    buildWelcomeEnd(logic);
    buildConnect(logic);
    buildStart(logic);
    if (deferred)
        buildDeferredSetup(logic);
    buildSkinSwaps(logic);
    buildRadar(logic);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {kDefinitionName, &levelLogicThunk<&buildRuleSet>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        // The language sets no order for statics of different source files, so the game's statics
        // are initialised here before the definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
    }
};

// Constructing this object does the linking. It stands after gLinks because statics in one source
// file are initialised in the order they are defined.
UnitLinker gLinker;

// The host's response manager: the level's child, with the logged error
// of the first lookup that fails.
G::CResponseManager* levelResponseManager()
{
    G::CLevel* level = G::CLevel::findLive();
    if (!level) {
        KIV_LOG(Kiv::Base::kLogError, "Couldn't find the level when trying to reinstate interactions!");
        return nullptr;
    }
    auto* manager = G::findChild<G::CResponseManager>(level);
    if (!manager)
        KIV_LOG(Kiv::Base::kLogError, "Couldn't find the response manager when trying to reinstate interactions!");
    return manager;
}

// A missing player info counts as owning nothing. The lookup relies on the ids being sorted, so
// whatever adds an id must keep that order.
bool owns(const CPlayerInfo* info, uint32_t symbol)
{
    if (!info)
        return false;
    const auto& ids = PlayerInfo::artifactIds(*info);
    return PlayerInfo::containsSorted(ids.data(), ids.count(), symbol);
}

} // namespace

// Runs at the end of the welcome and returns 1 on every path; a missing host, level or response
// manager ends the work with a logged error.
uint32_t reinstateArtifactInteractions(G::LevelLogicRunContext&)
{
    // A dedicated server has no host of its own: its players are all joined
    // ones, so there is nothing to reinstate and nothing missing.
    if (G::isDedicatedServer())
        return 1;
    G::CActor* host = G::ActorHelpers::getLocalPlayerActor(0);
    if (!host) {
        KIV_LOG(Kiv::Base::kLogError, "Couldn't find host actor when trying to reinstate interactions!");
        return 1;
    }
    // The info may be null: owns then answers false, and each unlocked artifact has its
    // interaction activated.
    const CPlayerInfo* info = PlayerInfo::find(host);
    G::CResponseManager* manager = levelResponseManager();
    if (!manager)
        return 1;
    for (const WelcomeArtifact& artifact : kWelcomeArtifacts) {
        const uint32_t symbol = artifact.mSymbol;
        // Only an artifact that is unlocked but not owned by the host goes on; an owned one or a
        // locked one is passed over.
        if (owns(info, symbol) || !PlayerProgression::isDefinitionUnlocked(symbol))
            continue;
        KIV_LOG(Kiv::Base::kLogInfo, "[ARTIFACT REINSTATE SUCCESS] Forcing interaction to be active for host");
        manager->activateInteraction(artifact.mInteraction);
    }
    return 1;
}

// Gives the bonus artifacts to players who already own at least one. Ownership is tested first, so
// a later welcome does not grant a set the player still holds.
uint32_t grantBonusArtifacts(G::LevelLogicRunContext&)
{
    // Without a type index the query below would have nothing to match by.
    if (CPlayerInfo::sTypeIndex == G::kNoTypeIndex)
        return 1;
    G::ComponentQuery query;
    query.mFlags = G::kQueryType;
    query.mTypeIndex = CPlayerInfo::sTypeIndex;
    // The players are collected first and changed afterwards, so no grant happens while the
    // iterator is still walking the components.
    std::vector<CPlayerInfo*> players;
    for (G::ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
        if (auto* info = G::componentAs<CPlayerInfo>(iterator.current()))
            players.push_back(info);
    for (CPlayerInfo* info : players) {
        // The count is taken before anything is granted.
        const uint32_t owned = PlayerInfo::artifactIds(*info).count();
        if (owned == 0)
            continue;
        // The first symbol stands for the whole group: a player who has it gets none of the group,
        // one who lacks it is granted all of them, including any he already holds.
        if (!owns(info, kBonusGroup[0]))
            for (uint32_t symbol : kBonusGroup)
                PlayerInfo::grantSymbol(info, symbol);
        // The single bonus is judged by itself, whatever happened with the group.
        if (!owns(info, kBonusSingle))
            PlayerInfo::grantSymbol(info, kBonusSingle);
        // The local player's owned artifacts are the store's too: the
        // progression refresh that closes the welcome puts the store's
        // inventory back onto the hero and would drop the grants otherwise.
        G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0);
        // Only the local player's info is written to the store; other players' grants stay on
        // their own info. Ids and counts are parallel arrays, and the smaller length keeps the
        // copy inside both: 5 ids with 4 counts copy 4 entries.
        if (local && info->parent() == local)
            GameStateRecord::instance()->mLifetime.mArtifactInventory.fromLevels(
                info->mArtifactIds.data(), info->mArtifactCounts.data(),
                std::min(info->mArtifactIds.count(), info->mArtifactCounts.count()));
    }
    return 1;
}

} // namespace Kiv::Solvane::LairRuleSet

namespace Kiv::Solvane::RunState {

uint32_t resetRunVariables(Kiv::Gameplay::LevelLogicRunContext&)
{
    // A default-constructed record supplies the starting values, so they are defined in one place.
    // Only the fields listed below are written: a new run variable needs its own line here, and
    // the count of heroes present is reset separately in buildStart.
    const RunRecord fresh;
    LevelVariables::setInt(RogueVar_CurrentChapter, fresh.mCurrentChapter);
    LevelVariables::setInt(kRogueVar_CurrentRoomSequenceIndex, fresh.mCurrentRoomSequenceIndex);
    LevelVariables::setInt(kRogueVar_RoomState, fresh.mRoomState);
    LevelVariables::setInt(kRogueVar_CurrentRoomWeather, fresh.mCurrentRoomWeather);
    LevelVariables::setInt(kRogueVar_LastRoomWeather, fresh.mLastRoomWeather);
    LevelVariables::setInt(kRogueVar_CurrentRoomLightning, fresh.mCurrentRoomLightning);
    LevelVariables::setInt(kRogueVar_CurrentRoomChallenge, fresh.mCurrentRoomChallenge);
    LevelVariables::setInt(kRogueVar_CurrentRoomShimmering, fresh.mCurrentRoomShimmering);
    LevelVariables::setInt(RogueVar_CurrentGeneratedChapter, fresh.mCurrentGeneratedChapter);
    LevelVariables::setInt(RogueVar_TotalPlayerDeaths, fresh.mTotalPlayerDeaths);
    LevelVariables::setInt(RogueVar_GameHasInfiniteLives, fresh.mGameHasInfiniteLives);
    return 1;
}

} // namespace Kiv::Solvane::RunState
