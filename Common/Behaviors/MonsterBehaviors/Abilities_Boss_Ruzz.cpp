// Ruzz's unit: his life-cycle abilities, the target-behind tests his attacks
// use, and the bosses' shared death sequence.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/MonsterBehaviors/BossBuffs.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/ResponseBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>
#include <initializer_list>
#include <optional>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace K = AttackStep;

namespace {

constexpr const char* kBurrowOutPfx =
    "build://Effects/Prototyping/FromEmberwake/Scamperer_Burrow_Out/Scamperer_Burrow_Out.pfx";
constexpr const char* kDeathPfx = "build://Effects/CombatCommon/Deaths/Death_Generic/Death_Generic.pfx";
constexpr const char* kDeathSummon = "event:/Combat/ENEMIES/Combat_Death_Summon";
constexpr const char* kRuzzDeathSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Death";
// Both hashes are worked out at compile time. kDelayUntil names the timeline step that
// appendRelease adds, and kTeleportOut names the buff that Ruzz's release predicate looks for.
constexpr uint32_t kDelayUntil = hashFnv1a("AB_DelayUntil");
constexpr uint32_t kTeleportOut = hashFnv1a("Buff_Boss_Narrative_TeleportOut");

// Lock and unlock are the same step kind with a different first value, so a timeline that adds
// kLock or kBlock has to add kUnlock or kUnblock itself before it ends.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// The angle (degrees) between the owner's ground facing and the direction
// to its ability's target, and whether the target lies on its left; none
// without an owner or a target actor.
struct Bearing {
    // Degrees from 0 to 180 without a sign; the side is carried by mbLeft alone, so a caller that
    // needs a direction must read both.
    float mAngle = 0.0f;
    bool mbLeft = false;
};

// Measured afresh on each call from the current positions, on the ground plane, so a height
// difference between boss and target does not change the angle. targetBehind, turnRate and
// rotateAnimation all go through here and each chooses its own fallback for an empty result.
std::optional<Bearing> bearingOf(G::TimelineContext& context)
{
    G::CActor* boss = context.getOwnerActor();
    // The ability pointer is tested before use because the target is reached through it; a context
    // without an ability gives no bearing, just like a missing target.
    G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    if (!boss || !target)
        return std::nullopt;
    const Kiv::Math::Vector3 forward = boss->getForward();
    float fx = forward.x;
    float fz = forward.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    // A boss facing almost straight up or down has no usable ground direction. Dividing by such a
    // length would give huge or undefined components, so world +X stands in as the facing.
    if (length < 1e-4f || length < 1.1920929e-7f) {
        fx = 1.0f;
        fz = 0.0f;
    } else {
        fx /= length;
        fz /= length;
    }
    const Kiv::Math::Vector3 b = boss->getPosition();
    const Kiv::Math::Vector3 t = target->getPosition();
    float dx = t.x - b.x;
    float dz = t.z - b.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    Bearing bearing;
    // With the target on the same spot the direction is undefined, so the angle stays 0 and the
    // division by zero is avoided. The caller still gets a bearing, which reads as straight ahead.
    if (distance > 1e-6f) {
        dx /= distance;
        dz /= distance;
        // Rounding can push the dot product of two unit vectors slightly past 1, and acos would
        // then return NaN. The clamp keeps the input within -1 to 1.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, fx * dx + fz * dz));
        bearing.mAngle = std::acos(cosine) * 57.29578f;
    }
    // The sign of the ground cross product gives the side, so the offsets need no normalizing.
    // Facing (0, 1) with the target 3 units along +X gives 3 * 1 + 0 * 0 = 3, so the target is on
    // the left at 90 degrees. A target exactly ahead or behind gives 0 in exact arithmetic and
    // counts as right.
    bearing.mbLeft = (t.x - b.x) * fz + (b.z - t.z) * fx > 0.0f;
    return bearing;
}

// Shared start of the spawn, intro and death timelines. It takes both locks and releases neither;
// the timeline that calls it adds the unlock steps at its own end.
void opening(G::Timeline& list)
{
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
}

// Adds a facing step that turns at the given rate for the given time; rate 0 keeps the boss from
// turning. It does not make the timeline wait, so the caller adds a wait of the same length when
// later steps must come after it. The rate is a typed value so that it can be a fixed number or a
// callback.
void hold(G::Timeline& list, const G::TypedValue32& rate, float seconds)
{
    G::FacingParams record;
    record.initWithMode(0);
    record.setRate(rate);
    record.setLifetime(seconds);
    Steps::add(list, K::kSetFacingDirection, &record);
}

// ---- buff terms -------------------------------------------------------------------

void raiseLevelEvent(G::BuildingBlockList& list, uint32_t event)
{
    G::CustomLevelEventParams raised;
    // The parameter takes a signed integer while the events are unsigned hashes. The cast keeps
    // the bits, so a hash of 0x80000000 is passed as -2147483648 and still identifies the same
    // event.
    raised.mEvent = G::makeIntValue(static_cast<int32_t>(event));
    raised.mActorAKind = 1; // the boss
    raised.mActorBKind = 0;
    Steps::block(list, hashFnv1a("BB_TriggerCustomLevelEvent"), &raised);
}

// Links one trigger to one level event. Each call asks for its own operation, so a builder can
// call this several times to put independent reactions on the same buff. When no script comes
// back, the event is dropped and the rest of the buff is still built.
template <class Trigger>
void raiseOn(G::CBuff* buff, const Trigger& trigger, uint32_t event)
{
    G::BuildingBlockList list;
    raiseLevelEvent(list, event);
    if (G::BuffScript* script = Steps::operation(buff, trigger))
        script->addBlocks(std::move(list));
}

// The level event answering each croak kind.
void answerCroaks(G::CBuff* buff, uint32_t croak, uint32_t enragedCroak)
{
    // Normal and enraged croaks arrive as separate custom events, so both need an answer even when
    // a variant sends the same adds for each.
    raiseOn(buff, G::CustomEventTrigger::fromHash(Ruzz::kCroakEvent), croak);
    raiseOn(buff, G::CustomEventTrigger::fromHash(Ruzz::kCroakEnrageEvent), enragedCroak);
}

// Every period, the first a full period after the application.
void raiseEvery(G::CBuff* buff, float period, uint32_t event)
{
    raiseOn(buff, G::RepeatingTimerTrigger(G::makeFloatValue(period), 0), event);
}

// While the buff lasts the abilities' maximum cooldown is 10 s.
void shortCooldowns(G::CBuff* buff, std::initializer_list<const char*> abilities)
{
    // A single while-active script holds the blocks for all the listed abilities, so the limits
    // share the buff's lifetime. The parameters are made anew for each name, so nothing carries
    // over from one ability to the next.
    G::BuffScript* held = Steps::operation(buff, G::WhileActiveTrigger());
    for (const char* ability : abilities) {
        G::ModifyAbilityLimitParams cooldowns = G::ModifyAbilityLimitParams::cooldowns();
        cooldowns.setAbilityName(ability);
        cooldowns.setSeconds(10.0f);
        Steps::block(held, hashFnv1a("BB_ModifyAbilityMaxCooldowns"), &cooldowns);
    }
}

// The default fight makes no difference between the two croaks, and it has no timed adds here; its
// 40 s wave comes from buildBelowThreshold.
void buildVariantDefault(G::CBuff* buff) { answerCroaks(buff, Ruzz::kAddsNibbotPack, Ruzz::kAddsNibbotPack); }

// The crossbow adds come on the timer at 40 s, 80 s and so on, whatever the croaks do; the croaks
// bring the melee adds on top.
void buildVariantA(G::CBuff* buff)
{
    shortCooldowns(buff, {"Ruzz_Leap", "Ruzz_Basic_2"});
    raiseEvery(buff, 40.0f, Ruzz::kAddsGrimVelkCrossbow);
    answerCroaks(buff, Ruzz::kAddsGrimVelkMelee, Ruzz::kAddsGrimVelkMelee);
}

// The enraged croak brings different adds from the normal one here, unlike in the default variant
// and variant A. The start event is raised once on application, while the riot guards follow at 20
// s, 40 s and so on.
void buildVariantB(G::CBuff* buff)
{
    BossBuffs::appendMaximumHealth(buff, -0.3f);
    BossBuffs::appendRefill(buff);
    shortCooldowns(buff, {"Ruzz_Attack4", "Ruzz_SawRun", "Ruzz_Basic_2"});
    raiseOn(buff, G::OnApplyTrigger(), Ruzz::kVariantBStarted);
    raiseEvery(buff, 20.0f, Ruzz::kAddsRiotGuard);
    answerCroaks(buff, Ruzz::kAddsMegaMines, Ruzz::kAddsRiotGuardSupport);
}

void buildVariantC(G::CBuff* buff)
{
    // The maximum health term is appended before the refill, the same order as in variant B and
    // hard mode. Keep them in this order, since a refill depends on the maximum in force when it
    // runs.
    BossBuffs::appendMaximumHealth(buff, -0.3f);
    BossBuffs::appendRefill(buff);
    shortCooldowns(buff, {"Ruzz_Mortar"});
    raiseOn(buff, G::OnApplyTrigger(), Ruzz::kVariantCStarted);
    // Its 15 s interval only traces.
    answerCroaks(buff, Ruzz::kAddsMiniMineScout, Ruzz::kAddsNibbotPack);
}

void buildHardMode(G::CBuff* buff)
{
    // The two timers are separate operations and run side by side: riot guards at 22, 44 and 66 s,
    // melee adds at 35 and 70 s. They first fall together at 770 s.
    raiseEvery(buff, 35.0f, Ruzz::kAddsGrimVelkMelee);
    raiseEvery(buff, 22.0f, Ruzz::kAddsRiotGuard);
    BossBuffs::appendMaximumHealth(buff, 0.5f);
    BossBuffs::appendRefill(buff);
    BossBuffs::appendDamageShare(buff, 1.0f);
    answerCroaks(buff, Ruzz::kAddsGrimVelkCrossbow, Ruzz::kAddsSuperSoldier);
}

// Plays the same "intro" animation that buildSpawn uses. buildIntro adds no animation step of its
// own, so this buff is a separate way to start it.
void buildPlayIntro(G::CBuff* buff)
{
    G::PlayAnimationParams record;
    record.init(hashFnv1a("intro"));
    record.setSpeed(G::makeFloatValue(1.0f));
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), hashFnv1a("BB_PlayAnimation"), &record);
}

// The extra adds when few are left: by the variant the boss carries, and
// every 40 s in the default fight.
void buildBelowThreshold(G::CBuff* buff)
{
    struct ByVariant {
        const char* mpVariant;
        uint32_t mEvent; // 0: nothing (a disabled trace)
    };
    // Variant B has no row, so applying this buff raises nothing on its account. Variant C is
    // listed with event 0, which leads to the same result through an empty branch.
    const ByVariant now[] = {{Ruzz::kVariantDefault, Ruzz::kAddsGrimVelkMelee},
                             {"Buff_Boss_Ruzz_Variant_A", Ruzz::kAddsGrimVelkCrossbow},
                             {"Buff_Boss_Ruzz_Variant_C", 0},
                             {Ruzz::kHardMode, Ruzz::kAddsGrimVelkMelee}};
    G::BuildingBlockList applied;
    // Each row becomes its own condition, not a link in an else chain. A boss that meets two of
    // them gets both events: with the default and the hard mode buff together, the melee adds are
    // requested twice.
    for (const ByVariant& row : now) {
        G::BuildingBlockList then;
        if (row.mEvent)
            raiseLevelEvent(then, row.mEvent);
        G::BuildingBlockList none;
        Steps::ifBlock(applied, BuffStackCondition::create(hashFnv1a(row.mpVariant), 0, 0), then, none);
    }
    if (G::BuffScript* script = Steps::operation(buff, G::OnApplyTrigger()))
        script->addBlocks(std::move(applied));
    // The condition sits inside the repeating script, so the default variant is tested at each
    // tick and not just once on application. Together with the first table row, the default fight
    // gets melee adds at 0, 40 and 80 s.
    G::BuildingBlockList interval;
    G::BuildingBlockList then;
    raiseLevelEvent(then, Ruzz::kAddsGrimVelkMelee);
    G::BuildingBlockList none;
    Steps::ifBlock(interval, BuffStackCondition::create(hashFnv1a(Ruzz::kVariantDefault), 0, 0), then, none);
    if (G::BuffScript* script = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(40.0f), 0)))
        script->addBlocks(std::move(interval));
}

void buildPersistent(G::CBuff* buff)
{
    static constexpr const char* kOthers[] = {"Buff_Standard_HitReaction",     "Buff_Boss",
                                              "Buff_Miniboss_HitReaction_Ruzz", "Buff_ActorScaling_Radar",
                                              "Buff_Currency_GrantOnDeath",    "Buff_EnemyActor"};
    BossBuffs::appendPersistentSet(buff, 39, kOthers);
}

void buildIntroLoop(G::CBuff* buff) { Steps::operation(buff, G::OnApplyTrigger()); }

// The table cannot be const, because Linker passes it on as a span of mutable records. The names
// are how the buffs are identified, so those written out again elsewhere, such as the variants in
// buildBelowThreshold, must be changed together with their row.
G::BuffDefinitionRecord gBuffs[] = {
    {Ruzz::kVariantDefault, &buffThunk<&buildVariantDefault>, nullptr},
    {"Buff_Boss_Ruzz_Variant_A", &buffThunk<&buildVariantA>, nullptr},
    {"Buff_Boss_Ruzz_Variant_B", &buffThunk<&buildVariantB>, nullptr},
    {"Buff_Boss_Ruzz_Variant_C", &buffThunk<&buildVariantC>, nullptr},
    {Ruzz::kHardMode, &buffThunk<&buildHardMode>, nullptr},
    {"Buff_Boss_Ruzz_Enraged", &markerBuffThunk, nullptr},
    {"Buff_Boss_Ruzz_PostZorva", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_Ruzz_PostTW", &buffThunk<&BossBuffs::buildPostBoss>, nullptr},
    {"Buff_Boss_Ruzz_PostMorthane", &buffThunk<&BossBuffs::buildPostBossStrong>, nullptr},
    {"Buff_Boss_Ruzz_PlayIntroLoop", &buffThunk<&buildIntroLoop>, nullptr},
    {"Buff_Boss_Ruzz_PlayIntro", &buffThunk<&buildPlayIntro>, nullptr},
    {Ruzz::kBelowThreshold, &buffThunk<&buildBelowThreshold>, nullptr},
    {"Buff_Boss_Ruzz_Persistent", &buffThunk<&buildPersistent>, nullptr},
};
// Stops the build when a row is added or lost by accident; change the count together with the
// table.
static_assert(std::size(gBuffs) == 13);

// Each row ties an ability name to the builder that fills its timeline. The spawn, intro, death,
// rotate and hit reaction builders are defined further down.
G::AbilityDefinitionRecord gAbilities[] = {
    {"Ruzz_Spawn", &abilityThunk<&Ruzz::buildSpawn>, nullptr},
    {"Ruzz_Intro", &abilityThunk<&Ruzz::buildIntro>, nullptr},
    {"Ruzz_Death", &abilityThunk<&Ruzz::buildDeath>, nullptr},
    {"Ruzz_Rotate", &abilityThunk<&Ruzz::buildRotate>, nullptr},
    {"Ruzz_Hit_Reaction", &abilityThunk<&Ruzz::buildHitReaction>, nullptr},
    {"Ruzz_Basic_1", &abilityThunk<&Ruzz::buildBasic1>, nullptr},
    {"Ruzz_Basic_2", &abilityThunk<&Ruzz::buildBasic2>, nullptr},
    {"Ruzz_SawRun", &abilityThunk<&Ruzz::buildSawRun>, nullptr},
    {"Ruzz_Attack4", &abilityThunk<&Ruzz::buildAttack4>, nullptr},
    {"Ruzz_Attack4_NoHop", &abilityThunk<&Ruzz::buildAttack4NoHop>, nullptr},
    // The mortar, the leaps and the croaks: built later.
    {"Ruzz_Mortar", &abilityThunk<&Ruzz::buildMortar>, nullptr},
    {"Ruzz_Leap_Max4", &abilityThunk<&Ruzz::buildLeapMax4>, nullptr},
    {"Ruzz_Leap_Max4_Random", &abilityThunk<&Ruzz::buildLeapMax4Random>, nullptr},
    {"Ruzz_Leap_Max10_PureRandom", &abilityThunk<&Ruzz::buildLeapMax10PureRandom>, nullptr},
    {"Ruzz_Leap_Max4_PureRandom", &abilityThunk<&Ruzz::buildLeapMax4PureRandom>, nullptr},
    {"Ruzz_Leap_L0S2", &abilityThunk<&Ruzz::buildLeapL0S2>, nullptr},
    {"Ruzz_Leap", &abilityThunk<&Ruzz::buildLeap>, nullptr},
    {"Ruzz_Croak", &abilityThunk<&Ruzz::buildCroak>, nullptr},
    {"Ruzz_EnrageAbility", &abilityThunk<&Ruzz::buildEnrage>, nullptr},
    {"Ruzz_CroakEnrage", &abilityThunk<&Ruzz::buildCroakEnrage>, nullptr},
};
static_assert(std::size(gAbilities) == 20);

G::ShotDefinitionRecord gShots[] = {
    {Ruzz::kLungeShot, &shotThunk<&Ruzz::buildLungeShot>, nullptr},
    {"Ruzz_Mortar_Shot", &shotThunk<&Ruzz::buildMortarShot>, nullptr},
};

// Does its work in the constructor, so the definitions are linked during static initialization
// without a call from elsewhere. GameStatics comes first, before any table is linked.
struct Linker {
    Linker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Must stay below the three tables: objects in one source file are initialized in the order they
// are defined, so the records are complete by the time the constructor reads them.
const Linker gLinker;

} // namespace

// ---- the shared death ---------------------------------------------------------------

namespace BossDeath {

// Second half of a boss death. The timeline stops at the delay step until the boss's own predicate
// holds, and the effect, the sound and the sinking follow after that. It ends with a wait, so a
// step the caller adds afterwards runs once the sink has had its time.
void appendRelease(G::Timeline& list, bool (*released)(G::TimelineContext& context), float effectScale)
{
    G::DelayUntilParams until;
    until.mpfnPredicate = released;
    Steps::add(list, kDelayUntil, &until);
    G::PfxParams effect;
    effect.setPath(kDeathPfx).setJointHash("DeathEffects");
    // The effect is detached from the actor because it is meant to last 5 s, while the wait below
    // is 3 s and the owner may be destroyed right after it. Tied to the boss, it could be cut
    // short.
    effect.setFollow(false).setParentToActor(false).setKillAtEnd(false);
    effect.setColorFloat(0.3f, 0.2f, 0.4f);
    effect.setSortValue(3);
    effect.setScale(effectScale).setAbsoluteScale();
    effect.setDuration(5.0f);
    Steps::playPfx(list, effect);
    Steps::sound3D(list, kDeathSummon);
    const DeathSinkParams sink{5.0f, 3.0f};
    Steps::add(list, PresentationKind::kDeathSink, &sink);
    Steps::wait(list, 3.0f);
}

// Builds a full death for any boss from its Values: locks and buffs, the level event, the
// animation, then the release. The level event goes out near the start, before the animation, so
// listeners do not wait for the body to disappear.
void appendSequence(G::Timeline& list, const Values& values)
{
    opening(list);
    Steps::applyBuff(list, "Buff_Intangibility");
    Steps::applyBuff(list, "Buff_HidePlaque");
    Steps::levelEvent(list, values.mLevelEvent);
    // The camera override is the one buff of the three that this timeline cancels again; the other
    // two are left on the boss.
    Steps::applyBuff(list, "Buff_OverrideCamera", -1.0f, true);
    Steps::playAnimation(list, hashFnv1a("death"));
    if (values.mpSound)
        Steps::sound3D(list, values.mpSound);
    // The three waits add up to 2.6 s between the start of the animation and the return of the
    // camera. With the 3 s at the end of appendRelease, the owner is destroyed 5.6 s after the
    // animation starts at the earliest, plus however long the predicate holds things up.
    Steps::wait(list, 0.1f);
    Steps::wait(list, 1.0f);
    Steps::wait(list, 1.5f);
    Steps::cancelBuff(list, hashFnv1a("Buff_OverrideCamera"));
    BossDeath::appendRelease(list, values.mpfnReleased, values.mEffectScale);
    // Placed after appendRelease so the boss is not removed while it is still sinking. The unlock
    // steps below matter for a boss that is kept.
    if (values.mbDestroyAfterSink)
        Steps::destroyOwner(list);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

} // namespace BossDeath

// ---- conditions ---------------------------------------------------------------------

namespace RuzzConditions {

// True from the threshold angle upwards, on either side. Without an owner or target it is false,
// so an attack does not ask for a turn it could not aim.
bool targetBehind(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = bearingOf(context);
    return bearing && bearing->mAngle >= Ruzz::kRotateThreshold;
}

// Degrees per second that cover the whole angle in kTurnTime, the same time buildRotate holds this
// rate for; the two must use the same constant or the boss stops short or turns too far. Without a
// bearing the rate is 0 and he stands still.
G::ValueWord turnRate(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = bearingOf(context);
    return G::ValueWord::ofFloat(bearing ? bearing->mAngle / Ruzz::kTurnTime : 0.0f);
}

G::ValueWord rotateAnimation(G::TimelineContext& context)
{
    const std::optional<Bearing> bearing = bearingOf(context);
    // An animation has to be named even without a bearing, so the smallest left turn serves as the
    // fallback. turnRate gives 0 in that case.
    const uint32_t animation = bearing ? Ruzz::rotateAnimationFor(bearing->mAngle, bearing->mbLeft)
                                       : hashFnv1a("rotate_left_90");
    return G::ValueWord{animation, 0};
}

// Release predicate for Ruzz's death. appendSequence does not apply this buff itself, so the death
// stays at its delay step until the buff reaches him from elsewhere.
bool hasTeleportOutBuff(G::TimelineContext& context)
{
    return G::hasBuffStacks(context.getOwnerActor(), kTeleportOut, 0);
}

} // namespace RuzzConditions

// ---- Ruzz -------------------------------------------------------------------------

namespace Ruzz {

// The limits lie halfway between the available turns: 112.5 between 90 and 135, 157.5 between 135
// and 180. An angle of 100 gives the 90 turn, 120 the 135 and 170 the 180. The comparisons are
// strict, so exactly 112.5 still gives 90, as does any smaller angle.
uint32_t rotateAnimationFor(float angle, bool left)
{
    if (left)
        return angle > 157.5f ? hashFnv1a("rotate_left_180")
                              : (angle > 112.5f ? hashFnv1a("rotate_left_135") : hashFnv1a("rotate_left_90"));
    return angle > 157.5f ? hashFnv1a("rotate_right_180")
                          : (angle > 112.5f ? hashFnv1a("rotate_right_135") : hashFnv1a("rotate_right_90"));
}

void buildSpawn(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    // Clears the sink state before anything is shown, so that a sink from an earlier death does
    // not carry over into this spawn.
    Steps::add(list, K::kResetDeathSink, nullptr);
    for (const char* buff : {"Buff_IncreaseStance", "Buff_Intangibility", "Buff_HidePlaque"})
        Steps::applyBuff(list, buff, -1.0f, true);
    Steps::playAnimation(list, hashFnv1a("intro"));
    G::PfxParams burrow;
    burrow.setPath(kBurrowOutPfx).setAttachOrigin();
    burrow.setFollow(false).setParentToActor(false);
    burrow.setDuration(3.0f);
    Steps::playPfx(list, burrow);
    // Both locks stay on for these 1.3 s while the animation and the burrow effect start. The
    // buffs applied above are not cancelled in this timeline.
    Steps::wait(list, 1.3f);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

void buildIntro(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    opening(list);
    // Makes the mesh visible again before the waits, so the boss can be seen during the 4 s he
    // stays locked.
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    Steps::wait(list, 2.0f);
    Steps::wait(list, 2.0f);
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

void buildDeath(G::CAbility* ability)
{
    // The values are positional: level event, sound, effect scale, release predicate, destroy
    // after the sink. Ruzz asks for the destroy, so his body does not remain.
    if (ability)
        BossDeath::appendSequence(ability->mTimeline,
                                  {kDeathEvent, kRuzzDeathSound, 1.0f, &RuzzConditions::hasTeleportOutBuff, true});
}

// Turns the boss towards his target in three parts: still for kHoldTime, turning for kTurnTime,
// still for kHoldTime again. Each facing step is paired with a wait of the same length, so the
// parts follow one another without overlap.
void buildRotate(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
    hold(list, G::makeFloatValue(0.0f), kHoldTime);
    {
        G::PlayAnimationParams record;
        G::TypedValue32 name;
        // The bearing is unknown while the timeline is being built, so the animation name and,
        // further down, the turn rate are given as callbacks. The animation starts with the first
        // hold, ahead of the turn itself.
        name.setCallback(&RuzzConditions::rotateAnimation);
        record.init(name);
        record.setSpeed(G::makeFloatValue(1.0f));
        Steps::add(list, PresentationKind::kPlayAnimation, &record);
    }
    Steps::wait(list, kHoldTime);
    {
        G::TypedValue32 rate;
        rate.setCallback(&RuzzConditions::turnRate);
        hold(list, rate, kTurnTime);
    }
    Steps::wait(list, kTurnTime);
    hold(list, G::makeFloatValue(0.0f), kHoldTime);
    Steps::wait(list, kHoldTime);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// Shakes the mesh and does nothing else. It takes no locks, so there is nothing to release at the
// end.
void buildHitReaction(G::CAbility* ability)
{
    if (ability)
        Steps::shakeMesh(ability->mTimeline, 0.4f, 0.2f, 59.0f);
}

// The tables live in the unnamed namespace and cannot be named from other source files; this is
// how they are handed out.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Ruzz

} // namespace Kiv::Solvane
