/*
 * Runs the sewers room walk as a loop of level events around two level variables, the active room
 * and a busy flag. Spawning an exit portal gives it a buff that looks for nearby heroes and raises
 * the entered event, which advances the active room, sends the heroes to the new entrance and asks
 * for the next portal. Places are never stored: locator hashes are built from the active room's
 * prefix whenever a value callback is evaluated, so the room must be advanced before anything that
 * reads them. The busy flag keeps one crossing from starting another.
 */
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueSewers.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace Kiv::Solvane::SewersRooms {

// The actor definitions the unit spawns.
constexpr const char* kPortalActor = "*GenericActor_Portal*";

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using namespace RogueSteps;

namespace {

// Built at start-up and released at exit.
const std::array<std::string, kRoomCount> gPrefixes{
    "Room0_",  "Room1_",  "Room2_",  "Room3_",  "BreakRoom1_", "Room4_",  "Room5_",  "Room6_",
    "BreakRoom2_", "Room7_", "Room8_", "Room9_", "BossRoom_", "Room10_", "Room11_", "Room12_",
    "Room13_", "Room14_", "Room15_", "Room16_", "Room17_", "Room18_", "Room19_",
};

// Used both to name the spawned portal and as the tag in portalFilter. The two must agree, or old
// portals would no longer be found for removal.
constexpr const char* kPortalName = "Sewers_Portal";
constexpr const char* kPortalEffect = "build://Effects/Prototyping/FromEmberwake/Portal_Active/Portal_Active.pfx";

// Reads as room 0 while the variable has not been set.
int32_t activeRoom() { return LevelVariables::getInt(kRogueVar_SewersActiveRoom, 0); }

} // namespace

// The index is a position in the chain, not the number in the room's name, since break and boss
// rooms take places too: 4 gives "BreakRoom1_", 5 gives "Room4_", 12 gives "BossRoom_" and 13
// gives "Room10_". The pointer belongs to the table and stays good until exit.
const char* roomPrefix(int32_t index)
{
    if (index < 0 || index >= kRoomCount)
        return nullptr;
    return gPrefixes[static_cast<size_t>(index)].c_str();
}

uint32_t roomLocatorHash(int32_t index, const char* suffix)
{
    // Tested before use because a std::string must not be built from a null pointer. As an
    // example, index 4 with "Exit" hashes "BreakRoom1_Exit".
    const char* prefix = roomPrefix(index);
    if (!prefix)
        return 0;
    return hashFnv1a((std::string(prefix) + suffix).c_str());
}

// Looks up the active room on evaluation, so a portal spawned after advanceActiveRoom lands at the
// new room's exit.
G::ValueWord exitLocatorHash() { return G::ValueWord{roomLocatorHash(activeRoom(), "Exit"), 0}; }

G::ValueWord entranceLocatorHash() { return G::ValueWord{roomLocatorHash(activeRoom(), "Entrance"), 0}; }

// Does not clamp or wrap. Leaving the last room, 22, stores 23, which is outside the prefix table,
// and from then on both locator hashes are 0.
uint32_t advanceActiveRoom(G::LevelLogicRunContext&)
{
    const int32_t old = activeRoom();
    std::printf("new active room %d, old active room %d\n", old + 1, old);
    // Flushed so that the line shows at once even when standard output is buffered.
    std::fflush(stdout);
    LevelVariables::setInt(kRogueVar_SewersActiveRoom, old + 1);
    return 0;
}

bool isTransitionBusy() { return LevelVariables::getInt(kRogueVar_SewersTransitionBusy, 0) == 1; }

// Sets no circle, unlike portalTouchFilter, so heroes far from the portal are moved along with the
// one who touched it.
void heroFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
    query.setOption(G::ActorQuery::kExcludeStateFlag11, false);
}

void portalFilter(G::BlockContextRef, G::ActorQuery& query)
{
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
    query.setTag(kPortalName, false);
}

// Centres the search on the buff's bearer, the portal, with a radius of 2.0. The early return
// leaves the other options unset, as the zero radius already rules out a match.
void portalTouchFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (!bearer) {
        query.setRadius(0.0f); // matches nothing
        return;
    }
    query.setCircle(bearer->getPosition(), 2.0f);
    query.setTeamRelations(true, true, false, bearer);
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    query.setOption(G::ActorQuery::kRequireStateFlag18, true);
}

bool hasSelection(G::EvalContext& context) { return context.mSelection.count() > 0; }

// A missing bearer or buff set counts as not locked, so buildExitToNewRoom then takes its sending
// branch.
bool isMobilityLocked(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    const G::CBuffSet* set = bearer ? G::findChild<G::CBuffSet>(bearer) : nullptr;
    return set && set->hasBuff(hashFnv1a("Buff_MobilityForceLockout"));
}

// Runs as the position callback of the queued "Hero_Portal" ability. The hash was put into the
// buff's fourth integer by sendToEntrance, and the cast turns it back into the unsigned value.
void entrancePosition(const G::BlockContextRef& context, G::CActor* actor, Kiv::Math::Vector3& position)
{
    G::EvalContext* eval = context.buff();
    const G::CBuff* buff = eval ? eval->getOwnerBuff() : nullptr;
    const uint32_t hash = buff ? static_cast<uint32_t>(buff->getIntParam4()) : 0u;
    if (hash == 0) {
        // No room named (past the last one): the hero stays where it is.
        if (actor)
            position = actor->getPosition();
        return;
    }
    G::CLevel* level = G::CLevel::findLive();
    if (!level)
        return;
    const G::CLocatorSet* locators = level->getLocatorSet();
    Kiv::Math::Vector3 found{0.0f, 0.0f, 0.0f};
    // Reset on failure so that the result is the zero position whatever the lookup may have left
    // in found.
    if (!locators || !locators->getPosition(hash, found, false))
        found = {0.0f, 0.0f, 0.0f};
    position = found;
}

namespace {

// ------------------------------------------------------------ buffs

constexpr uint32_t kBB_ApplyBuff = hashFnv1a("BB_ApplyBuff");

// A queued ability is found on its actor by the FNV-1a hash of its name (its
// key or id there); the lookup2 hash only names its builder in the list.
uint32_t abilityKey(const char* name) { return hashFnv1a(name); }

// On apply, a bearer without the mobility lockout receives it and has the portal ability queued. A
// bearer that already has it gets nothing, so applying the buff again during the lockout does not
// queue a second teleport.
void buildExitToNewRoom(G::CBuff* buff)
{
    G::BuildingBlockList send;
    G::ApplyBuffParams lockout = Steps::bearerApply(hashFnv1a("Buff_MobilityForceLockout"), 1.0f);
    Steps::block(send, kBB_ApplyBuff, &lockout);
    G::QueueAbilityBlockParams queue;
    queue.mAbility = abilityKey("Hero_Portal");
    queue.mpfnPosition = &entrancePosition;
    Steps::block(send, G::BB_QueueAbility::kHash, &queue);
    G::BuildingBlockList locked;
    G::BuildingBlockList onApply;
    Steps::ifBlock(onApply, FunctionCondition::create(&isMobilityLocked), locked, send);
    if (G::BuffScript* apply = Steps::operation(buff, G::OnApplyTrigger()))
        apply->addBlocks(std::move(onApply));
    Steps::expandOnReapply(buff);
}

// Shows the portal effect while the buff is active and, on a separate timer, checks for heroes
// touching the portal.
void buildExitPortal(G::CBuff* buff)
{
    G::PfxParams effect;
    effect.setPath(kPortalEffect).setJointHash("CenterBody");
    effect.mFlags |= G::kPfxFollow;
    effect.setColorFloat(0.9f, 0.15f, 0.9f);
    effect.setScale(1.5f);
    G::BuildingBlockList shown;
    Steps::pfx(shown, effect);
    if (G::BuffScript* active = Steps::operation(buff, G::WhileActiveTrigger()))
        active->addBlocks(std::move(shown));

    G::BuildingBlockList check;
    // Must come before the condition, since hasSelection only counts what this step has selected.
    Steps::selectWith(check, &portalTouchFilter);
    G::CustomLevelEventParams entered;
    entered.mEvent = G::makeIntValue(static_cast<int32_t>(RogueSewers_PortalEntered));
    entered.mActorAKind = 1; // the bearer: the portal
    entered.mActorBKind = 0;
    G::BuildingBlockList raiseEntered;
    Steps::block(raiseEntered, hashFnv1a("BB_TriggerCustomLevelEvent"), &entered);
    G::BuildingBlockList none;
    Steps::ifBlock(check, FunctionCondition::create(&hasSelection), raiseEntered, none);
    // Polls every 0.1 seconds and raises the event again for as long as a hero stands there. Over
    // the 5 second wait in buildCommon that can be about 50 events, which the busy flag turns
    // away.
    G::BuffScript* poll =
        BehaviorList::appendHeapParam(buff->appendOperation(), G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0));
    if (poll)
        poll->addBlocks(std::move(check));
}

// ------------------------------------------------------------ level logic

G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Passes the entrance as a callback, so it has to be evaluated after the active room has moved on
// for the heroes to reach the new room.
G::LevelLogicBlock* sendToEntrance()
{
    G::ApplyBuffParams params("Buff_Sewers_ExitToNewRoom");
    params.mDuration = G::makeFloatValue(5.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mIntParam4.setCallback(&entranceLocatorHash);
    params.mTarget = G::kLevelTargetSelection;
    return create("LB_ApplyBuff", &params);
}

G::LevelLogicBlock* applyToSelection(const char* buff)
{
    G::ApplyBuffParams params(buff);
    params.mDuration = G::makeFloatValue(-1.0f);
    params.mDurationScale = G::makeFloatValue(1.0f);
    params.mStacks = G::makeIntValue(1);
    params.mTarget = G::kLevelTargetSelection;
    return create("LB_ApplyBuff", &params);
}

G::LevelLogicBlock* spawnPortal()
{
    G::LevelSpawnActorParams params;
    params.setActor(0, kPortalActor);
    G::TypedValue32 locator;
    locator.setCallback(&exitLocatorHash);
    params.spawnAtLocator(locator);
    params.setHashedName(kPortalName);
    // Joins the actor set so that the applyToSelection step that follows can put the watching buff
    // on this portal.
    params.addToActorSet();
    return create("LB_SpawnActor", &params);
}

G::LevelLogicBlock* destroySelected()
{
    const int32_t mode = 1;
    return create("LB_DestroyActor", &mode);
}

// Turns the flag into the ValueWord form that callbackIsSet tests.
G::ValueWord busyWord() { return G::ValueWord::ofInt(isTransitionBusy() ? 1 : 0); }

void appendSteps(G::LevelLogicCallback* node, StepList& steps)
{
    if (!node)
        return;
    G::BuildingBlockList list = steps.take();
    node->mBlocks.appendList(list);
}

void buildCommon(G::CLevelLogic* logic)
{
    StepList created;
    // Resets the walk to the first room before the ready event leads to a portal, since the
    // portal's place is derived from this variable.
    created << setLevelInt(kRogueVar_SewersActiveRoom, 0) << raise(RogueSewers_LevelReady, true);
    appendSteps(G::createCallback<G::LevelLogicCallback_LevelReady>(logic), created);

    G::ActorOfInterestParams readyHero;
    readyHero.mWhich = 0;
    StepList ready;
    // The selection must be made before sendToEntrance and is cleared after it. A hero who becomes
    // ready later in the run goes to the room active at that time, not to the first one.
    ready << delay(1.0f) << create("LB_SelectActorOfInterest", &readyHero) << sendToEntrance() << clearSelection();
    appendSteps(G::createCallback<G::LevelLogicCallback_HeroReady>(logic), ready);

    StepList levelReady;
    levelReady << raise(RogueSewers_SpawnExitPortal, false);
    appendSteps(G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueSewers_LevelReady), levelReady);

    StepList remove;
    remove << selectFiltered(&portalFilter) << destroySelected();
    appendSteps(G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueSewers_RemoveExitPortals), remove);

    StepList spawn;
    // Old portals go first: a new one carries the same name, so removing afterwards would take it
    // as well.
    spawn << raise(RogueSewers_RemoveExitPortals, false) << delay(1.0f) << spawnPortal()
          << applyToSelection("Buff_Sewers_ExitPortal") << clearSelection();
    appendSteps(G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueSewers_SpawnExitPortal), spawn);

    StepList move;
    // Busy is set first, because the old portal still stands and keeps polling. The room advances
    // before the heroes are sent: from room 3 it becomes 4, they go to "BreakRoom1_Entrance" and
    // the next portal stands at "BreakRoom1_Exit". The flag is cleared last, after the wait and
    // the request for that portal.
    move << setLevelInt(kRogueVar_SewersTransitionBusy, 1) << callback(&advanceActiveRoom)
         << selectFiltered(&heroFilter) << sendToEntrance() << applyToSelection("Buff_Portal_ActorTeleported")
         << clearSelection() << delay(5.0f) << raise(RogueSewers_SpawnExitPortal, false)
         << setLevelInt(kRogueVar_SewersTransitionBusy, 0);
    StepList entered;
    // While a crossing is under way the empty branch is taken and the event is dropped, not queued
    // for later.
    entered << ifThenElse(callbackIsSet(&busyWord), G::BuildingBlockList{}, move.take());
    appendSteps(G::createCallback<G::LevelLogicCallback_Custom>(logic, RogueSewers_PortalEntered), entered);
}

std::array<G::DefinitionListNode, 1> gLogics{{
    {"RogueSewers_Common", &levelLogicThunk<&buildCommon>, nullptr},
}};
std::array<G::BuffDefinitionRecord, 2> gBuffs{{
    {"Buff_Sewers_ExitToNewRoom", &buffThunk<&buildExitToNewRoom>, nullptr},
    {"Buff_Sewers_ExitPortal", &buffThunk<&buildExitPortal>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
    }
};

// Comes after the tables and gPrefixes, so they are initialised before the constructor links the
// definitions that use them.
UnitLinker gLinker;

} // namespace

std::span<const char* const> spawnedActors()
{
    static constexpr const char* kNames[] = {kPortalActor};
    return kNames;
}

} // namespace Kiv::Solvane::SewersRooms
