/*
 * Runs a hero's abilities frame by frame and turns the damage they deal into a list a test can
 * compare. Hits arrive through a buff on the hero whose callback is a plain function, so it finds
 * the recording fixture through a file-level pointer and takes the time from mClock, which
 * runAbility sets before each frame. A kit test therefore calls recordHits first, then runAbility,
 * then strikesOn. Single value and filter callbacks skip the timeline and are asked through the
 * probe ability that SetUp adds.
 */
#include "Common/Tests/HeroKitWorld.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"

namespace Kiv::Solvane::Testing {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Set by recordHits and cleared by TearDown. While it is null, noteHit drops the event.
HeroKitWorld* gpRecording = nullptr;
constexpr const char* kHitProbe = "HeroKitWorld_HitProbe";

void noteHit(G::EvalContext& context)
{
    const auto* damage = static_cast<const G::DamageRecord*>(context.mpDamageRecord);
    if (!gpRecording || !damage)
        return;
    // Resolving the handle on a copy leaves the event's own record untouched. The amount kept is
    // the first base amount, not the health the target lost.
    G::DamageRecord copy = *damage;
    gpRecording->mHits.push_back({gpRecording->mClock, G::componentAs<G::CActor>(copy.mTarget.resolve()),
                                  copy.mBaseAmount[0], copy.mFlags});
}

void buildHitProbe(G::CBuff* buff)
{
    G::BuffScript* dealt = buff ? buff->appendOperation() : nullptr;
    if (!dealt)
        return;
    dealt->addTrigger(G::DealDamageTrigger());
    G::CallbackBlockParams params{&noteHit};
    dealt->addBlocks(G::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

} // namespace


LinkedNames linkedNames()
{
    LinkedNames names;
    // A null name is stored as an empty string, because std::string can't be built from a null
    // pointer. Names that occur twice collapse into one entry.
    for (auto* r = G::getAbilityDefinitionList(); r; r = r->mpNext)
        names.mAbilities.insert(r->mpName ? r->mpName : "");
    for (auto* r = G::getBuffDefinitionList(); r; r = r->mpNext)
        names.mBuffs.insert(r->mpName ? r->mpName : "");
    for (auto* r = G::getShotDefinitionList(); r; r = r->mpNext)
        names.mShots.insert(r->mpName ? r->mpName : "");
    return names;
}

void HeroKitWorld::SetUp()
{
    ASSERT_TRUE(mWorld.ready());
    G::foldAbilityDefinitions();
    mpHero = mWorld.addActor(0, {0, 0, 0}, 1, {1, 0, 0});
    ASSERT_NE(mpHero, nullptr);
    ASSERT_NE(Kiv::Testing::giveAttributes(mpHero, {{kAttributeAttackPrimary, kAttackPrimary},
                                                    {kAttributeAttackChainEnd, kAttackChainEnd},
                                                    {kAttributeAttackSpecial, kAttackSpecial},
                                                    {kAttributeAreaPrimary, kAreaPrimary},
                                                    {kAttributeAreaSpecial, kAreaSpecial}}),
              nullptr);
    G::changeWorldFlags(mpHero, G::ActorQuery::kStateFlag17, true);
    // Shared by valueAt and admits, which both overwrite its target before asking, so one question
    // doesn't leak into the next.
    mpProbe = mWorld.addAbility(mpHero, hashFnv1a("Probe"));
    ASSERT_NE(mpProbe, nullptr);
}

void HeroKitWorld::TearDown()
{
    // The pointer must not outlive the fixture it names. The comparison leaves it alone when
    // another fixture is the one recording.
    if (gpRecording == this)
        gpRecording = nullptr;
}

G::CAbility* HeroKitWorld::build(const char* name)
{
    G::CAbility* ability = mWorld.addAbility(mpHero, hashFnv1a(name));
    if (!ability)
        return nullptr;
    G::buildAbility(ability, name);
    return ability;
}

uint32_t HeroKitWorld::framesToFinish(const char* name, float seconds)
{
    return runAbility(name, {3.0f, 0.0f, 0.0f}, seconds);
}

float HeroKitWorld::valueAt(ValueFn callback, const Kiv::Math::Vector3& target)
{
    // Without a target actor, the position is the only aim the callback can read from the probe.
    mpProbe->setTargetActor(G::WeakHandle());
    mpProbe->setTargetPosition(target);
    G::TimelineContext context;
    context.init(mpProbe, 0.0f);
    return callback(context).asFloat();
}

G::CActor* HeroKitWorld::enemy(const Kiv::Math::Vector3& at, float radius, uint8_t team)
{
    G::CActor* actor = mWorld.addActor(0, at, team);
    if (!actor)
        return nullptr;
    actor->mRadius = radius;
    G::changeWorldFlags(actor, G::ActorQuery::kStateFlag5 | G::ActorQuery::kStateFlag17, true);
    return actor;
}

G::CActor* HeroKitWorld::target(const Kiv::Math::Vector3& at, float health, float radius)
{
    G::CActor* actor = enemy(at, radius);
    if (!actor)
        return nullptr;
    auto* attributes = G::componentAs<G::CAttributeSet>(G::createComponent(actor, G::CAttributeSet::sTypeIndex));
    if (attributes) {
        attributes->initFromSchema(kDefaultAttributeSchemaName);
        attributes->setBase(kAttributeHealthMax, health);
        attributes->setBase(kAttributeHealth, health);
    }
    // Comes last so that the attribute set is already on the actor when linkAttributeSet is
    // called.
    if (auto* combat = G::componentAs<G::CCombatable>(G::createComponent(actor, G::CCombatable::sTypeIndex)))
        combat->linkAttributeSet();
    return actor;
}

void HeroKitWorld::recordHits()
{
    static G::BuffDefinitionRecord probe{kHitProbe, &buildHitProbe, nullptr};
    static bool linked = false;
    // The record joins a process-wide list chained through mpNext, so it is static and linked
    // once, however many tests record hits.
    if (!linked) {
        G::linkBuffDefinition(&probe);
        linked = true;
    }
    static const G::BuffDescriptor descriptor{kHitProbe, 0, 1, 0, 0, {}, 0};
    gpRecording = this;
    mWorld.addBuff(mpHero, descriptor, 1);
}

uint32_t HeroKitWorld::runAbility(const char* name, const Kiv::Math::Vector3& aim, float seconds,
                                  void (*each)(HeroKitWorld& world, float time))
{
    G::CAbility* ability = build(name);
    // Zero covers three outcomes: nothing to run, completion in the starting frame itself, and no
    // completion within the bound.
    if (!ability || ability->mTimeline.count() == 0)
        return 0;
    ability->setTargetPosition(aim);
    ability->mStateIndex = G::CAbility::kStateRunning;
    G::TimelineContext context;
    context.init(ability, seconds);
    ability->mTimeline.restart(context);
    // Frame 0 is the starting frame, so the inclusive bound allows 400 more. With frames of 0.05
    // s, a timeline that completes in the pass starting at 0.5 s returns 10.
    for (uint32_t frame = 0; frame <= 400; ++frame) {
        mClock = float(frame) * seconds;
        if (each)
            each(*this, mClock);
        // Keeps counting across runs, so a second ability in the same test doesn't reuse frame
        // numbers.
        ++mFrame;
        // Whole milliseconds, rounded down: 1/60 s gives 16. The exact length is passed beside it
        // in seconds.
        const uint64_t ms = uint64_t(seconds * 1000.0f);
        Kiv::Gameplay::beginWorldFrame(ms, ms, mFrame, seconds, seconds);
        context.init(ability, seconds);
        if (ability->mTimeline.run(context)) {
            ability->mTimeline.finishAll(context);
            return frame;
        }
    }
    ability->mTimeline.finishAll(context);
    return 0;
}

std::vector<HeroKitWorld::Strike> HeroKitWorld::strikesOn(const G::CActor* target) const
{
    std::vector<Strike> strikes;
    for (const Hit& hit : mHits) {
        if (hit.mpTarget != target)
            continue;
        // Compares with the last strike only. Exact equality of times works because hits of one
        // frame carry the same mClock. Amounts 20, 20, 30 in one frame with equal flags give two
        // strikes, while 20, 30, 20 give three.
        const bool again = !strikes.empty() && strikes.back().mTime == hit.mTime &&
                           strikes.back().mAmount == hit.mAmount && strikes.back().mFlags == hit.mFlags;
        if (!again)
            strikes.push_back({hit.mTime, hit.mAmount, hit.mFlags});
    }
    return strikes;
}

void HeroKitWorld::expectStrikes(const std::vector<Strike>& actual, const std::vector<Strike>& expected)
{
    // Stops here on a mismatch, since the loop indexes both lists by the same count.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("strike " + std::to_string(i));
        // The tolerance is 0.025 s, so on a 1/60 s grid a strike may be one frame off (0.017) but
        // not two (0.033).
        EXPECT_NEAR(actual[i].mTime, expected[i].mTime, 1.5f / 60.0f);
        EXPECT_FLOAT_EQ(actual[i].mAmount, expected[i].mAmount);
        EXPECT_EQ(actual[i].mFlags, expected[i].mFlags);
    }
}

void HeroKitWorld::expectStrikesAhead(const std::vector<StrikeCase>& cases)
{
    recordHits();
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.mpName);
        // mHits keeps growing over the cases. A new enemy for each one lets strikesOn pick out
        // that case's hits by pointer.
        G::CActor* ahead = target({1.0f, 0.0f, 0.0f});
        ASSERT_NE(ahead, nullptr);
        EXPECT_GT(runAbility(c.mpName, {1.0f, 0.0f, 0.0f}, 1.0f / 60.0f), 0u);
        expectStrikes(strikesOn(ahead), c.mStrikes);
        ahead->setTransformFromFacing({50.0f, 0.0f, 50.0f}, {1.0f, 0.0f, 0.0f}); // out of the next case's way
    }
}

bool HeroKitWorld::admits(FilterFn filter, const Kiv::Math::Vector3& target, G::CActor* actor)
{
    mpProbe->setTargetActor(G::WeakHandle());
    mpProbe->setTargetPosition(target);
    G::TimelineContext context;
    context.init(mpProbe, 0.0f);
    // Starts from a default query, so the answer combines those defaults with whatever the filter
    // sets.
    G::ActorQuery query;
    filter(G::BlockContextRef(context), query);
    return query.matches(actor);
}

} // namespace Kiv::Solvane::Testing
