// Ruzz's leap slams: the big leap and the quick hop (plan a landing point
// toward the target, warn it, jump, slam around the landing, leave an ooze
// nova), chained at random counts and kinds or in the two fixed chains.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Ruzz.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Behaviors/Powers/ChanceCondition.h"
#include "Common/Blocks/AreaEffects.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/FacingParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace K = AttackStep;

namespace {

using Ruzz::freezeFacing;
using Ruzz::shakeAll;

constexpr const char* kSlamPfx = "build://Effects/Characters/Enemies/Ruzz/Ruzz_LeapSlam/Ruzz_LeapSlam_Slam.pfx";
constexpr const char* kLeapPfx = "build://Effects/Characters/Enemies/Ruzz/Ruzz_LeapSlam/Ruzz_LeapSlam_Leap.pfx";
constexpr const char* kJumpSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Slam_Jump";
constexpr const char* kChainSound = "event:/Combat/BOSSES/Ruzz/Abi_Npc_Boss_Ruzz_Attack_Slam_01";
constexpr uint32_t kBigLeapAnimation = 0x683352bf;
constexpr uint32_t kHopAnimation = 0x13bf1ac7;
constexpr uint32_t kKindSize = 5;
// Sizes just the landing ring; the slam's reach comes from RuzzValues::kSlamRadius, so a change to
// one does not move the other.
constexpr float kLandingRadius = 4.62f;

// The two leap kinds' own values.
struct Kind {
    uint32_t mWindUp;    // 0: none
    // mBefore and mAfter go through tempoWait and stretch with the tempo, while mFlight goes
    // straight into the dash durations and does not.
    float mBefore;       // wait before the jump, x T
    uint32_t mJump;      // after the jump sound; 0: none
    // One value serves both dashes, so the planned path and the real jump are given the same time.
    float mFlight;       // the planning and the jump, seconds
    float mAfter;        // wait after the jump, x T
    bool mbShakeAtSlam;  // a shake after the slam hit as well as at the end
};
// The initialisers are positional, so they must follow the field order of Kind. The big leap
// animates before the jump and the hop after it, which is why each has one of the two animation
// fields at 0.
constexpr Kind kBigLeap{kBigLeapAnimation, 0.8f, 0, 1.2f, 1.2f, true};
constexpr Kind kHop{0, 0.3f, kHopAnimation, 0.7f, 0.7f, false};

void tempoWait(G::Timeline& list, float seconds)
{
    const G::ValueSource wait = ThornKeep::scaledWait(seconds);
    Steps::add(list, K::kTime, &wait);
}

void behaviorList(G::Timeline& list, G::TimelineElementList elements)
{
    Steps::add(list, G::AB_BehaviorList::kHash, &elements);
}

void tempoAnimation(G::Timeline& list, uint32_t animation)
{
    const G::PlayAnimationParams record = ThornKeep::animation(animation);
    Steps::add(list, PresentationKind::kPlayAnimation, &record);
}

// The landing ring on the selected effects actor, for `seconds` x T.
WarningIndicatorDef landingShape(float seconds)
{
    WarningIndicatorDef def;
    // No damage is set here: the ring is a warning, and the hit comes from slamShape.
    def.mRadius = G::makeFloatValue(kLandingRadius);
    def.mFillDelay = G::makeFloatValue(0.0f);
    def.mColourKind = kKindSize;
    def.mbAltColour = 1;
    def.mbTimeScaled = 1;
    def.mDuration = G::makeFloatValue(seconds);
    def.mOpacity = G::makeFloatValue(1.0f);
    // Ties the ring to the current selection, so it has to be spawned after the landing marker and
    // before the selection is cleared.
    def.mbOnSelected = 1;
    return def;
}

// The slam around the boss where he lands.
WarningIndicatorDef slamShape()
{
    WarningIndicatorDef def;
    def.mRadius = G::makeFloatValue(RuzzValues::kSlamRadius);
    def.mDamage = G::makeFloatValue(RuzzValues::kSlamDamage);
    def.mDamageOptions = 8192;
    def.mColourKind = kKindSize;
    def.mbAltColour = 1;
    def.mDuration = G::makeFloatValue(1.4f);
    def.mFillDelay = G::makeFloatValue(0.4f);
    def.mOpacity = G::makeFloatValue(1.0f);
    // Centred on the boss rather than on the marker, so the hit follows where the jump really took
    // him.
    def.mbOnOwner = 1;
    def.mpPfxPath = kSlamPfx;
    def.mpLocator = "Leap_Impact";
    return def;
}

// The dash's destination: the planned landing point.
void toLandingPoint(G::BlockContextRef context, G::CActor* actor, Vector3& out)
{
    // Without an ability context the jump falls back to the actor's own position, a leap on the
    // spot. With neither a context nor an actor, out is left as the caller set it.
    if (G::TimelineContext* ability = context.ability())
        out = EffectsLocator::storedLandingPoint(*ability);
    else if (actor)
        out = actor->getPosition();
}

AreaEffectSpec oozeNova()
{
    AreaEffectSpec zone{};
    zone.mpAoe = "*AOE_Ooze_Nova_Ruzz*";
    zone.mSize = 1.1f;
    zone.mActiveTime = 1.0f;
    zone.mLeadTime = 0.0f;
    zone.mDamage = 14.0f;
    zone.mRadius = -1.0f;
    zone.mpBuffName = "";
    zone.mbTeamFromBearer = 1;
    zone.mTeam = -1;
    return zone;
}

// The tests below are handed to FunctionCondition as function pointers, so the builders store them
// and do not decide the buff question while the timeline is being put together.
bool carries(G::TimelineContext& context, const char* buff)
{
    return G::hasBuffStacks(context.getOwnerActor(), hashFnv1a(buff), 0);
}
bool variantDefault(G::TimelineContext& context) { return carries(context, Ruzz::kVariantDefault); }
bool hardMode(G::TimelineContext& context) { return carries(context, Ruzz::kHardMode); }
bool variantA(G::TimelineContext& context) { return carries(context, "Buff_Boss_Ruzz_Variant_A"); }

void raiseMineScoutsWhen(G::Timeline& list, bool (*gate)(G::TimelineContext&))
{
    G::Timeline then;
    Steps::levelEvent(then, Ruzz::kAddsMiniMineScout);
    // Left empty on purpose: when the gate fails, the branch does nothing and the timeline goes
    // on.
    G::Timeline otherwise;
    Steps::branch(list, FunctionCondition::create(gate), then, otherwise);
}

// Appends one whole leap, from planning to the final shake. The first dash computes a landing
// point, the marker and the jump use that stored point, and the slam and the nova follow after the
// second wait. It takes no locks and releases none, so the calling chain has to do both. The
// warning time is the caller's choice and is not derived from the waits in Kind.
void appendLeap(G::Timeline& list, const Kind& kind, float warning)
{
    if (kind.mWindUp)
        tempoAnimation(list, kind.mWindUp);
    // The plan below takes its direction from the boss's facing and just its length from the
    // target, so the heading must be settled first. A boss looking away from the target would leap
    // the right distance the wrong way.
    freezeFacing(list);
    {
        G::TypedValue32 distance;
        // A callback rather than a number, because in a chain each leap must measure from where
        // the previous one left the boss.
        distance.setCallback(&RuzzValues::leapDistance);
        G::DashParams plan;
        plan.setDirectionCallback(&EnemyAbilities::ownerFacingDirection, distance);
        plan.setDuration(kind.mFlight);
        plan.setSkipWallCheck(false);
        plan.setWideWallCheck();
        plan.setFollowNavMesh(true);
        // Stores the end of the planned dash under the key the landing point is kept in. The
        // marker and the jump depend on it, so this step has to come before both.
        plan.setPositionVariable(EffectsLocator::kStoredPointKey);
        plan.setNoAction();
        Steps::add(list, K::kDash, &plan);
    }
    behaviorList(list, EffectsLocator::spawnAtLandingPoint(0, RuzzValues::kLeapNavReach, 0.0f));
    {
        WarningIndicatorDef ring = landingShape(warning);
        behaviorList(list, WarningIndicators::spawn(ring));
    }
    tempoWait(list, kind.mBefore);
    {
        G::PfxParams leap;
        leap.setPath(kLeapPfx).setAttachOrigin();
        Steps::playPfx(list, leap);
    }
    Steps::sound3D(list, kJumpSound);
    // The hop's animation starts here, with the jump; the big leap skips this, having played its
    // wind-up at the top.
    if (kind.mJump)
        tempoAnimation(list, kind.mJump);
    {
        G::DashParams jump;
        // Heads for the stored point instead of measuring again, so a target that moves during the
        // warning does not drag the landing away from the ring.
        jump.setDestinationCallback(&toLandingPoint, 0.0f, true);
        jump.setDuration(kind.mFlight);
        jump.setSkipWallCheck(false);
        jump.setFollowNavMesh(true);
        Steps::add(list, K::kDash, &jump);
    }
    // Drops the first marker, so that the marker spawned for the nova does not share the selection
    // with it.
    Steps::add(list, K::kClearSelection, nullptr);
    tempoWait(list, kind.mAfter);
    // The hit shape is built from the slam definition, with its size scaled through the
    // projectionScale callback.
    behaviorList(list, TargetQuery::fromDefinitionCircle(slamShape(), false, &EnemyScaling::projectionScale));
    if (kind.mbShakeAtSlam)
        shakeAll(list);
    behaviorList(list, EffectsLocator::spawnAtLandingPoint(1, RuzzValues::kLeapNavReach, 0.0f));
    {
        AreaEffectSpec nova = oozeNova();
        behaviorList(list, AreaEffects::spawnPreSpawn(&nova));
    }
    // Leaves the selection empty for the next leap of a chain, whose ring again works on the
    // selected actor.
    Steps::add(list, K::kClearSelection, nullptr);
    // These are two separate branches, not an either-or: a boss carrying both buffs runs the event
    // step twice.
    raiseMineScoutsWhen(list, &variantDefault);
    raiseMineScoutsWhen(list, &hardMode);
    shakeAll(list);
}

G::ChanceCondition* evenOdds()
{
    // The condition lives in the current scratch arena and is not deleted here. A failed
    // allocation yields null instead of constructing into nothing.
    void* memory = G::ScratchArena::allocate(G::ScratchArena::current(), sizeof(G::ChanceCondition),
                                             alignof(G::ChanceCondition));
    return memory ? new (memory) G::ChanceCondition(G::makeFloatValue(0.5f)) : nullptr;
}

void buildRandomChain(G::CAbility* ability, RuzzValues::LeapChain chain)
{
    if (!ability)
        return;
    // Both words are drawn for every chain, even for kMax4, which uses just the first, so each
    // build advances the random sequence by two.
    const int32_t first = Kiv::Base::drawRandom();
    const int32_t second = Kiv::Base::drawRandom();
    // The count is settled now, while the kind of each leap is left to its own even-odds
    // condition. A count of 0 is possible for the three random kinds; the ability then locks,
    // waits and unlocks.
    const uint32_t leaps = RuzzValues::leapCount(chain, first, second);
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    for (uint32_t i = 0; i < leaps; ++i) {
        G::Timeline big;
        appendLeap(big, kBigLeap, 1.0f);
        G::Timeline hop;
        appendLeap(hop, kHop, 2.0f);
        Steps::branch(list, evenOdds(), big, hop);
    }
    // The tail releases the movement and ability locks taken above.
    Ruzz::appendClosingTail(list, 1.0f);
}

template <RuzzValues::LeapChain chain>
void randomChain(G::CAbility* ability)
{
    buildRandomChain(ability, chain);
}

// Conditional leaps come first, then the plain hops. A conditional leap is a hop for variant A,
// otherwise a hop in hard mode, otherwise the big leap.
void buildFixedChain(G::CAbility* ability, uint32_t conditional, uint32_t hops)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::lockAbilities(list, true);
    Steps::levelEvent(list, Ruzz::kLeapStarted);
    Steps::sound3D(list, kChainSound);
    Steps::cancelBuff(list, hashFnv1a("Buff_HideMesh"));
    for (uint32_t i = 0; i < conditional; ++i) {
        G::Timeline hopA;
        // The ring times match the waits before the slam: a hop waits 0.3 + 0.7 = 1.0 x T and the
        // big leap 0.8 + 1.2 = 2.0 x T.
        appendLeap(hopA, kHop, 1.0f);
        G::Timeline hopHard;
        appendLeap(hopHard, kHop, 1.0f);
        G::Timeline big;
        appendLeap(big, kBigLeap, 2.0f);
        G::Timeline otherwise;
        // The inner branch is filled before the outer one takes it, which makes variant A win when
        // both buffs are present.
        Steps::branch(otherwise, FunctionCondition::create(&hardMode), hopHard, big);
        Steps::branch(list, FunctionCondition::create(&variantA), hopA, otherwise);
    }
    for (uint32_t i = 0; i < hops; ++i)
        appendLeap(list, kHop, 1.0f);
    Steps::levelEvent(list, Ruzz::kLeapFinished);
    Ruzz::appendClosingTail(list, 1.0f);
}

} // namespace

namespace RuzzValues {

float leapDistanceBetween(const Vector3& boss, const Vector3& target)
{
    // Height is ignored. A target 3 across and 4 along gives 5, or kLeapReach if that is shorter.
    const float dx = target.x - boss.x;
    const float dz = target.z - boss.z;
    return std::clamp(std::sqrt(dx * dx + dz * dz), 0.0f, kLeapReach);
}

G::ValueWord leapDistance(G::TimelineContext& context)
{
    const G::CActor* owner = context.getOwnerActor();
    const G::CActor* target = context.mpAbility ? context.mpAbility->getTargetActor() : nullptr;
    // Without an owner or a target the distance is 0 and the leap lands where it began. A target
    // also proves that mpAbility is set, which the last line relies on.
    if (!owner || !target)
        return G::ValueWord::ofFloat(0.0f);
    return G::ValueWord::ofFloat(leapDistanceBetween(owner->getPosition(), context.mpAbility->getTargetPosition()));
}

uint32_t leapCount(LeapChain chain, int32_t first, int32_t second)
{
    // Negative words are folded to positive before the remainder: -7 with modulus 4 gives 3. A
    // modulus of 0 or less yields 0 instead of dividing.
    const auto draw = [](int32_t word, int32_t modulus) {
        return modulus > 0 ? uint32_t((word < 0 ? -word : word) % modulus) : 0u;
    };
    switch (chain) {
    case LeapChain::kMax4: return draw(first, 4) + 1;
    // The one kind that cannot come out empty: 1 to 4 leaps.
    case LeapChain::kMax4Random: {
        // The second draw can add just what is left up to 4. With words 6 and 8, n is 2, then 8 %
        // 3 adds 2, for 4 leaps.
        const uint32_t n = draw(first, 4);
        return n + draw(second, int32_t(5 - n));
    }
    case LeapChain::kMax10PureRandom: {
        // Gives 0 to 10. Words 25 and 15 give n = 3, then 15 % 8 = 7, so 10 leaps. At n = 10 the
        // modulus is 1 and nothing is added.
        const uint32_t n = draw(first, 11);
        return n + draw(second, int32_t(11 - n));
    }
    case LeapChain::kMax4PureRandom: {
        // Gives 0 to 4. Unlike kMax4Random, the first draw alone can reach 4, which leaves modulus
        // 1 and adds 0.
        const uint32_t n = draw(first, 5);
        return n + draw(second, int32_t(5 - n));
    }
    }
    return 0;
}

} // namespace RuzzValues

namespace Ruzz {

void buildLeapMax4(G::CAbility* ability) { randomChain<RuzzValues::LeapChain::kMax4>(ability); }
void buildLeapMax4Random(G::CAbility* ability) { randomChain<RuzzValues::LeapChain::kMax4Random>(ability); }
void buildLeapMax10PureRandom(G::CAbility* ability)
{
    randomChain<RuzzValues::LeapChain::kMax10PureRandom>(ability);
}
void buildLeapMax4PureRandom(G::CAbility* ability) { randomChain<RuzzValues::LeapChain::kMax4PureRandom>(ability); }
// No conditional leap and two hops, so the buffs do not change this chain's kinds.
void buildLeapL0S2(G::CAbility* ability) { buildFixedChain(ability, 0, 2); }
void buildLeap(G::CAbility* ability) { buildFixedChain(ability, 1, 1); }

// Lets other attacks add a hop without seeing Kind. The caller must hold the locks and add the
// closing tail itself.
void appendHop(G::Timeline& list, float warning) { appendLeap(list, kHop, warning); }

} // namespace Ruzz

} // namespace Kiv::Solvane
