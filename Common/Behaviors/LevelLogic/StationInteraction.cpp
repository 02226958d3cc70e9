// The stations' trigger-volume logics and the cabinet's lock.
#include "Common/Behaviors/LevelLogic/StationInteraction.h"

#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicBlocks.h"
#include "Common/Behaviors/LevelLogic/Interactables.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <span>

namespace Kiv::Solvane::StationInteraction {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Wraps stationButtonAllowed as a condition for an if block, so it is asked each time the node
// runs and not once at build time. The using line keeps the base's other evaluate overloads
// visible, which the override would otherwise hide.
class ButtonAllowed : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override { return stationButtonAllowed(context); }
};

G::LevelLogicBlock* levelBlock(const char* name, const void* params)
{
    return G::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

G::LevelLogicBlock* applyButton(uint32_t buttonBuff)
{
    G::ApplyBuffParams apply(buttonBuff);
    // The short life is the rule behind the button: it lasts only while the inside node keeps
    // renewing it, so it fades within 0.2 s even if no exit is reported.
    apply.mDuration = G::makeFloatValue(kButtonSeconds);
    apply.mDurationScale = G::makeFloatValue(1.0f);
    apply.mStacks = G::makeIntValue(1);
    apply.mTarget = G::kLevelTargetSelection;
    return levelBlock("LB_ApplyBuff", &apply);
}

// The button cancelled on the selection, then each selected player's store
// closed.
void appendCancelAndClose(G::BuildingBlockList& list, uint32_t buttonBuff)
{
    G::CancelBuffParams cancel;
    cancel.mBuff = buttonBuff;
    cancel.mMode = 1;
    // Both blocks work on the current selection, so the actor must be selected before them and the
    // selection cleared only afterwards.
    list.append(levelBlock("LB_CancelBuff", &cancel));
    ForEachSelectedParams close;
    close.mbForEachSelected = 1;
    list.append(levelBlock("LB_ForceCloseStore", &close));
}

// A null node or block is skipped, so the builders can chain their steps without testing each one.
void append(G::LevelLogicCallback* node, G::LevelLogicBlock* block)
{
    if (node && block)
        node->mBlocks.append(block);
}

G::LevelLogicBlock* selectInside()
{
    G::ActorOfInterestParams inside;
    inside.mWhich = 0;
    return levelBlock("LB_SelectActorOfInterest", &inside);
}

class CabinetUsable : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override { return artifactCabinetUsable(context); }
};

// The actor that triggered the run is a hero.
class TriggeredByHero : public G::BlockCondition {
public:
    using BlockCondition::evaluate;
    bool evaluate(G::LevelLogicRunContext& context) override
    {
        // A hero is recognized by at least one stack of this buff. An actor reference that no
        // longer resolves, or resolves to something else, counts as no hero.
        auto* actor = G::componentAs<G::CActor>(context.mArgs.mActorA.resolve());
        return actor && G::getBuffStacks(actor, hashFnv1a("Buff_Vonnel")) > 0;
    }
};

// A string literal can't be a template argument, but the address of a constant can. Each name so
// gets its own function with the single parameter that the thunk expects.
template <const char* const* Name>
void buildStationOf(G::CLevelLogic* logic)
{
    buildStation(logic, hashFnv1a(*Name));
}

template <const char* const* Name>
void buildPlainOf(G::CLevelLogic* logic)
{
    buildPlain(logic, hashFnv1a(*Name));
}

// These must stay at namespace scope: their addresses are template arguments in gLogics, which
// requires static storage.
constexpr const char* kCombat = "Buff_Rogue_PermaUpgrade_Combat_ShowButton";
constexpr const char* kVonnels = "Buff_Rogue_PermaUpgrade_Vonnels_ShowButton";
constexpr const char* kFortune = "Buff_Rogue_PermaUpgrade_Fortune_ShowButton";
constexpr const char* kStats = "Buff_Rogue_LifetimeStats_ShowButton";
constexpr const char* kShop = "Buff_Rogue_Shop_ShowButton";

// Only the shop takes the plain form, without a check on who is inside. The cabinet has its own
// builder because its conditions differ from the other stations'.
std::array<G::DefinitionListNode, 6> gLogics{{
    {"PermaUpgradeActor_Artifact", &levelLogicThunk<&buildCabinet>, nullptr},
    {"PermaUpgradeActor_Combat", &levelLogicThunk<&buildStationOf<&kCombat>>, nullptr},
    {"PermaUpgradeActor_Vonnels", &levelLogicThunk<&buildStationOf<&kVonnels>>, nullptr},
    {"PermaUpgradeActor_Fortune", &levelLogicThunk<&buildStationOf<&kFortune>>, nullptr},
    {"GenericLifetimeStatViewerActor", &levelLogicThunk<&buildStationOf<&kStats>>, nullptr},
    {"GenericShopActor", &levelLogicThunk<&buildPlainOf<&kShop>>, nullptr},
}};

// Needs no operations, since artifactCabinetUsable only counts the buff's stacks.
void buildLock(G::CBuff*) {}

std::array<G::BuffDefinitionRecord, 1> gBuffs{{
    {kCabinetLockBuff, &buffThunk<&buildLock>, nullptr},
}};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
const Linker gLinker;

} // namespace

bool servesLocalHeroOnly()
{
    // A dedicated server has no local hero: its heroes are all its joined
    // players', each served on its own client, as where this process is not
    // the session's authority.
    if (G::isDedicatedServer())
        return false;
    return SessionHelpers::isAuthority();
}

bool stationButtonAllowed(G::LevelLogicRunContext& context)
{
    if (!servesLocalHeroOnly())
        return true;
    G::CActor* local = G::ActorHelpers::getLocalPlayerActor(0, true);
    // The count is tested before the index is used, so an empty selection gives null. Comparing
    // pointers then also answers for the null cases.
    G::CActor* first = context.mSelection.count() > 0 ? G::targetAt(context.mSelection, 0) : nullptr;
    return first == local;
}

void buildStation(G::CLevelLogic* logic, uint32_t buttonBuff)
{
    if (!logic)
        return;
    auto* overlap = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic);
    // The order matters: the condition reads the selection and the button is applied to it, so
    // selecting comes first. Clearing stands outside the if and runs whether or not the button was
    // allowed.
    append(overlap, selectInside());
    G::IfParams allowed;
    allowed.mpCondition = HeroCore::Build::make<ButtonAllowed>();
    allowed.mThen.append(applyButton(buttonBuff));
    append(overlap, levelBlock("LB_If", &allowed));
    append(overlap, levelBlock("LB_ClearSelection", nullptr));

    G::IfParams leaving;
    // Leaving is held to the same test as entering. Where only the local hero is served, another
    // hero walking out fails it, so no button is cancelled and no store closed.
    leaving.mpCondition = HeroCore::Build::make<ButtonAllowed>();
    appendCancelAndClose(leaving.mThen, buttonBuff);
    G::ActorOfInterestParams left;
    left.mWhich = 0;
    InteractionBlocks::appendSelectIfClear(G::createCallback<G::LevelLogicCallback_VolumeExit>(logic), left, leaving,
                                           nullptr);
}

bool artifactCabinetUsable(G::LevelLogicRunContext& context)
{
    G::CActor* candidate = servesLocalHeroOnly()
                               ? G::ActorHelpers::getLocalPlayerActor(0, true)
                               : (context.mSelection.count() > 0 ? G::targetAt(context.mSelection, 0) : nullptr);
    // Unlike stationButtonAllowed, which accepts an empty selection when there is no local hero,
    // the cabinet refuses when there is nobody to check.
    if (!candidate)
        return false;
    const int32_t needed = RoomQueries::isBreakRoom() ? 2 : 1;
    if (PlayerInfo::stationLevel(candidate) < needed)
        return false;
    // A single stack of the lock is enough to refuse, whatever the station level.
    return G::getBuffStacks(candidate, hashFnv1a(kCabinetLockBuff)) <= 0;
}

void buildCabinet(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    const uint32_t button = hashFnv1a("Buff_Rogue_PermaUpgrade_Artifact_ShowButton");
    // Built from the inside out, because each if block is created from parameters that must
    // already be filled. At run time the order is the reverse: hero test, selection, usable test,
    // button.
    G::IfParams usable;
    usable.mpCondition = HeroCore::Build::make<CabinetUsable>();
    usable.mThen.append(applyButton(button));
    G::IfParams hero;
    // This test reads the actor that triggered the run, not the selection, so it can stand before
    // the selecting step. The usable test may read the selection and has to follow it.
    hero.mpCondition = HeroCore::Build::make<TriggeredByHero>();
    hero.mThen.append(selectInside());
    hero.mThen.append(levelBlock("LB_If", &usable));
    auto* overlap = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic);
    append(overlap, levelBlock("LB_If", &hero));
    append(overlap, levelBlock("LB_ClearSelection", nullptr));
    buildPlainExit(logic, button);
}

void buildPlain(G::CLevelLogic* logic, uint32_t buttonBuff)
{
    if (!logic)
        return;
    auto* overlap = G::createCallback<G::LevelLogicCallback_VolumeInside>(logic);
    append(overlap, selectInside());
    append(overlap, applyButton(buttonBuff));
    append(overlap, levelBlock("LB_ClearSelection", nullptr));
    // The exit has no condition, matching the unconditional button above.
    buildPlainExit(logic, buttonBuff);
}

void buildPlainExit(G::CLevelLogic* logic, uint32_t buttonBuff)
{
    auto* exit = G::createCallback<G::LevelLogicCallback_VolumeExit>(logic);
    append(exit, selectInside());
    G::BuildingBlockList steps;
    appendCancelAndClose(steps, buttonBuff);
    // The steps go in as a whole list, which the append helper does not handle, so the null check
    // is made here.
    if (exit)
        exit->mBlocks.appendList(steps);
    append(exit, levelBlock("LB_ClearSelection", nullptr));
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    // Set before the linking, so a further call returns at once and the lists are linked a single
    // time.
    gbLinked = true;
    Kiv::Solvane::linkDefinitions(std::span<G::DefinitionListNode>(gLogics));
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
}

} // namespace Kiv::Solvane::StationInteraction
