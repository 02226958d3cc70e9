// The destructible props unit: its buffs, death abilities and the collision
// props' empty level logic, linked at start-up.
#include "Common/Behaviors/Destructibles.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Log/Log.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ModifyVariableBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <span>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Kiv::Solvane::Destructibles {

// The actor definitions the unit spawns.
constexpr const char* kTier1Actor = "*GenericDestructibleActor_Breakable_Tier1*";
constexpr const char* kTier2Actor = "*GenericDestructibleActor_Breakable_Tier2*";

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Ties the keys from the header to the buff names in the tables below: renaming a buff on one side
// only stops the build here.
static_assert(hashFnv1a("Buff_EnvironmentDestructible_Destroyed") == kDestroyedBuff);
static_assert(hashFnv1a("Buff_EnvironmentDestructible") == kEnvironmentBuff);

namespace {

constexpr uint32_t kDeathAbility = hashFnv1a("DeathAbility");
constexpr uint32_t kScrapBuff = hashFnv1a("Buff_ScrapGrantOnDestruction");
constexpr uint32_t kVonnel = hashFnv1a("Buff_Vonnel");
constexpr uint32_t kTierArchetype = 0xd2a23405;
constexpr uint32_t kSmallCrateEvent = 0xa5f4d2bc;
constexpr uint32_t kLargeCrateEvent = 0x04dd05a4;
static_assert(kDeathAbility == 0x8a0b3549 && kScrapBuff == 0xef50ba33);
constexpr const char* kScrapDropped = "build://Effects/UI/Scrap_Dropped/Scrap_Dropped.pfx";
constexpr const char* kCrateExplode =
    "build://Effects/Environment/Destructibles/Crate_Explode_Omni/Crate_Explode_Omni.pfx";

// ---- small pieces

void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    // The list is moved out, so a caller must not use it again afterwards. With no operation the
    // blocks are simply not added.
    if (operation)
        operation->addBlocks(std::move(list));
}

// Starts from the usual record aimed at the bearer and then replaces the target. The default of -1
// leaves the duration to the buff itself.
void applyTo(G::BuildingBlockList& list, uint32_t buff, uint8_t target, float duration = -1.0f)
{
    G::ApplyBuffParams record = Steps::bearerApply(buff, duration);
    record.mTarget = target;
    Steps::block(list, hashFnv1a("BB_ApplyBuff"), &record);
}

// Asks for the death by its key alone, with no delay. Which of the death abilities below answers
// is not decided here, so the same block serves different props.
void queueDeath(G::BuildingBlockList& list)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = kDeathAbility;
    queue.mFlags[1] = 1;
    queue.mDelay = G::makeFloatValue(0.0f);
    Steps::block(list, hashFnv1a("BB_QueueAbility"), &queue);
}



// Common starting values for the unit's effects. Callers chain further setters on the result, and
// a later setDuration or setRadius replaces the 1.0 given here.
G::PfxParams effect(const char* path)
{
    G::PfxParams pfx;
    pfx.setPath(path).setAttachOrigin().setDuration(1.0f).setRadius(1.0f);
    return pfx;
}

// Shared part of the touch filters. The circle is centred on the bearer's position at the time of
// the query, so it follows a prop that has moved.
void touchFilter(const G::BlockContextRef& context, G::ActorQuery& query, float radius)
{
    G::EvalContext* buff = context.buff();
    G::CActor* bearer = buff ? buff->getBearer() : nullptr;
    if (!bearer)
        return;
    query.setTeamRelations(false, true, false, bearer);
    query.setCircle(bearer->getPosition(), radius);
    query.setUseBodyRadius(true, 0.65f);
}

// ---- scrap

void recipientsFilter(G::BlockContextRef, G::ActorQuery& query)
{
    // The radius is so large that distance hardly matters; team and state flags pick the
    // recipients. Payment therefore isn't limited to whoever broke the prop.
    query.setRadius(1.0e6f);
    query.excludeTeamZero();
    query.setOption(G::ActorQuery::kRequireStateFlag0, true);
    query.setOption(G::ActorQuery::kRequireStateFlag5, false);
    query.setOption(G::ActorQuery::kExcludeStateFlag11, false);
    query.setOption(G::ActorQuery::kIncludeStateFlag14, true);
}

// Fits the amount to the callback type and ignores the actor. The amount is drawn when the
// parameter is evaluated, not when the timeline is built. The unqualified call means this
// namespace's function, not the one of the same name in Currency, which returns a ValueWord.
G::ValueWord scrapAmountValue(G::EvalContext& context, G::CActor*)
{
    return G::ValueWord::ofInt(destructibleScrapAmount(context));
}

// Selects the recipients, applies the currency buff to that selection and clears it again. The
// order matters: the buff's target is the selection, and a later step must not inherit these
// actors.
void pay(G::Timeline& list)
{
    G::SelectActorsParams recipients;
    recipients.setCircleFilter(&recipientsFilter, 0);
    Steps::add(list, hashFnv1a("AB_SelectActorsFromFilter"), &recipients);
    G::ApplyBuffParams currency(hashFnv1a("Buff_Currency_Gained_FromDestructible"));
    currency.mDuration = G::makeFloatValue(0.4f);
    currency.mDurationScale = G::makeFloatValue(1.0f);
    currency.mStacks = G::makeIntValue(1);
    currency.mTarget = G::kTargetsSelection;
    currency.mIntParam1.setCallback(&scrapAmountValue);
    Steps::add(list, hashFnv1a("AB_ApplyBuff"), &currency);
    Steps::add(list, hashFnv1a("AB_ClearSelection"), nullptr);
}

// The scrap buff is the memory of the roll made at spawn, so the death sequence only reads the
// result and never rolls again. Without the buff an empty timeline runs.
void ifScrap(G::Timeline& list, G::Timeline& then)
{
    G::Timeline otherwise;
    Steps::branch(list, BuffStackCondition::create(kScrapBuff, 0, 0), then, otherwise);
}

// Draws a new random number on each call, so it belongs in a condition that is evaluated once per
// prop.
bool scrapTest(G::TimelineContext&) { return scrapGrantChance(); }

// ---- builders

void buildScrapMarker(G::CBuff* buff)
{
    G::PfxParams pfx = effect("build://Effects/UI/Reward_Contained/Reward_Contained.pfx");
    pfx.setColorFloat(0.2f, 0.2f, 1.0f);
    G::BuildingBlockList list;
    Steps::block(list, PresentationKind::kBuffPlayPfx, &pfx);
    // Hangs on the while-active trigger, so the mark goes with the buff and shows which props hold
    // scrap before they are broken.
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

// Rolls once, when the spawn ability plays. A prop that wins gets the scrap buff, which shows the
// mark now and lets the death pay later; the losing branch is empty.
void buildSpawn(G::CAbility* ability)
{
    G::Timeline then;
    Steps::applyBuff(then, "Buff_ScrapGrantOnDestruction");
    G::Timeline otherwise;
    Steps::branch(ability->mTimeline, FunctionCondition::create(&scrapTest), then, otherwise);
}

// Applying this buff goes straight to the death. Unlike the destroyed buff it sets no mark in
// script memory and doesn't make the prop intangible.
void buildBreak(G::CBuff* buff)
{
    G::BuildingBlockList list;
    queueDeath(list);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

// Tier must be 1, 2 or 3, because Tier - 1 indexes the colour table: tier 1 is red, tier 2 yellow
// and tier 3 green.
template <int Tier>
void buildTierMarker(G::CBuff* buff)
{
    static constexpr float kColours[3][3] = {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    G::BuildingBlockList list;
    G::HidePlaqueParams plaque;
    plaque.mParts = 255;
    Steps::block(list, hashFnv1a("BB_HidePlaque"), &plaque);
    G::PfxParams pfx = effect("build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx");
    pfx.setRadius(0.5f).setColorFloat(kColours[Tier - 1][0], kColours[Tier - 1][1], kColours[Tier - 1][2]);
    Steps::block(list, PresentationKind::kBuffPlayPfx, &pfx);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), list);
}

// On a networked machine that isn't the host, the play check below alone decides whether the death
// may start, because the flag makes the override final. Other machines keep the engine's default
// checks. The role is read once, when the instance is built.
void clientCheck(G::CAbility* ability)
{
    if (!G::isNetworkedNonHost())
        return;
    ability->mpfnCanActivateOverride = &destructibleDeathPlayCheck;
    ability->mFlags |= G::CAbility::kFlagOverrideDecides;
}

void breakEffect(G::Timeline& list)
{
    G::PfxParams pfx = effect("build://Effects/Prototyping/FromEmberwake/Hero_Death/Hero_Death.pfx");
    // The effect runs for 3 s, but the owner is destroyed after 1 s or at once, so it neither
    // follows the actor nor is parented to it.
    pfx.setJointHash("Death").setDuration(3.0f).setFollow(false).setParentToActor(false);
    Steps::playPfx(list, pfx);
}

// Breaks a prop down one tier at a time: tier 3 spawns a tier 2 actor, tier 2 a tier 1 actor, and
// tier 1 leaves nothing. The old mesh is hidden before the spawn so that the two don't show in the
// same place.
template <int Tier>
void buildTierDeath(G::CAbility* ability)
{
    clientCheck(ability);
    G::Timeline& list = ability->mTimeline;
    breakEffect(list);
    Steps::hideMesh(list, false, false);
    if (Tier > 1) {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(kTierArchetype, Tier == 3 ? kTier2Actor
                                                 : kTier1Actor);
        // The lower tier stands where this one stood, on its side.
        spawn.inheritTeam();
        Steps::add(list, hashFnv1a("AB_SpawnActor"), &spawn);
    }
    // The owner stays for a second, hidden, and is destroyed last because the steps before it
    // still work on it.
    Steps::wait(list, 1.0f);
    Steps::destroyOwner(list);
}

// No hidden second as in the tier deaths: the owner goes as soon as the effect has been started.
void buildCollisionDeath(G::CAbility* ability)
{
    clientCheck(ability);
    breakEffect(ability->mTimeline);
    Steps::destroyOwner(ability->mTimeline);
}

// Shows the drop only if the prop carries the scrap buff. The effect lasts 0.4 s, the same as the
// waits of 0.1 s and 0.3 s that both callers put before the payment, so changing one means looking
// at the other.
void scrapShown(G::Timeline& list, bool crate)
{
    G::PfxParams pfx = effect(kScrapDropped);
    pfx.setAlpha(0.0f).setDuration(0.4f).setParentToActor(false).setSortValue(11);
    if (crate)
        pfx.setColorFloat(0.2f, 0.2f, 1.0f);
    G::Timeline then;
    Steps::playPfx(then, pfx);
    ifScrap(list, then);
}

// Tests the buff a second time, when the payment is due. A prop that lost the buff during the
// waits has shown its scrap but pays none.
void scrapPaid(G::Timeline& list)
{
    G::Timeline then;
    pay(then);
    ifScrap(list, then);
}

// The whole death takes 1.4 s (0.1 + 0.3 + 1.0) before the owner is destroyed. The explosion is an
// effect only; no step here deals damage.
void buildGasBarrelDeath(G::CAbility* ability)
{
    clientCheck(ability);
    G::Timeline& list = ability->mTimeline;
    Steps::lockAbilities(list, true);
    Steps::playPfx(list, effect(kCrateExplode).setDuration(3.0f).setFollow(false).setParentToActor(false));
    scrapShown(list, false);
    Steps::wait(list, 0.1f);
    Steps::hideMesh(list, false, false);
    G::PfxParams impact = effect("build://Effects/Prototyping/FromEmberwake/Impact_Explosion/Impact_Explosion.pfx");
    impact.setRadius(2.0f).setColorFloat(1.0f, 0.3f, 0.0f).setFollow(false).setParentToActor(false);
    Steps::playPfx(list, impact);
    Steps::wait(list, 0.3f);
    scrapPaid(list);
    Steps::wait(list, 1.0f);
    Steps::lockAbilities(list, false);
    Steps::destroyOwner(list);
}

// Same timing as the gas barrel, with a breaking sound and tinted scrap but no second explosion.
// The payment must come before the owner is destroyed, since its condition reads the owner's buff.
void crateDeathList(G::Timeline& list)
{
    Steps::lockAbilities(list, true);
    Steps::sound3D(list, "event:/ENV/ENV_Crate_Break");
    Steps::playPfx(list, effect(kCrateExplode).setDuration(3.0f).setFollow(false).setParentToActor(false));
    scrapShown(list, true);
    Steps::wait(list, 0.1f);
    Steps::hideMesh(list, false, false);
    Steps::wait(list, 0.3f);
    scrapPaid(list);
    Steps::wait(list, 1.0f);
    Steps::lockAbilities(list, false);
    Steps::destroyOwner(list);
}

// The event is a template parameter because abilityThunk takes a builder with the ability as its
// one argument; each crate size thus gets a function of its own.
template <uint32_t Event>
void buildCrateDeath(G::CAbility* ability)
{
    clientCheck(ability);
    // The level event first, in the frame the death starts; the crate's
    // sequence follows in the same timeline.
    Steps::levelEvent(ability->mTimeline, Event);
    crateDeathList(ability->mTimeline);
}

// Every 0.1 s this selects the actors the filter lets through and runs the given blocks if there
// are any. Those blocks may use the selection, for instance to reward whoever touched the prop, so
// they have to run before it is cleared.
void touchOperation(G::CBuff* buff, G::SelectActorsParams::CircleFilter filter, G::BuildingBlockList& then)
{
    G::BuildingBlockList list;
    Steps::selectWith(list, filter);
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, Steps::selectionCount(0, 0), then, otherwise);
    // The selection outlives the run: each touch check starts empty.
    Steps::block(list, hashFnv1a("BB_ClearSelection"), nullptr);
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.1f), 0)), list);
}

// Gives the prop its standing buffs and then the ways it can break: a hero's touch, another
// actor's touch, or a hit. They all lead to the destroyed buff, which alone starts the death from
// here, so a new way to break should apply that buff too.
void buildEnvironment(G::CBuff* buff)
{
    G::BuildingBlockList start;
    for (const char* name : {"Buff_StunImmunity", "Buff_Immovable", "Buff_HidePlaque", "Buff_Marker_DoNotTarget"})
        applyTo(start, hashFnv1a(name), G::kTargetsOwner);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    const uint32_t narrative = hashFnv1a("Buff_Narrative_IJustBrokeACrate");
    // The role is settled at build time. The host, or a game without a network, breaks the prop
    // directly on a hero's touch. A client watches its own hero only and reports the touch through
    // a callback. A machine that is neither gets no hero check.
    if (!G::isNetworkedNonHost()) {
        G::BuildingBlockList then;
        applyTo(then, kDestroyedBuff, G::kTargetsOwner);
        applyTo(then, narrative, G::kTargetsSelection, 0.5f);
        touchOperation(buff, &heroTouchFilter, then);
    } else if (G::isClient()) {
        G::BuildingBlockList then;
        G::CallbackBlockParams report{&reportDestroyedByLocalHero};
        Steps::block(then, hashFnv1a("BB_Callback"), &report);
        applyTo(then, narrative, G::kTargetsSelection, 0.5f);
        touchOperation(buff, &localHeroTouchFilter, then);
    }
    G::BuildingBlockList other;
    applyTo(other, kDestroyedBuff, G::kTargetsOwner);
    // Added on every machine, outside the role test: actors that aren't heroes break the prop
    // without a report and without the narrative buff.
    touchOperation(buff, &nonHeroBreakerFilter, other);

    G::PreDamageTrigger hit;
    // Limits the trigger to damage the prop itself takes.
    hit.mFilter.mbVictimIsBearer = 1;
    G::BuildingBlockList onHit;
    ModifyValueParams nothing;
    nothing.clear();
    nothing.mOperation = 3;
    nothing.mValue = G::makeFloatValue(100.0f);
    Steps::block(onHit, hashFnv1a("BB_ModifyDamageInstance"), &nothing);
    // No block looks at the amount of damage, so a weak hit breaks the prop just as a strong one
    // does.
    applyTo(onHit, kDestroyedBuff, G::kTargetsOwner);
    const int32_t other0 = 0;
    Steps::block(onHit, hashFnv1a("BB_SelectActorOfInterest"), &other0);
    applyTo(onHit, narrative, G::kTargetsSelection, 0.5f);
    // Cleared for the same reason as after a touch check: the actor picked here must not linger in
    // the selection.
    Steps::block(onHit, hashFnv1a("BB_ClearSelection"), nullptr);
    addAll(Steps::operation(buff, hit), onHit);
}

// The one place where a broken prop turns into a dying one: it queues the death and sets the mark
// to 1 in the bearer's script memory when the buff is applied.
void buildDestroyed(G::CBuff* buff)
{
    G::BuildingBlockList start;
    queueDeath(start);
    G::BuffModifyVariableParams mark(kDestroyedMark);
    mark.set(G::makeIntValue(1)).targetBearer();
    Steps::block(start, hashFnv1a("BB_ModifyInt"), &mark);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);
    G::BuildingBlockList held;
    // A broken crate stays in the world for 1.4 s while its death plays. Holding this buff for as
    // long as the destroyed buff is active covers that time.
    applyTo(held, hashFnv1a("Buff_Intangibility"), G::kTargetsOwner);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), held);
}

// The thunk needs a builder even when there is nothing to build; the record below makes the name
// known to the registry.
void buildNothing(G::CLevelLogic*) {}

using G::AbilityDefinitionRecord;
using G::BuffDefinitionRecord;

// Link order of the unit: buff, ability, buff, level logic, three tier
// buffs, the seven deaths, the two environment buffs.
std::array<BuffDefinitionRecord, 1> gScrapBuff{{
    {"Buff_ScrapGrantOnDestruction", &buffThunk<&buildScrapMarker>, nullptr},
}};
std::array<AbilityDefinitionRecord, 1> gSpawn{{
    {"DestructibleActor_CollisionActor_Spawn", &abilityThunk<&buildSpawn>, nullptr},
}};
std::array<BuffDefinitionRecord, 1> gBreak{{
    {"Buff_BreakDestructible", &buffThunk<&buildBreak>, nullptr},
}};
std::array<G::DefinitionListNode, 1> gLevelLogic{{
    {"GenericDestructibleActor_Collision", &levelLogicThunk<&buildNothing>, nullptr},
}};
std::array<BuffDefinitionRecord, 3> gTiers{{
    {"Buff_GenericDestructibleActor_Effect_Tier3", &buffThunk<&buildTierMarker<3>>, nullptr},
    {"Buff_GenericDestructibleActor_Effect_Tier2", &buffThunk<&buildTierMarker<2>>, nullptr},
    {"Buff_GenericDestructibleActor_Effect_Tier1", &buffThunk<&buildTierMarker<1>>, nullptr},
}};
// Each kind of definition needs its own array, since linkDefinitions is overloaded on the record
// type and each kind goes into a separate list.
std::array<AbilityDefinitionRecord, 7> gDeaths{{
    {"GenericDestructibleActor_Breakable_Tier3_Death", &abilityThunk<&buildTierDeath<3>>, nullptr},
    {"GenericDestructibleActor_Breakable_Tier2_Death", &abilityThunk<&buildTierDeath<2>>, nullptr},
    {"GenericDestructibleActor_Breakable_Tier1_Death", &abilityThunk<&buildTierDeath<1>>, nullptr},
    {"GenericDestructibleActor_Collision_Death", &abilityThunk<&buildCollisionDeath>, nullptr},
    {"DestructibleActor_Collision_GasBarrel_Death", &abilityThunk<&buildGasBarrelDeath>, nullptr},
    {"DestructibleActor_Collision_WoodenCrate_Death", &abilityThunk<&buildCrateDeath<kSmallCrateEvent>>, nullptr},
    {"DestructibleActor_Collision_WoodenCrate_Large_Death", &abilityThunk<&buildCrateDeath<kLargeCrateEvent>>,
     nullptr},
}};
std::array<BuffDefinitionRecord, 2> gEnvironment{{
    {"Buff_EnvironmentDestructible", &buffThunk<&buildEnvironment>, nullptr},
    {"Buff_EnvironmentDestructible_Destroyed", &buffThunk<&buildDestroyed>, nullptr},
}};

// The calls follow the link order given above. Each record goes to the head of its list, so the
// buff linked last, the destroyed buff, comes before this unit's other buffs.
struct UnitLinker {
    UnitLinker()
    {
        // Comes before any linking. Each unit makes this call itself, because C++ doesn't fix the
        // order in which the static objects of different units are initialised.
        GameStatics::initialize();
        linkDefinitions(std::span<BuffDefinitionRecord>(gScrapBuff));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gSpawn));
        linkDefinitions(std::span<BuffDefinitionRecord>(gBreak));
        linkDefinitions(std::span<G::DefinitionListNode>(gLevelLogic));
        linkDefinitions(std::span<BuffDefinitionRecord>(gTiers));
        linkDefinitions(std::span<AbilityDefinitionRecord>(gDeaths));
        linkDefinitions(std::span<BuffDefinitionRecord>(gEnvironment));
    }
};

// Must stay below the record arrays it links.
UnitLinker gLinker;

} // namespace

bool scrapGrantPasses(int32_t draw)
{
    // Scales the draw by 2^-31 and compares it with 0.1, the limit included. A draw of 107374182
    // gives about 0.05 and passes; 1073741824 gives 0.5 and fails.
    const float product = static_cast<float>(draw) * 4.656612873077393e-10f; // 2^-31
    return product <= 0.1f;
}

bool scrapGrantChance() { return scrapGrantPasses(std::rand()); }

// Picks a whole number between the two bounds, both included, after cutting off their fractions.
// With 2.9, 5.2 and a draw of 7, low is 2, high is 5 and the span is 4; 7 % 4 is 3, so the result
// is 5.
int32_t scrapAmountFor(float minimum, float maximum, int32_t draw)
{
    // Converting a float that is infinite, not a number or beyond the int32 range is undefined in
    // C++, so one such bound makes the amount 0.
    const auto fits = [](float value) { return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f; };
    if (!fits(minimum) || !fits(maximum))
        return 0;
    const int64_t low = static_cast<int32_t>(minimum);
    const int64_t high = static_cast<int32_t>(maximum);
    // Reversed bounds give the lower limit as it stands; this also keeps the span at 1 or more, so
    // the remainder never divides by zero.
    if (high < low)
        return static_cast<int32_t>(low);
    // Worked out in 64 bits, because the span of the widest range and the negation of the smallest
    // int32 don't fit in 32.
    const int64_t span = high - low + 1;
    const int64_t positive = draw < 0 ? -static_cast<int64_t>(draw) : draw;
    return static_cast<int32_t>(low + positive % span);
}

int32_t destructibleScrapAmount(G::EvalContext&)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    const void* record = pools ? pools->find(0, kScrapRecord, nullptr) : nullptr;
    // Missing pools and a missing record end the same way. The currency buff is still applied by
    // the payment, with an amount of 0.
    if (!record) {
        KIV_LOG(Kiv::Base::kLogWarning, "destructibleScrapAmount: no scrap record 0x%08x; no scrap is paid",
                kScrapRecord);
        return 0;
    }
    float range[2];
    // Minimum and maximum are two neighbouring floats at bytes 68 and 72 of the raw record. No
    // type or size is checked, so the offset has to follow the record's layout.
    std::memcpy(range, static_cast<const uint8_t*>(record) + 68, sizeof range);
    return scrapAmountFor(range[0], range[1], std::rand());
}

// Decides alone on machines where clientCheck installs it, so it has to test everything itself,
// the ready state included. The second argument is ignored and can't force a start.
bool destructibleDeathPlayCheck(G::CAbility* ability, uint32_t)
{
    G::CActor* owner = ability ? G::findActor(ability) : nullptr;
    if (!owner)
        return false;
    // Only a stored value other than 0 forbids the death; an owner without script memory, or
    // without this entry, may go on.
    if (G::BehaviorMemory* memory = G::findScriptMemory(owner))
        if (const void* slot = memory->find(kDeathForbidden, false)) {
            int32_t value = 0;
            std::memcpy(&value, slot, sizeof value);
            if (value != 0)
                return false;
        }
    const uint64_t flags = G::getWorldFlags(owner);
    if (flags & (G::ActorStateFlags::Dead | G::ActorStateFlags::Inactive))
        return false;
    return ability->getStateId() == G::CAbility::kStateReady;
}

void nonHeroBreakerFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    // Breakers without the hero buff have to come closer than heroes, 1.3 against 1.6. Excluding
    // the buff that the hero filter requires keeps an actor from passing both.
    touchFilter(context, query, 1.3f);
    query.addExcludedBuff(kVonnel, false);
}

void heroTouchFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    touchFilter(context, query, 1.6f);
    query.addRequiredBuff(kVonnel, false);
    query.includeStateFlag14();
}

void localHeroTouchFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    heroTouchFilter(context, query);
    // Adds to the flags already required instead of replacing them. Each client thus reports its
    // own player's touches and leaves the others to their machines.
    query.mRequiredStateFlags |= G::kActorFlagLocalPlayer;
}

void reportDestroyedByLocalHero(G::EvalContext& context)
{
    G::CActor* bearer = context.getBearer();
    // Relies on the selection made by the touch check, so it must run before that is cleared. The
    // first selected actor counts as the breaker; with an empty selection nothing is reported.
    G::CActor* source = context.mSelection.count() ? G::targetAt(context.mSelection, 0) : nullptr;
    if (!bearer || !source)
        return;
    G::ActionApplyBuff action(source, bearer, kDestroyedBuff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0);
    // Set before the action executes, so that it goes out under the peer that owns the hero, not
    // the prop.
    action.setOriginPeerFromActor(G::getWorldId(source));
    action.execute(false);
}

std::span<const char* const> spawnedActors()
{
    // Static, so the returned span stays valid after the call. Must match the names buildTierDeath
    // spawns.
    static constexpr const char* kNames[] = {kTier1Actor, kTier2Actor};
    return kNames;
}

} // namespace Kiv::Solvane::Destructibles
