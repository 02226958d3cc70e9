/*
 * Turns short settings into the records, waits and values that attack timelines are built from,
 * and joins records to fixed tables of element kinds. A builder passes its records to assemble,
 * which looks up the table by skeleton, and appendShape then pairs kind and record one by one and
 * appends them. Values that depend on the caster are stored as callbacks, so a timeline built once
 * can still give different results when it runs. The locators work the same way, handing over a
 * function that draws a new point for each spawn. The zone salvos skip the tables and repeat one
 * short run of elements per zone.
 */
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"

#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/EnemyScaling.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <iterator>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;

namespace ThornKeep {

// kElite2 has no case of its own. It shares the default with any other value, kTierCount included,
// so a new tier needs its own case here.
FunctionCondition* gate(Tier tier)
{
    switch (tier) {
    case kPlain:
        return FunctionCondition::create(&ActorPredicates::ownerIsNonElite);
    case kElite1:
        return FunctionCondition::create(&ActorPredicates::ownerIsElite1);
    default:
        return FunctionCondition::create(&ActorPredicates::ownerIsElite2);
    }
}

// The seconds are stored as a plain number and the scale as a callback factor. scaledWait(2.0f)
// lasts 1 second when timeScale answers 0.5.
G::ValueSource scaledWait(float seconds)
{
    G::ValueSource wait;
    wait.setValue(G::makeFloatValue(seconds));
    G::TypedValue32 scale;
    scale.setCallback(&WarningIndicators::timeScale);
    wait.setFactor(scale);
    return wait;
}

// No factor is set, so the length stays the same whatever the attack-time scale is.
G::ValueSource fixedWait(float seconds)
{
    G::ValueSource wait;
    wait.setValue(G::makeFloatValue(seconds));
    return wait;
}

// Animations take their speed from speedScale, while scaledWait takes its factor from timeScale. A
// change to one callback must be checked against the other, or hits drift away from the motion
// they belong to.
G::TypedValue32 attackRate()
{
    G::TypedValue32 rate;
    rate.setCallback(&WarningIndicators::speedScale);
    return rate;
}

G::TypedValue32 projectionSize()
{
    G::TypedValue32 size;
    size.setCallback(&EnemyScaling::projectionScale);
    return size;
}

G::PfxParams effect(const Effect& settings)
{
    G::PfxParams pfx;
    pfx.setPath(settings.mpPath);
    pfx.setAttachOrigin();
    pfx.setFollow(settings.mbFirstOption).setParentToActor(settings.mbFlag4).setKillAtEnd(settings.mbSecondOption);
    // White wins over a packed colour when both are set. With neither, no colour call is made at
    // all, which differs from setting black.
    if (settings.mbWhite)
        pfx.setColorFloat(1.0f, 1.0f, 1.0f);
    else if (settings.mColour != 0)
        pfx.setColor(settings.mColour);
    if (settings.mSecondColour != 0)
        pfx.setColorParameter("Color2", settings.mSecondColour);
    pfx.setDuration(settings.mPlayTime).setScale(settings.mSize);
    if (settings.mbProjectionScaled)
        pfx.setRadiusFactor(projectionSize());
    if (settings.mbAtAttackRate)
        pfx.setSpeed(attackRate());
    // One non-zero number is enough to pass the whole pair: (2, 0) sends both 2 and 0.
    if (settings.mPairX != 0.0f || settings.mPairY != 0.0f)
        pfx.setSize(settings.mPairX, settings.mPairY);
    return pfx;
}

G::ShaderFlashParams flash(float timing)
{
    G::ShaderFlashParams record;
    record.mDuration = timing;
    record.mStartValue = 1.5f;
    record.mEndValue = 0.0f;
    // These colours are written with components up to 255, unlike the white in effect, which is
    // 1.0f for each component.
    record.mStartColour = {255.0f, 255.0f, 100.0f};
    record.mEndColour = {255.0f, 255.0f, 50.0f};
    return record;
}

G::SoundParams sound(const char* path, bool stationary)
{
    G::SoundParams record;
    record.setFMODEventPath(path);
    if (stationary)
        record.setStationary();
    return record;
}

G::PlayAnimationParams animation(uint32_t hash, uint8_t flags)
{
    G::PlayAnimationParams record;
    record.init(hash);
    // Speed and flags are written after init, so they replace whatever init leaves in them.
    record.setSpeed(attackRate());
    record.mFlags = flags;
    return record;
}

G::FacingParams facing(bool firstOption, bool clearSecond, bool sendCorrection)
{
    G::FacingParams record;
    // The mode comes first and the options adjust it. With all three arguments false the record
    // stays as mode 0 sets it up.
    record.initWithMode(0);
    if (firstOption)
        record.setOptionB();
    if (clearSecond)
        record.clearOptionD();
    if (sendCorrection)
        record.setSendCorrection();
    return record;
}

G::QueueAbilityBlockParams queueRecord(uint32_t ability)
{
    G::QueueAbilityBlockParams queue;
    queue.mAbility = ability;
    queue.mFallback = 1;
    queue.mRange = G::makeFloatValue(kQueueRadius);
    queue.mDelay = G::makeFloatValue(0.0f);
    return queue;
}

// Builders hand these over by address as timeline records, and one set serves every timeline. The
// extern declarations in the header give them external linkage, which a const at namespace scope
// would otherwise lack.
const G::LockMovementElementParams kLockMovement{1, 0};
const G::LockAbilitiesElementParams kLockAbilities{1};
const G::LockAbilitiesElementParams kReleaseAbilities{0};
const G::LockMovementElementParams kUnlockMovement{0, 0};

namespace {

using namespace AttackStep;
constexpr uint32_t kShaderFlash = PresentationKind::kShaderFlash;
constexpr uint32_t kBehaviorList = G::AB_BehaviorList::kHash;
// The kind is the hash of the element's type name, worked out at compile time, so a changed string
// means a different kind.
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kQueueAbility = hashFnv1a("AB_QueueAbility");
constexpr uint32_t kTeleport = hashFnv1a("AB_Teleport");
constexpr uint32_t kAddTarget = 0x54948bc0; // AB_AddTargetToSelection
// The qualifier is needed: plain kLockMovement in this namespace finds the record defined above,
// not the element kind. The same goes for kLockAbilities.
constexpr uint32_t kLM = AttackStep::kLockMovement;
constexpr uint32_t kLA = AttackStep::kLockAbilities;
constexpr uint32_t kFace = kSetFacingDirection;
constexpr uint32_t kAnim = kPlayAnimation;
constexpr uint32_t kPfx = kPlayPfx;
constexpr uint32_t kSnd = kSound3D;
constexpr uint32_t kWait = kTime;
constexpr uint32_t kFlash = kShaderFlash;
constexpr uint32_t kList = kBehaviorList;
constexpr uint32_t kClear = kClearSelection;
constexpr uint32_t kShoot = kShootProjectile;
constexpr uint32_t kQueue = kQueueAbility;

// Every table opens with kLM, kLA and closes with kLA, kLM. The kinds are the same at both ends,
// so only the record tells a lock from a release: kLockMovement{1, 0} at the start,
// kUnlockMovement{0, 0} at the end. Swapping them would leave the caster locked when the timeline
// ends.
constexpr uint32_t kJabKinds[] = {kLM,    kLA,   kFace, kFace, kIf,   kIf,   kIf,  kIf,  kIf,
                                  kIf,    kFlash, kAnim, kIf,  kIf,   kIf,   kWait, kFace, kWait,
                                  kCallback, kSnd, kIf,  kIf,  kIf,   kWait, kList, kLA,  kLM};
constexpr uint32_t kJumpKinds[] = {kLM,  kLA,   kFace, kFlash, kAnim, kIf,  kIf,       kIf,  kSnd,  kSnd,
                                   kWait, kFace, kDash, kList,  kIf,   kIf,  kIf,       kClear, kWait, kCallback,
                                   kSnd, kIf,   kIf,   kIf,    kWait, kList, kLA,      kLM};
constexpr uint32_t kManeuverKinds[] = {kLM, kLA, kFace, kFlash, kAnim, kSnd, kDash, kWait, kList, kLA, kLM};
// The manoeuvre's order without the kList before the closing pair, hence 10 records against 11.
constexpr uint32_t kBackDashKinds[] = {kLM, kLA, kFace, kFlash, kAnim, kSnd, kDash, kWait, kLA, kLM};
// In each table that has a kQueue, it stands directly before the closing pair, so the follow-up is
// queued while the lock frame is still open.
constexpr uint32_t kSwipeKinds[] = {kLM, kLA, kFlash, kSnd, kAnim, kIf,   kIf,  kIf,   kIf,  kIf, kIf,
                                    kWait, kCallback, kSnd, kIf, kIf, kIf, kWait, kQueue, kLA, kLM};
// A kFace follows the kTeleport because the turn made before it was measured from the old
// position. The blink-to table does the same.
constexpr uint32_t kLungeKinds[] = {kLM,   kLA,   kFace,   kFlash, kSnd,  kAnim, kWait, kSnd,      kPfx,
                                    kApplyBuff, kApplyBuff, kApplyBuff, kWait, kFace, kWait, kTeleport, kFace, kList,
                                    kPfx,  kSnd,  kAnim,   kPfx,   kFlash, kWait, kSnd,  kCallback, kShoot,
                                    kWait, kDash, kWait,   kList,  kLA,   kLM};
// kAddTarget fills the selection before the three shots, and kClear empties it after them so that
// the target does not carry over to later elements.
constexpr uint32_t kSearingKinds[] = {kLM,  kLA,    kFace,  kFlash, kPfx,  kAnim, kSnd,  kSnd,  kWait, kFace, kCallback,
                                      kSnd, kPfx,   kAddTarget, kShoot, kShoot, kShoot, kClear, kWait, kLA, kLM};
constexpr uint32_t kBombKinds[] = {kLM, kLA, kFace, kApplyBuff, kFlash, kAnim, kSnd, kSnd, kPfx,
                                   kWait, kCallback, kPfx, kIf, kIf, kIf, kWait, kLA, kLM};
constexpr uint32_t kRainKinds[] = {kLM,  kLA,       kFace, kApplyBuff, kFlash, kAnim, kSnd, kSnd,  kPfx, kPfx,
                                   kWait, kCallback, kIf,  kIf,        kIf,    kWait, kQueue, kLA, kLM};
constexpr uint32_t kFractureKinds[] = {kLM,  kLA,  kFace, kApplyBuff, kFlash, kAnim, kPfx,  kSnd,  kSnd, kWait,
                                       kFace, kCallback, kPfx, kSnd,  kIf,    kWait, kQueue, kLA, kLM};
constexpr uint32_t kFlameWallKinds[] = {kLM,  kLA,  kIf,       kApplyBuff, kFlash, kAnim, kSnd,  kSnd, kPfx,
                                        kWait, kSnd, kCallback, kPfx,       kIf,    kWait, kQueue, kLA, kLM};
constexpr uint32_t kBlinkKinds[] = {kLM,  kLA,  kFace, kFlash, kSnd,  kAnim,     kWait, kSnd, kPfx,  kApplyBuff, kApplyBuff,
                                    kWait, kFace, kWait, kTeleport, kFace, kSnd, kPfx, kSnd, kQueue, kLA,        kLM};

struct Shape {
    const char* mpName;
    std::span<const uint32_t> mKinds;
};
// Indexed by the Skeleton value, so the rows must keep the enum's order: kSwipe is 4 and reads the
// fifth row. The assertion on the size catches a missing row but not two swapped ones.
const Shape kShapes[] = {
    {"jab", kJabKinds},
    {"jump", kJumpKinds},
    {"manoeuvre", kManeuverKinds},
    {"back dash", kBackDashKinds},
    {"swipe", kSwipeKinds},
    {"lunge", kLungeKinds},
    {"searing shots", kSearingKinds},
    {"bomb", kBombKinds},
    {"rain of fire", kRainKinds},
    {"shadow fracture", kFractureKinds},
    {"flame wall", kFlameWallKinds},
    {"blink-to", kBlinkKinds},
};
static_assert(std::size(kShapes) == size_t(Skeleton::kCount));
// Adding or removing a kind stops the build here, as a reminder that each builder using that shape
// must change its record list too.
static_assert(std::size(kJabKinds) == 27 && std::size(kJumpKinds) == 28 && std::size(kManeuverKinds) == 11 &&
              std::size(kBackDashKinds) == 10 && std::size(kSwipeKinds) == 21 && std::size(kLungeKinds) == 33);
static_assert(std::size(kSearingKinds) == 21 && std::size(kBombKinds) == 18 && std::size(kRainKinds) == 19 &&
              std::size(kFractureKinds) == 19 && std::size(kFlameWallKinds) == 18 && std::size(kBlinkKinds) == 22);

} // namespace

// kCount and anything above it give an empty span, which assemble takes to mean that there is no
// such shape.
std::span<const uint32_t> skeletonKinds(Skeleton skeleton)
{
    return skeleton < Skeleton::kCount ? kShapes[size_t(skeleton)].mKinds : std::span<const uint32_t>{};
}

const char* skeletonName(Skeleton skeleton)
{
    return skeleton < Skeleton::kCount ? kShapes[size_t(skeleton)].mpName : "?";
}

uint32_t assemble(Timeline& list, Skeleton skeleton, std::span<const void* const> records)
{
    const std::span<const uint32_t> kinds = skeletonKinds(skeleton);
    // Without this test, an unknown skeleton with no records would pass the count check in
    // appendShape, 0 against 0, and return without a log line.
    if (kinds.empty()) {
        KIV_LOG(Kiv::Base::kLogError, "the %s timeline has no shape", skeletonName(skeleton));
        return 0;
    }
    return appendShape(list, skeletonName(skeleton), kinds, records);
}

uint32_t appendShape(Timeline& list, const char* name, std::span<const uint32_t> kinds,
                     std::span<const void* const> records)
{
    // Only the counts are compared. Bomb and flame wall both take 18 records, so one's records
    // given to the other would pass; order and types are the caller's to keep. A jab given 26
    // records logs the mismatch and leaves the list untouched.
    if (records.size() != kinds.size()) {
        KIV_LOG(Kiv::Base::kLogError, "the %s timeline takes %zu records, %zu given", name, kinds.size(),
                records.size());
        return 0;
    }
    uint32_t appended = 0;
    for (size_t i = 0; i < kinds.size(); ++i)
        appended += appendTimelineElements(list, ElementRecord{kinds[i], records[i]});
    return appended;
}

} // namespace ThornKeep

namespace EffectsLocator {

namespace {

// Divides by 2 to the power 31, so a draw of 1073741824 gives 0.5.
float unitDraw() { return float(Kiv::Base::drawRandom()) / 2147483648.0f; }

// The range is a template argument so that each version is a plain function whose address can be
// handed over as a callback, with no state to carry.
template <int Range>
Vector3 scattered(G::TimelineContext& context)
{
    // The draws are named locals because C++ does not fix the order in which call arguments are
    // evaluated. Written inside the call, the angle and the distance could trade draws.
    const float a = unitDraw();
    const float u = unitDraw();
    const float d = unitDraw();
    return scatteredPoint(abilityTargetPosition(context), float(Range), a, u, d);
}

} // namespace

// With range 16, an angle draw of 0 and the other two at 0.5, u is 0, the distance is 4 + 8 = 12
// and the point lies 12 along x from the target. A drawU of 0 makes u -1 and the distance 0, so
// the 4 is not a minimum. The height stays the target's.
Vector3 scatteredPoint(const Vector3& target, float range, float drawAngle, float drawU, float drawDistance)
{
    constexpr float kTwoPi = 6.28318530718f;
    const float angle = drawAngle * kTwoPi;
    const float u = -1.0f + drawU * 2.0f;
    // fmax keeps a rounding error from putting a negative number under the root, which would make
    // the point NaN.
    const float distance = (4.0f + drawDistance * range) * std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    return {target.x + distance * std::cos(angle), target.y, target.z + distance * std::sin(angle)};
}

ElementList spawnAtAbilityTarget() { return spawnAtTargetSnapped(false, 0.0f); }
// The three scattered spawns differ only in range, so they reach at most 20, 14 and 12 from the
// target.
ElementList spawnScattered16(bool snap, float snapDistance)
{
    return spawnAtPoint(&scattered<16>, snap, snapDistance, 0.0f);
}
ElementList spawnScattered10(bool snap, float snapDistance)
{
    return spawnAtPoint(&scattered<10>, snap, snapDistance, 0.0f);
}
ElementList spawnScattered8(bool snap, float snapDistance) { return spawnAtPoint(&scattered<8>, snap, snapDistance, 0.0f); }

} // namespace EffectsLocator

namespace ZoneSalvo {

namespace {

// The sound is appended once and the four elements once per zone. The clear at the end of each
// zone matters: the locator joins the ability's selection, and without the clear the next zone's
// shot would still find the earlier locator there. Because the lists are moved from, two zones
// must not share one.
uint32_t appendZones(G::Timeline& list, const G::SoundParams& sound, std::span<const Zone> zones)
{
    using namespace AttackStep;
    uint32_t appended = appendTimelineElements(list, ElementRecord{kSound3D, &sound});
    for (const Zone& zone : zones)
        appended += appendTimelineElements(list, ElementRecord{G::AB_BehaviorList::kHash, zone.mpLocator},
                                           ElementRecord{G::AB_BehaviorList::kHash, zone.mpWarning},
                                           ElementRecord{kShootProjectile, zone.mpShot},
                                           ElementRecord{kClearSelection, nullptr});
    return appended;
}

} // namespace

// The array reference fixes the number of zones in the type, so a salvo of the wrong size does not
// compile. All three versions pass the array on as a span to the same loop.
uint32_t appendThree(G::Timeline& list, const G::SoundParams& sound, const Zone (&zones)[3])
{
    return appendZones(list, sound, zones);
}
uint32_t appendFour(G::Timeline& list, const G::SoundParams& sound, const Zone (&zones)[4])
{
    return appendZones(list, sound, zones);
}
uint32_t appendFive(G::Timeline& list, const G::SoundParams& sound, const Zone (&zones)[5])
{
    return appendZones(list, sound, zones);
}

} // namespace ZoneSalvo

} // namespace Kiv::Solvane
