// Wendolvast's unit: the frame (persistent buff, friend-dead buff, damage
// marker, death), the power bounce, the minigun and its shots, the
// airburst, the fire barrage and big shot with their shells, and the static
// linker of the 16 definitions.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/EncounterSpawner.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/ShotBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/BossFightConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/EnemyQueries.h"
#include "Common/Helpers/ShotArena.h"
#include "Common/Helpers/ShotHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/GuidedShotMotion.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Kiv::Solvane::Wendolvast {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

// The death's level event is the encounter's own key, taken from its constant and not hashed here
// again, so the value the room waits for and the one buildDeath raises cannot drift apart.
const uint32_t kDefeatedEvent = TandWEncounter::kWendolvastDied;
// The death and the mortar movers apply the same intangibility buff but hash different strings for
// their tags, so that one application can be told from the other. Keep the two strings distinct.
const uint32_t kDeathIntangibilityTag = hashFnv1a("Abilities_Boss_Wendolvast:114");
// The tag fireBarrageShellList falls back on when its caller passes zero.
const uint32_t kShellIntangibilityTag = hashFnv1a("Abilities_Boss_Wendolvast:889");

namespace {

constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr const char* kDefeatCry = "event:/Combat/BOSSES/Wendolvast/Exertions_Wendolvast_Defeat";
constexpr const char* kLeapSound = "event:/Combat/ENEMIES/THORNKEEP/Combat_TK_Foley_Leap";
constexpr const char* kSlamSound = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Slam";
constexpr const char* kSweetener = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Sweetener_Impact_01";
constexpr const char* kLineshotSequence = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Lineshot_Sequence";
constexpr const char* kLineshotShort = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Lineshot_Short";
constexpr const char* kStraightShotPrep = "event:/Combat/BOSSES/Wendolvast/Combat_WendolVast_Prep_StraightShot_01";
constexpr const char* kFire = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Fire_01";
constexpr const char* kBurstImpact = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Burst_Impact";
constexpr const char* kAirburstSequence = "event:/Combat/BOSSES/Wendolvast/Combat_Wendolvast_Airburst_Sequence";
constexpr const char* kMinigunShotPfx =
    "build://Effects/Characters/Enemies/Wendolvast/Wendolvast_Minigun_Shot/Wendolvast_Minigun_Shot.pfx";
constexpr const char* kMinigunImpactPfx =
    "build://Effects/Characters/Enemies/Wendolvast/Wendolvast_Minigun_Impact/Wendolvast_Minigun_Impact_01.pfx";
constexpr const char* kSmokebombCore =
    "build://Effects/Common/Ninja/Ninja_Projectile_Lobbed_Smokebomb/Ninja_Smokebomb_Core.pfx";
constexpr const char* kRocketTrail =
    "build://Effects/Characters/Enemies/Wendolvast/Wendolvast_Rocketshot_Trail/Wendolvast_Rocketshot_Trail.pfx";
constexpr const char* kSmallExplosion = "build://Effects/Common/Fire/Fire_Explosion_Small/Fire_Explosion_Small.pfx";
constexpr const char* kFlameStrike = "*AOE_Flame_Strike_Tazlo*";
// One packed colour serves as both the tint and the second colour of every shot that goes through
// shotVisuals.
constexpr uint32_t kShotColour = 0xff7319cc;

constexpr uint32_t kAnimDeathLoop = 0x36fa7cec;
constexpr uint32_t kAnimMortarWindup = 0x5bd2f24c;
constexpr uint32_t kAnimMortarFire = 0x92a6480e;
constexpr uint32_t kAnimMortarRecover = 0xe4d65835;
constexpr uint32_t kAnimAirburst = 0xeeaad883;
constexpr uint32_t kBounceEvent = 0xa1a0d7f0;
constexpr uint32_t kMinigunEvent = 0x7e69d77e;
constexpr uint32_t kAirburstEvent = 0x7447f377;
constexpr uint32_t kBarrageEvent = 0x79a0c18f;
constexpr uint32_t kBigShotEvent = 0xedae850d;

constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr float kPi = 3.14159265358979f;

// These four records are shared by the timelines below. An ability that locks at its start must
// also place both unlocks at its end, since nothing else in its list gives movement and abilities
// back.
const G::LockMovementElementParams kLock{1, 0};
const G::LockMovementElementParams kUnlock{0, 0};
const G::LockAbilitiesElementParams kBlock{1};
const G::LockAbilitiesElementParams kUnblock{0};

// ---- shared terms ---------------------------------------------------------------

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    // Nests a finished list into the timeline as one element. The list is taken by value, so the
    // address handed on is that of this function's own copy and not of the caller's list.
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

void lockAbilitiesThenMovement(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::add(list, K::kLockMovement, &kLock);
}

void unlockAbilitiesThenMovement(G::Timeline& list)
{
    Steps::add(list, K::kLockAbilities, &kUnblock);
    Steps::add(list, K::kLockMovement, &kUnlock);
}

void engaged(G::Timeline& list) { Steps::applyBuff(list, "Buff_Engaged", -1.0f, true); }

// The wait is given as a value source from ThornKeep, not as plain seconds. Only the power bounce
// waits this way; the other abilities use Steps::wait with fixed seconds, so do not swap the two
// without retiming the ability.
void scaledWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void sound(G::Timeline& list, const char* event, bool attach = true)
{
    G::SoundParams record(0);
    record.setFMODEventPath(event);
    (void)attach;
    Steps::add(list, PresentationKind::kSound3D, &record);
}

// The speed is a constant 1 unless atAttackSpeed is set, in which case it comes from ThornKeep's
// attack rate. The power bounce is the one caller that asks for that.
void animation(G::Timeline& list, uint32_t hash, uint8_t flags = 0, bool atAttackSpeed = false)
{
    G::PlayAnimationParams record;
    record.init(hash);
    record.setSpeed(atAttackSpeed ? ThornKeep::attackRate() : G::makeFloatValue(1.0f));
    record.mFlags = flags;
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

void flash(G::Timeline& list, float timing)
{
    const G::ShaderFlashParams record = ThornKeep::flash(timing);
    Steps::shaderFlash(list, record);
}

// The defaults of value and range mean "leave the record as it is". A rate of 0 counts as a real
// setting, since the test is value >= 0, while a range of 0 does not. For example, (60) sets the
// rate alone and (70, 8) sets the rate and the lifetime.
void face(G::Timeline& list, bool optionB, bool clearD, float value = -1.0f, float range = 0.0f)
{
    G::FacingParams record;
    record.initWithMode(0);
    if (optionB)
        record.setOptionB();
    if (clearD)
        record.clearOptionD();
    if (value >= 0.0f)
        record.setRate(G::makeFloatValue(value));
    if (range > 0.0f)
        record.setLifetime(range);
    Steps::add(list, K::kSetFacingDirection, &record);
}

bool isTrue(G::TimelineContext&) { return true; }
bool isFalse(G::TimelineContext&) { return false; }
// Wraps a choice already known while the timeline is being built in the form that a branch element
// accepts. Both sides of such a branch are still built, and the condition picks the same side on
// each run.
G::BlockCondition* constant(bool value) { return FunctionCondition::create(value ? &isTrue : &isFalse); }

// The ground position of the locator of the level (the zero vector without
// a level or the locator).
Vector3 levelLocator(uint32_t locator)
{
    Vector3 point = Vector3::kZero;
    G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    // The point is zeroed again on failure, so whatever a failed lookup may have written into it
    // does not reach the caller.
    if (!locators || !locators->getPosition(locator, point, false))
        point = Vector3::kZero;
    return point;
}

// Gives the point 5 units from the locator in the direction of the ability's target. With the
// locator at (10, 0, 0) and the target at (10, 0, 20), d becomes (0, 0, 1) and the result is (10,
// 0, 5). The 5 units are not capped by the distance, so a target 2 units away is overshot by 3.
// Height takes part in the direction.
Vector3 pointNearLocator(G::TimelineContext& context, uint32_t locator)
{
    // Without an ability the target counts as the world origin, so the point then lies from the
    // locator toward (0, 0, 0).
    const Vector3 target = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    const Vector3 l = levelLocator(locator);
    Vector3 d{target.x - l.x, target.y - l.y, target.z - l.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const float length = std::sqrt(squared);
    // A target less than 0.01 from the locator (0.0001 squared) gives no usable direction, and
    // normalising it could divide by zero. The x axis stands in, which still puts the point 5
    // units away from the locator.
    if (squared < 0.0001f || length < 1.1920929e-7f)
        d = {1.0f, 0.0f, 0.0f};
    else
        d = {d.x / length, d.y / length, d.z / length};
    return {l.x + 5.0f * d.x, l.y + 5.0f * d.y, l.z + 5.0f * d.z};
}

// Adapts the query, which writes through a reference, to the form of callback that returns its
// point. The vector starts at zero so that the result is defined even when nothing is written.
Vector3 casterPoint(G::TimelineContext& context)
{
    Vector3 out = Vector3::kZero;
    EnemyQueries::casterPosition(G::BlockContextRef(context), context.getOwnerActor(), out);
    return out;
}

// A circular warning placed on the selected actors for the seconds
// (scaled); the warning's list ends with the selection cleared.
G::TimelineElementList groundWarning(float radius, float seconds)
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(radius);
    def.mColourKind = 12;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(seconds);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mOpacity = G::makeFloatValue(1.0f);
    // The warning follows the selection, so this list must run while the wanted actors are still
    // selected. As it also clears the selection at its end, any step that needs those actors has
    // to come before it.
    def.mbOnSelected = 1;
    return WarningIndicators::spawn(def);
}

void shotVisuals(void* presentation, const char* core, const char* trail, const char* impact, float radius)
{
    auto* visuals = static_cast<G::ShotVisuals*>(presentation);
    // A shot built without a presentation gets no visuals and keeps its gameplay setup, because
    // the callers go on after this returns.
    if (!visuals)
        return;
    visuals->mpProjectileEffect = core;
    // A null trail or impact leaves its slot as it was instead of writing null into it. The
    // minigun bullet passes no trail and the mortar shells pass no impact.
    if (trail)
        visuals->mpExtraEffects[G::ShotVisuals::kTrail] = trail;
    if (impact)
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = impact;
    visuals->setFlagBytes(1, 0);
    visuals->mTint = G::ShotColour::fromPacked(kShotColour);
    visuals->mSecondColour = G::ShotColour::fromPacked(kShotColour);
    // This radius is for the visuals only and is set apart from the radius the shot collides with:
    // the minigun bullet has 0.55 here and 0.3 on the shot, the airburst 4.5 and 1.
    visuals->mRadiusOverride = radius;
}


// The shot form of the select: radius, the hostile or any-team choice.
G::SelectActorsParams shotSelect(float radius, bool sameTeam)
{
    G::SelectActorsParams select;
    select.configure(radius, 0, false, sameTeam, true, true, G::SelectActorsParams::kRelateToOrigin, 0.65f, -1.0f);
    return select;
}

// Builds damage meant for a selection: each use below directly follows a select of the burst
// radius, or passes through a helper together with that select. Placed without one, it would have
// no fresh set of victims to work on.
DealDamageParams areaDamage(float amount)
{
    DealDamageParams deal;
    deal.init();
    deal.setAmount(G::makeFloatValue(amount));
    deal.setDamageFlags(0x4000);
    deal.mTargetChoice = 1;
    return deal;
}

// The buff is looked up by the hash of its name, so the string given here must match the name
// under which the buff is linked.
G::ApplyBuffParams shotApply(const char* buff, float seconds, uint8_t target)
{
    G::ApplyBuffParams apply = G::ApplyBuffParams::forShot(hashFnv1a(buff));
    apply.mDuration = G::makeFloatValue(seconds);
    apply.mTarget = target;
    return apply;
}

// ---- definition table ---------------------------------------------------------------

void buildTriggerDamage(G::CBuff*) {}

// The thunk takes a function as its template argument and calls it with the ability alone, so the
// enraged flag has to be fixed at compile time. The wrappers below do the same for the minigun's
// volley count and for the shot's mode.
template <bool Enraged>
void bounce(G::CAbility* ability)
{
    buildPowerBounce(ability, Enraged);
}
// The narrow minigun has 30 volleys and the spread 17. The first 3 of the spread's are silent (see
// buildMinigun), which leaves 14 that fire.
void minigun(G::CAbility* ability) { buildMinigun(ability, 30, false); }
void minigunSpread(G::CAbility* ability) { buildMinigun(ability, 17, true); }
void minigunShot(G::CShot* shot, void* presentation) { buildMinigunShot(shot, presentation, false); }
void minigunShotHard(G::CShot* shot, void* presentation) { buildMinigunShot(shot, presentation, true); }

G::BuffDefinitionRecord gBuffs[] = {
    {kPersistent, &buffThunk<&buildPersistent>, nullptr},
    {kFriendDead, &buffThunk<&Tazlo::buildFriendDeadBuff>, nullptr},
    {kTriggerDamage, &buffThunk<&buildTriggerDamage>, nullptr},
};
// The three asserts pin 3 buffs, 8 abilities and 5 shots, which make up the 16 definitions. Adding
// or removing a row means changing its assert as well.
static_assert(std::size(gBuffs) == 3);

G::AbilityDefinitionRecord gAbilities[] = {
    {"Boss_Wendolvast_Death", &abilityThunk<&buildDeath>, nullptr},
    {"Wendolvast_PowerBounce_Attack", &abilityThunk<&bounce<false>>, nullptr},
    {"Wendolvast_PowerBounce_Attack_Enraged", &abilityThunk<&bounce<true>>, nullptr},
    {"Boss_Wendolvast_Minigun", &abilityThunk<&minigun>, nullptr},
    {"Boss_Wendolvast_Minigun_Spread", &abilityThunk<&minigunSpread>, nullptr},
    {"Boss_Wendolvast_Airburst_Skill", &abilityThunk<&buildAirburst>, nullptr},
    {"Boss_Wendolvast_FireBarrage", &abilityThunk<&buildFireBarrage>, nullptr},
    {"Boss_Wendolvast_BigShot", &abilityThunk<&buildBigShot>, nullptr},
};
static_assert(std::size(gAbilities) == 8);

// The abilities find their shots by hashing these names again where they fire. Renaming a row here
// without changing the string in fire(), buildAirburst or fireBarrageShellList would still
// compile, but the hash would no longer match a linked shot.
G::ShotDefinitionRecord gShots[] = {
    {"Boss_Wendolvast_Minigun_Shot", &shotThunk<&minigunShot>, nullptr},
    {"Boss_Wendolvast_Minigun_Shot_HardMode", &shotThunk<&minigunShotHard>, nullptr},
    {"Boss_Wendolvast_Airburst_Shot", &shotThunk<&buildAirburstShot>, nullptr},
    {"Boss_Wendolvast_FireBarrage_Shot", &shotThunk<&buildFireBarrageShot>, nullptr},
    {"Boss_Wendolvast_BigShot_Shot_heh", &shotThunk<&buildBigShotShot>, nullptr},
};
static_assert(std::size(gShots) == 5);

struct Linker {
    Linker()
    {
        // The language does not fix the order in which different source files initialise their
        // globals, so the game statics are asked for here, before the first definition is linked.
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gBuffs));
        linkDefinitions(std::span<G::AbilityDefinitionRecord>(gAbilities));
        linkDefinitions(std::span<G::ShotDefinitionRecord>(gShots));
    }
};
// Creating this object does the linking during start-up. It stands after the three tables because
// globals within one source file are initialised in the order they are written.
const Linker gLinker;

} // namespace

// ---- callbacks ----------------------------------------------------------------------

namespace Callbacks {

// The dash takes a callback with no argument but the context, so each locator gets a function of
// its own. The target is read when the callback is called, not when the ability is built.
Vector3 dashPointNearLocatorA(G::TimelineContext& context) { return pointNearLocator(context, kBounceLocatorA); }
Vector3 dashPointNearLocatorB(G::TimelineContext& context) { return pointNearLocator(context, kBounceLocatorB); }

// Picks a random direction on a sphere, flattens it onto the ground and scales it, so the point is
// at most 4.5 from the target and keeps its height. With u = 0.6 the sine is 0.8, and w = 4 then
// gives a distance of 3.2. Values of u near 1 or -1 bring the point close to the target itself.
Vector3 randomPointNearTarget(G::TimelineContext& context)
{
    const Vector3 t = context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3::kZero;
    // The three draws are separate statements so that their order is fixed. The scales below
    // expect rand() to span 0 to 2^31 - 1: phi then covers one full turn, u runs from -1 to 1 and
    // w from 3.5 to 4.5.
    const float r1 = static_cast<float>(std::rand());
    const float r2 = static_cast<float>(std::rand());
    const float r3 = static_cast<float>(std::rand());
    const float phi = r1 * (kPi * 9.3132257e-10f); // pi x 2^-30
    const float u = r2 * 9.3132257e-10f - 1.0f;    // 2^-30
    const float w = 3.5f + r3 * 4.6566129e-10f;    // 2^-31
    const float q = w * std::sin(std::acos(u));
    return {t.x + q * std::cos(phi), t.y, t.z + q * std::sin(phi)};
}

MinigunDraws minigunDraws(G::CShot* shot)
{
    // The draws come from the shot's own seed and not from rand(), so asking again for the same
    // shot gives the same seven values. A null shot uses seed 0.
    uint32_t state = shot ? shot->getSeed() : 0u;
    MinigunDraws draws{};
    // The row number is the index buildMinigunShot reads: 0 lengthens the lifetime, 5 raises the
    // hard bullet's speed, 3 strengthens its slowing, and so on. All seven are drawn in either
    // mode. Moving or inserting a row shifts the meaning of the later indices, so change both
    // places together.
    constexpr float kRanges[7][2] = {{0.0f, 0.6f}, {-5.0f, 5.0f}, {0.0f, 25.0f}, {0.0f, 2.0f},
                                     {5.0f, 10.0f}, {0.0f, 3.0f}, {-2.0f, 2.0f}};
    for (int i = 0; i < 7; ++i)
        draws.mValues[i] = Kiv::Base::randomFloat(state, kRanges[i][0], kRanges[i][1]);
    return draws;
}

} // namespace Callbacks

float shellFlightTime(float b, float d, float e, int32_t draw)
{
    // The draw is scaled by 2^-31 to a fraction from 0 up to 1, which picks a time between b and
    // d, and e is added on top. With b = 1.0, d = 1.3, e = 0 and a draw of 2^30 the fraction is
    // 0.5 and the time 1.15 s. When b equals d the draw has no effect.
    return e + b + (d - b) * static_cast<float>(draw) * 4.6566129e-10f;
}

// ---- the frame ----------------------------------------------------------------------

void buildPersistent(G::CBuff* buff) { Tazlo::buildFightPersistent(buff, 70, "Buff_Boss_HitReaction_Wendolvast"); }

void buildDeath(G::CAbility* ability)
{
    if (!ability)
        return;
    // The builder only lays the steps out; they take effect when the ability runs. The locks and
    // the intangibility come first so that the dying boss neither acts nor is hit while the
    // animation plays.
    G::Timeline& list = ability->mTimeline;
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Intangibility"), -1.0f, false, kDeathIntangibilityTag, 0});
    Steps::applyBuff(list, "Buff_HidePlaque");
    // The event goes out before the cry and the 2.5 s of waits, so the encounter learns of the
    // defeat at once and not when the body is removed.
    Steps::levelEvent(list, kDefeatedEvent);
    Steps::playAnimation(list, hashFnv1a("death"));
    Steps::sound3D(list, kDefeatCry);
    Steps::wait(list, 0.1f);
    Steps::wait(list, 2.4f);
    Steps::playAnimation(list, kAnimDeathLoop, 1);
    // The release is given the test for the teleport-out marker and stands before the step that
    // destroys the owner. Moving it behind that step would leave no boss for the test to look at.
    BossDeath::appendRelease(list, &Tazlo::bearerHasTeleportOut, 1.5f);
    Steps::destroyOwner(list);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// ---- the power bounce ---------------------------------------------------------------

void buildPowerBounce(G::CAbility* ability, bool enraged)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Radius and damage are worked out once, while the ability is built, and go into the slam as
    // plain numbers, so a modifier activated later does not alter a timeline that already exists.
    // With both modifiers active the enraged slam has a radius of 5.8 x 1.3 = 7.54 and damage of
    // 11 x 1.35 = 14.85; the plain one has 6.5 and 10.8.
    const float radius = (enraged ? 5.8f : 5.0f) * (LevelVariables::hasActivatedShimmeringProjection() ? 1.3f : 1.0f);
    const float damage = (enraged ? 11.0f : 8.0f) * (LevelVariables::hasActivatedShimmeringThorn() ? 1.35f : 1.0f);

    lockAbilitiesThenMovement(list);
    engaged(list);
    face(list, false, false);
    animation(list, hashFnv1a("powerbounce"), 2, true);
    flash(list, 0.45f);
    scaledWait(list, 0.2f);
    face(list, false, true);
    const G::TimelineCallbackParams marker{Tazlo::setOwnerFlagBit33};
    Steps::add(list, K::kCallback, &marker);
    {
        // Both branches share this dash and differ only in the destination callback. Its rate is
        // scaled by the warnings' time scale, as the ground warning is time-scaled too; a fixed
        // rate could let the leap and its warning fall out of step.
        auto leap = [](G::Timeline& branch, PointFn point) {
            G::TypedVector destination;
            destination.setCallback(point);
            G::DashParams dash;
            dash.setDestinationPoint(destination, G::makeFloatValue(0.0f), false);
            dash.setDuration(0.5f);
            G::TypedValue32 scale;
            scale.setCallback(&WarningIndicators::timeScale);
            dash.setRateScale(scale);
            // The point is stored under a key of EffectsLocator, the same helper that spawns at
            // the landing point right after the branch. Keep the dash ahead of that spawn and keep
            // the key shared.
            dash.setPositionVariable(EffectsLocator::kStoredPointKey);
            Steps::add(branch, K::kDash, &dash);
        };
        G::Timeline towardB;
        leap(towardB, &Callbacks::dashPointNearLocatorB);
        G::Timeline towardA;
        leap(towardA, &Callbacks::dashPointNearLocatorA);
        // The phase is tested when the timeline reaches this step: the leap goes toward locator B
        // in phase 3 and toward A otherwise.
        Steps::branch(list, FunctionCondition::create(&TWFightConditions::ownerInPhase3), towardB, towardA);
    }
    behaviorList(list, EffectsLocator::spawnAtLandingPoint(1, 8.0f, 0.0f));
    // The warning lasts 1.1 s while the wait before the slam is 1.0 s, both scaled, so the mark is
    // still on the ground when the blow lands. Shortening it below the wait would leave the slam
    // unannounced at the end.
    behaviorList(list, groundWarning(5.0f, 1.1f));
    sound(list, kLeapSound);
    Steps::levelEvent(list, kBounceEvent);
    scaledWait(list, 1.0f);
    // The caster's position is read at this step, after the leap and the wait, so the slam is
    // centred where the boss now stands and not where the jump began.
    behaviorList(list, EffectsLocator::spawnAtPoint(&casterPoint, true, 4.0f, 0.0f));
    {
        AreaEffectSpec slam{};
        slam.mpAoe = kFlameStrike;
        slam.mSize = radius;
        slam.mActiveTime = 0.0f;
        slam.mDamage = damage;
        behaviorList(list, AreaEffects::spawnPreSpawn(&slam));
    }
    // Drops the actors selected for the slam, so that no later step acts on them.
    Steps::add(list, K::kClearSelection, nullptr);
    sound(list, kSlamSound);
    sound(list, kSweetener);
    {
        G::ShakeCameraParams shake;
        shake.mShakeKind = 3;
        shake.mValues[0] = 0.15f;
        shake.mValues[1] = 1.0f;
        shake.mValues[2] = 0.6f;
        shake.mValues[3] = 30.0f;
        shake.mPresetTier = 4;
        shake.setMode();
        Steps::add(list, K::kShakeCamera, &shake);
    }
    scaledWait(list, 1.5f);
    Steps::add(list, K::kLockMovement, &kUnlock);
    Steps::add(list, K::kLockAbilities, &kUnblock);
}

// ---- the minigun --------------------------------------------------------------------

namespace {

// The aim decides how the bullet flies. In hard mode it is aimed at the ability's target and can
// home on it; in plain mode it follows the boss's facing, and buildMinigunShot sends a bullet
// without a target straight ahead.
void fire(G::Timeline& list, bool hardMode, float angle)
{
    G::ShootProjectileParams shoot(
        hashFnv1a(hardMode ? "Boss_Wendolvast_Minigun_Shot_HardMode" : "Boss_Wendolvast_Minigun_Shot"),
        hashFnv1a("Minigun_Shoot"));
    if (hardMode)
        shoot.aimAtAbilityTarget();
    else
        shoot.aimAlongFacing();
    shoot.setAngleOffsets(angle, 0.0f);
    Steps::add(list, K::kShootProjectile, &shoot);
}

// The shots of one boss mode: the spread's three (five with the friend-dead
// marker), else one (two).
void modeShots(G::Timeline& shots, bool hardMode, bool spread)
{
    // With a spread in hard mode the angles are 0, 12.5 and -12.5, and the friend-dead marker adds
    // 25 and -25. In plain mode they are 0, 15 and -15, then 30 and -30.
    const float step = hardMode ? 12.5f : 15.0f;
    G::Timeline doubled;
    G::Timeline plain;
    if (spread) {
        fire(shots, hardMode, 0.0f);
        fire(shots, hardMode, step);
        fire(shots, hardMode, -step);
        fire(doubled, hardMode, 2.0f * step);
        fire(doubled, hardMode, -2.0f * step);
        // Here the marker adds two shots to the three already placed, so the other side of the
        // branch is empty. Without the spread it replaces the single centre shot by two at 5 and
        // -5.
        Steps::branch(shots, FunctionCondition::create(&TWFightConditions::ownerFriendDead), doubled, plain);
    } else {
        fire(doubled, hardMode, -5.0f);
        fire(doubled, hardMode, 5.0f);
        fire(plain, hardMode, 0.0f);
        Steps::branch(shots, FunctionCondition::create(&TWFightConditions::ownerFriendDead), doubled, plain);
    }
}

// Lays out one volley with the shots for both boss modes, and the mode and the friend-dead marker
// are tested as the volley comes up. A change of either during the burst therefore shows from the
// next volley on.
void appendVolley(G::Timeline& list, uint32_t i, uint32_t silent, bool spread)
{
    G::Timeline live;
    G::Timeline hard;
    modeShots(hard, true, spread);
    G::Timeline normal;
    modeShots(normal, false, spread);
    Steps::branch(live, FunctionCondition::create(&TWFightConditions::ownerHardMode), hard, normal);
    G::Timeline quiet;
    // A silent volley takes the empty side, but the caller's wait after it still runs. With silent
    // = 3, volleys 0 to 2 pass 0.1 s each without a shot and volley 3 is the first to fire.
    Steps::branch(list, constant(i >= silent), live, quiet);
}

void coneWarnings(G::Timeline& list, bool spread, float seconds)
{
    // Four cones of falling length are laid over one another from the same locator the bullets
    // leave from. Only the longest uses colour kind 12, the one the ground warnings use; the three
    // inside it use 13.
    constexpr float kLengths[4] = {20.0f, 15.0f, 10.0f, 5.0f};
    for (int i = 0; i < 4; ++i) {
        WarningIndicatorDef def;
        def.mConeAngleIndex = spread ? 2 : 0;
        def.mConeAngle = spread ? 120.0f : 60.0f;
        def.mConeRadius = G::makeFloatValue(kLengths[i]);
        def.mColourKind = i == 0 ? 12 : 13;
        def.mDuration = G::makeFloatValue(seconds);
        def.mOpacity = G::makeFloatValue(1.0f);
        def.mpLocator = "Minigun_Shoot";
        def.mbOnOwner = 1;
        behaviorList(list, WarningIndicators::spawnCone(def));
    }
}

} // namespace

void buildMinigun(G::CAbility* ability, uint32_t volleys, bool spread)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // The spread holds its fire for the first 3 volleys, or 0.3 s, although the loop animation and
    // the warnings are already running.
    const uint32_t silent = spread ? 3 : 0;
    // This sums the 0.4 s wait after the start animation and the 0.1 s wait of each volley, so the
    // cones vanish as the last volley's wait ends: 3.4 s for 30 volleys, 2.1 s for 17. Whoever
    // changes one of those waits must change it here too.
    const float warningTime = 0.4f + 0.1f * static_cast<float>(volleys);
    Steps::add(list, K::kLockMovement, &kLock);
    Steps::add(list, K::kLockAbilities, &kBlock);
    face(list, false, false);
    Steps::wait(list, 0.2f);
    engaged(list);
    face(list, true, false);
    {
        // A rate of 0 holds the facing still while the boss winds up, so the players see where the
        // burst will begin. The branch after the wait sets the rate again.
        G::FacingParams still;
        still.setRate(G::makeFloatValue(0.0f));
        Steps::add(list, K::kSetFacingDirection, &still);
    }
    {
        G::Timeline wide;
        sound(wide, kLineshotShort);
        coneWarnings(wide, true, warningTime);
        G::Timeline narrow;
        sound(narrow, kLineshotSequence);
        coneWarnings(narrow, false, warningTime);
        // Both warnings are built, but the condition is fixed by the spread argument, so one of
        // the two is shown on each run.
        Steps::branch(list, constant(spread), wide, narrow);
    }
    flash(list, 0.45f);
    animation(list, hashFnv1a("Minigun_Start"), 1);
    Steps::levelEvent(list, kMinigunEvent);
    Steps::wait(list, 0.4f);
    {
        // The boss turns with the burst, at a rate of 70 in hard mode and 60 otherwise. The
        // lifetime of 8 is well above the 3 s that the longest burst takes, so the turning does
        // not lapse between volleys.
        G::Timeline hard;
        face(hard, false, false, 70.0f, 8.0f);
        G::Timeline normal;
        face(normal, false, false, 60.0f, 8.0f);
        Steps::branch(list, FunctionCondition::create(&TWFightConditions::ownerHardMode), hard, normal);
    }
    animation(list, hashFnv1a("Minigun_Loop"), 1);
    // The loop runs while the ability is built and writes each volley and its wait into the list
    // one after another; there is no loop left when the ability plays.
    for (uint32_t i = 0; i < volleys; ++i) {
        appendVolley(list, i, silent, spread);
        Steps::wait(list, 0.1f);
    }
    animation(list, hashFnv1a("Minigun_End"));
    Steps::wait(list, 0.4f);
    unlockAbilitiesThenMovement(list);
}

// The plain bullet's homing speed, and its speed when it flies straight.
constexpr float kMinigunSpeed = 30.0f;

void buildMinigunShot(G::CShot* shot, void* presentation, bool hardMode)
{
    if (!shot)
        return;
    // The draws are taken once and used for the lifetime as well as the motion, so one bullet's
    // values belong together.
    const Callbacks::MinigunDraws draws = Callbacks::minigunDraws(shot);
    const float* r = draws.mValues;
    shotVisuals(presentation, kMinigunShotPfx, nullptr, kMinigunImpactPfx, 0.55f);
    shot->setRadius(0.3f);
    // The first draw adds 0 to 0.6 s, giving about 0.83 to 1.43 s in plain mode and 1.04 to 1.64 s
    // in hard mode. The straight flight uses the same value for its distance: a draw of 0.3 gives
    // 1.133 s and, at speed 30, 34 units, so flight and lifetime end together.
    const float lifetime = (hardMode ? 1.0416666f : 0.8333333f) + r[0];
    shot->setLifetime(lifetime);
    if (!shot->getTarget()) {
        // Fired along the boss's facing (the plain volleys' aim), the bullet
        // has nothing to home on: it flies straight ahead at the homing
        // speed for its lifetime, with the same hits, instead of standing
        // where it was fired, harmless, for the default lifetime.
        if (auto* motion = G::createShotMotion<G::LinearShotMotion>(shot))
            motion->launch(shot, kMinigunSpeed, kMinigunSpeed * lifetime, r[6]);
    } else if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        // The hard bullet starts fast and loses speed: with draws 3 and 5 both at 1 it sets out at
        // 25 with an acceleration of -4. The same draw goes into the starting speed and the last
        // argument of the acceleration, so change these two expressions together.
        if (hardMode) {
            motion->setSpeed(shot, 24.0f + r[5]);
            motion->setAcceleration(-3.0f - r[3], r[4], 24.0f + r[5]);
            motion->launch(shot, 1, 80.0f + r[2], r[1]);
        } else {
            motion->setSpeed(shot, kMinigunSpeed);
            motion->launch(shot, 0, 25.0f, r[6]);
        }
    }
    if (auto* enemy = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(enemy, shot, 0);
        G::SoundParams beep(0);
        beep.setFMODEventPath(kDebugEvent);
        DealDamageParams deal;
        deal.init();
        deal.setAmount(G::makeFloatValue(4.0f));
        // The factor is given as a callback that takes the shot's context, so it is worked out for
        // the shot in question and not frozen into the 4 points of damage. The cast names the
        // exact signature the callback must have.
        G::TypedValue32 factor;
        factor.setCallback(
            static_cast<G::ValueWord (*)(G::ShotContext&)>(&ShimmeringModifiers::damageFactor));
        deal.setMultiplier(factor);
        deal.setDamageFlags(0xc000);
        ShotDetonateParams detonate;
        ShotList::appendSoundDamageDetonate(enemy->mBlocks, beep, deal, detonate);
    }
    // A second hit trigger covers the boss's own side. It deals no damage: it marks the ally it
    // meets for 1 s and detonates the bullet, so allies in the line of fire stop it.
    if (auto* ally = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        ally->mbSameTeam = 1;
        G::ShotTrigger::bindComponent(ally, shot, 0);
        // The shot leaves from its owner's body: the owner is no ally it hits.
        G::ShotTrigger::excludeOwner(ally);
        const G::ApplyBuffParams mark = shotApply(kTriggerDamage, 1.0f, 1);
        appendShotBlock(ally->mBlocks, "SB_ApplyBuff", &mark);
        appendDetonate(ally, false);
    }
    // Whichever comes first, the end of the lifetime, the end of the motion or a wall, detonates
    // the bullet.
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_WorldContact>(shot), false);
    shot->setMarked(1);
}

// ---- the airburst -------------------------------------------------------------------

void buildAirburst(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesThenMovement(list);
    face(list, true, false);
    animation(list, kAnimAirburst);
    sound(list, kStraightShotPrep);
    Steps::levelEvent(list, kAirburstEvent);
    Steps::wait(list, 2.0f);
    // The flash is given 0.4, the same as the wait that follows, so it fills the last moment
    // before the shot. Change the two together.
    flash(list, 0.4f);
    Steps::wait(list, 0.4f);
    // The facing is set once more right before firing, now with a rate of 60. The shot itself is
    // aimed toward the ability's target and does not rely on the boss having finished turning.
    face(list, false, true, 60.0f);
    G::ShootProjectileParams shoot(hashFnv1a("Boss_Wendolvast_Airburst_Shot"), hashFnv1a("Shot_Default"));
    shoot.aimTowardAbilityTarget();
    Steps::add(list, K::kShootProjectile, &shoot);
    sound(list, kFire, false);
    // The boss stays locked for 2 s after firing, which outlasts the shot's own lifetime of 1.25
    // s.
    Steps::wait(list, 2.0f);
    unlockAbilitiesThenMovement(list);
}

void buildAirburstShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    ShotHelpers::snapshotOwnerAttributes(shot);
    shotVisuals(presentation, kSmokebombCore, kRocketTrail, kSmallExplosion, 4.5f);
    shot->setRadius(1.0f);
    // At speed 12 this lifetime covers 15 units. A change to either number changes the reach of
    // the shot.
    shot->setLifetime(1.25f);
    if (auto* motion = G::createShotMotion<G::GuidedShotMotion>(shot)) {
        motion->setSpeed(shot, 12.0f);
        motion->launch(shot, 0, 15.0f, 0.0f);
    }
    if (auto* enemy = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        G::ShotTrigger::bindComponent(enemy, shot, 0);
        // The select must come first, as the damage and the mark work on what it found: a direct
        // hit hurts the hostile actors within 4.5 and not just the one struck. The detonation
        // comes last because it ends the shot.
        const G::SelectActorsParams select = shotSelect(4.5f, false);
        appendShotBlock(enemy->mBlocks, "SB_SelectActorsFromFilter", &select);
        const DealDamageParams deal = areaDamage(20.0f);
        appendShotBlock(enemy->mBlocks, "SB_DealDamage", &deal);
        const G::ApplyBuffParams mark = shotApply(kTriggerDamage, 1.0f, 5);
        appendShotBlock(enemy->mBlocks, "SB_ApplyBuff", &mark);
        appendDetonate(enemy, false);
    }
    if (auto* ally = addShotTrigger<G::ShotTrigger_Hit>(shot)) {
        ally->mbSameTeam = 1;
        G::ShotTrigger::bindComponent(ally, shot, 0);
        // The shot leaves from its owner's body: the owner is no ally it hits.
        G::ShotTrigger::excludeOwner(ally);
        G::IfParams branch;
        // An ally counts only when the test on the struck actor holds. The detonation is inside
        // the branch as well, so this trigger does not detonate the shot for an ally that fails
        // the test.
        branch.mpCondition = FunctionCondition::create(&Tazlo::Callbacks::hitActorHasKind2);
        const G::ApplyBuffParams mark = shotApply(kTriggerDamage, 1.0f, 5);
        appendShotBlock(branch.mThen, "SB_ApplyBuff", &mark);
        const G::SelectActorsParams select = shotSelect(4.5f, false);
        appendShotBlock(branch.mThen, "SB_SelectActorsFromFilter", &select);
        // The stun lasts 5 s, while the damage marks last 1 s. It is queued before the detonation,
        // which ends the list.
        const G::ApplyBuffParams stun = shotApply("Buff_BossFacing_Stun", 5.0f, 1);
        appendShotBlock(branch.mThen, "SB_ApplyBuff", &stun);
        ShotDetonateParams detonate;
        appendShotBlock(branch.mThen, "SB_Detonate", &detonate);
        appendShotBlock(ally->mBlocks, "SB_If", &branch);
    }
    if (auto* stop = addShotTrigger<G::ShotTrigger_Stop>(shot)) {
        G::SoundParams burst(0);
        burst.setFMODEventPath(kBurstImpact);
        appendShotBlock(stop->mBlocks, "SB_Sound3D", &burst);
        // The hit and wall triggers may already have selected actors within 4.5. Clearing first
        // keeps them from mixing with the wider selection made next.
        appendShotBlock(stop->mBlocks, "SB_ClearSelection", nullptr);
        // Unlike the selects above, this one takes actors of any team within 5.5, so the ignition
        // event can also reach the boss's own side.
        const G::SelectActorsParams around = shotSelect(5.5f, true);
        appendShotBlock(stop->mBlocks, "SB_SelectActorsFromFilter", &around);
        G::CustomBuffEventParams ignite;
        ignite.mEvent = hashFnv1a("Ignition_Tazlo");
        ignite.mTarget = 5;
        ignite.mFlag = 1;
        appendShotBlock(stop->mBlocks, "SB_CustomBuffEvent", &ignite);
    }
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionFinished>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_MotionStopped>(shot), false);
    appendDetonate(addShotTrigger<G::ShotTrigger_Expire>(shot), false);
    if (auto* wall = addShotTrigger<G::ShotTrigger_WorldContact>(shot)) {
        // A wall sets off the same burst as a direct hit, with the same radius and mark, but with
        // 12 damage in place of 20.
        const G::SelectActorsParams select = shotSelect(4.5f, false);
        appendShotBlock(wall->mBlocks, "SB_SelectActorsFromFilter", &select);
        const DealDamageParams deal = areaDamage(12.0f);
        appendShotBlock(wall->mBlocks, "SB_DealDamage", &deal);
        const G::ApplyBuffParams mark = shotApply(kTriggerDamage, 1.0f, 5);
        appendShotBlock(wall->mBlocks, "SB_ApplyBuff", &mark);
        appendDetonate(wall, false);
    }
    shot->setMarked(1);
}

// ---- the mortars --------------------------------------------------------------------

G::TimelineElementList fireBarrageShellList(float a, float b, float d, float e, PointFn point, float placement,
                                            uint32_t intangibilityTag)
{
    // The flight time is drawn once per list, while the ability is built, and then shared by the
    // shell, its ground warning and the removal of its mover. Drawing it anew for any of them
    // would let the warning end before or after the shell lands.
    const float t = shellFlightTime(b, d, e, std::rand());
    G::TimelineElementList list;
    // A step whose element cannot be created is left out and the rest of the list is still built.
    auto append = [&list](uint32_t kind, const void* record) {
        if (G::TimelineElement* element = G::createTimelineElement(kind, record))
            list.append(element);
    };
    // Spawns the actor that marks where a shell will land. Adding it to the actor set is what lets
    // the later steps, which address the selection, find it; without that the buffs, the shot and
    // the warning would have nothing to act on.
    auto mover = [point, placement](G::Timeline& one, const char* symbol) {
        G::AbilitySpawnActorParams spawn;
        spawn.setActor(EncounterSpawner::kArchetype_EncounterEnemy, symbol);
        G::TypedVec3 at;
        at.setCallback(point);
        spawn.setPosition(at);
        spawn.randomOnNavMesh(placement);
        // The movers' records name their tree ("SimpleMover_Chaser"), which
        // the archetype builds when the mover is made; naming it here again
        // would build it a second time into the running tree.
        spawn.addToActorSet();
        Steps::add(one, kSpawnActor, &spawn);
    };
    {
        // The mover's kind is chosen when the list runs, and the boss in hard mode gets the fast
        // one. The branch stands first because everything after it needs the spawned actor.
        G::AbilityIfParams which;
        which.mpCondition = FunctionCondition::create(&TWFightConditions::ownerHardMode);
        mover(which.mThen, "*GenericMover_Fast*");
        mover(which.mElse, "*GenericMover*");
        append(K::kIf, &which);
    }
    auto onSelection = [](const char* buff, float duration, uint32_t tag) {
        G::ApplyBuffParams apply(buff);
        apply.mTarget = G::kTargetsSelection;
        apply.mDuration = G::makeFloatValue(duration);
        // The parameter is written only for a real tag, so the plaque and removal buffs, which
        // pass 0, keep the default the record came with.
        if (tag)
            apply.mIntParam4 = G::makeIntValue(static_cast<int32_t>(tag));
        return apply;
    };
    const uint32_t tag = intangibilityTag ? intangibilityTag : kShellIntangibilityTag;
    const G::ApplyBuffParams intangible = onSelection("Buff_Intangibility", -1.0f, tag);
    append(K::kApplyBuff, &intangible);
    const G::ApplyBuffParams hidden = onSelection("Buff_HidePlaque", -1.0f, 0);
    append(K::kApplyBuff, &hidden);
    // The mover is removed 0.1 s after the shell's flight ends, so it still exists at the moment
    // of landing. For a flight of 1.15 s the buff lasts 1.25 s.
    const G::ApplyBuffParams removal = onSelection("Buff_DestroyBearerOnEnd", t + 0.1f, 0);
    append(K::kApplyBuff, &removal);
    G::ShootProjectileParams shoot(hashFnv1a("Boss_Wendolvast_FireBarrage_Shot"), kMortarLocator);
    shoot.aimAtSelectedActors();
    // The drawn flight time is what goes in through setHeight, whatever the name suggests, and the
    // radius of the burst goes in as a.
    shoot.setRadius(a).setHeight(t);
    append(K::kShootProjectile, &shoot);
    // The circle is a tenth wider than the radius a, 2.75 for 2.5, and lasts as long as the
    // flight. It must stay behind the shot, because its list ends by clearing the selection the
    // shot aims at.
    G::TimelineElementList warning = groundWarning(a * 1.1f, t);
    append(G::AB_BehaviorList::kHash, &warning);
    // Leaves nothing selected for the next shell's list. The big shot runs six of them back to
    // back, and a leftover mover would receive the next shell's buffs and fire too.
    append(K::kClearSelection, nullptr);
    return list;
}

void buildFireBarrage(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesThenMovement(list);
    face(list, false, false);
    engaged(list);
    sound(list, kStraightShotPrep);
    Steps::levelEvent(list, kBarrageEvent);
    animation(list, kAnimMortarWindup);
    Steps::wait(list, 0.8f);
    // Each of the ten volleys is followed by 0.7 s, except the ninth with only 0.3 s, so the last
    // shell comes quickly after it. The waits add up to 10 x 0.3 + 9 x 0.4 = 6.6 s. Each turn
    // builds its own list and so draws its own flight time.
    for (int volley = 1; volley <= 10; ++volley) {
        animation(list, kAnimMortarFire);
        sound(list, kFire);
        behaviorList(list, fireBarrageShellList(2.5f, 1.0f, 1.3f, 0.0f, &Callbacks::randomPointNearTarget, 5.0f));
        Steps::wait(list, 0.3f);
        if (volley != 9)
            Steps::wait(list, 0.4f);
    }
    animation(list, kAnimMortarRecover);
    Steps::wait(list, 1.0f);
    unlockAbilitiesThenMovement(list);
}

void buildBigShot(G::CAbility* ability)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    lockAbilitiesThenMovement(list);
    face(list, false, false);
    engaged(list);
    animation(list, kAnimMortarWindup);
    sound(list, kAirburstSequence);
    Steps::levelEvent(list, kBigShotEvent);
    Steps::wait(list, 0.8f);
    sound(list, kFire);
    animation(list, kAnimMortarFire);
    // The six shells leave together, as there is no wait between the lists. The two time limits
    // are equal, which cancels the random part, and 0.1 k is added: flights of 0.9, 1.0 and so on
    // up to 1.4 s make them land one after another.
    for (int k = 0; k < 6; ++k)
        behaviorList(list, fireBarrageShellList(2.5f, 0.9f, 0.9f, 0.1f * static_cast<float>(k),
                                                &Callbacks::randomPointNearTarget, 5.0f));
    Steps::wait(list, 0.3f);
    Steps::add(list, K::kClearSelection, nullptr);
    animation(list, kAnimMortarRecover);
    Steps::wait(list, 2.0f);
    unlockAbilitiesThenMovement(list);
}

namespace {

// Speed, lifetime, visuals and the arc rising at the angle.
void mortarShell(G::CShot* shot, void* presentation, float riseAngle)
{
    shotVisuals(presentation, kSmokebombCore, kRocketTrail, nullptr, 2.5f);
    shot->setRadius(0.65f);
    // The 3 s are more than the longest flight the abilities here ask for, 1.4 s. This matters
    // because the mortar shells do their work when the motion finishes and set no expiry trigger
    // of their own, so a shorter lifetime could end one in the air without its effect.
    shot->setLifetime(3.0f);
    // The arc is timed by the shot's own flight time and bent by one control point halfway along,
    // so the rise angle changes the height of the path and not the moment of landing.
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot))
        arc->setStart(shot, shot->getFlightTime()).addControlPoint(shot, 0.5f, 0.0f, riseAngle);
}

} // namespace

void buildFireBarrageShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    mortarShell(shot, presentation, 0.80553657f);
    // The harm of this shell comes from the area it leaves behind, with a size of 2.5 and an
    // active time of 2 s, where the bounce's slam has an active time of 0. The landing trigger
    // below adds only the sound and the detonation.
    AreaEffectSpec burn{};
    burn.mpAoe = kFlameStrike;
    burn.mSize = 2.5f;
    burn.mActiveTime = 2.0f;
    burn.mDamage = 4.0f;
    burn.mRadius = -1.0f;
    burn.mTeam = -1;
    ShotList::appendSpawnAndBuffOnEnd(shot, &burn);
    if (auto* landing = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        G::SoundParams burst(0);
        burst.setFMODEventPath(kBurstImpact);
        appendShotBlock(landing->mBlocks, "SB_Sound3D", &burst);
        appendDetonate(landing, false);
    }
    shot->setMarked(1);
}

void buildBigShotShot(G::CShot* shot, void* presentation)
{
    if (!shot)
        return;
    mortarShell(shot, presentation, 0.8975979f);
    if (auto* landing = addShotTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        G::SoundParams burst(0);
        burst.setFMODEventPath(kBurstImpact);
        // This shell strikes once on landing: it selects the hostile actors within 2.5, plays the
        // burst and deals 4 damage to them. The selection is cleared after the damage and the
        // detonation comes last; clearing earlier would leave the damage without victims.
        ShotList::appendSelectSoundDamage(landing->mBlocks, shotSelect(2.5f, false), burst, areaDamage(4.0f));
        appendShotBlock(landing->mBlocks, "SB_ClearSelection", nullptr);
        appendDetonate(landing, false);
    }
    shot->setMarked(1);
}

// The spans point at the same static tables the linker was given, so they stay valid for the whole
// run and nothing is copied.
UnitLinks links() { return {gAbilities, gBuffs, gShots}; }

} // namespace Kiv::Solvane::Wendolvast
