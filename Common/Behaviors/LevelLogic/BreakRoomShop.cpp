// "Break_Room_Shop": the break room populated, greeted and cleared.
#include "Common/Behaviors/LevelLogic/BreakRoomShop.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <array>
#include <span>

namespace Kiv::Solvane::BreakRoomShop {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using RogueSteps::StepList;

namespace {

constexpr uint32_t kBuffVonnel = hashFnv1a("Buff_Vonnel");

// Shared shortcut for blocks that RogueSteps has no helper for. The record is passed by address,
// and the callers here pass locals.
G::LevelLogicBlock* create(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

// Turns one row of kSpawnRows into a spawn block for team 0. A row with mbNamed set also hands its
// symbol over as the actor's name; the shop actor and the artifact station go without one.
G::LevelLogicBlock* spawn(const SpawnRow& row)
{
    G::LevelSpawnActorParams params;
    params.setActor(Archetype::kTriggerActor, row.mpSymbol);
    params.spawnAtLocator(row.mLocator);
    params.setTeam(G::makeIntValue(0));
    params.addToActorSet();
    if (row.mbNamed)
        params.setHashedName(row.mpSymbol);
    return create("LB_SpawnActor", &params);
}

// Files actors under kTrackedSet with 0, the same pair buildDeparture uses to find them again.
// Change one and the other must follow.
G::LevelLogicBlock* track()
{
    G::ActorNameFilter set(kTrackedSet, 0);
    return create("LB_TrackSelectedActors", &set);
}

// Exactly one: with none or with two selected, the guarded list is skipped.
bool oneSelected(G::LevelLogicRunContext& context) { return context.mSelection.count() == 1; }

// Lets a plain function serve as a block condition. The using line keeps the base's other evaluate
// overloads visible, which the override would otherwise hide.
class Test : public G::BlockCondition {
public:
    using Fn = bool (*)(G::LevelLogicRunContext&);
    explicit Test(Fn function) : mpfn(function) {}
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override { return mpfn(context); }
    Fn mpfn;
};

// The condition is placed in the current scratch arena, so a scratch scope must be open, and
// nothing here deletes it. It is null when the arena has no memory to give.
G::BlockCondition* when(Test::Fn function)
{
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(Test), alignof(Test));
    return memory ? new (memory) Test(function) : nullptr;
}

bool authority(G::LevelLogicRunContext&) { return SessionHelpers::isAuthority(); }
bool visitorKind(G::LevelLogicRunContext&)
{
    return static_cast<int32_t>(GameModeHelpers::currentKind()) == kVisitorModeKind;
}

// The local hero of slot 0, alone; nobody without one.
void localHeroOnly(G::BlockContextRef, G::ActorQuery& query)
{
    query.setRequireStateFlag0(true);
    query.includeStateFlag11();
    query.includeStateFlag14();
    if (G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0))
        query.setAdmittedActor(local);
    else
    {
        // Required and excluded at once: nobody passes.
        query.addRequiredBuff(kBuffVonnel, false);
        query.addExcludedBuff(kBuffVonnel, false);
    }
}

G::LevelLogicBlock* response(uint32_t conceptId)
{
    G::ResponseTriggerParams params(conceptId);
    params.mPreQueryCallback.mpfn = &RoomResponseCriteria::fill;
    params.mTarget = 0;
    return create("LB_ResponseTrigger", &params);
}

// Assembles the start steps from the inside out: inner lists are filled first and then moved by
// take into the condition that guards them. The selection is emptied before the first spawn and
// between the groups because oneSelected counts whatever is selected, so a leftover actor would
// make a good spawn fail the test.
void buildStart(G::CLevelLogic* logic)
{
    auto* start = G::createCallback<G::LevelLogicCallback_Start>(logic);
    StepList steps;
    steps << RogueSteps::clearSelection() << spawn(kSpawnRows[0]) << track();
    StepList host;
    host << RogueSteps::behaviorList(Interactables::buildNpcOrShopBranch(1));
    steps << RogueSteps::ifThen(when(&oneSelected), host.take()) << RogueSteps::clearSelection();

    // The visitor follows the same pattern as row 0, but buildNpcOrShopBranch gets 0 instead of 1.
    StepList visitor;
    StepList npc;
    npc << RogueSteps::behaviorList(Interactables::buildNpcOrShopBranch(0));
    visitor << spawn(kSpawnRows[1]) << track() << RogueSteps::ifThen(when(&oneSelected), npc.take())
            << RogueSteps::clearSelection();
    // Two guards are nested: visitorDefined is asked first, and only if it holds is the mode kind
    // compared with 2. With a mode kind of 1 nothing of the visitor's list runs, and the steps
    // after it go on as usual.
    StepList kind;
    kind << RogueSteps::ifThen(when(&visitorKind), visitor.take());
    steps << RogueSteps::ifThen(when(&visitorDefined), kind.take());

    // The last two rows are spawned back to back and share one track block. The selection is then
    // emptied so that the buff event further on reaches the heroes and not the spawned actors.
    steps << spawn(kSpawnRows[2]) << spawn(kSpawnRows[3]) << track() << RogueSteps::clearSelection()
          << RogueSteps::raise(kShopEnteredEvent, true) << RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes)
          << RogueSteps::buffEvent(kShopEnteredEvent) << RogueSteps::clearSelection();
    // Without a callback the finished steps have nowhere to go and are dropped.
    if (start)
        start->mBlocks.appendList(steps.mList);
}

// Selects first and greets second. Both selection branches end in the same oneSelected test, so
// one hero is greeted, while none or three are not. When slot 0 has no local hero, localHeroOnly
// lets nobody through, the count is 0 and the greeting is skipped.
void buildGreeting(G::CLevelLogic* logic)
{
    auto* ready = G::createCallback<G::LevelLogicCallback_HeroReady>(logic);
    G::SelectActorsParams local;
    local.setCircleFilter(&localHeroOnly, 0);
    local.mMaxCount = G::makeIntValue(1);
    StepList localHero;
    localHero << create("LB_SelectActorsFromFilter", &local);
    StepList everyHero;
    everyHero << RogueSteps::selectFiltered(&ActorQueryPresets::allHeroes);
    AnnouncementParams zone;
    SymbolRef::fromName(zone, "ZoneEntry_BreakRoom");
    SymbolRef::setFlagB(zone);
    StepList greet;
    // The announcement comes ahead of the two response concepts, in the order they are appended.
    greet << create("LB_Announcement", &zone) << response(kEntryConcept1) << response(kEntryConcept2);
    StepList steps;
    steps << RogueSteps::ifThenElse(when(&authority), localHero.take(), everyHero.take())
          << RogueSteps::ifThen(when(&oneSelected), greet.take()) << RogueSteps::clearSelection();
    if (ready)
        ready->mBlocks.appendList(steps.mList);
}

// The order matters: stores are closed while their actors still exist, then the tracked actors are
// selected and destroyed, and the logic ends itself last because the earlier blocks belong to it.
void buildDeparture(G::CLevelLogic* logic)
{
    auto* out = G::createCallback<G::LevelLogicCallback_Custom>(logic, kTransitionOutEvent);
    ForEachSelectedParams everyStore;
    everyStore.mbForEachSelected = 0;
    G::ActorNameFilter tracked(kTrackedSet, 0);
    // Tracked actors that have died are selected too, so they are removed along with the living
    // ones.
    tracked.mbIncludeDead = 1;
    const int32_t selection = 1;
    StepList steps;
    steps << create("LB_ForceCloseStore", &everyStore) << create("LB_SelectTrackedActors", &tracked)
          << create("LB_DestroyActor", &selection) << RogueSteps::destroyThis();
    if (out)
        out->mBlocks.appendList(steps.mList);
}

std::array<G::DefinitionListNode, 1> gLinks{{
    {"Break_Room_Shop", &levelLogicThunk<&build>, nullptr},
}};

// This flag and gLinks stand above gLinker because its constructor uses both during static
// initialisation, which runs in order of declaration within one source file.
bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

// Looks up row 1 of kSpawnRows by the hash of its symbol, so the test follows the table if that
// row is changed. The context is not used.
bool visitorDefined(G::LevelLogicRunContext&)
{
    return ArchetypeParts::findActorDefinition(hashFnv1a(kSpawnRows[1].mpSymbol)).isValid();
}

void build(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    buildStart(logic);
    buildGreeting(logic);
    buildDeparture(logic);
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before linking, so the call from gLinker and a later explicit call together link the
    // node once.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLinks));
}

} // namespace Kiv::Solvane::BreakRoomShop
