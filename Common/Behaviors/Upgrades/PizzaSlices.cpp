// The pizza slices' pickup logics, built on the pickup callback node the
// pickup component fires when an actor touches the pickup (the toucher
// first, the pickup second), the large pizza's chapter-end flight and the
// heal values they apply.
#include "Common/Behaviors/Upgrades/PizzaSlices.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/GameLevelLogicCallbacks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/PickupBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Helpers/UpgradeValues.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectionBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <utility>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

ActorTagCondition* ActorTagCondition::create(int32_t tag)
{
    // The memory belongs to the current scratch arena, so a caller must not delete the condition.
    // When the arena gives none, the result is null.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(ActorTagCondition),
                                             alignof(ActorTagCondition));
    return memory ? new (memory) ActorTagCondition(tag) : nullptr;
}

bool ActorTagCondition::evaluate(G::LevelLogicRunContext& context)
{
    // Looks at the callback's first actor, the toucher, and not at the selection, so it can be
    // tested before any select block has run. A handle that yields no actor fails the test.
    G::CActor* actor = G::handleActor(context.mArgs.mActorA);
    return actor && ActorHelpers::definitionHasTag(actor, static_cast<uint32_t>(mTag));
}

namespace PizzaSlices {

namespace {

constexpr const char* kLockout = "Buff_PizzaSliceActor_Lockout";
constexpr const char* kHeal = "Buff_BaseHeal";
constexpr const char* kShootBuff = "Buff_ShootPizzaSlice";
constexpr const char* kShot = "Buff_PizzaSliceActor_Shot";
constexpr uint32_t kFlavourRecord = hashFnv1a("*PermaUpgrade_Combat_002_SavorTheFlavor*");
constexpr uint32_t kFlavourBuff = hashFnv1a("Buff_PermaUpgrade_Combat_002_SavorTheFlavor");
constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr float kHealSeconds = 0.2f;
// These indices follow the order in which the pickup callback passes its actors: toucher 0, pickup
// 1.
constexpr uint8_t kWhoTouched = 0;
constexpr uint8_t kThePizza = 1;

using PickupBlocks::appendLevelBlocks;

G::CActor* firstSelected(G::LevelLogicRunContext& context)
{
    // The conditions and heal amounts judge this one actor, so their meaning depends on the select
    // block that ran last: the pizza for `isLockedOut`, the hero for `isHurt`.
    return G::componentAs<G::CActor>(context.mSelection.actorAt(0));
}

G::ApplyBuffParams healRecord(G::ValueWord (*amount)(G::LevelLogicRunContext*, G::LevelLogicRunContext*))
{
    G::ApplyBuffParams heal(hashFnv1a(kHeal));
    heal.mDuration = G::makeFloatValue(kHealSeconds);
    heal.mDurationScale = G::makeFloatValue(1.0f);
    heal.mStacks = G::makeIntValue(1);
    // The amount travels as a callback in the buff's first float parameter, so upgrade level and
    // portal state are read when the heal is applied and not when the logic is built.
    G::setLevelLogicCallback(heal.mFloatParam1, G::kValueCallbackContext, G::LevelLogicValueFn<G::ValueWord>(amount));
    // The heal goes to whatever is selected, so a select block has to come before it in the list.
    heal.mTarget = G::kLevelTargetSelection;
    return heal;
}

G::SelectActorsParams heroes()
{
    G::SelectActorsParams select;
    select.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    return select;
}

// The touch: a hero's, while the pizza is not locked out, runs `taken`.
void attachTouch(G::CLevelLogic* logic, G::BuildingBlockList taken)
{
    G::IfParams unlocked;
    // The condition is true for a locked pizza, so the wanted path is the else branch. The then
    // branch stays empty and a locked pizza does nothing.
    unlocked.mpCondition = FunctionCondition::create(&isLockedOut);
    unlocked.mElse = std::move(taken);
    const G::ActorOfInterestParams pizza{kThePizza};
    G::IfParams hero;
    hero.mpCondition = ActorTagCondition::create(kTagHero);
    // The pizza is selected first because the lockout test reads the selection. It is still
    // selected when `taken` starts, which is why both callers begin that list with a clear.
    appendLevelBlocks(hero.mThen, {{"LB_SelectActorOfInterest", &pizza}, {"LB_If", &unlocked}});
    G::BuildingBlockList touched;
    appendLevelBlocks(touched, {{"LB_If", &hero}});
    // The lists are built from the inside out, and only the finished outer one is attached. If no
    // callback can be created, the logic gets no touch handling.
    if (auto* callback = G::createCallback<LevelLogicCallback_Pickup>(logic))
        callback->mBlocks.appendList(touched);
}

} // namespace

bool isLockedOut(G::LevelLogicRunContext& context)
{
    G::CActor* actor = firstSelected(context);
    // With no actor selected this is false, which `attachTouch` takes as not locked.
    return actor && G::getBuffStacks(actor, hashFnv1a(kLockout)) > 0;
}

bool isHurt(G::LevelLogicRunContext& context)
{
    G::CActor* actor = firstSelected(context);
    const auto* attributes = actor ? G::findChild<G::CAttributeSet>(actor) : nullptr;
    // Strictly greater: a hero at 100 of 100 is not hurt, so touching a slice leaves it lying
    // there.
    return attributes && attributes->getValue(kAttributeHealthMax) > attributes->getValue(kAttributeHealth);
}

float healFor(G::CActor* actor)
{
    const float value = CombatUpgrades::recordValue(kFlavourRecord);
    const float level = static_cast<float>(UpgradeValues::stacksOf(actor, kFlavourBuff));
    const float half = ShimmeringPortals::isActive(5) ? 0.5f : 1.0f;
    const float base = DesignRows::powerWord(kSliceHealRecord, kSliceHealEntry);
    // One plus value times level, then the halving, then the base: value 0.1, level 2, an active
    // portal and base 50 give 1.2 x 0.5 x 50 = 30. `std::fma` rounds once, so a separate multiply
    // and add may differ in the last bit.
    return (std::fma(value, level, 1.0f) * half) * base;
}

float largeHealFor(G::CActor* actor)
{
    // The product of two floats fits a double exactly, so only the final narrowing rounds.
    return static_cast<float>(static_cast<double>(healFor(actor)) * static_cast<double>(kLargeFactor));
}

G::ValueWord healAmount(G::LevelLogicRunContext* first, G::LevelLogicRunContext*)
{
    // Only the first context is used; the second is there because the callback type asks for it. A
    // missing context is passed on as no actor.
    return G::ValueWord::ofFloat(healFor(first ? firstSelected(*first) : nullptr));
}

G::ValueWord largeHealAmount(G::LevelLogicRunContext* first, G::LevelLogicRunContext*)
{
    return G::ValueWord::ofFloat(largeHealFor(first ? firstSelected(*first) : nullptr));
}

uint32_t appendLargePickupBlocks(G::BuildingBlockList& list, const void* const (&p)[13])
{
    // The list works in two halves. The first takes the pickup, selects the heroes and heals them;
    // then the selection is cleared and the toucher alone is selected, so that the six tests in
    // p[6] to p[11] look at the one who took the pizza.
    return appendLevelBlocks(list, {{"LB_ClearSelection", p[0]},
                                    {"LB_Pickup", p[1]},
                                    {"LB_SelectActorsFromFilter", p[2]},
                                    {"LB_ApplyBuff", p[3]},
                                    {"LB_ClearSelection", p[4]},
                                    {"LB_SelectActorOfInterest", p[5]},
                                    {"LB_If", p[6]},
                                    {"LB_If", p[7]},
                                    {"LB_If", p[8]},
                                    {"LB_If", p[9]},
                                    {"LB_If", p[10]},
                                    {"LB_If", p[11]},
                                    {"LB_ClearSelection", p[12]}});
}

uint32_t appendChapterEndBlocks(G::BuildingBlockList& list, const void* const (&p)[4])
{
    // The first buff needs no selection, as `buildLargeLogic` aims it at the delegate. The heroes
    // are selected only for the heal after it, and the clear leaves nothing behind.
    return appendLevelBlocks(list, {{"LB_ApplyBuff", p[0]},
                                    {"LB_SelectActorsFromFilter", p[1]},
                                    {"LB_ApplyBuff", p[2]},
                                    {"LB_ClearSelection", p[3]}});
}

void buildSliceLogic(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    const G::ActorOfInterestParams hero{kWhoTouched};
    const G::ApplyBuffParams heal = healRecord(&healAmount);
    G::IfParams hurt;
    hurt.mpCondition = FunctionCondition::create(&isHurt);
    // The pickup block stands inside the `isHurt` test, so a slice is used up only when it can
    // heal. The last clear drops the hero from the selection.
    appendLevelBlocks(hurt.mThen, {{"LB_Pickup", nullptr}, {"LB_ApplyBuff", &heal}, {"LB_ClearSelection", nullptr}});
    G::BuildingBlockList taken;
    // Drops the pizza that the lockout test selected. Otherwise it would still be in the selection
    // when `isHurt` and the heal look for the hero.
    appendLevelBlocks(taken, {{"LB_ClearSelection", nullptr}, {"LB_SelectActorOfInterest", &hero}, {"LB_If", &hurt}});
    attachTouch(logic, std::move(taken));
}

void buildLargeLogic(G::CLevelLogic* logic)
{
    if (!logic)
        return;
    // Unlike the slice there is no `isHurt` test: a hero at full health can take the large pizza,
    // and the heal goes to the heroes the filter finds, not just the toucher.
    const G::SelectActorsParams all = heroes();
    const G::ApplyBuffParams heal = healRecord(&largeHealAmount);
    const G::ActorOfInterestParams taker{kWhoTouched};
    G::CustomLevelEventParams events[std::size(kLargePizzaEvents)];
    G::IfParams byHero[std::size(kLargePizzaEvents)];
    // Pairs each table entry's lifetime buff with its event: the branch tests the toucher for that
    // buff and, if the test holds, broadcasts the event at the same index.
    for (size_t i = 0; i < std::size(kLargePizzaEvents); ++i) {
        events[i].mEvent.setConstant(kLargePizzaEvents[i].mEvent);
        events[i].mbBroadcast = 1;
        byHero[i].mpCondition = BuffStackCondition::create(hashFnv1a(kLargePizzaEvents[i].mpLifetimeBuff), 0, 0);
        appendLevelBlocks(byHero[i].mThen, {{"LB_TriggerCustomEvent", &events[i]}});
    }
    G::BuildingBlockList taken;
    // The branches are written out one by one, so the event table must hold at least six entries.
    // A seventh would also need a place here and in `appendLargePickupBlocks`.
    appendLargePickupBlocks(taken, {nullptr, nullptr, &all, &heal, nullptr, &taker, &byHero[0], &byHero[1],
                                    &byHero[2], &byHero[3], &byHero[4], &byHero[5], nullptr});
    attachTouch(logic, std::move(taken));

    G::ApplyBuffParams shoot(hashFnv1a(kShootBuff));
    shoot.mDuration = G::makeFloatValue(-1.0f);
    shoot.mDurationScale = G::makeFloatValue(1.0f);
    shoot.mStacks = G::makeIntValue(1);
    // No select block runs before this one in the chapter-end list, so the selection would be no
    // use as a target.
    shoot.mTarget = G::kLevelTargetDelegate;
    const G::SelectActorsParams again = heroes();
    const G::ApplyBuffParams endHeal = healRecord(&largeHealAmount);
    G::BuildingBlockList end;
    appendChapterEndBlocks(end, {&shoot, &again, &endHeal, nullptr});
    // This path hangs on the chapter's end and not on a touch, so neither the hero test nor the
    // lockout applies to it.
    if (auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, BossEvents::LogicEvent_OnChapterComplete))
        node->mBlocks.appendList(end);
}

void buildShootPizzaSlice(G::CBuff* buff)
{
    G::BuffScript* script = Steps::operation(buff, G::OnApplyTrigger());
    if (!script)
        return;
    // Selected before the branch is reached, because the count condition at the end reads this
    // selection.
    const G::SelectActorsParams all = heroes();
    Steps::block(script, hashFnv1a("BB_SelectActorsFromFilter"), &all);
    G::SoundParams sound;
    sound.setFMODEventPath("event:/PC/Character_Power_Shot").setStationary();
    G::PfxParams effect;
    effect.setPath("build://Effects/UI/RewardDrop_Despawn/RewardDrop_Despawn.pfx").setJointHash("CenterBody");
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(true);
    const G::SelectActorsParams again = heroes();
    G::ShootProjectileParams shot(hashFnv1a(kShot), hashFnv1a("CenterBody"));
    // The shot aims at the selection, so the select step made from `again` has to run before it.
    shot.aimAtSelectedActors();
    const int32_t bearer = 0;
    G::BuildingBlockList flight;
    // The destroy step comes last, since the sound, the effect and the shot all start from the
    // bearer.
    BehaviorList::appendSoundPfxSelectShootDestroy(flight, &sound, &effect, &again, &shot, &bearer);
    G::BuildingBlockList nobody;
    Steps::ifBlock(script->mBlocks, Steps::selectionCount(0, 0), flight, nobody);
}

void buildPizzaShot(G::CShot* shot, void* presentation)
{
    // Without a presentation only the visuals are skipped; the flight below is set up either way.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = "build://Effects/UI/RewardDrop_Pizza_Shot/RewardDrop_Pizza_Shot.pfx";
        // Both colours are set to the same pure green, (0, 255, 0), so the two have to be changed
        // together to keep them matching.
        visuals->mTint.r = 0;
        visuals->mTint.g = 255;
        visuals->mTint.b = 0;
        visuals->mSecondColour.r = 0;
        visuals->mSecondColour.g = 255;
        visuals->mSecondColour.b = 0;
        visuals->setFlagBytes(0, 1);
    }
    PickupBlocks::buildFlightShot(shot, {0.3f, 0.2f, 1.0f});
}

} // namespace PizzaSlices

} // namespace Kiv::Solvane
