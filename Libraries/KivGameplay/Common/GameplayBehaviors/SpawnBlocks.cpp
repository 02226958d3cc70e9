/*
 * Turns the spawn records of the ability, buff, level-logic and shot blocks into points, facings
 * and teams, and hands them to spawnOne. The ability and buff blocks go through spawnByMode first,
 * and what it declines falls through to the block's own choice of point and to spawnTimes. The
 * level-logic block has its own switch, because it has no bearer and passes its team on to modes 1
 * to 3. The shot block spawns at a single point and does not look at the mode. Counts, radii and
 * locator names are evaluated from the record on each run; only the two shuffle generators carry
 * state between runs.
 */
#include "KivGameplay/Common/GameplayBehaviors/SpawnBlocks.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/BlockValueEvaluation.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnOne.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnVectors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;
using namespace SpawnVectors;

namespace {

std::mt19937& ringShuffle()
{
    // Built on a thread's first use from a seed derived from this name. The other generator hashes
    // a different name, and keeping the two apart means that draws for one mode do not shift the
    // sequence of the other.
    thread_local std::mt19937 generator(Kiv::Base::shuffleEngineSeed(Kiv::Base::hashFnv1a("ringShuffle")));
    return generator;
}

std::mt19937& locatorShuffle()
{
    thread_local std::mt19937 generator(Kiv::Base::shuffleEngineSeed(Kiv::Base::hashFnv1a("locatorShuffle")));
    return generator;
}

// Fisher-Yates from the front: entry i swaps with i + j, j in [0, n - 1 - i].
template <class T>
void shuffle(T* entries, uint32_t count, std::mt19937& generator)
{
    // Written as i + 1 < count because count - 1 would wrap for an empty list. With three entries,
    // i = 0 picks among 0 to 2 and i = 1 among 1 to 2; the last entry has nothing left to swap
    // with.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        std::uniform_int_distribution<uint32_t> pick(0, count - 1 - i);
        std::swap(entries[i], entries[i + pick(generator)]);
    }
}

// The matrix keeps its translation in elements 12 to 14 and its third axis in 8 to 10; both
// helpers depend on that layout.
Vector3 translationOf(const Matrix4& transform) { return {transform.m[12], transform.m[13], transform.m[14]}; }
Vector3 thirdAxisOf(const Matrix4& transform) { return {transform.m[8], transform.m[9], transform.m[10]}; }

// Null when there is no live level or the level has no locator set; the callers then place
// nothing.
CLocatorSet* levelLocators()
{
    CLevel* level = CLevel::findLive();
    return level ? level->getLocatorSet() : nullptr;
}

// The bearer may be null here, as it is for level logic and for modes 1 and 2.
template <class Context>
int32_t countOf(const SpawnActorParams& params, Context& context, CActor* bearer)
{
    return evaluateInt(params.mCount, context, bearer);
}

// Locator names and groups are hashes held in an int value, so the cast restores the unsigned
// form. They are evaluated without a bearer, and 0 stands for no locator.
template <class Context>
uint32_t locatorValue(const TypedValue32& value, Context& context)
{
    return static_cast<uint32_t>(evaluateInt(value, context, nullptr));
}

// A count of zero or below spawns nothing, so the -1 that means "each locator once" in mode 3 has
// no special sense here.
template <class Context>
void spawnTimes(int32_t count, const SpawnActorParams& params, Context& context, CActor* bearer, const Vector3& pos,
                const Vector3* fallback, const Vector3& facing, int32_t team)
{
    for (int32_t i = 0; i < count; ++i)
        spawnOne(params, context, bearer, pos, fallback, facing, team);
}

// Modes 1 to 4, as every context dispatches them; false for mode 0.
template <class Context>
bool spawnByMode(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team)
{
    // Modes 1 and 2 are run without the bearer: their values are evaluated with null, their actors
    // get no owner component, and a record that inherits the team finds none to inherit. Modes 3
    // and 4 do receive the bearer.
    switch (params.mMode) {
    case kSpawnAtLocatorRing:
        spawnAtLocatorRing(params, context, nullptr, -1);
        return true;
    case kSpawnInArc:
        spawnInArc(params, context, nullptr, -1);
        return true;
    case kSpawnAtLocators:
        spawnAtLocators(params, context, bearer, team, locatorValue(params.mLocatorGroup, context),
                        locatorValue(params.mSingleLocator, context));
        return true;
    case kSpawnAtOwnLocator: {
        const uint32_t own = locatorValue(params.mOwnLocator, context);
        // With no locator name or no bearer nothing is spawned, but the answer is still true, so
        // the caller does not go on to its mode 0 placement.
        if (own != 0 && bearer)
            spawnAtOwnLocator(params, context, bearer, own, team);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void seedSpawnShuffles(uint32_t seed)
{
    // Both generators start from the same seed but advance separately, so the order of ring and
    // locator spawns does not affect a seeded result.
    ringShuffle().seed(seed);
    locatorShuffle().seed(seed);
}

// ---- placement modes -----------------------------------------------------

template <class Context>
int32_t spawnAtLocators(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team,
                        uint32_t group, uint32_t single)
{
    CLocatorSet* locators = levelLocators();
    if (!locators)
        return 0;
    // The group and the single locator are handled independently. With both set, a count of 4 over
    // a filled group gives four actors plus one more at the single locator, which ignores the
    // count.
    if (group != 0) {
        const Matrix4* list[CLocatorSet::kMaxGroupMembers];
        const uint32_t d = locators->getAliasTransforms(group, list, CLocatorSet::kMaxGroupMembers);
        const int32_t c = countOf(params, context, bearer);
        int32_t n = 0;
        // A count of -1 keeps the group's own order and uses no random draws. Other negative
        // counts spawn nothing.
        if (c == -1) {
            n = static_cast<int32_t>(d);
        } else if (d > 0) {
            shuffle(list, d, locatorShuffle());
            // With three locators and a count of 5, the cap flag gives three actors; without it
            // there are five, at shuffled entries 0, 1, 2, 0, 1. The shuffle happens once, so the
            // second lap repeats the order of the first.
            n = params.hasFlag(kSpawnCapCount) ? std::min(c, static_cast<int32_t>(d)) : c;
        }
        for (int32_t k = 0; k < n && d > 0; ++k) {
            const Matrix4& transform = *list[static_cast<uint32_t>(k) % d];
            Vector3 pos = translationOf(transform);
            // The offset is added along the world axes; it does not turn with the locator.
            if (params.hasFlag(kSpawnAddLocatorOffset))
                pos = plus(pos, params.mLocatorOffset);
            spawnOne(params, context, bearer, pos, nullptr, thirdAxisOf(transform), team);
        }
    }
    if (single != 0) {
        Matrix4 transform;
        // The answer tells that a locator was asked for, not that an actor appeared, so a name
        // that is not found still gives 1.
        if (!locators->getTransform(single, transform, true))
            return 1;
        Vector3 pos = translationOf(transform);
        if (params.hasFlag(kSpawnAddLocatorOffset))
            pos = plus(pos, params.mLocatorOffset);
        spawnOne(params, context, bearer, pos, nullptr, thirdAxisOf(transform), team);
    }
    return group != 0 || single != 0 ? 1 : 0;
}

template <class Context>
int32_t spawnAtLocatorRing(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team)
{
    const uint32_t group = locatorValue(params.mLocatorGroup, context);
    const int32_t rounds = evaluateInt(params.mRounds, context, bearer);
    const int32_t nearest = evaluateInt(params.mNearest, context, bearer);
    // Past this point nearest is positive, which makes its unsigned cast below valid.
    if (group == 0 || rounds <= 0 || nearest <= 0)
        return 0;
    CLocatorSet* locators = levelLocators();
    if (!locators)
        return 0;
    const Matrix4* list[CLocatorSet::kMaxGroupMembers];
    const uint32_t d = locators->getAliasTransforms(group, list, CLocatorSet::kMaxGroupMembers);
    if (d == 0)
        return 0;
    const Vector3 centre = BlockValues::evaluate(params.mPosition, context, bearer);
    const float lo = evaluateFloat(params.mMinRadius, context, bearer);
    const float hi = evaluateFloat(params.mMaxRadius, context, bearer);
    // As large as the list, so even when every locator lies within the radii it cannot overflow.
    std::pair<float, Vector3> kept[CLocatorSet::kMaxGroupMembers];
    uint32_t keptCount = 0;
    for (uint32_t i = 0; i < d; ++i) {
        const Vector3 pos = translationOf(*list[i]);
        const float distance = length(minus(pos, centre));
        // Both radii are inclusive: with 2 and 5, locators at exactly 2 and at exactly 5 are kept.
        if (lo <= distance && distance <= hi)
            kept[keptCount++] = {distance, pos};
    }
    if (keptCount == 0)
        return 0;
    // Stable, so locators at equal distance keep the group's order and the cut at the nearest few
    // is repeatable.
    std::stable_sort(kept, kept + keptCount, [](const auto& a, const auto& b) { return a.first < b.first; });
    // At least 1, since keptCount and nearest are both positive; the modulo below relies on it.
    const uint32_t m = std::min(keptCount, static_cast<uint32_t>(nearest));
    // Only the first m entries are shuffled, after the sort. Shuffling the whole list would let
    // farther locators replace the nearest ones.
    shuffle(kept, m, ringShuffle());
    // With five rounds, three locators and a count of 2, the rounds use entries 0, 1, 2, 0, 1 and
    // spawn ten actors.
    for (int32_t k = 0; k < rounds; ++k) {
        const Vector3& pos = kept[static_cast<uint32_t>(k) % m].second;
        // A locator at the centre itself faces +x.
        const Vector3 facing = normalisedOr(minus(centre, pos), 0.0f, Vector3::kUnitX);
        // The count is evaluated again in each round, so a count that varies can differ from
        // locator to locator. The centre goes along as the fallback for a failed nav mesh
        // projection.
        spawnTimes(countOf(params, context, bearer), params, context, bearer, pos, &centre, facing, team);
    }
    return 1;
}

template <class Context>
int32_t spawnInArc(const SpawnActorParams& params, Context& context, CActor* bearer, int32_t team)
{
    const Vector3 centre = BlockValues::evaluate(params.mArcCentre, context, bearer);
    // An axis too short to normalise becomes +z, so the arc still has a direction to start from.
    const Vector3 axis =
        normalisedOr(BlockValues::evaluate(params.mArcAxis, context, bearer), 1e-4f, Vector3::kUnitZ);
    const float a0 = evaluateFloat(params.mArcAngle, context, bearer);
    const float spread = evaluateFloat(params.mArcSpread, context, bearer);
    const float lo = evaluateFloat(params.mMinRadius, context, bearer);
    const float hi = evaluateFloat(params.mMaxRadius, context, bearer);
    const int32_t n = countOf(params, context, bearer);
    for (int32_t i = 0; i < n; ++i) {
        // Two draws per actor, the angle's before the radius's; swapping them changes the points
        // that a given random sequence produces.
        const float u = float(Kiv::Base::drawRandom()) * 0x1p-31f;
        const float v = float(Kiv::Base::drawRandom()) * 0x1p-31f;
        // The spread is centred on the arc angle. With an angle of 30 and a spread of 90 degrees,
        // u = 0 gives -15, u = 0.5 gives 30 and u = 1 gives 75, then converted to radians.
        const float t = ((u - 0.5f) * spread + a0) / 180.0f * 3.14159265358979f;
        // Uniform along the radius, not over the area, so points lie denser toward the inner
        // radius.
        const float r = lo + (hi - lo) * v;
        const float c = std::cos(t);
        const float s = std::sin(t);
        // The axis turned about y by t and stretched to r. At 90 degrees an axis of +z ends up at
        // -x. The axis's y is scaled but not turned, so a tilted axis raises or lowers the points
        // with distance.
        const Vector3 offset = {(c * axis.x - s * axis.z) * r, axis.y * r, (c * axis.z + s * axis.x) * r};
        // The actors look back at the centre; a point on the centre itself has no such direction
        // and gets -z.
        const Vector3 facing = normalisedOr(scaled(offset, -1.0f), 1e-4f, {0.0f, 0.0f, -1.0f});
        spawnOne(params, context, bearer, plus(centre, offset), nullptr, facing, team);
    }
    return 1;
}

template <class Context>
void spawnAtOwnLocator(const SpawnActorParams& params, Context& context, CActor* actor, uint32_t locator,
                       int32_t team)
{
    // The actor is dereferenced untested, so callers must pass one; spawnByMode checks for it. Its
    // position stays in use when the actor has no locator set or the set lacks the name.
    Vector3 pos = actor->getPosition();
    Matrix4 transform;
    if (CLocatorSet* locators = findChild<CLocatorSet>(actor); locators && locators->getTransform(locator, transform, false))
        pos = translationOf(transform);
    // One actor whatever the record's count. Only the locator's translation is used; its
    // orientation does not reach the facing.
    spawnOne(params, context, actor, pos, nullptr, Vector3::kUnitX, team);
}

// The four contexts the blocks run in.
template int32_t spawnAtLocators(const SpawnActorParams&, TimelineContext&, CActor*, int32_t, uint32_t, uint32_t);
// The mode templates are defined in this source file, so other files can call them only for the
// contexts instantiated here. A further context needs its own four lines, or such calls fail to
// link.
template int32_t spawnAtLocatorRing(const SpawnActorParams&, TimelineContext&, CActor*, int32_t);
template int32_t spawnInArc(const SpawnActorParams&, TimelineContext&, CActor*, int32_t);
template void spawnAtOwnLocator(const SpawnActorParams&, TimelineContext&, CActor*, uint32_t, int32_t);
template int32_t spawnAtLocators(const SpawnActorParams&, EvalContext&, CActor*, int32_t, uint32_t, uint32_t);
template int32_t spawnAtLocatorRing(const SpawnActorParams&, EvalContext&, CActor*, int32_t);
template int32_t spawnInArc(const SpawnActorParams&, EvalContext&, CActor*, int32_t);
template void spawnAtOwnLocator(const SpawnActorParams&, EvalContext&, CActor*, uint32_t, int32_t);
template int32_t spawnAtLocators(const SpawnActorParams&, LevelLogicRunContext&, CActor*, int32_t, uint32_t, uint32_t);
template int32_t spawnAtLocatorRing(const SpawnActorParams&, LevelLogicRunContext&, CActor*, int32_t);
template int32_t spawnInArc(const SpawnActorParams&, LevelLogicRunContext&, CActor*, int32_t);
template void spawnAtOwnLocator(const SpawnActorParams&, LevelLogicRunContext&, CActor*, uint32_t, int32_t);
template int32_t spawnAtLocators(const SpawnActorParams&, ShotContext&, CActor*, int32_t, uint32_t, uint32_t);
template int32_t spawnAtLocatorRing(const SpawnActorParams&, ShotContext&, CActor*, int32_t);
template int32_t spawnInArc(const SpawnActorParams&, ShotContext&, CActor*, int32_t);
template void spawnAtOwnLocator(const SpawnActorParams&, ShotContext&, CActor*, uint32_t, int32_t);

// ---- the blocks ----------------------------------------------------------

AB_SpawnActor::~AB_SpawnActor() { mParams.clearValues(); }

void AB_SpawnActor::update(TimelineContext& context)
{
    CActor* caster = context.getOwnerActor();
    if (spawnByMode(mParams, context, caster, -1))
        return;
    // The first condition that holds wins: the position value, the caster offset, the ability
    // target, then the caster itself. The last applies only when no placement flag and no
    // explicit-position flag is set. If a flagged source is absent, as for a caster offset without
    // a caster, the explicit position remains.
    Vector3 pos = mParams.mExplicitPosition;
    if (mParams.hasFlag(kSpawnUsePositionValue) && mParams.mPosition.isSet())
        pos = BlockValues::evaluate(mParams.mPosition, context, caster);
    else if ((mParams.mPlacementFlags & AbilitySpawnActorParams::kAtCasterOffset) && caster)
        pos = plus(caster->getPosition(), mParams.mOffset);
    else if ((mParams.mPlacementFlags & AbilitySpawnActorParams::kAtAbilityTarget) && context.mpAbility)
        pos = context.mpAbility->getTargetPosition();
    else if (!mParams.mPlacementFlags && !mParams.hasFlag(kSpawnUseExplicitPosition) && caster)
        pos = caster->getPosition();
    spawnTimes(countOf(mParams, context, caster), mParams, context, caster, pos, nullptr, Vector3::kUnitX, -1);
}

BB_SpawnActor::~BB_SpawnActor() { mParams.clearValues(); }

namespace {

// The actor's facing turned about y and stretched to the distance, from its
// position.
Vector3 alongFacing(CActor* actor, float degrees, float distance)
{
    // Normalised before the turn so that the distance is in world units whatever the length of the
    // forward vector.
    const Vector3 facing = turnedAboutY(normalisedOr(actor->getForward(), 1e-4f, Vector3::kUnitX), degrees);
    return plus(actor->getPosition(), scaled(facing, distance));
}

} // namespace

void BB_SpawnActor::apply(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    CBuff* buff = context.getOwnerBuff();
    // Looked up by id at each use, as the instigator may be gone while the buff lives on; null
    // then, and also when there is no buff.
    auto instigator = [&]() { return buff ? findActorByGuid(buff->getInstigatorId()) : nullptr; };
    // 255 leaves the new actor's team alone; a record that asks for the
    // bearer's team gets it from spawnOne, as the other modes do.
    int32_t team = mParams.hasFlag(kSpawnInheritTeam) ? -1 : 255;
    if (mParams.mbTeamFromInstigator) {
        // This runs before the modes are looked at, so a missing instigator stops the spawn in
        // every mode.
        CActor* source = instigator();
        if (!source)
            return;
        // The cast turns a team of -1 into 255, which leaves the new actor's team alone.
        team = static_cast<uint8_t>(source->getTeam());
    }
    // Modes 1 to 4 are handed -1 and take their team from the record; the team chosen above serves
    // mode 0.
    if (spawnByMode(mParams, context, bearer, -1))
        return;
    Vector3 pos = mParams.mExplicitPosition;
    if (mParams.hasFlag(kSpawnUsePositionValue) && mParams.mPosition.isSet()) {
        pos = BlockValues::evaluate(mParams.mPosition, context, bearer);
    } else {
        // A placement relative to a bearer or instigator that is missing spawns nothing rather
        // than using the explicit position.
        switch (mParams.mPlacement) {
        case BuffSpawnActorParams::kPlaceAlongBearerFacing:
            if (!bearer)
                return;
            pos = alongFacing(bearer, mParams.mAngle, mParams.mDistance);
            break;
        case BuffSpawnActorParams::kPlaceAlongInstigatorFacing: {
            CActor* source = instigator();
            if (!source)
                return;
            pos = alongFacing(source, mParams.mAngle, mParams.mDistance);
            break;
        }
        case BuffSpawnActorParams::kPlaceAtBearerOffset:
            if (!bearer)
                return;
            pos = plus(bearer->getPosition(), mParams.mOffset);
            break;
        case BuffSpawnActorParams::kPlaceAtInstigatorOffset: {
            CActor* source = instigator();
            if (!source)
                return;
            pos = plus(source->getPosition(), mParams.mOffset);
            break;
        }
        case BuffSpawnActorParams::kPlaceAtBearer:
            // Unlike the cases above, this one does not give up without a bearer: the explicit
            // position stays.
            if (!mParams.hasFlag(kSpawnUseExplicitPosition) && bearer)
                pos = bearer->getPosition();
            break;
        default:
            break;
        }
    }
    const Vector3* fallback = nullptr;
    // Declared outside the test because fallback points to it and it has to live until spawnTimes
    // returns.
    Vector3 navPosition;
    if (mParams.mbFallBackToNavPosition && bearer) {
        if (MovementController* controller = findMovementController(bearer)) {
            navPosition = controller->getNavPosition();
            fallback = &navPosition;
        }
    }
    spawnTimes(countOf(mParams, context, bearer), mParams, context, bearer, pos, fallback, Vector3::kUnitX, team);
}

LB_SpawnActor::~LB_SpawnActor() { mParams.clearValues(); }

namespace {

// The signed team of the component the run's third event handle names, 0
// when negative; -1 when the handle is not live or names nothing with a
// team.
int32_t eventTeam(LevelLogicRunContext& context)
{
    Component* component = context.mArgs.mActorC.resolve();
    if (!component)
        return -1;
    int32_t team = -1;
    // The first match decides: a team component, then a shot, then the actor found from the
    // component. Read as signed, a stored 255 is -1 and ends up as team 0.
    if (CTeam* teamComponent = componentAs<CTeam>(component))
        team = static_cast<int8_t>(teamComponent->mTeam);
    else if (CShot* shot = componentAs<CShot>(component))
        team = shot->getTeam();
    else if (CActor* actor = findActor(component))
        team = actor->getTeam();
    return team < 0 ? 0 : team;
}

} // namespace

uint32_t LB_SpawnActor::execute(LevelLogicRunContext& context)
{
    int32_t team = -1;
    if (mParams.mbTeamFromEvent)
        team = eventTeam(context);
    switch (mParams.mMode) {
    case kSpawnAtLocatorRing:
        spawnAtLocatorRing(mParams, context, nullptr, team);
        return kBlockDone;
    case kSpawnInArc:
        spawnInArc(mParams, context, nullptr, team);
        return kBlockDone;
    case kSpawnAtLocators:
        spawnAtLocators(mParams, context, nullptr, team, locatorValue(mParams.mLocatorGroup, context),
                        locatorValue(mParams.mSingleLocator, context));
        return kBlockDone;
    // This mode needs a bearer's locators and level logic has no bearer, so it finishes without
    // spawning.
    case kSpawnAtOwnLocator:
        return kBlockDone;
    default:
        break;
    }
    // The locator offset also shifts the explicit position here. A position value replaces the
    // sum, offset included.
    Vector3 pos = plus(mParams.mExplicitPosition, mParams.mLocatorOffset);
    if (mParams.hasFlag(kSpawnUsePositionValue) && mParams.mPosition.isSet())
        pos = BlockValues::evaluate(mParams.mPosition, context, nullptr);
    spawnTimes(countOf(mParams, context, nullptr), mParams, context, nullptr, pos, nullptr, Vector3::kUnitX, team);
    return kBlockDone;
}

SB_SpawnActor::~SB_SpawnActor() { mParams.clearValues(); }

uint32_t SB_SpawnActor::execute(ShotContext& context)
{
    // A shot without an owner spawns nothing. Passing this test also proves that mpShot is set,
    // which the position below relies on.
    CActor* owner = context.mpShot ? context.mpShot->getOwner() : nullptr;
    if (!owner)
        return kBlockDone;
    Vector3 pos = mParams.mbAtEventActor && context.mpContextActor ? context.mpContextActor->getPosition()
                                                                   : context.mpShot->getPosition();
    // Only the height is replaced; x and z still come from the actor or the shot.
    if (mParams.mbAtGroundHeight)
        pos.y = 0.0f;
    const Vector3 fallback = owner->getPosition();
    // One actor per run; the record's mode and count are not read. The owner serves as bearer, and
    // its position is tried when projecting the shot's position onto the nav mesh fails.
    spawnOne(mParams, context, owner, pos, &fallback, Vector3::kUnitX, static_cast<uint8_t>(owner->getTeam()));
    return kBlockDone;
}

} // namespace Kiv::Gameplay
