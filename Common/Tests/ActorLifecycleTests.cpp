// Ordinary actors' abilities in a host world: the hit-reaction wait and its
// activation test, killing oneself, the standard deaths' random wait and
// the destruction after the flash, the idle that unlocks at once.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Tests/BlockRecorder.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// Actors built here differ by name alone, which lets the death tests compare DyingA with DyingB.
TestActor enemy(const char* name = "LifeEnemy")
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Standard_HitReaction", "Actor_KillSelf", "Standard_Death", "Quellsyn_Death_Standard",
                                "Actor_PlayIdle", "Actor_Spawn_Simple", "Summon_Death"}) {
        TestAbility entry(ability);
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// A fixed sequence of draws for the random waits.
std::vector<int>& draws()
{
    // The random source is a plain function pointer with nowhere to keep data of its own, so the
    // sequence and its position live in statics that ScopedDraws fills and nextDraw reads.
    static std::vector<int> values;
    return values;
}
size_t gDrawn = 0;
// Hands out the values in turn and starts over at the end: with four values the fifth draw has
// index 4 % 4 = 0. An empty sequence yields 0, which also keeps the modulo from dividing by zero.
int nextDraw()
{
    if (draws().empty())
        return 0;
    return draws()[gDrawn++ % draws().size()];
}

// Installs the fixed sequence for the life of the object. It has to exist before the actors are
// spawned, because their deaths draw while they are built. The destructor sets nullptr, not the
// source that was there before, so two of these must not overlap.
class ScopedDraws {
public:
    explicit ScopedDraws(std::vector<int> values)
    {
        draws() = std::move(values);
        gDrawn = 0;
        Kiv::Base::setRandomSource(&nextDraw);
    }
    ~ScopedDraws() { Kiv::Base::setRandomSource(nullptr); }
};

TEST(HitReactionWait, TheAttributeValueInHundredthsHeldToOneSecond)
{
    struct Case {
        float value;
        float wait;
    };
    // The value is held to 0..100 and divided by 100: 250 is cut to 100 and waits 1 s, 37 waits
    // 0.37 s, and -5 is raised to 0.
    const Case cases[] = {{250.0f, 1.0f}, {100.0f, 1.0f}, {37.0f, 0.37f}, {0.0f, 0.0f}, {-5.0f, 0.0f}};
    for (const Case& c : cases) {
        LifeCycleWorld world({enemy()});
        ASSERT_TRUE(world.ready());
        // The stagger resistance, within its limits of 0 to 100.
        CActor* actor = world.spawn("LifeEnemy");
        ASSERT_NE(Kiv::Testing::giveAttributes(actor, {{kAttributeStaggerResistance, c.value}}), nullptr);
        Kiv::Gameplay::TimelineContext context;
        context.init(LifeCycleWorld::ability(actor, "Standard_HitReaction"), 0.0f);
        EXPECT_NEAR(CommonAbilities::hitReactionWait(context).asFloat(), c.wait, 1e-6f) << c.value;
    }
    LifeCycleWorld world({enemy()});
    CActor* bare = world.spawn("LifeEnemy");
    Kiv::Gameplay::TimelineContext context;
    context.init(LifeCycleWorld::ability(bare, "Standard_HitReaction"), 0.0f);
    EXPECT_EQ(CommonAbilities::hitReactionWait(context).asFloat(), 0.0f) << "no attribute set";
}

TEST(HitReactionActivation, OnlyIdleAndNeitherDeadNorDisabled)
{
    LifeCycleWorld world({enemy()});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("LifeEnemy");
    CAbility* reaction = LifeCycleWorld::ability(actor, "Standard_HitReaction");
    ASSERT_NE(reaction, nullptr);
    EXPECT_TRUE(CommonAbilities::hitReactionCanActivate(reaction, 0));
    // One flag is set at a time and cleared again after its check, so each has to block the
    // reaction by itself, and the running state below is tested with both of them off.
    for (uint64_t flag : {uint64_t(0x800), uint64_t(0x400000)}) {
        Kiv::Gameplay::changeWorldFlags(actor, flag, true);
        EXPECT_FALSE(CommonAbilities::hitReactionCanActivate(reaction, 0)) << flag;
        Kiv::Gameplay::changeWorldFlags(actor, flag, false);
    }
    reaction->changeState(CAbility::kStateRunning);
    EXPECT_FALSE(CommonAbilities::hitReactionCanActivate(reaction, 0));
    EXPECT_FALSE(CommonAbilities::hitReactionCanActivate(nullptr, 0));
}

TEST(HitReactionActivation, InstalledOnlyOnNetworkedNonHosts)
{
    LifeCycleWorld world({enemy()});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("LifeEnemy");
    CAbility* reaction = LifeCycleWorld::ability(actor, "Standard_HitReaction");
    ASSERT_NE(reaction, nullptr);
    EXPECT_EQ(reaction->mpfnCanActivateOverride, nullptr) << "the host keeps the default checks";
    EXPECT_EQ(reaction->mFlags & CAbility::kFlagOverrideDecides, 0u);
}

std::vector<float>& dealt()
{
    // Outlives a single test, so a test that counts entries clears it first.
    static std::vector<float> amounts;
    return amounts;
}
// Notes its amount when the timeline updates it, not when it is built, and deals no damage. The
// other recorders below return it too, as an element without effect on the world; their mAmount
// stays 0, so an update of theirs adds a 0 to dealt().
class RecordedDamage : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext&) override { dealt().push_back(mAmount); }
    float mAmount = 0.0f;
    uint8_t mTarget = 0;
};
// Gets the block's parameters untyped. The cast holds because the function is registered under the
// hash of AB_DealDamage; under another element's hash the record would be read with the wrong
// layout.
Kiv::Gameplay::TimelineElement* recordDamage(const void* params)
{
    auto* element = Testing::inScratch<RecordedDamage>();
    const auto* record = static_cast<const DealDamageParams*>(params);
    if (element && record) {
        element->mAmount = Testing::floatOf(record->mAmount);
        element->mTarget = record->mTargetChoice;
    }
    return element;
}

// What the spawn of an ability actor queues: the actor's own ability, due
// at once (delay 0) and forced, searched for within the default range.
struct QueuedRequest {
    uint32_t ability = 0;
    uint8_t delayKind = 0;
    float delay = -1.0f;
    uint8_t rangeKind = 0xff;
    uint8_t force = 0;
};
std::vector<QueuedRequest>& queued()
{
    static std::vector<QueuedRequest> requests;
    return requests;
}
// The request is stored while the element is being built, so the parameters are known even if the
// timeline never reaches it. The force flag is the second byte of mFlags.
Kiv::Gameplay::TimelineElement* recordQueue(const void* params)
{
    auto* element = Testing::inScratch<RecordedDamage>();
    const auto* record = static_cast<const Kiv::Gameplay::QueueAbilityBlockParams*>(params);
    if (element && record)
        queued().push_back({record->mAbility, record->mDelay.kind(), Testing::floatOf(record->mDelay),
                            record->mRange.kind(), record->mFlags[1]});
    return element;
}

TEST(AbilityActorSpawn, QueuesItsAbilityDueAtOnce)
{
    queued().clear();
    TestActor actor = enemy("LifeSpawner");
    actor.abilities.push_back(TestAbility("AbilityActor_Spawn"));
    LifeCycleWorld world({actor});
    ASSERT_TRUE(world.ready());
    // The recorder has to be registered before the spawn, since it sees the parameters at the
    // moment the spawned actor's element is built.
    Kiv::Gameplay::registerTimelineElement(Kiv::Gameplay::AB_QueueAbility::kHash, &recordQueue);
    world.spawn("LifeSpawner");
    ASSERT_EQ(queued().size(), 1u);
    const QueuedRequest& request = queued()[0];
    EXPECT_EQ(request.ability, 0x4165584fu);
    // The kind is compared as well as the value, so a missing delay cannot pass for a delay of 0.
    EXPECT_EQ(request.delayKind, Kiv::Gameplay::kValueConstant);
    EXPECT_EQ(request.delay, 0.0f) << "due at once, not after the default range's 4.0";
    EXPECT_EQ(request.rangeKind, Kiv::Gameplay::kValueNone) << "the default range";
    EXPECT_EQ(request.force, 1);
}

TEST(KillSelf, DealsTenThousandToItsOwnerAndUnlocks)
{
    dealt().clear();
    LifeCycleWorld world({enemy()});
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::registerTimelineElement(hashFnv1a("AB_DealDamage"), &recordDamage);
    CActor* actor = world.spawn("LifeEnemy");
    world.frame();
    ASSERT_TRUE(world.play(actor, "Actor_KillSelf"));
    ASSERT_EQ(dealt().size(), 1u);
    EXPECT_EQ(dealt()[0], 10000.0f);
    // The test runs no frame after play, so the ability must have given up its block and stopped
    // by the time play returns.
    EXPECT_EQ(LifeCycleWorld::abilitiesOf(actor)->mBlockCount, 0);
    EXPECT_FALSE(LifeCycleWorld::ability(actor, "Actor_KillSelf")->isRunning());
}

TEST(ActorIdle, UnlocksInTheFrameItPlays)
{
    LifeCycleWorld world({enemy()});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("LifeEnemy");
    world.frame();
    ASSERT_TRUE(world.play(actor, "Actor_PlayIdle"));
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayAnimation", "c301cf93").size(), 1u);
    EXPECT_EQ(LifeCycleWorld::abilitiesOf(actor)->mBlockCount, 0);
    EXPECT_FALSE(LifeCycleWorld::ability(actor, "Actor_PlayIdle")->isRunning());
}

TEST(StandardDeath, EachInstanceDrawsItsWaitAndTheOwnerGoesThreeSecondsAfterTheFlash)
{
    // Each actor's two deaths draw when they are built, in order: the first
    // actor's standard death gets u = 0, the second actor's u near 1.
    ScopedDraws fixed({0, 0, 0x7fff0000, 0x7fff0000});
    // Each actor takes two draws, one per death ability, and both values of a pair are equal, so
    // it does not matter which of its deaths draws first. 0x7fff0000 / 2^31 is about 0.99997,
    // which gives 2.3 + 0.4 * 0.99997, just under 2.7 s.
    LifeCycleWorld world({enemy("DyingA"), enemy("DyingB")});
    ASSERT_TRUE(world.ready());
    CActor* first = world.spawn("DyingA");
    CActor* second = world.spawn("DyingB", {5.0f, 0.0f, 0.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The ids are taken while both actors are alive. The first actor's pointer is of no use once
    // it is destroyed, so the later checks look the actors up by id.
    const uint64_t firstId = Kiv::Gameplay::getWorldId(first);
    const uint64_t secondId = Kiv::Gameplay::getWorldId(second);
    world.frame();

    const float start = Kiv::Gameplay::getWorldTime();
    ASSERT_TRUE(world.play(first, "Standard_Death"));
    ASSERT_TRUE(world.play(second, "Standard_Death"));
    EXPECT_EQ(world.stacks(first, "Buff_Intangibility"), 1);
    Kiv::Gameplay::CBuff* intangible = world.buffOf(first, "Buff_Intangibility");
    ASSERT_NE(intangible, nullptr);
    EXPECT_EQ(uint32_t(intangible->getIntParam4()), hashFnv1a("Abilities_Common:618"));
    EXPECT_EQ(world.stacks(first, "Buff_HidePlaque"), 1);
    // 2.8 s is past the longest wait of 2.7 s, so both flashes have been shown, and well before
    // 2.3 + 3 = 5.3 s, when the first owner is due to go.
    world.run(2.8f);
    const auto flashes = LifeCycleWorld::shownOf("AB_ShaderFlash");
    ASSERT_EQ(flashes.size(), 2u);
    // The shorter wait flashes first, so entry 0 is the first actor's. Time moves in whole frames,
    // hence the tolerance of one frame.
    EXPECT_NEAR(flashes[0].mTime - start, 2.3f, LifeCycleWorld::kFrame);
    EXPECT_GT(flashes[1].mTime - start, 2.65f);
    EXPECT_LT(flashes[1].mTime - start, 2.7f + LifeCycleWorld::kFrame);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_DeathSink").size(), 2u);
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx").size(), 2u);

    // The run is measured from the flash and ends 2.9 s after it; the next 0.2 s carries the world
    // to 3.1 s. The second flash came about 0.4 s later, so its owner has by then waited roughly
    // 2.7 s of its 3.
    world.run(flashes[0].mTime + 2.9f - Kiv::Gameplay::getWorldTime());
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(firstId), nullptr) << "still there before 3 s";
    world.run(0.2f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(firstId), nullptr) << "destroyed 3 s after the flash";
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(secondId), nullptr) << "its own wait was longer";
}

// The first wait of a death's timeline: the drawn W.
float drawnWait(CAbility* death)
{
    // A null death gives a null first element, so the loop is skipped. The cast passes over other
    // kinds of element up to the first AB_Time. The -1 for "none" lies outside the range of 2.3 to
    // 2.7 s and cannot be taken for a drawn wait.
    for (Kiv::Gameplay::TimelineElement* element = death ? death->mTimeline.mpFirst : nullptr; element;
         element = element->mpNext)
        if (auto* wait = dynamic_cast<Kiv::Gameplay::AB_Time*>(element))
            return Testing::floatOf(wait->mDuration.mValue);
    return -1.0f;
}

TEST(StandardDeath, OneInstanceWaitsTheSameOnEveryActivation)
{
    // The instances' draws: u = 0.25, then u = 0.75.
    ScopedDraws fixed({0x20000000, 0x20000000, 0x60000000, 0x60000000});
    LifeCycleWorld world({enemy("DyingA"), enemy("DyingB")});
    ASSERT_TRUE(world.ready());
    CActor* first = world.spawn("DyingA");
    CActor* second = world.spawn("DyingB", {5.0f, 0.0f, 0.0f});
    world.frame();
    // 0x20000000 / 2^31 = 0.25 gives 2.3 + 0.4 * 0.25 = 2.4 s, and 0x60000000 / 2^31 = 0.75 gives
    // 2.6 s.
    EXPECT_NEAR(drawnWait(LifeCycleWorld::ability(first, "Standard_Death")), 2.4f, 1e-5f);
    EXPECT_NEAR(drawnWait(LifeCycleWorld::ability(second, "Standard_Death")), 2.6f, 1e-5f);
    std::vector<float> waits;
    for (int i = 0; i < 2; ++i) {
        Testing::shown().clear();
        const float start = Kiv::Gameplay::getWorldTime();
        CAbility* death = LifeCycleWorld::ability(first, "Standard_Death");
        death->resetToReady();
        death->activate(0);
        world.run(2.8f);
        const auto flashes = LifeCycleWorld::shownOf("AB_ShaderFlash");
        ASSERT_EQ(flashes.size(), 1u);
        waits.push_back(flashes[0].mTime - start);
        // The round is broken off 2.8 s in, ahead of the destruction due at 2.4 + 3 = 5.4 s, so
        // the same actor and ability are there for the second round.
        death->resetToReady();
    }
    EXPECT_NEAR(waits[0], waits[1], 1e-3f);
    EXPECT_NEAR(drawnWait(LifeCycleWorld::ability(first, "Standard_Death")), 2.4f, 1e-5f) << "not drawn again";
}

TEST(DeathWait, DrawnWithinItsRange)
{
    // 0x40000000 is the middle, 2.5 s. The last two probe the open upper end: 0x7fffff80 is the
    // largest float below 2^31, and 0x7fffffff becomes 2^31 itself when converted to float, which
    // would make u = 1 and the wait 2.7 s. The result has to stay below that.
    for (int draw : {0, 0x40000000, 0x7fffff80, 0x7fffffff}) {
        ScopedDraws fixed({draw});
        const float wait = CommonAbilities::drawDeathWait();
        EXPECT_GE(wait, 2.3f) << draw;
        EXPECT_LT(wait, 2.7f) << draw;
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

struct ShotRecord {
    uint32_t mShot = 0;
    uint32_t mLaunchLocator = 0;
    uint8_t mAimMode = 0;
};
std::vector<ShotRecord>& shots()
{
    static std::vector<ShotRecord> records;
    return records;
}
Kiv::Gameplay::TimelineElement* recordShot(const void* params)
{
    const auto* record = static_cast<const Kiv::Gameplay::ShootProjectileParams*>(params);
    if (record)
        shots().push_back({record->mShot.constant(), record->mLaunchLocator.constant(), record->mAimMode});
    return Testing::inScratch<RecordedDamage>();
}

TEST(PizzaDrop, TheShotStartsAtTheCentreLocatorAndIsNoAngle)
{
    shots().clear();
    LifeCycleWorld world({[] {
        TestActor boss;
        boss.name = "PizzaBoss";
        TestAbility drop("Boss_PizzaDrop_FallFromSky");
        drop.maxCharges = 100.0f;
        boss.abilities.push_back(drop);
        return boss;
    }()});
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::registerTimelineElement(Kiv::Gameplay::AB_ShootProjectile::kHash, &recordShot);
    CActor* boss = world.spawn("PizzaBoss");
    ASSERT_NE(boss, nullptr);
    world.frame();
    world.apply(boss, "Buff_Boss_PizzaPartyDropper");
    world.frame();
    // This counts the shot elements built under the hash, not the times one of them runs.
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0].mShot, 0x0849828cu);
    // The constant 0x3e3270a0 is the hash of the locator name, not an angle.
    EXPECT_EQ(shots()[0].mLaunchLocator, hashFnv1a("CenterBody"));
    EXPECT_EQ(shots()[0].mAimMode, Kiv::Gameplay::ShootProjectileParams::kAimAtSelectedPositions);
    EXPECT_EQ(world.stacks(boss, "Buff_Boss_PizzaPartyDropper"), 0) << "the drop cancels its dropper";
}

struct LocatorSpawn {
    uint32_t mArchetype = 0;
    uint32_t mFlags = 0;
    float mNavRadius = -1.0f;
};
std::vector<LocatorSpawn>& locatorSpawns()
{
    static std::vector<LocatorSpawn> records;
    return records;
}
Kiv::Gameplay::TimelineElement* recordSpawn(const void* params)
{
    const auto* record = static_cast<const Kiv::Gameplay::AbilitySpawnActorParams*>(params);
    if (record)
        locatorSpawns().push_back({record->mArchetype, record->mFlags, record->mNavRadius});
    return Testing::inScratch<RecordedDamage>();
}

// The shot aims at the ability's selected positions, so the locator spawned
// under the boss must join that selection; it takes the boss's side and is
// placed only on the navigation mesh, right where it stands.
TEST(PizzaDrop, TheLocatorJoinsTheSelectionTheShotAimsAt)
{
    locatorSpawns().clear();
    LifeCycleWorld world({[] {
        TestActor boss;
        boss.name = "PizzaBoss";
        boss.abilities.push_back(TestAbility("Boss_PizzaDrop_FallFromSky"));
        return boss;
    }()});
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::registerTimelineElement(hashFnv1a("AB_SpawnActor"), &recordSpawn);
    // No frame is needed, because the parameters are recorded while the spawned actor's timeline
    // is built.
    ASSERT_NE(world.spawn("PizzaBoss"), nullptr);
    ASSERT_EQ(locatorSpawns().size(), 1u);
    const LocatorSpawn& spawn = locatorSpawns()[0];
    EXPECT_EQ(spawn.mArchetype, 0x4e71799au);
    using namespace Kiv::Gameplay;
    // Each flag is tested on its own bit, so the record may carry further flags without failing.
    for (uint32_t flag : {kSpawnInheritTeam, kSpawnProjectOnNavMesh, kSpawnRequireNavMesh, kSpawnAddToActorSet})
        EXPECT_TRUE(spawn.mFlags & flag) << std::hex << flag;
    EXPECT_EQ(spawn.mNavRadius, 0.0f);
}

TEST(HeroTool, WithoutAnOwnerOrAnAbilitySetThereIsNoRealTool)
{
    Kiv::Gameplay::TimelineContext nobody;
    // With no ability in the context there is no owner to ask, so each helper has to come back
    // with its default instead of following a null pointer.
    nobody.init(nullptr, 0.0f);
    EXPECT_FALSE(CommonAbilities::hasRealTool(nobody));
    CommonAbilities::emptyToolSlot(nobody); // nothing to bind, nothing breaks
    EXPECT_FALSE(CommonAbilities::isZevrakin(nobody));
    EXPECT_TRUE(CommonAbilities::isSessionHost(nobody)) << "no session: the host";
    // This 0 stands for a missing row and is not a drawn wait, which starts at 2.3 s.
    EXPECT_EQ(CommonAbilities::deathWait(nobody).asFloat(), 0.0f) << "no tuning row";
}

} // namespace
} // namespace Kiv::Solvane
