// The arena's shop room: the room logic (income, the three flex-hex choices
// and their packs, the host's narrative, the announcements, the start of
// the vote, the tidy-up when the room is left), the host and store once the
// choice is settled, the host's entrance effect and the re-roll of the
// packs.
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Vote.h"

#include "Common/Actions/FlexHexActions.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/ArenaFlowSteps.h"
#include "Common/Behaviors/LevelLogic/EncounterHelpers.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/CFlexHexChoice.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <span>

namespace Kiv::Solvane::ArenaShop {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::append;
using RogueSteps::StepList;

namespace {

// Used only in localPlayerHero, which both requires and excludes it to make a filter that matches
// nobody.
constexpr uint32_t kBuffVonnel = hashFnv1a("Buff_Vonnel");
constexpr const char* kGallwickEffect = "build://Effects/Environment/Arena/gallwick_entrance/gallwick_entrance.pfx";

// The parameters travel as an untyped pointer, so the compiler can't check that a block name and
// its record type belong together; change both as a pair. Callers pass the address of a local, so
// the record has to be read before this call returns.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* trace(const char* text) { return ArenaFlowSteps::trace(text); }

// The three choice actors at the choices' group, selected.
G::LevelLogicBlock* spawnChoices()
{
    G::LevelSpawnActorParams spawn;
    spawn.setActor(kChoiceArchetype, kChoiceActor);
    spawn.spawnAtLocatorGroupCount(ArenaLocatorGroup_FlexHexChoices, G::makeIntValue(kChoiceCount), false);
    spawn.setTeam(G::makeIntValue(0));
    // The steps that follow a spawn work on the selection: the buff, the tracking and the packs
    // all need the new actors in it.
    spawn.addToActorSet();
    return create("LB_SpawnActor", &spawn);
}

// Selects what EncounterSteps::trackSelected stored under the same key earlier. Dead actors are
// included, so that a later destroySelected reaches them too.
G::LevelLogicBlock* selectTracked(uint32_t set)
{
    G::ActorNameFilter tracked(set, 0);
    tracked.mbIncludeDead = 1;
    return create("LB_SelectTrackedActors", &tracked);
}

// Works on whatever is selected when the block runs, so each use puts selectTracked directly
// before it.
G::LevelLogicBlock* destroySelected()
{
    const int32_t selection = 1;
    return create("LB_DestroyActor", &selection);
}

G::LevelLogicBlock* announce(const char* text)
{
    AnnouncementParams record;
    SymbolRef::fromName(record, text);
    SymbolRef::setFlagB(record);
    return create("LB_Announcement", &record);
}

// The level condition answered by the function.
G::BlockCondition* when(FunctionCondition::LevelTest test) { return FunctionCondition::create(test); }

// These small functions fit the LevelTest signature. Through when() they become block conditions,
// so the answer is taken when the condition is evaluated and not while the level logic is being
// built.
bool localGame(G::LevelLogicRunContext&) { return isLocalGame(); }
bool arenaDocks(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaDocks(); }
bool arenaSewers(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaSewers(); }
bool arenaStreets(G::LevelLogicRunContext&) { return GameModeHelpers::isArenaCity(); }
bool mayStartCountdown(G::LevelLogicRunContext&)
{
    // The timer count doubles as the mark of a running vote. It starts at 30, so a request
    // arriving at 12 is refused; at 0, or when the variable was never set and the default 0 is
    // read, a vote may start.
    return !isLocalGame() && LevelVariables::getInt(kScriptVar_FlexHex_VotingTimerCount, 0) <= 0;
}
bool singleSelection(G::LevelLogicRunContext& context) { return isSingleSelection(context); }

// The first local player's hero, alone; nobody without one.
void localPlayerHero(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.includeStateFlag11();
    query.includeStateFlag14();
    if (G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0)) {
        query.setAdmittedActor(local);
    } else {
        // Requiring and excluding the same buff is a contradiction no actor can meet, so the
        // selection stays empty. Without it the filter would be left with only the state flags and
        // could admit other actors.
        query.addRequiredBuff(kBuffVonnel, false);
        query.addExcludedBuff(kBuffVonnel, false);
    }
}

G::LevelLogicBlock* selectLocalHero()
{
    G::SelectActorsParams local;
    local.setCircleFilter(&localPlayerHero, 0);
    local.mMaxCount = G::makeIntValue(1);
    return create("LB_SelectActorsFromFilter", &local);
}

// The flag is ignored: the countdown is requested whatever value the completion reports.
void narrativeOver(void*, bool) { raiseStartFlexHexCountdown(); }

// Both ways out lead to the same event: the fail event is StartFlexHexCountdown itself, and the
// completion callback raises it through raiseStartFlexHexCountdown. Keep both when changing this,
// or a narrative that fails to play could leave the vote without its start.
G::LevelLogicBlock* narrative()
{
    G::ResponseTriggerParams params(Concept_FlexHexStartNarrative);
    params.mFailEvent.setConstant(StartFlexHexCountdown);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mCompletionCallback.mpfn = &narrativeOver;
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}

// Returns 1 whether or not every choice got its pack; a choice left without one is tried again
// when all players are ready.
uint32_t assignPacks(G::LevelLogicRunContext& context)
{
    assignFlexHexPacks(context);
    return 1;
}

uint32_t raiseCountdown(G::LevelLogicRunContext&)
{
    raiseStartFlexHexCountdown();
    return 1;
}

// Appends the list to the node.
void attach(G::LevelLogicCallback* node, StepList& steps)
{
    if (node)
        node->mBlocks.appendList(steps.mList);
}

// The test is made when the block runs, and each biome has its own independent block. The
// selection is cleared after the announcement, so the actor picked for one biome is not carried
// into the next block.
G::LevelLogicBlock* biomeAnnouncement(FunctionCondition::LevelTest test, const char* traceText, const char* text,
                                      bool selectFirstActor)
{
    StepList then;
    then << trace(traceText);
    if (selectFirstActor)
        then << EncounterSteps::selectActorOfInterest();
    then << announce(text) << RogueSteps::clearSelection();
    return RogueSteps::ifThen(when(test), then.take());
}

// Ties each definition name to its builder. The builders are declared in the header, which is why
// the table can stand above their bodies.
G::DefinitionListNode gLinks[] = {
    {kRoomShopName, &levelLogicThunk<&buildRoomShop>, nullptr},
    {kUnlockShopName, &levelLogicThunk<&buildUnlockShop>, nullptr},
    {kDebugName, &levelLogicThunk<&buildDebug>, nullptr},
};

G::BuffDefinitionRecord gBuffs[] = {
    {kGallwickVisuals, &buffThunk<&buildGallwickVisuals>, nullptr},
};

struct Linker {
    Linker()
    {
        linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};
// Its constructor hands over both tables during static initialisation. Objects in one unit are
// initialised in the order they are written, so this must stay below gLinks and gBuffs.
const Linker gLinker;

} // namespace

// The answer changes two things in the room: a local game never gets a countdown
// (mayStartCountdown), and its greeting looks at the local player's hero alone instead of at all
// heroes.
bool isLocalGame() { return !SessionHelpers::isRemoteClient(); }

bool isSingleSelection(G::LevelLogicRunContext& context) { return context.mSelection.count() == 1; }

// Can be run repeatedly over the same actors, which the room does: once after spawning the choices
// and again when all players are ready. The caller must have the choice actors selected.
void assignFlexHexPacks(G::LevelLogicRunContext& context)
{
    CFlexHexManager* manager = FlexHex::manager();
    for (uint32_t i = 0; i < context.mSelection.count(); ++i) {
        auto* actor = G::componentAs<G::CActor>(context.mSelection.handleIndex(i).resolve());
        auto* choice = actor ? G::findChild<CFlexHexChoice>(actor) : nullptr;
        // A choice that already has its pack keeps it, so a second pass can't change what players
        // have already seen.
        if (!choice || choice->mbInitialised)
            continue;
        uint32_t flex = 0;
        uint32_t hex = 0;
        // With no manager, or when no pair can be drawn, the choice is left as it is and the loop
        // goes on to the next one. Since it stays uninitialised, a later pass can still serve it.
        if (!manager || !manager->pickFlexAndHex(flex, hex))
            continue;
        // The plain world id, as the votes and the result name the choice.
        ActionInitFlexHexChoice(G::getWorldId(actor), int32_t(flex), int32_t(hex)).execute(false);
    }
}

// The event goes to all level logics because the callers need not know which one listens. In this
// room it is answered by the StartFlexHexCountdown callback in buildRoomShop, which decides
// whether a vote may start.
void raiseStartFlexHexCountdown()
{
    G::LevelEventArgs arguments;
    G::CLevelLogic::fireOnAll(StartFlexHexCountdown, &arguments);
}

// Nothing happens to the level while this runs; it only hangs lists of blocks on callbacks. At run
// time the timer raises ArenaShop_HeroesPresent, which starts the shop logic once; the narrative
// then leads to StartFlexHexCountdown, which creates the vote, and the transition event ends it
// all. The callbacks share two variables: kScriptVar_ShopLogicStarted on this logic and
// kRogueVar_FlexHexNarrativePlayed on the level.
void buildRoomShop(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // 1. The shop logic has not run.
    StepList started;
    started << RogueSteps::setOwnInt(kScriptVar_ShopLogicStarted, 0);
    attach(G::createCallback<G::LevelLogicCallback_Start>(logic), started);

    // 2. Every half second: the heroes' income and tags, and whether any
    // hero is here.
    StepList tick;
    StepList present;
    // Raised on every tick that finds a hero, so about twice a second, not just on the first
    // arrival. The receiver has to guard against the repeats.
    present << RogueSteps::raise(ArenaShop_HeroesPresent, false);
    // The heroes are selected first because the three buffs and the ifSelected test all use that
    // selection.
    tick << ArenaFlowSteps::selectHeroesAll() << ArenaFlowSteps::applyNamed("Buff_Arena_Income_Starting_Run")
         << ArenaFlowSteps::applyNamed("Buff_Arena_GiveAllMetaTags")
         << ArenaFlowSteps::applyNamed("Buff_Arena_Income_StageEnter_Shop") << ArenaFlowSteps::ifSelected(present);
    attach(G::createCallback<G::LevelLogicCallback_Timer>(logic, G::makeFloatValue(kTickSeconds), 0u, 0u, false),
           tick);

    // 3. The shop logic, once. When no narrative has played in this level
    // it is asked for here: the heroes that came into the level with the
    // group were ready before this room's logic started, so no hero-ready
    // would ask for it, and without it nothing would start the vote's
    // countdown (a client's last vote, which only casts, would then settle
    // nothing).
    StepList shop;
    StepList narrativeDone;
    // Used when the narrative was already requested in this level: no completion of a new one will
    // follow, so the countdown is requested directly.
    narrativeDone << RogueSteps::callback(&raiseCountdown);
    StepList firstLine;
    // Set as soon as the narrative is requested, not when it ends, so a hero becoming ready in the
    // meantime doesn't ask for it a second time.
    firstLine << narrative() << RogueSteps::setLevelInt(kRogueVar_FlexHexNarrativePlayed, 1);
    StepList local;
    local << selectLocalHero();
    StepList everyone;
    everyone << ArenaFlowSteps::selectHeroesAll();
    StepList greet;
    greet << announce("ZoneEntry_BreakRoom");
    // The started mark is set before the real work, so the next tick's event finds 1 and does
    // nothing. The selection is cleared before spawnChoices so that the visuals, the tracking and
    // the packs apply to the choices and not to the heroes. They are tracked under kChoicesSet
    // because later callbacks have to find them again. The break-room greeting needs exactly one
    // selected hero: with three heroes online the count is 3 and it is skipped, as it is with
    // none.
    shop << trace("[ArenaLL] Shop Logic") << RogueSteps::setOwnInt(kScriptVar_ShopLogicStarted, 1)
         << RogueSteps::raise(RogueEvent_OnShopEntered, true) << RogueSteps::clearSelection() << spawnChoices()
         << ArenaFlowSteps::applyNamed("Buff_Arena_FlexHex_Visuals") << EncounterSteps::trackSelected(kChoicesSet)
         << RogueSteps::callback(&assignPacks) << RogueSteps::clearSelection()
         << RogueSteps::ifThenElse(RogueSteps::compareLevelInt(kRogueVar_FlexHexNarrativePlayed,
                                                               RogueSteps::kCompareEqual, 0),
                                   firstLine.take(), narrativeDone.take())
         << RogueSteps::ifThenElse(when(&localGame), local.take(), everyone.take())
         << RogueSteps::ifThen(when(&singleSelection), greet.take()) << RogueSteps::clearSelection()
         << biomeAnnouncement(&arenaDocks, "[ArenaLL] Running Announce - Docks", "Arena_ZoneEntry_Biome_Docks", true)
         << biomeAnnouncement(&arenaSewers, "[ArenaLL] Running Announce - Sewers", "Arena_ZoneEntry_Biome_Sewers",
                              true)
         << biomeAnnouncement(&arenaStreets, "[ArenaLL] Running Announce - Streets",
                              "Arena_ZoneEntry_Biome_Streets", false);
    StepList once;
    // Passes only while the mark still has the 0 from the start callback. Without this test each
    // tick would spawn three more choices.
    once << RogueSteps::ifThen(RogueSteps::compareOwnInt(kScriptVar_ShopLogicStarted, RogueSteps::kCompareEqual, 0),
                               shop.take());
    attach(G::createCallback<G::LevelLogicCallback_Custom>(logic, ArenaShop_HeroesPresent), once);

    // 4. The host's narrative, once per level.
    StepList line;
    line << narrative() << RogueSteps::setLevelInt(kRogueVar_FlexHexNarrativePlayed, 1);
    StepList ready;
    // Shares its level variable with the shop logic above, so whichever comes first requests the
    // narrative and the other finds 1.
    ready << trace("CFlexHexManager: Hero ready, checking for FlexHex start narrative")
          << RogueSteps::ifThen(RogueSteps::compareLevelInt(kRogueVar_FlexHexNarrativePlayed, RogueSteps::kCompareEqual,
                                                            0),
                                line.take());
    attach(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), ready);

    // 5. Every player in: the choices without a pack get one.
    StepList serve;
    serve << RogueSteps::callback(&assignPacks);
    StepList all;
    // This may fire before the shop logic has spawned anything. The tracked set is then empty,
    // ifSelected skips the packs, and the shop logic assigns them itself after spawning.
    all << trace("CFlexHexManager: All players ready, initializing FlexHex choices") << selectTracked(kChoicesSet)
        << ArenaFlowSteps::ifSelected(serve) << RogueSteps::clearSelection();
    attach(G::createCallback<LevelLogicCallback_AllPlayersReady>(logic), all);

    // 6. The vote, online only and one at a time.
    StepList vote;
    // Creates the countdown as a level logic of its own. Its start callback sets the timer count
    // to 30, which makes mayStartCountdown refuse further requests until the count is back at 0.
    vote << trace("CFlexHexManager: Starting FlexHex voting countdown") << EncounterSteps::instantiateId(FlexHexVote::kCountdownHash);
    StepList request;
    request << trace("CFlexHexManager: Can we starting FlexHex voting countdown?")
            << RogueSteps::ifThen(when(&mayStartCountdown), vote.take());
    attach(G::createCallback<G::LevelLogicCallback_Custom>(logic, StartFlexHexCountdown), request);

    // 7. Leaving: the store closes, the host, store and choices go, the
    // shop's income buff ends.
    ForEachSelectedParams everyStore;
    everyStore.mbForEachSelected = 0;
    StepList leave;
    // Each set is selected, destroyed and cleared before the next, so no step acts on leftovers of
    // the previous one. Of the buffs the tick applies, only the shop's stage income is cancelled
    // here. Destroying this logic comes last, as the steps before it belong to it.
    leave << create("LB_ForceCloseStore", &everyStore) << selectTracked(kShopActorSet) << destroySelected()
          << RogueSteps::clearSelection() << selectTracked(kChoicesSet) << destroySelected()
          << RogueSteps::clearSelection() << ArenaFlowSteps::selectHeroesAll()
          << ArenaFlowSteps::cancelNamed("Buff_Arena_Income_StageEnter_Shop") << RogueSteps::clearSelection()
          << RogueSteps::destroyThis();
    attach(G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueEvent_OnRoomTransitionOutStart), leave);
}

void buildUnlockShop(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    G::LevelSpawnActorParams host;
    host.setActor(kHostArchetype, kHostActor);
    host.spawnAtLocator(ArenaLocator_ShopHost);
    host.setTeam(G::makeIntValue(0));
    host.setHashedName(kHostActor);
    host.addToActorSet();
    G::LevelSpawnActorParams store;
    store.setActor(kHostArchetype, kStoreActor);
    store.spawnAtLocatorGroupCount(ArenaLocatorGroup_ShopActor, G::makeIntValue(1), false);
    store.setTeam(G::makeIntValue(0));
    store.addToActorSet();
    StepList steps;
    // The order decides who gets what: the visuals and the interaction branch are applied while
    // the store doesn't exist yet, so they go to the host. Host and store are both tracked under
    // kShopActorSet, the set the room selects and destroys when it is left.
    steps << RogueSteps::clearSelection() << create("LB_SpawnActor", &host)
          << ArenaFlowSteps::applyNamed(kGallwickVisuals)
          << RogueSteps::behaviorList(Interactables::buildNpcOrShopBranch(1))
          << EncounterSteps::trackSelected(kShopActorSet) << create("LB_SpawnActor", &store)
          << EncounterSteps::trackSelected(kShopActorSet) << RogueSteps::clearSelection();
    attach(G::createCallback<G::LevelLogicCallback_Start>(logic), steps);
}

void buildGallwickVisuals(G::CBuff* buff)
{
    G::BuffScript* shown = Steps::operation(buff, G::WhileActiveTrigger());
    // The effect is added only when an operation came back. The list is moved into it and must not
    // be used afterwards.
    if (shown) {
        G::PfxParams effect;
        effect.setPath(kGallwickEffect);
        G::BuildingBlockList list;
        Steps::pfx(list, effect);
        shown->addBlocks(std::move(list));
    }
    Steps::operation(buff, G::OnEndTrigger());
}

// The old choices are destroyed and new ones spawned because assignFlexHexPacks skips any choice
// that already has a pack; calling it on the old actors would change nothing. The new ones are
// tracked under the same key, so leaving the room still finds them.
void buildDebug(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    StepList steps;
    steps << trace("[ArenaLL] Running Arena_RerollFlexHexPacks") << selectTracked(kChoicesSet) << destroySelected()
          << spawnChoices() << EncounterSteps::trackSelected(kChoicesSet) << RogueSteps::callback(&assignPacks)
          << RogueSteps::clearSelection();
    attach(G::createCallback<G::LevelLogicCallback_Custom>(logic, Arena_RerollFlexHexPacks), steps);
}

// Views of the same static arrays the Linker passes on; they live as long as the program, so the
// spans stay valid.
std::span<const Kiv::Gameplay::DefinitionListNode> links() { return gLinks; }
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks() { return gBuffs; }

} // namespace Kiv::Solvane::ArenaShop
