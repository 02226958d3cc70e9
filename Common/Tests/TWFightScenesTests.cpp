// The two-boss fight's stun, the scenes that end its first phase and the
// gauntlet's charge and oil pool: their callbacks in a bare world, then the
// definitions on the enemy stage as the game builds them (the locks, the
// walks to the arena's locators and their level events, the barrage's
// movers, the charge that waits for an enemy and the pool that slows,
// ignites or runs out), with the bad inputs (no locator, no target).
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using namespace Kiv::Testing::EnemyStage;

// ---- the callbacks -----------------------------------------------------------------------

class TWFightCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpCharge = mWorld.addActor(0, {2.0f, 0.5f, 3.0f}, 2, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpCharge, nullptr);
        mpAbility = mWorld.addAbility(mpCharge, 1);
        ASSERT_NE(mpAbility, nullptr);
        mContext.init(mpAbility, 0.0f);
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpCharge = nullptr;
    G::CAbility* mpAbility = nullptr;
    G::TimelineContext mContext;
};

TEST_F(TWFightCallbacks, TheChargeRingLiesOneUnitAroundTowardTheTargetOrAlongTheFacing)
{
    using Fn = Vector3 (*)(G::TimelineContext&);
    struct Case {
        const char* name;
        Vector3 target;
        Fn point;
        Vector3 expected;
    };
    // The charge at (2, 0.5, 3) facing +z; a target 5 along +x, or the
    // charge's own position (the queued explosion's target): the facing.
    const Vector3 east{7.0f, 0.5f, 3.0f};
    const Vector3 self{2.0f, 0.5f, 3.0f};
    const Case cases[] = {
        {"toward the target, 0", east, &TWBossfight::Callbacks::chargeRingPoint0, {3.0f, 0.5f, 3.0f}},
        {"toward the target, 90", east, &TWBossfight::Callbacks::chargeRingPoint90, {2.0f, 0.5f, 4.0f}},
        {"toward the target, 180", east, &TWBossfight::Callbacks::chargeRingPoint180, {1.0f, 0.5f, 3.0f}},
        {"toward the target, 270", east, &TWBossfight::Callbacks::chargeRingPoint270, {2.0f, 0.5f, 2.0f}},
        {"on itself, 0", self, &TWBossfight::Callbacks::chargeRingPoint0, {2.0f, 0.5f, 4.0f}},
        {"on itself, 90", self, &TWBossfight::Callbacks::chargeRingPoint90, {1.0f, 0.5f, 3.0f}},
        {"on itself, 180", self, &TWBossfight::Callbacks::chargeRingPoint180, {2.0f, 0.5f, 2.0f}},
        {"on itself, 270", self, &TWBossfight::Callbacks::chargeRingPoint270, {3.0f, 0.5f, 3.0f}},
        // A target above the charge is a direction too, of which the
        // ground part is taken (here none: the ring point is the charge).
        {"straight above", {2.0f, 4.0f, 3.0f}, &TWBossfight::Callbacks::chargeRingPoint0, {2.0f, 0.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpAbility->setTargetPosition(c.target);
        const Vector3 p = c.point(mContext);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    }
    // Without an owner: the origin, nothing read.
    G::TimelineContext empty;
    const Vector3 none = TWBossfight::Callbacks::chargeRingPoint0(empty);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.z, 0.0f);
}

TEST_F(TWFightCallbacks, BarragePointsStayWithinTwoAndAHalfOfTheTargetAtItsHeight)
{
    std::srand(265);
    mpAbility->setTargetPosition({-10.0f, 0.25f, 20.0f});
    float farthest = 0.0f;
    float nearest = 10.0f;
    std::set<std::pair<float, float>> distinct;
    for (int i = 0; i < 10000; ++i) {
        const Vector3 p = TWBossfight::Callbacks::barrageShotPoint(mContext);
        ASSERT_FLOAT_EQ(p.y, 0.25f);
        const float d = std::hypot(p.x + 10.0f, p.z - 20.0f);
        farthest = std::max(farthest, d);
        nearest = std::min(nearest, d);
        distinct.insert({p.x, p.z});
    }
    EXPECT_LT(farthest, 2.5f);
    EXPECT_GT(farthest, 2.4f) << "the draws reach toward the rim";
    EXPECT_LT(nearest, 0.2f);
    EXPECT_GT(distinct.size(), 9990u) << "each draw its own point";
    // No ability: around the origin.
    G::TimelineContext empty;
    const Vector3 p = TWBossfight::Callbacks::barrageShotPoint(empty);
    EXPECT_LT(std::hypot(p.x, p.z), 2.5f);
}

TEST_F(TWFightCallbacks, TheDepartureFacesSouth)
{
    Kiv::Math::Vector2 facing{1.0f, 1.0f};
    TWBossfight::Callbacks::teleportFacing(mContext, mpCharge, mpCharge, &facing);
    EXPECT_FLOAT_EQ(facing.x, 0.0f);
    EXPECT_FLOAT_EQ(facing.y, -1.0f);
    TWBossfight::Callbacks::teleportFacing(mContext, mpCharge, mpCharge, nullptr);
}

// ---- on the stage ------------------------------------------------------------------------

constexpr float kDelta = 0.01f;
constexpr const char* kCharge = "Boss_Wendolvast_ProximityCharge_Gauntlet_Buff";
constexpr const char* kPool = "Boss_Tazlo_OilArea_Gauntlet_Buff";
constexpr const char* kExplosion = "Improved_ExplosiveCharge_Gauntlet";

StageOptions fightStage()
{
    StageOptions options;
    for (const G::AbilityDefinitionRecord& record : TWBossfight::links().mAbilities)
        options.mAbilities.push_back(record.mpName);
    options.mBuffs = {kCharge,
                      kPool,
                      "Buff_Boss_Movement_Lock",
                      "Buff_Boss_Abilities_Lock",
                      "Buff_Boss_TW_HardMode",
                      "Buff_SelfSpeed",
                      "Buff_Engaged",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_DestroyBearerOnEnd",
                      "Buff_AreaEffect_PreSpawn",
                      "Buff_AOE_Quellsyn_Mortar_Zone_Expanding",
                      "Buff_AbilityWarningIndicator",
                      "Buff_Increase_AttackSpeed",
                      "SlowTrap_Debuff_Buff",
                      Wendolvast::kTriggerDamage};
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Lightning.def",
                                 "build://Definitions/Enemies/Movers.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

void give(G::CActor* actor, const char* buff, float duration = -1.0f, int32_t stacks = 1)
{
    G::ActionApplyBuff(G::ActorReference(), G::ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, duration, stacks,
                       0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

G::CBuff* instance(G::CActor* actor, const char* buff)
{
    G::CBuffSet* set = actor ? G::findBuffSet(actor) : nullptr;
    const uint64_t id = set ? set->getNetId(hashFnv1a(buff)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

bool holds(G::CActor* actor, const char* buff) { return instance(actor, buff) != nullptr; }

float ground(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class TWFightScenes : public ::testing::Test {
protected:
    TWFightScenes() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        G::setServer(true);
        G::setClient(true);
        mpStage = std::make_unique<Stage>(fightStage());
    }
    ~TWFightScenes() override
    {
        mpStage.reset();
        G::ActorHelpers::clearLocalPlayers();
        G::setServer(false);
        G::setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpHero, nullptr);
        for (G::CActor* actor : {mpBoss, mpHero}) {
            G::ActionModifyAttribute(actor, G::ActionModifyAttribute::kSetBase, 1, 0, 100000.0f).execute(false);
            G::ActionModifyAttribute(actor, G::ActionModifyAttribute::kSetBase, 0, 0, 100000.0f).execute(false);
        }
        // The other fighters out of the way, 25 behind the hero's front.
        for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
            Stage::place(mpStage->enemy(tier), {-6.0f + 3.0f * float(tier), 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
        Testing::heardEvents().clear();
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // Plays the ability at the hero; the seconds it ran (-1 when it never
    // started, 30 when it never ended).
    float playAndTime(G::CActor* actor, const char* ability)
    {
        Stage::play(actor, ability, mpHero);
        G::CAbility* running = Stage::ability(actor, ability);
        if (!running)
            return -1.0f;
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < 3000) {
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    void placeLocator(const char* name, float x, float z)
    {
        G::CLevel* level = G::CLevel::findLive();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getLocatorSet(), nullptr);
        Kiv::Math::Matrix4 at{};
        at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
        at.m[12] = x;
        at.m[14] = z;
        level->getLocatorSet()->setLocator(hashFnv1a(name), at, 0, true);
    }
    // A level logic that notes the scenes' events.
    void listen()
    {
        G::CLevel* level = G::CLevel::findLive();
        ASSERT_NE(level, nullptr);
        auto* logic = G::componentAs<G::CLevelLogic>(G::spawnComponent(G::CLevelLogic::sTypeIndex, level));
        ASSERT_NE(logic, nullptr);
        Testing::buildEventListener(logic, {TWBossfight::kTazloAtBarricade, TWBossfight::kWendolvastAtBarricade,
                                            TWBossfight::kTazloIdleDone, TWBossfight::kBarrageBegins,
                                            TWBossfight::kBarrageDone, TWBossfight::kTazloInFinalRoom,
                                            TWBossfight::kWendolvastInFinalRoom});
        Testing::heardEvents().clear();
    }
    // The barrage's movers: the actors made intangible and plaque-less.
    std::vector<G::CActor*> movers() const
    {
        std::vector<G::CActor*> out;
        G::Component* actors[256];
        const uint32_t count = G::enumerateComponents(actors, 256, G::CActor::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            auto* actor = G::componentAs<G::CActor>(actors[i]);
            if (actor && holds(actor, "Buff_HidePlaque") && holds(actor, "Buff_Intangibility"))
                out.push_back(actor);
        }
        return out;
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    G::CActor* mpBoss = nullptr;
    G::CActor* mpHero = nullptr;
};

// The stun: 2 locks, the hold, effect, animation, wait, 2 releases; the
// walks: 2 locks, cancel, speed, run, dash, then (to the barricade) the
// wait, the stop, the event, the lock and 2 releases, or (departing) the
// wait, teleport, event, stop, lock, wait and 2 releases; the barrage 21
// with its three shells of seven; the explosion 11.
TEST_F(TWFightScenes, TimelinesHaveTheirSkeletons)
{
    struct Case {
        const char* ability;
        uint32_t elements;
    };
    const Case cases[] = {{"Tazlo_Stunned", 8},
                          {"Wendolvast_Stunned", 8},
                          {"Tazlo_Phase1_End_RunToBarricade", 12},
                          {"Wendolvast_Phase1_End_RunToBarricade", 12},
                          {"Tazlo_Phase1_End_BeDumb", 6},
                          {"Wendolvast_Phase1_End_ShootNibbot", 21},
                          {"Tazlo_Phase1_End_DepartToFinalRoom", 14},
                          {"Wendolvast_Phase1_End_DepartToFinalRoom", 14},
                          {kExplosion, 11}};
    for (const Case& c : cases) {
        G::CAbility* ability = Stage::ability(mpBoss, c.ability);
        ASSERT_NE(ability, nullptr) << c.ability;
        EXPECT_EQ(ability->mTimeline.count(), c.elements) << c.ability;
    }
}

TEST_F(TWFightScenes, TheStunHoldsTheBossFiveSecondsThenEnds)
{
    for (const char* stun : {"Tazlo_Stunned", "Wendolvast_Stunned"}) {
        SCOPED_TRACE(stun);
        const Vector3 before = mpBoss->getPosition();
        Stage::play(mpBoss, stun, mpHero);
        G::CAbility* running = Stage::ability(mpBoss, stun);
        ASSERT_NE(running, nullptr);
        runFor(4.95f);
        EXPECT_TRUE(running->isRunning());
        EXPECT_LT(ground(mpBoss->getPosition(), before), 0.01f) << "held in place";
        runFor(0.1f);
        EXPECT_FALSE(running->isRunning());
        // Released: a scene after it runs at once.
        EXPECT_NEAR(playAndTime(mpBoss, "Tazlo_Phase1_End_BeDumb"), 2.0f, 3.0f * kDelta);
    }
}

TEST_F(TWFightScenes, TheRunsReachTheirExitsSignalAndLeaveTheMovementLock)
{
    struct Case {
        const char* ability;
        float x;
        uint32_t event;
    };
    const Case cases[] = {
        {"Tazlo_Phase1_End_RunToBarricade", -8.0f, TWBossfight::kTazloAtBarricade},
        {"Wendolvast_Phase1_End_RunToBarricade", 8.0f, TWBossfight::kWendolvastAtBarricade},
    };
    placeLocator("Boss_Tazlo_Section1_Exit", -8.0f, 14.0f);
    placeLocator("Boss_Wendolvast_Section1_Exit", 8.0f, 14.0f);
    listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Testing::heardEvents().clear();
        const float seconds = playAndTime(mpBoss, c.ability);
        EXPECT_GE(seconds, 0.5f);
        EXPECT_LT(seconds, 10.0f);
        const Vector3 at = mpBoss->getPosition();
        EXPECT_NEAR(at.x, c.x, 0.3f);
        EXPECT_NEAR(at.z, 14.0f, 0.3f);
        EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{c.event});
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_Movement_Lock")) << "left on for the next scene";
        EXPECT_FALSE(holds(mpBoss, "Buff_SelfSpeed")) << "bound to the ability";
    }
}

TEST_F(TWFightScenes, TheDeparturesArePlacedAtTheirStartsFacingSouth)
{
    struct Case {
        const char* ability;
        const char* locator;
        float x;
        uint32_t event;
    };
    const Case cases[] = {
        {"Tazlo_Phase1_End_DepartToFinalRoom", "Boss_Tazlo_Section3_Start", -20.0f, TWBossfight::kTazloInFinalRoom},
        {"Wendolvast_Phase1_End_DepartToFinalRoom", "Boss_Wendolvast_Section3_Start", 20.0f,
         TWBossfight::kWendolvastInFinalRoom},
    };
    for (const Case& c : cases)
        placeLocator(c.locator, c.x, -20.0f);
    listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        give(mpBoss, "Buff_Boss_Movement_Lock");
        run(1);
        Testing::heardEvents().clear();
        Stage::play(mpBoss, c.ability, mpHero);
        G::CAbility* running = Stage::ability(mpBoss, c.ability);
        ASSERT_NE(running, nullptr);
        run(1);
        EXPECT_FALSE(holds(mpBoss, "Buff_Boss_Movement_Lock")) << "taken off for the walk";
        runFor(1.9f);
        EXPECT_TRUE(Testing::heardEvents().empty());
        runFor(0.15f);
        // At 2 s: placed at the start, facing (0, -1), and the signal.
        const Vector3 at = mpBoss->getPosition();
        EXPECT_NEAR(at.x, c.x, 0.05f);
        EXPECT_NEAR(at.z, -20.0f, 0.05f);
        const Vector3 facing = mpBoss->getForward();
        EXPECT_NEAR(facing.x, 0.0f, 1e-3f);
        EXPECT_NEAR(facing.z, -1.0f, 1e-3f);
        EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{c.event});
        EXPECT_TRUE(holds(mpBoss, "Buff_Boss_Movement_Lock"));
        EXPECT_TRUE(running->isRunning());
        runFor(2.0f);
        EXPECT_FALSE(running->isRunning());
        EXPECT_FALSE(holds(mpBoss, "Buff_SelfSpeed"));
    }
}

// Without the section locators the walks go nowhere and the teleport keeps
// the boss where it is; each scene still ends and signals.
TEST_F(TWFightScenes, WithoutTheLocatorsTheBossStaysPutAndTheScenesStillEnd)
{
    listen();
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    const Vector3 before = mpBoss->getPosition();
    const float run = playAndTime(mpBoss, "Tazlo_Phase1_End_RunToBarricade");
    EXPECT_GE(run, 0.5f);
    EXPECT_LT(run, 1.0f);
    EXPECT_LT(ground(mpBoss->getPosition(), before), 0.05f);
    EXPECT_NEAR(playAndTime(mpBoss, "Wendolvast_Phase1_End_DepartToFinalRoom"), 4.0f, 3.0f * kDelta);
    EXPECT_LT(ground(mpBoss->getPosition(), before), 0.05f);
    EXPECT_EQ(Testing::heardEvents(),
              (std::vector<uint32_t>{TWBossfight::kTazloAtBarricade, TWBossfight::kWendolvastInFinalRoom}));
    uint32_t warnings = 0;
    for (const Kiv::Testing::LoggedMessage& message : log.messages())
        warnings += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
    EXPECT_LE(warnings, 1u);
}

TEST_F(TWFightScenes, TheIdleAndTheBarrageSignalOnTime)
{
    listen();
    EXPECT_NEAR(playAndTime(mpBoss, "Tazlo_Phase1_End_BeDumb"), 2.0f, 3.0f * kDelta);
    EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{TWBossfight::kTazloIdleDone});
    Testing::heardEvents().clear();
    // The barrage: 0.4 + 0.8 + 0.3 + 0.9, its waits unscaled.
    for (const int32_t stacks : {0, 2}) {
        SCOPED_TRACE(stacks);
        if (stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", -1.0f, stacks);
        Testing::heardEvents().clear();
        EXPECT_NEAR(playAndTime(mpBoss, "Wendolvast_Phase1_End_ShootNibbot"), 2.4f, 3.0f * kDelta);
        EXPECT_EQ(Testing::heardEvents(),
                  (std::vector<uint32_t>{TWBossfight::kBarrageBegins, TWBossfight::kBarrageDone}));
        EXPECT_FALSE(holds(mpBoss, "Buff_Engaged"));
        runFor(2.0f);
    }
}

TEST_F(TWFightScenes, TheBarrageSendsThreeShortLivedMoversNearTheTarget)
{
    struct Case {
        const char* name;
        bool hardMode;
        int32_t stacks;
        const char* mover;
        float warning; // the scaled warning time; the flight stays 1.2 s
    };
    const Case cases[] = {{"plain", false, 0, "*GenericMover*", 1.2f},
                          {"hard mode, two attack-speed stacks", true, 2, "*GenericMover_Fast*", 1.2f * 0.8f}};
    Stage::place(mpHero, {0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hardMode)
            give(mpBoss, "Buff_Boss_TW_HardMode");
        if (c.stacks)
            give(mpBoss, "Buff_Increase_AttackSpeed", -1.0f, c.stacks);
        run(1);
        std::srand(2650);
        Stage::play(mpBoss, "Wendolvast_Phase1_End_ShootNibbot", mpHero);
        runFor(1.18f);
        EXPECT_TRUE(movers().empty()) << "nothing before the shot at 1.2 s";
        runFor(0.05f);
        const std::vector<G::CActor*> spawned = movers();
        ASSERT_EQ(spawned.size(), 3u);
        std::set<std::pair<float, float>> points;
        for (G::CActor* mover : spawned) {
            // Within 2.5 of the target, then placed within 1.0 of that point.
            EXPECT_LT(ground(mover->getPosition(), {0.0f, 0.0f, -4.0f}), 3.5f);
            EXPECT_EQ(mover->mDefinitionId, hashFnv1a(c.mover));
            const G::CBuff* removal = instance(mover, "Buff_DestroyBearerOnEnd");
            ASSERT_NE(removal, nullptr);
            EXPECT_NEAR(removal->getDuration(), 1.3f, 1e-4f) << "the flight time 1.2 and 0.1";
            const G::CBuff* warning = instance(mover, "Buff_AbilityWarningIndicator");
            ASSERT_NE(warning, nullptr);
            EXPECT_NEAR(warning->getDuration(), c.warning, 1e-3f) << "ends before the shell lands at 1.2 s";
            points.insert({mover->getPosition().x, mover->getPosition().z});
        }
        EXPECT_EQ(points.size(), 3u) << "three independent points";
        // Each lives at most 1.3 s (the shells' strikes, of the boss's
        // team, may end a mover of team 0 as they land at 1.2 s).
        std::vector<G::WeakHandle> handles;
        for (G::CActor* mover : spawned)
            handles.emplace_back(mover);
        runFor(1.1f);
        for (G::WeakHandle& handle : handles)
            EXPECT_NE(handle.resolve(), nullptr);
        runFor(0.25f);
        for (G::WeakHandle& handle : handles)
            EXPECT_EQ(handle.resolve(), nullptr);
        runFor(1.0f);
    }
}

TEST_F(TWFightScenes, TheChargeWaitsForAnEnemyThenExplodesAtTheNextCheck)
{
    G::CActor* charge = mpStage->enemy(kElite2);
    ASSERT_NE(charge, nullptr);
    Stage::place(charge, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {10.0f, 0.0f, 14.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    give(charge, kCharge, 30.0f);
    run(1);
    EXPECT_TRUE(holds(charge, "Buff_Intangibility")) << "armed";
    // No one near for 2 s: no explosion.
    runFor(2.0f);
    G::CAbility* explosion = Stage::ability(charge, kExplosion);
    ASSERT_NE(explosion, nullptr);
    EXPECT_FALSE(explosion->isRunning());
    EXPECT_TRUE(holds(charge, kCharge));
    // The hero steps within 2.0 just after a check: nothing until the next.
    runFor(0.03f);
    Stage::place(mpHero, {10.0f, 0.0f, 11.5f}, {0.0f, 0.0f, 1.0f});
    run(2);
    EXPECT_FALSE(explosion->isRunning());
    EXPECT_TRUE(holds(charge, kCharge));
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    runFor(0.2f);
    EXPECT_TRUE(explosion->isRunning()) << "at the next check";
    // Four locators one unit around (the target is the charge itself: from
    // its facing, +z), each given the shipped mortar zone.
    run(2);
    std::vector<Vector3> zones;
    G::Component* actors[256];
    const uint32_t count = G::enumerateComponents(actors, 256, G::CActor::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = G::componentAs<G::CActor>(actors[i]))
            if (holds(actor, "Buff_AOE_Quellsyn_Mortar_Zone_Expanding"))
                zones.push_back(actor->getPosition());
    ASSERT_EQ(zones.size(), 4u);
    for (const Vector3& zone : zones)
        EXPECT_NEAR(ground(zone, {10.0f, 0.0f, 10.0f}), 1.0f, 0.05f);
    EXPECT_FALSE(log.contains("No AOE record")) << "the zone's record ships";
    EXPECT_FALSE(holds(charge, kCharge));
    EXPECT_FALSE(holds(charge, "Buff_Intangibility")) << "goes with the charge's buff";
    // The charge is removed 6 s after the explosion began.
    runFor(5.78f);
    EXPECT_NE(mpStage->enemy(kElite2), nullptr);
    runFor(0.3f);
    EXPECT_EQ(mpStage->enemy(kElite2), nullptr);
}

TEST_F(TWFightScenes, AChargeNoEnemyApproachesNeverExplodes)
{
    G::CActor* charge = mpStage->enemy(kElite2);
    ASSERT_NE(charge, nullptr);
    Stage::place(charge, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    // Its own team beside it does not count.
    Stage::place(mpStage->enemy(kElite1), {10.0f, 0.0f, 11.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    give(charge, kCharge, 2.0f);
    runFor(2.5f);
    EXPECT_FALSE(Stage::ability(charge, kExplosion)->isRunning());
    EXPECT_FALSE(holds(charge, kCharge));
    EXPECT_FALSE(holds(charge, "Buff_Intangibility"));
    EXPECT_NE(mpStage->enemy(kElite2), nullptr);
}

TEST_F(TWFightScenes, ThePoolSlowsWhoStandsInItThenRunsOutAndGoes)
{
    G::CActor* pool = mpStage->enemy(kElite2);
    ASSERT_NE(pool, nullptr);
    Stage::place(pool, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {10.0f, 0.0f, 11.2f}, {0.0f, 0.0f, 1.0f});
    run(1);
    give(pool, kPool, 1.5f);
    run(1);
    EXPECT_TRUE(holds(pool, "Buff_Intangibility"));
    EXPECT_FALSE(holds(mpHero, "SlowTrap_Debuff_Buff")) << "the first check at 0.2 s";
    runFor(0.25f);
    EXPECT_TRUE(holds(mpHero, "SlowTrap_Debuff_Buff"));
    // Refreshed while the hero stays; gone at most 0.3 s after leaving.
    runFor(0.4f);
    EXPECT_TRUE(holds(mpHero, "SlowTrap_Debuff_Buff"));
    Stage::place(mpHero, {10.0f, 0.0f, 13.0f}, {0.0f, 0.0f, 1.0f});
    runFor(0.35f);
    EXPECT_FALSE(holds(mpHero, "SlowTrap_Debuff_Buff"));
    // Its time runs out at 1.5 s: the pool actor is removed.
    runFor(0.6f);
    EXPECT_EQ(mpStage->enemy(kElite2), nullptr);
}

TEST_F(TWFightScenes, TriggerDamageSetsThePoolOffWithoutRemovingItsActor)
{
    G::CActor* pool = mpStage->enemy(kElite2);
    ASSERT_NE(pool, nullptr);
    Stage::place(pool, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    give(pool, kPool, 5.0f);
    run(1);
    give(pool, Wendolvast::kTriggerDamage, 1.0f);
    runFor(0.25f);
    EXPECT_FALSE(holds(pool, kPool)) << "cancelled at the check";
    EXPECT_FALSE(holds(pool, "Buff_Intangibility"));
    runFor(6.0f);
    EXPECT_NE(mpStage->enemy(kElite2), nullptr) << "no end of its time, no removal";
}

} // namespace
} // namespace Kiv::Solvane
