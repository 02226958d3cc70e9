/*
 * Builds the rat's toxic volley: a wind-up, then a set of globs lobbed at marked points, where
 * they leave toxin zones. The points come from constant tables, one row a glob, and a template
 * turns each row into a callback of its own. appendPattern adds a marker and a lob for each row,
 * and buildVolley nests the patterns in branches on the volley's flags and the rat's elite tier.
 * The callbacks draw their random numbers when the ability runs, so two volleys from the same
 * timeline land differently.
 */
#include "Common/Behaviors/MonsterBehaviors/RatVolley.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Common_ThornKeep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Rats.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/NibbotArtillery.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <cmath>
#include <utility>

namespace Kiv::Solvane::RatVolley {

namespace G = Kiv::Gameplay;
using AttackStep::ElementRecord;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using RatAbilities::kToxinColour;
using RatAbilities::kVolleyChargeEffect;
using RatAbilities::kVolleyMuzzleEffect;

namespace {

namespace K = AttackStep;
constexpr uint32_t kBehaviorList = hashFnv1a("AB_BehaviorList");
constexpr uint32_t kSpawnActor = hashFnv1a("AB_SpawnActor");
constexpr uint32_t kLaunchLocator = 0xde2ce61b;
constexpr uint32_t kThrowAnimation = 0xd4e7d4d3;
constexpr const char* kThrowSound = "event:/Combat/ENEMIES/RATS/Combat_Rat_Ooze_Throw_01";
constexpr const char* kDebugEvent = "event:/DEBUG/BEEPS/DEBUG_EVENT";
constexpr float kPi = 3.14159265f;
constexpr float kTurn = kPi / 12.0f; // 15 degrees
constexpr float kDegrees = kPi / 180.0f;
constexpr float kLifetimeJitter = 0.3f;
constexpr float kWarningJitter = 0.2f;

// Three lines from the rat toward its target: the centre one and the two
// turned 15 degrees to either side, farther points warning longer.
constexpr LinePair kThreeLines[] = {
    {0.0f, 3.5f, 1.0f, 1.4f, 0.0f, 0.1f},     {-kTurn, 7.0f, 1.2f, 2.8f, 0.1f, 0.1f},
    {kTurn, 7.0f, 1.2f, 2.8f, 0.1f, 0.1f},    {0.0f, 10.5f, 1.5f, 4.2f, 0.2f, 0.2f},
    {-kTurn, 10.5f, 1.5f, 4.2f, 0.2f, 0.2f},  {kTurn, 10.5f, 1.5f, 4.2f, 0.2f, 0.2f},
    {0.0f, 14.0f, 1.5f, 5.6f, 0.3f, 0.35f},   {-kTurn, 14.0f, 1.5f, 5.6f, 0.3f, 0.35f},
    {kTurn, 14.0f, 1.5f, 5.6f, 0.3f, 0.35f},  {0.0f, 17.5f, 1.5f, 7.0f, 0.4f, 0.5f},
    {-kTurn, 17.5f, 1.5f, 7.0f, 0.4f, 0.5f},  {kTurn, 17.5f, 1.5f, 7.0f, 0.4f, 0.5f},
};
// One line straight at the target, its points 2.5 units apart from 3.5 to 13.5. As in the table
// above, the fourth column is 0.4 times the distance, so a new row should keep that ratio.
constexpr LinePair kRabidLine[] = {
    {0.0f, 3.5f, 1.5f, 1.4f, 0.0f, 0.0f},  {0.0f, 6.0f, 1.5f, 2.4f, 0.1f, 0.0f},
    {0.0f, 8.5f, 1.5f, 3.4f, 0.2f, 0.0f},  {0.0f, 11.0f, 1.5f, 4.4f, 0.3f, 0.0f},
    {0.0f, 13.5f, 1.5f, 5.4f, 0.4f, 0.0f},
};
// Rows give an angle base and modulus in degrees, then a distance base and modulus in hundredths
// of a unit. The first three rows cover 300 to 360, 120 to 180 and 240 to 300 degrees at 1.2 to
// 2.5 units; the last two cover 0 to 160 and 180 to 340 degrees at 2.4 to 3.5 units. A modulus
// must not be 0, since ringPoint takes a remainder by it.
constexpr RingPair kCarrierRing[] = {
    {300, 61, 120, 131}, {120, 61, 120, 131}, {240, 61, 120, 131}, {0, 161, 240, 111}, {180, 161, 240, 111},
};
// The same three wedges as the carrier's inner globs, but closer in, at 1 to 2 units.
constexpr RingPair kEliteTrio[] = {{300, 61, 100, 101}, {120, 61, 100, 101}, {240, 61, 100, 101}};
// One glob at any whole degree around the target, 1 to 2 units away.
constexpr RingPair kSingle[] = {{0, 361, 100, 101}};

// Without an owner both the position and the facing become zero vectors, so facing is set on
// either path and callers need no check of their own.
Vector3 ownerPosition(G::TimelineContext& context, Vector3& facing)
{
    const G::CActor* owner = context.getOwnerActor();
    facing = owner ? owner->getForward() : Vector3{0.0f, 0.0f, 0.0f};
    return owner ? owner->getPosition() : Vector3{0.0f, 0.0f, 0.0f};
}

// A PointFn receives nothing but the context, so the table and row are baked in as template
// arguments and each row becomes a separate plain function.
template <const auto& Table, size_t Index>
Vector3 lineAt(G::TimelineContext& context)
{
    Vector3 facing;
    const Vector3 rat = ownerPosition(context, facing);
    // The draws stand in separate statements to fix their order. Written as arguments of the call
    // below they could be evaluated in any order, and the same random sequence could give
    // different points.
    const int32_t w1 = Kiv::Base::drawRandom();
    const int32_t w2 = Kiv::Base::drawRandom();
    const int32_t w3 = Kiv::Base::drawRandom();
    return linePoint(rat, facing, NibbotArtillery::targetPoint(context), Table[Index], w1, w2, w3);
}

// Works like lineAt, with two draws: one for the angle and one for the distance.
template <const auto& Table, size_t Index>
Vector3 ringAt(G::TimelineContext& context)
{
    Vector3 facing;
    const Vector3 rat = ownerPosition(context, facing);
    const int32_t w1 = Kiv::Base::drawRandom();
    const int32_t w2 = Kiv::Base::drawRandom();
    return ringPoint(rat, facing, NibbotArtillery::targetPoint(context), Table[Index], w1, w2);
}

// Expands the index sequence into one function pointer a row, so entry i of the array computes row
// i of the table. appendPattern relies on that match when it pairs a callback with its line row.
template <const auto& Table, size_t... I>
constexpr auto lineCallbacks(std::index_sequence<I...>)
{
    return std::array<PointFn, sizeof...(I)>{&lineAt<Table, I>...};
}
template <const auto& Table, size_t... I>
constexpr auto ringCallbacks(std::index_sequence<I...>)
{
    return std::array<PointFn, sizeof...(I)>{&ringAt<Table, I>...};
}

// The array sizes follow the tables, so a row added to a table gets its callback with no other
// edit.
constexpr auto kThreeLinePoints = lineCallbacks<kThreeLines>(std::make_index_sequence<std::size(kThreeLines)>());
constexpr auto kRabidLinePoints = lineCallbacks<kRabidLine>(std::make_index_sequence<std::size(kRabidLine)>());
constexpr auto kCarrierRingPoints = ringCallbacks<kCarrierRing>(std::make_index_sequence<std::size(kCarrierRing)>());
constexpr auto kEliteTrioPoints = ringCallbacks<kEliteTrio>(std::make_index_sequence<std::size(kEliteTrio)>());
constexpr auto kSinglePoints = ringCallbacks<kSingle>(std::make_index_sequence<std::size(kSingle)>());

// An unknown pattern yields an empty span. pairCount is then 0, pointOf gives null and
// appendPattern adds nothing.
std::span<const PointFn> callbacks(Pattern pattern)
{
    switch (pattern) {
    case Pattern::kThreeLines: return kThreeLinePoints;
    case Pattern::kCarrierRing: return kCarrierRingPoints;
    case Pattern::kRabidLine: return kRabidLinePoints;
    case Pattern::kEliteTrio: return kEliteTrioPoints;
    case Pattern::kSingle: return kSinglePoints;
    default: return {};
    }
}

// The marker: a locator on the rat's team at the pair's point, joining the
// ability's selection; a line pair's moved onto the mesh within its extent,
// or not placed without a polygon near the point.
G::TimelineElementList markerSpawn(PointFn point, const LinePair* line)
{
    G::AbilitySpawnActorParams spawn;
    spawn.setActor(SharedHeaderConstants::kGenericEffectsLocatorArchetype, AreaEffects::kEffectActorDefinition);
    spawn.inheritTeam();
    G::TypedVec3 at;
    // Set as a callback, so the point is computed when the marker spawns, from where the rat and
    // its target are then.
    at.setCallback(point);
    spawn.setPosition(at);
    spawn.addToActorSet();
    // Ring patterns pass a null line, so their markers stay at the computed point and do not
    // depend on the navigation mesh.
    if (line) {
        spawn.projectOnNavMesh(line->mExtent);
        spawn.requireNavMesh();
    }
    G::TimelineElementList list;
    list.append(G::createTimelineElement(kSpawnActor, &spawn));
    return list;
}

// Copies the request's numbers into a toxin zone. The empty braces zero the fields that are not
// set here.
AreaEffectSpec zoneOf(const Request& request)
{
    AreaEffectSpec zone{};
    zone.mpAoe = kToxinZone;
    zone.mSize = request.mSize;
    zone.mActiveTime = request.mLifetime;
    zone.mLeadTime = request.mWarning;
    zone.mDamage = request.mAmount;
    zone.mRadius = -1.0f;
    zone.mTeam = -1;
    return zone;
}

G::AbilityIfParams branchOn(G::BlockCondition* condition)
{
    G::AbilityIfParams branch;
    branch.mpCondition = condition;
    return branch;
}

G::PfxParams headEffect(const char* path, float duration, bool carrier, bool atAttackRate)
{
    G::PfxParams pfx;
    pfx.setPath(path).setJointHash("head").setFollow(true).setKillAtEnd(false);
    // A carrier's effects are drawn half as large again.
    pfx.setColor(kToxinColour).setDuration(duration).setScale(carrier ? 1.5f : 1.0f);
    if (atAttackRate)
        pfx.setSpeed(ThornKeep::attackRate());
    return pfx;
}

} // namespace

Vector2 aimDirection(const Vector3& from, const Vector3& to, const Vector3& facing)
{
    // From the target's side toward the rat is the back direction of the
    // artillery rings: the same tests and fallbacks.
    return NibbotArtillery::backDirection(from, to, facing);
}

// Finds a point mDistance units from the rat along the aim direction turned by mAngle, then
// scatters it by up to mScatter. The random words are expected to be non-negative, because a
// negative w2 would push v below -1 and make acos return NaN.
Vector3 linePoint(const Vector3& rat, const Vector3& facing, const Vector3& target, const LinePair& pair, int32_t w1,
                  int32_t w2, int32_t w3)
{
    const Vector2 a = aimDirection(rat, target, facing);
    const float c = std::cos(pair.mAngle);
    const float s = std::sin(pair.mAngle);
    // A plain rotation on the ground, where the vector's y holds the world's z. An aim of (1, 0)
    // turned by 15 degrees becomes about (0.97, 0.26), which at 7 units lies 6.8 along x and 1.8
    // along z.
    const Vector2 turned{c * a.x - s * a.y, s * a.x + c * a.y};
    // Over the range 0 to 2^31 the three words map to an angle from 0 to 2π, a height from -1 to 1
    // and a length from 0 to 1.
    const float theta = float(w1) * kPi / 1073741824.0f;
    const float v = float(w2) / 1073741824.0f - 1.0f;
    const float u = float(w3) / 2147483648.0f;
    // The radius of a unit sphere at height v. The scatter is thus a random direction in space
    // flattened onto the ground: w2 = 2^30 gives v = 0 and the full spread of 1, while w2 = 0
    // gives v = -1 and almost none.
    const float spread = std::sin(std::acos(v));
    // The height stays the rat's own; markerSpawn then moves line points onto the navigation mesh.
    return {rat.x + pair.mDistance * turned.x + pair.mScatter * u * spread * std::cos(theta), rat.y,
            rat.z + pair.mDistance * turned.y + pair.mScatter * u * spread * std::sin(theta)};
}

// Finds a point around the target, not around the rat, at a random whole degree and a distance in
// hundredths of a unit.
Vector3 ringPoint(const Vector3& rat, const Vector3& facing, const Vector3& target, const RingPair& pair, int32_t w1,
                  int32_t w2)
{
    // The arguments are the reverse of linePoint's: starting from the target, the direction runs
    // back to the rat, and the ring's angles are turned from it.
    const Vector2 back = NibbotArtillery::backDirection(target, rat, facing);
    // With the elite trio's first row, w1 = 100 leaves 39 and gives 339 degrees, and w2 = 250
    // leaves 48 and gives 1.48 units. The words must not be negative here either, or the remainder
    // would fall below the row's base.
    const float phi = float(w1 % pair.mAngleModulus + pair.mAngleBase) * kDegrees;
    const float radius = float(w2 % pair.mDistanceModulus + pair.mDistanceBase) * 0.01f;
    return NibbotArtillery::ringPointFrom(target, back, radius, std::cos(phi), std::sin(phi));
}

// Empty for the ring patterns, which is how appendPattern tells the two kinds apart.
std::span<const LinePair> linePairs(Pattern pattern)
{
    if (pattern == Pattern::kThreeLines)
        return kThreeLines;
    return pattern == Pattern::kRabidLine ? std::span<const LinePair>(kRabidLine) : std::span<const LinePair>();
}

std::span<const RingPair> ringPairs(Pattern pattern)
{
    switch (pattern) {
    case Pattern::kCarrierRing: return kCarrierRing;
    case Pattern::kEliteTrio: return kEliteTrio;
    case Pattern::kSingle: return kSingle;
    default: return {};
    }
}

uint32_t pairCount(Pattern pattern) { return uint32_t(callbacks(pattern).size()); }

// An index past the end gives null, so callers have to check the result or stay below pairCount.
PointFn pointOf(Pattern pattern, uint32_t pair)
{
    const std::span<const PointFn> points = callbacks(pattern);
    return pair < points.size() ? points[pair] : nullptr;
}

// Adds two nested lists a row, the marker first, because the lob needs the marker's point in the
// ability's selection. Returns the sum of what the append calls report.
uint32_t appendPattern(G::Timeline& list, Pattern pattern, const Request& request, const char* spit)
{
    const std::span<const LinePair> lines = linePairs(pattern);
    uint32_t n = 0;
    for (uint32_t i = 0; i < pairCount(pattern); ++i) {
        // Null throughout a ring pattern, so its lobs get offsets of 0 and all use the request's
        // size and warning as they are.
        const LinePair* line = i < lines.size() ? &lines[i] : nullptr;
        G::TimelineElementList marker = markerSpawn(pointOf(pattern, i), line);
        // Built anew on each pass, as lobIntoArea takes its address and one row's zone must not
        // carry over into the next.
        AreaEffectSpec zone = zoneOf(request);
        G::TimelineElementList lob = AreaEffects::lobIntoArea(
            hashFnv1a(spit), kLaunchLocator, &zone, kLifetimeJitter, kWarningJitter, line ? line->mWarningOffset : 0.0f,
            0.0f, line ? line->mSizeOffset : 0.0f);
        n += AttackStep::appendTimelineElements(list, ElementRecord{kBehaviorList, &marker},
                                                ElementRecord{kBehaviorList, &lob});
    }
    return n;
}

// Chooses among five patterns with nested branches. The carrier and special flags are settled
// while the ability is built; the elite tests are predicates on the owner.
void buildVolley(G::CAbility* ability, const Volley& volley)
{
    if (!ability)
        return;
    // A copy, because the caller's volley is const and the two modifiers below change it. They
    // touch request 0, which the single glob alone uses: a size of 2 becomes 2.6 and a warning of
    // 1 s becomes 0.8 s. The other patterns keep their numbers.
    Volley built = volley;
    if (LevelVariables::hasActivatedShimmeringProjection())
        built.mRequests[0].mSize *= 1.3f;
    if (LevelVariables::hasActivatedShimmeringPacing())
        built.mRequests[0].mWarning *= 0.8f;
    const bool carrier = built.mCarrier > 0;

    const G::FacingParams turn = ThornKeep::facing(false, false);
    const G::PlayAnimationParams windup = ThornKeep::animation(kThrowAnimation);
    const G::SoundParams throwing = ThornKeep::sound(kThrowSound);
    const G::PfxParams charge = headEffect(kVolleyChargeEffect, 0.5f, carrier, true);
    const G::ShaderFlashParams flash = ThornKeep::flash(0.25f);
    const G::ValueSource aim = ThornKeep::scaledWait(0.5f);
    const G::FacingParams lockOn = ThornKeep::facing(false, true);
    const G::TimelineCallbackParams marker{setOwnerStateBit};
    const G::PfxParams muzzle = headEffect(kVolleyMuzzleEffect, 1.0f, carrier, false);
    const G::SoundParams beep = ThornKeep::sound(kDebugEvent);

    // The variant's patterns, in the order they lay their zones.
    G::AbilityIfParams volleyBranch = branchOn(PositiveValueCondition::makeFlag(carrier));
    {
        // A carrier throws one pattern a volley: the three lines with request 2 if it is special,
        // otherwise the ring with request 1.
        G::AbilityIfParams special = branchOn(PositiveValueCondition::makeFlag(built.mSpecial > 0));
        appendPattern(special.mThen, Pattern::kThreeLines, built.mRequests[2], built.mpSpit);
        appendPattern(special.mElse, Pattern::kCarrierRing, built.mRequests[1], built.mpSpit);
        AttackStep::appendTimelineElements(volleyBranch.mThen, ElementRecord{K::kSound3D, &beep},
                                           ElementRecord{K::kIf, &special});
    }
    {
        // For other rats the special line is a separate test, not an alternative. A special elite
        // therefore throws the line of five and then the trio, and a special non-elite the line
        // and then the single glob.
        G::AbilityIfParams special = branchOn(PositiveValueCondition::makeFlag(built.mSpecial > 0));
        appendPattern(special.mThen, Pattern::kRabidLine, built.mRequests[2], built.mpSpit);
        G::AbilityIfParams elite = branchOn(FunctionCondition::create(&ActorPredicates::ownerIsElite));
        appendPattern(elite.mThen, Pattern::kEliteTrio, built.mRequests[1], built.mpSpit);
        G::AbilityIfParams common = branchOn(FunctionCondition::create(&ActorPredicates::ownerIsNonElite));
        appendPattern(common.mThen, Pattern::kSingle, built.mRequests[0], built.mpSpit);
        AttackStep::appendTimelineElements(volleyBranch.mElse, ElementRecord{K::kSound3D, &beep},
                                           ElementRecord{K::kIf, &special}, ElementRecord{K::kIf, &elite},
                                           ElementRecord{K::kIf, &common});
    }
    const G::ValueSource recover = ThornKeep::scaledWait(0.6f);
    // The second turn comes right before the throw, after the 0.5 s aim. The spawn and lob
    // elements sit inside volleyBranch, so they run between the muzzle effect and the 0.6 s
    // recovery, while the rat is still locked.
    AttackStep::appendTimelineElements(
        ability->mTimeline, ElementRecord{K::kLockAbilities, &ThornKeep::kLockAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kLockMovement}, ElementRecord{K::kSetFacingDirection, &turn},
        ElementRecord{K::kPlayAnimation, &windup}, ElementRecord{K::kSound3D, &throwing},
        ElementRecord{K::kPlayPfx, &charge}, ElementRecord{PresentationKind::kShaderFlash, &flash},
        ElementRecord{K::kTime, &aim}, ElementRecord{K::kSetFacingDirection, &lockOn},
        ElementRecord{K::kCallback, &marker}, ElementRecord{K::kPlayPfx, &muzzle}, ElementRecord{K::kIf, &volleyBranch},
        ElementRecord{K::kTime, &recover}, ElementRecord{K::kLockAbilities, &ThornKeep::kReleaseAbilities},
        ElementRecord{K::kLockMovement, &ThornKeep::kUnlockMovement});
}

} // namespace Kiv::Solvane::RatVolley
