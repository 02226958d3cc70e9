// The Nibbot artillery: the shell, its landing points and steps, and the
// four artillery pulses.
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Nibbots.h"
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Shots/ArcShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::NibbotArtillery {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using NibbotAbilities::appendNodes;
using NibbotAbilities::kEffects;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kTint = 0xffccff00;
constexpr const char* kCoreEffect =
    "build://Effects/Common/Energy/Energy_Shot_Directional_Default/Energy_Shot_Directional_Default.pfx";
constexpr const char* kImpactEffect =
    "build://Effects/Common/Energy/Energy_Explosion_Unlit/Energy_Explosion_Unlit.pfx";
constexpr const char* kImpactSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Impact_01";
constexpr const char* kSingleSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Single_02";
constexpr const char* kTripleSound = "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Triple_01";
constexpr const char* kLaunchLocator = "Beam_Start_Flower";
constexpr const char* kStrikeZone = "*AOE_Quellsyn_Strike_Default*";
constexpr const char* kArtilleryZone = "*AOE_Quellsyn_Nibbot_Artillery_Zone*";
constexpr const char* kShell = "Nibbot_ArtilleryShot";
constexpr const char* kLightShell = "Nibbot_ArtilleryShotLight";
constexpr uint32_t kCastAnimation = 0xb9e54a33;
// Works out to about 0.898. It is handed to the arc's control point in buildShell, so it shapes
// the path of the light and the normal shell alike.
constexpr float kElevation = 2.0f * 3.14159265f / 7.0f;
constexpr float kFirstDelay = 0.2f;
constexpr float kTwoThirdsPi = 2.0f / 3.0f * 3.14159265f;
constexpr float kFourThirdsPi = 4.0f / 3.0f * 3.14159265f;
constexpr float kPacingFactor = 0.8f;
constexpr float kProjectionFactor = 1.3f;

// Tells whether a vector is long enough to divide by. The squared limit of 0.0001 corresponds to a
// length of 0.01, which makes it the stricter of the two tests. A NaN fails both comparisons and
// so counts as unusable.
bool usable(float squared, float length) { return squared >= 0.0001f && length >= 1.1920929e-7f; }

// Returns the position and fills `facing` in the same call. Without an owner both are zero; a zero
// facing fails the length test in backDirection, which then goes on to its fixed direction.
Vector3 ownerPosition(G::TimelineContext& context, Vector3& facing)
{
    const G::CActor* owner = context.getOwnerActor();
    facing = owner ? owner->getForward() : Vector3{0.0f, 0.0f, 0.0f};
    return owner ? owner->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// A PointFn is a plain function pointer and cannot carry a ring or point number, so both are
// template arguments and every combination becomes a function of its own. Target and owner are
// read on each call, so the point follows where they are at that moment.
template <uint32_t Ring, uint32_t Point>
Vector3 ringAt(G::TimelineContext& context)
{
    constexpr float kAngles[3] = {0.0f, kTwoThirdsPi, kFourThirdsPi};
    const Vector3 target = targetPoint(context);
    Vector3 facing;
    const Vector3 owner = ownerPosition(context, facing);
    return ringPointFrom(target, backDirection(target, owner, facing), kRingRadii[Ring], std::cos(kAngles[Point]),
                         std::sin(kAngles[Point]));
}

// Rows follow kRingRadii and columns follow the angles in ringAt. A new ring needs a new radius, a
// higher kRingCount and a new row here together.
constexpr PointFn kRingPoints[kRingCount][3] = {
    {&ringAt<0, 0>, &ringAt<0, 1>, &ringAt<0, 2>},
    {&ringAt<1, 0>, &ringAt<1, 1>, &ringAt<1, 2>},
    {&ringAt<2, 0>, &ringAt<2, 1>, &ringAt<2, 2>},
    {&ringAt<3, 0>, &ringAt<3, 1>, &ringAt<3, 2>},
};

G::SoundParams plainSound(const char* event) { return ThornKeep::sound(event); }

// The shell from the owner's flower at the step's locator (the selection).
G::ShootProjectileParams shellOf(const ShellStep& step)
{
    G::ShootProjectileParams shell(hashFnv1a(step.mpShot), hashFnv1a(kLaunchLocator));
    // setRadius and setHeight serve as carriers for the two launch values. buildShell reads the
    // first back through getLaunchSpeed to size the impact effect, and the second through
    // getFlightTime to time the arc.
    shell.aimAtSelectedPositions().setRadius(step.mImpactSize).setHeight(step.mFlightTime);
    return shell;
}

// The sound and the steps' twelve lists and records, all made before any
// element is appended; the lists are moved into their elements.
template <size_t N>
uint32_t appendSteps(G::Timeline& list, const char* sound, const ShellStep (&steps)[N])
{
    uint32_t n = 0;
    if (sound) {
        const G::SoundParams record = plainSound(sound);
        n += appendNodes(list, {{K::kSound3D, &record}});
    }
    // Each step appends its own locator, zone, shell and clear before the next one starts, so a
    // shell finds only its own locator in the selection.
    for (const ShellStep& step : steps)
        n += appendShellStep(list, step);
    return n;
}

// ---- the pulses ------------------------------------------------------------------

enum class Pattern : uint8_t { kSingle, kPlainSingle, kTriple, kSalvo };

// What differs between the light, normal and heavy casts. The windup and recovery pass through
// scaledWait in Frame, while the charge effect keeps its length and has its speed set from the
// attack rate instead. In all three variants the charge length equals the windup, and the two
// should be changed together.
struct Variant {
    float mFlash;
    const char* mpChargeSound;
    const char* mpChargeEffect;
    float mChargeLength;
    float mChargeSize;
    float mWindup;
    const char* mpLaunchSound;
    bool mbPlaceholderLaunch; // volume 1, stopped at the end
    const char* mpMuzzleEffect;
    float mMuzzleSize;
    float mRecovery;
};

// The kEffects entries are picked by position, and some of them are launch sounds rather than
// effects. Reordering that table would silently swap what the variants show and play.
const Variant kLight{0.35f, "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Charge_02",
                     kEffects[22], 0.6f, 0.7f, 0.6f, kEffects[23], true, kEffects[24], 1.0f, 1.2f};
const Variant kNormal{0.35f, "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Charge_02",
                      kEffects[25], 0.6f, 1.3f, 0.6f, kSingleSound, false, kEffects[26], 1.5f, 1.2f};
const Variant kHeavy{0.45f, "event:/Combat/ENEMIES/NIBBOT/Combat_Nibbot_Projectile_Charge_03",
                     kEffects[27], 0.8f, 2.2f, 0.8f, kEffects[28], true, kEffects[29], 2.7f, 1.4f};

// The records of the pulse's opening and closing elements.
struct Frame {
    // Prepares all records that do not depend on the tier. The timeline nodes refer to them by
    // address, so the Frame has to stay alive until the append calls using it have returned.
    explicit Frame(const Variant& v)
        : mFlash(ThornKeep::flash(v.mFlash)), mChargeSound(plainSound(v.mpChargeSound)),
          mWindup(ThornKeep::scaledWait(v.mWindup)), mLaunch(plainSound(v.mpLaunchSound)),
          mRecovery(ThornKeep::scaledWait(v.mRecovery))
    {
        mCast.init(kCastAnimation);
        mStance = ThornKeep::buffRecord("Buff_IncreaseStance", G::kTargetsOwner, -1.0f, 0);
        mStance.mbTrackApplied = 1;
        mCharge.setPath(v.mpChargeEffect).setColor(kTint).setJoint("FlowerOrigin").setKillAtEnd(false);
        mCharge.setDuration(v.mChargeLength).setFollow(true).setScale(v.mChargeSize).setSpeed(ThornKeep::attackRate());
        // Only the light and heavy variants take this path. The normal one keeps the volume and
        // ending that plainSound gives it.
        if (v.mbPlaceholderLaunch) {
            mLaunch.mVolume = 1.0f;
            mLaunch.setStopAtFinish();
        }
        // The muzzle effect sits on the locator from which shellOf launches the shell, so moving
        // one calls for moving the other. The charge effect uses a different joint.
        mMuzzle.setPath(v.mpMuzzleEffect).setColor(kTint).setJointHash(kLaunchLocator).setKillAtEnd(false);
        mMuzzle.setDuration(1.0f).setFollow(true).setScale(v.mMuzzleSize);
    }

    G::PlayAnimationParams mCast;
    G::ApplyBuffParams mStance;
    G::ShaderFlashParams mFlash;
    G::SoundParams mChargeSound;
    G::PfxParams mCharge;
    G::ValueSource mWindup;
    // Placed after the windup and before the launch sound in both timelines, so the owner's state
    // bit is set just before the shells come.
    G::TimelineCallbackParams mMarker{setOwnerStateBit};
    G::SoundParams mLaunch;
    G::PfxParams mMuzzle;
    G::ValueSource mRecovery;
};

// One tier's pattern at its landing points.
struct TierPattern {
    Pattern mPattern;
    int32_t mRing; // -1: the target itself
    float mBase;
    float mWarning;
    const char* mpZone;
    float mLifetime;
    // Scales only the shell's impact effect, not the zone. A zone of size 2.4 with factor 0.95
    // gets an impact effect of 2.28.
    float mImpactFactor;
};

// The initialisers read the level variables when a Build is constructed. Each pulse constructs one
// and uses it throughout, so all its tiers agree; a variable that changes later does not alter a
// timeline already built.
struct Build {
    bool mbPacing = LevelVariables::hasActivatedShimmeringPacing();
    bool mbProjection = LevelVariables::hasActivatedShimmeringProjection();
};

float warningOf(const TierPattern& tier, bool pacing) { return pacing ? tier.mWarning * kPacingFactor : tier.mWarning; }

// Pacing is applied here, but `size` must arrive finished: drawnSize has already included
// Projection, and applying it again would enlarge the zone twice.
ShellStep stepOf(const TierPattern& tier, PointFn point, float size, float delay, float amount, const char* shot,
                 bool pacing)
{
    return shellStep(point, tier.mpZone, size, tier.mLifetime, warningOf(tier, pacing), amount, delay, shot,
                     tier.mImpactFactor);
}

// Maps a step's index to its landing point. A negative ring aims at the target itself whatever the
// index. Otherwise indices 0 to 2 use the tier's ring and 3 to 5 the outermost one, so index 4 is
// ring 3, point 1: radius 4.0 at 120 degrees.
PointFn pointOf(const TierPattern& tier, uint32_t index)
{
    if (tier.mRing < 0)
        return &targetPoint;
    const uint32_t ring = index < 3 ? uint32_t(tier.mRing) : 3u;
    return ringPoint(ring, index % 3);
}

// Fills a tier's then-list with its pattern; sizes and delays given per step.
void fillPattern(G::Timeline& list, const TierPattern& tier, const float* sizes, const float* delays, float amount,
                 const char* shot, bool pacing)
{
    // The two single patterns differ only in sound. kSingle adds the single-shell sound;
    // kPlainSingle leaves it out because the normal variant already plays that sound as its launch
    // sound. Both use the fixed first delay and do not read `delays`.
    switch (tier.mPattern) {
    case Pattern::kSingle:
        appendSingleShell(list, stepOf(tier, pointOf(tier, 0), sizes[0], kFirstDelay, amount, shot, pacing));
        break;
    case Pattern::kPlainSingle:
        appendShellStep(list, stepOf(tier, pointOf(tier, 0), sizes[0], kFirstDelay, amount, shot, pacing));
        break;
    case Pattern::kTriple: {
        const ShellStep steps[3] = {stepOf(tier, pointOf(tier, 0), sizes[0], delays[0], amount, shot, pacing),
                                    stepOf(tier, pointOf(tier, 1), sizes[1], delays[1], amount, shot, pacing),
                                    stepOf(tier, pointOf(tier, 2), sizes[2], delays[2], amount, shot, pacing)};
        appendTriple(list, steps);
        break;
    }
    case Pattern::kSalvo: {
        ShellStep steps[6];
        for (uint32_t i = 0; i < 6; ++i)
            steps[i] = stepOf(tier, pointOf(tier, i), sizes[i], delays[i], amount, shot, pacing);
        appendSalvo(list, steps);
        break;
    }
    }
}

// The seventeen elements around the three tier branches.
void appendPulseNodes(G::Timeline& list, const Variant& variant, G::AbilityIfParams (&tiers)[3])
{
    // Lives until the append below is done, since the nodes point into it.
    const Frame f(variant);
    // The locks open the timeline and are released in reverse order at its end, after the
    // recovery. The windup separates the charge from the launch, and the tier branches come after
    // the launch sound and muzzle effect, so those two play the same for every tier.
    appendNodes(list, {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                       {K::kPlayAnimation, &f.mCast}, {K::kApplyBuff, &f.mStance},
                       {PresentationKind::kShaderFlash, &f.mFlash}, {K::kSound3D, &f.mChargeSound},
                       {K::kPlayPfx, &f.mCharge}, {K::kTime, &f.mWindup}, {K::kCallback, &f.mMarker},
                       {K::kSound3D, &f.mLaunch}, {K::kPlayPfx, &f.mMuzzle}, {K::kIf, &tiers[0]},
                       {K::kIf, &tiers[1]}, {K::kIf, &tiers[2]}, {K::kTime, &f.mRecovery},
                       {K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                       {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

// Builds the shells of all three tiers up front and puts each set behind its gate, so the choice
// of tier is left to the conditions in the timeline. Row t of `patterns`, `sizes` and `delays`
// must describe the same tier, in the order plain, elite 1, elite 2.
void buildTiered(G::CAbility* ability, const Variant& variant, const TierPattern (&patterns)[3],
                 const float (&sizes)[3][6], const float (&delays)[3][6], float amount, const char* shot,
                 const Build& build)
{
    G::AbilityIfParams tiers[3];
    constexpr ThornKeep::Tier kOrder[3] = {ThornKeep::kPlain, ThornKeep::kElite1, ThornKeep::kElite2};
    for (uint32_t t = 0; t < 3; ++t) {
        tiers[t].mpCondition = ThornKeep::gate(kOrder[t]);
        fillPattern(tiers[t].mThen, patterns[t], sizes[t], delays[t], amount, shot, build.mbPacing);
    }
    appendPulseNodes(ability->mTimeline, variant, tiers);
}

} // namespace

// ---- the shell --------------------------------------------------------------------

void buildShell(G::CShot* shot, void* presentation, float radius)
{
    if (!shot)
        return;
    shot->setRadius(radius);
    // The lifetime has to outlast the longest flight, or the shell expires before its landing
    // trigger. The longest here is the light pulse's plain tier, with 1.2 of warning plus 0.2 of
    // delay, 1.4 in all.
    shot->setLifetime(kShellLifetime);
    // The cast from void* checks nothing, so the caller must pass a ShotVisuals or null. With null
    // the shell still flies and detonates, only without these visuals.
    if (auto* visuals = static_cast<G::ShotVisuals*>(presentation)) {
        visuals->mpProjectileEffect = kCoreEffect;
        visuals->mTint = DaggerShots::unpack(kTint);
        visuals->mReleaseModes[0] = 0;
        visuals->mpExtraEffects[G::ShotVisuals::kImpact] = kImpactEffect;
        // Despite the getter's name this is the impact size that shellOf passed as the first
        // launch value, not a speed.
        visuals->mImpactRadius = shot->getLaunchSpeed();
        visuals->mSecondColour = DaggerShots::unpack(kTint);
    }
    if (auto* arc = G::createShotMotion<G::ArcShotMotion>(shot)) {
        arc->setStart(shot, shot->getFlightTime());
        arc->addControlPoint(shot, 0.5f, 0.0f, kElevation);
    }
    // The landing is tied to the end of the arc. As the flight time equals the zone's delay plus
    // its warning, the detonation falls together with the strike.
    if (auto* landing = DaggerShots::addTrigger<G::ShotTrigger_MotionFinished>(shot)) {
        const G::SoundParams impact = plainSound(kImpactSound);
        DaggerShots::appendBlock(landing, "SB_Sound3D", &impact);
        DaggerShots::detonate(landing);
    }
    shot->setMarked(1);
}

// ---- landing points -----------------------------------------------------------------

Vector2 backDirection(const Vector3& target, const Vector3& owner, const Vector3& facing)
{
    // The length includes the height difference, but only x and z are returned, so the result is
    // shorter than 1 when owner and target stand at different heights. An owner 3 away along x and
    // 4 higher gives (0.6, 0), and the 2.0 ring then puts its points 1.2 from the target.
    const Vector3 e{owner.x - target.x, owner.y - target.y, owner.z - target.z};
    const float m2 = e.x * e.x + e.y * e.y + e.z * e.z;
    const float m = std::sqrt(m2);
    if (usable(m2, m))
        return {e.x / m, e.z / m};
    // Reached when owner and target are less than about 0.01 apart, where the direction between
    // them means nothing. The owner's facing stands in for it.
    const float l2 = facing.x * facing.x + facing.y * facing.y + facing.z * facing.z;
    const float l = std::sqrt(l2);
    if (usable(l2, l))
        return {facing.x / l, facing.z / l};
    return {Vector3::kUnitX.x, Vector3::kUnitX.z};
}

Vector3 ringPointFrom(const Vector3& target, const Vector2& back, float radius, float cosine, float sine)
{
    // The y of the two-dimensional vector holds the world's z. With back (1, 0), radius 2 and 120
    // degrees the offset is about (-1, 1.73). Point 0 has no turn and so lies on the owner's side
    // of the target.
    return {target.x + radius * (cosine * back.x - sine * back.y), target.y,
            target.z + radius * (sine * back.x + cosine * back.y)};
}

PointFn ringPoint(uint32_t ring, uint32_t point)
{
    // The range test covers both indices before the table is touched. A caller that may go out of
    // range must check for null before using the result.
    return ring < kRingCount && point < 3 ? kRingPoints[ring][point] : nullptr;
}

Vector3 targetPoint(G::TimelineContext& context)
{
    return context.mpAbility ? context.mpAbility->getTargetPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

TimelineElementList makeLocatorSpawn(PointFn point)
{
    // The position is given as a callback and not as a value, so the point is worked out when the
    // spawn runs and not when the ability is built. Joining the actor set is what lets the shell,
    // which aims at the selected positions, find this locator.
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, AreaEffects::kEffectActorDefinition);
    spawn.inheritTeam();
    G::TypedVec3 at;
    at.setCallback(point);
    spawn.setPosition(at);
    spawn.addToActorSet();
    TimelineElementList list;
    list.append(G::createTimelineElement(kSpawnActor, &spawn));
    return list;
}

// ---- shell steps ----------------------------------------------------------------------

float drawnSize(float base, int32_t draw, bool projection)
{
    // Spreads the size from 0.85 to 1.15 times the base for draws from 0 up. With base 2.0 and a
    // draw of 2^30, half the range, lo is 1.7 and the draw adds 0.3, giving 2.0, or 2.6 under
    // Projection.
    const float lo = base * 0.85f;
    const float span = base * 0.3f * (1.0f / 2147483648.0f);
    const float size = lo + float(draw) * span;
    return projection ? size * kProjectionFactor : size;
}

// A draw of 2^30 gives 0.3. With draws from 0 up the result lies between 0.2 and 0.4, so no later
// shell gets a shorter delay than the first one's fixed 0.2.
float drawnDelay(int32_t draw) { return 0.2f + float(draw) * (0.2f / 2147483648.0f); }

ShellStep shellStep(PointFn point, const char* zone, float size, float lifetime, float warning, float amount,
                    float delay, const char* shot, float impactFactor)
{
    // Zone and shell are derived from the same arguments so that they cannot drift apart.
    // `warning` must already include Pacing, and `size` the draw and Projection.
    ShellStep step;
    step.mpPoint = point;
    step.mZone.mpAoe = zone;
    step.mZone.mSize = size;
    step.mZone.mActiveTime = lifetime;
    step.mZone.mLeadTime = warning;
    step.mZone.mDamage = amount;
    step.mZone.mRadius = -1.0f;
    step.mZone.mPlacementRadius = 0.0f;
    step.mZone.mPreSpawnDelay = delay;
    step.mZone.mpBuffName = "";
    step.mZone.mbPermanent = 0;
    step.mZone.mbTeamFromBearer = 1;
    step.mZone.mTeam = -1;
    step.mZone.mbJitter = 0;
    step.mpShot = shot;
    step.mImpactSize = size * impactFactor;
    // The zone waits out its delay and then its warning, while the shell leaves at once and must
    // fill both. A warning of 0.72 and a delay of 0.3 make a flight of 1.02.
    step.mFlightTime = warning + delay;
    return step;
}

uint32_t appendShellStep(G::Timeline& list, const ShellStep& step)
{
    TimelineElementList locator = makeLocatorSpawn(step.mpPoint);
    // A working copy, because spawnPreSpawn takes a pointer to a spec that it may modify and the
    // step is const.
    AreaEffectSpec zone = step.mZone;
    TimelineElementList prespawn = AreaEffects::spawnPreSpawn(&zone);
    const G::ShootProjectileParams shell = shellOf(step);
    // The order matters: the locator must be in the selection before the shell aims, and the clear
    // must come last. Without the clear, the next step's shell would find this locator still
    // selected.
    return appendNodes(list, {{kBehaviorList, &locator}, {kBehaviorList, &prespawn}, {K::kShootProjectile, &shell},
                              {K::kClearSelection, nullptr}});
}

uint32_t appendSingleShell(G::Timeline& list, const ShellStep& step)
{
    // Wrapped in an array of one because appendSteps deduces its step count from an array
    // reference.
    const ShellStep steps[1] = {step};
    return appendSteps(list, kSingleSound, steps);
}

uint32_t appendTriple(G::Timeline& list, const ShellStep (&steps)[3])
{
    // The zones hold pointers into these three arrays, so everything is filled before appendThree
    // is called and stays in place until it returns.
    TimelineElementList locators[3];
    TimelineElementList prespawns[3];
    G::ShootProjectileParams shells[3];
    ZoneSalvo::Zone zones[3];
    for (uint32_t i = 0; i < 3; ++i) {
        locators[i] = makeLocatorSpawn(steps[i].mpPoint);
        AreaEffectSpec zone = steps[i].mZone;
        prespawns[i] = AreaEffects::spawnPreSpawn(&zone);
        shells[i] = shellOf(steps[i]);
        zones[i] = {&locators[i], &prespawns[i], &shells[i]};
    }
    return ZoneSalvo::appendThree(list, plainSound(kTripleSound), zones);
}

// The triple sound plays once ahead of all six shells, not once for each group of three.
uint32_t appendSalvo(G::Timeline& list, const ShellStep (&steps)[6]) { return appendSteps(list, kTripleSound, steps); }

// ---- the pulses -------------------------------------------------------------------------

void buildPulseLight(G::CAbility* ability)
{
    if (!ability)
        return;
    // Seven draws are made whatever tier the Nibbot turns out to be: one size for each single
    // tier, then three sizes and two delays for the triple. Their order fixes which value each
    // number feeds, so an added draw belongs at the end.
    int32_t r[7];
    for (int32_t& draw : r)
        draw = Kiv::Base::drawRandom();
    const Build build;
    const bool p = build.mbProjection;
    constexpr TierPattern kTiers[3] = {{Pattern::kSingle, -1, 1.5f, 1.2f, kStrikeZone, 0.0f, 1.0f},
                                       {Pattern::kSingle, -1, 2.3f, 1.0f, kStrikeZone, 0.0f, 1.0f},
                                       {Pattern::kTriple, 0, 1.8f, 0.8f, kStrikeZone, 0.0f, 1.0f}};
    // Entries not listed are zero. That is harmless only because each pattern reads no more sizes
    // than it has shells; turning a single into a triple needs two more sizes here and two more
    // delays below.
    const float sizes[3][6] = {{drawnSize(1.5f, r[0], p)},
                               {drawnSize(2.3f, r[1], p)},
                               {drawnSize(1.8f, r[2], p), drawnSize(1.8f, r[4], p), drawnSize(1.8f, r[6], p)}};
    const float delays[3][6] = {{kFirstDelay}, {kFirstDelay}, {kFirstDelay, drawnDelay(r[3]), drawnDelay(r[5])}};
    buildTiered(ability, kLight, kTiers, sizes, delays, 6.0f, kLightShell, build);
}

void buildPulse(G::CAbility* ability)
{
    if (!ability)
        return;
    int32_t r[3];
    for (int32_t& draw : r)
        draw = Kiv::Base::drawRandom();
    const Build build;
    const bool p = build.mbProjection;
    // The elite tiers leave a zone behind for 3 and 6 seconds, whereas the plain strike has no
    // lifetime. Warnings shrink as the tier rises: the last one's shell flies 0.7 + 0.2 = 0.9, or
    // 0.56 + 0.2 = 0.76 under Pacing.
    constexpr TierPattern kTiers[3] = {{Pattern::kPlainSingle, -1, 1.8f, 0.9f, kStrikeZone, 0.0f, 1.0f},
                                       {Pattern::kPlainSingle, -1, 2.4f, 0.8f, kArtilleryZone, 3.0f, 0.95f},
                                       {Pattern::kPlainSingle, -1, 2.8f, 0.7f, kArtilleryZone, 6.0f, 0.95f}};
    const float sizes[3][6] = {{drawnSize(1.8f, r[0], p)}, {drawnSize(2.4f, r[1], p)}, {drawnSize(2.8f, r[2], p)}};
    const float delays[3][6] = {{kFirstDelay}, {kFirstDelay}, {kFirstDelay}};
    buildTiered(ability, kNormal, kTiers, sizes, delays, 8.0f, kShell, build);
}

void buildPulseHeavy(G::CAbility* ability)
{
    if (!ability)
        return;
    // Index 0 is neither filled nor read; the numbering starts at 1 to match the order of the
    // draws.
    int32_t r[22]; // r[1] to r[21], in the order drawn
    for (int32_t i = 1; i <= 21; ++i)
        r[i] = Kiv::Base::drawRandom();
    const Build build;
    const bool p = build.mbProjection;
    // The salvo's ring applies only to its first three shells, at radius 2.0. pointOf sends the
    // other three to radius 4.0, at the same three angles.
    constexpr TierPattern kTiers[3] = {{Pattern::kTriple, 1, 2.1f, 0.9f, kStrikeZone, 0.0f, 1.0f},
                                       {Pattern::kTriple, 2, 2.3f, 0.8f, kStrikeZone, 0.0f, 1.0f},
                                       {Pattern::kSalvo, 1, 1.7f, 0.7f, kStrikeZone, 0.0f, 1.0f}};
    // The draws run across the tiers, not tier by tier: r[1] to r[3] are the first sizes of the
    // three tiers, then r[4] and r[5] the second delay and size of the plain tier. For the third
    // shells the size is drawn before the delay, as with r[10] and r[11]. Keep the indices here in
    // step with those in `delays`.
    const float sizes[3][6] = {
        {drawnSize(2.1f, r[1], p), drawnSize(2.1f, r[5], p), drawnSize(2.1f, r[10], p)},
        {drawnSize(2.3f, r[2], p), drawnSize(2.3f, r[7], p), drawnSize(2.3f, r[12], p)},
        {drawnSize(1.7f, r[3], p), drawnSize(1.7f, r[9], p), drawnSize(1.7f, r[14], p), drawnSize(1.7f, r[17], p),
         drawnSize(1.7f, r[19], p), drawnSize(1.7f, r[21], p)}};
    const float delays[3][6] = {
        {kFirstDelay, drawnDelay(r[4]), drawnDelay(r[11])},
        {kFirstDelay, drawnDelay(r[6]), drawnDelay(r[13])},
        {kFirstDelay, drawnDelay(r[8]), drawnDelay(r[15]), drawnDelay(r[16]), drawnDelay(r[18]), drawnDelay(r[20])}};
    buildTiered(ability, kHeavy, kTiers, sizes, delays, 10.0f, kShell, build);
}

void buildPulseMiniboss(G::CAbility* ability)
{
    if (!ability)
        return;
    // Draws as many numbers as the heavy pulse and takes the entries that feed the first three
    // shells of its last tier, so both pulses advance the generator equally.
    int32_t r[22];
    for (int32_t i = 1; i <= 21; ++i)
        r[i] = Kiv::Base::drawRandom();
    const Build build;
    const bool p = build.mbProjection;
    constexpr TierPattern kTriple{Pattern::kTriple, 2, 1.7f, 0.7f, kStrikeZone, 0.0f, 1.0f};
    // The steps are built directly, without tier gates: three shells on the 2.2 ring for every
    // miniboss. The first flies 0.7 + 0.2 = 0.9, the others up to 0.2 longer.
    const ShellStep steps[3] = {
        stepOf(kTriple, ringPoint(2, 0), drawnSize(1.7f, r[3], p), kFirstDelay, 10.0f, kShell, build.mbPacing),
        stepOf(kTriple, ringPoint(2, 1), drawnSize(1.7f, r[9], p), drawnDelay(r[8]), 10.0f, kShell, build.mbPacing),
        stepOf(kTriple, ringPoint(2, 2), drawnSize(1.7f, r[14], p), drawnDelay(r[15]), 10.0f, kShell,
               build.mbPacing)};
    const Frame f(kHeavy);
    G::Timeline& list = ability->mTimeline;
    // Follows the opening of appendPulseNodes, with the heavy variant's records but without the
    // cast animation.
    appendNodes(list, {{K::kLockMovement, &ThornKeep::kLockMovement}, {K::kLockAbilities, &ThornKeep::kLockAbilities},
                       {K::kApplyBuff, &f.mStance}, {PresentationKind::kShaderFlash, &f.mFlash},
                       {K::kSound3D, &f.mChargeSound}, {K::kPlayPfx, &f.mCharge}, {K::kTime, &f.mWindup},
                       {K::kCallback, &f.mMarker}, {K::kSound3D, &f.mLaunch}, {K::kPlayPfx, &f.mMuzzle}});
    // Must stand between the two appends, since the timeline plays in the order it is filled: the
    // shells after the windup and launch, the recovery and the release of the locks after the
    // shells.
    appendTriple(list, steps);
    appendNodes(list, {{K::kTime, &f.mRecovery}, {K::kLockAbilities, &ThornKeep::kReleaseAbilities},
                       {K::kLockMovement, &ThornKeep::kUnlockMovement}});
}

} // namespace Kiv::Solvane::NibbotArtillery
