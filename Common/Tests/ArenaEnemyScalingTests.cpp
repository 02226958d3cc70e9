// Arena enemies on the enemy stage, as the game builds them: the scaling by
// the level's three modifiers, the final boss's fixed health, a mini-boss's
// two factors, and the backup teleport of an enemy nobody damages (its
// timing, its target at the arena's spawn group, its facing, its locks).
#include "Common/Behaviors/LevelLogic/ArenaEncounter.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaCore.h"
#include "Common/Components/CArenaManager.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::give;
using Testing::StageSteps::holds;
using Testing::StageSteps::maximumHealth;
using Testing::StageSteps::setBase;
using Testing::StageSteps::take;
namespace Teleport = ArenaCore::BackupTeleport;

// The frame step for the whole file. Time checks are stated in multiples of it, so a shorter or
// longer step also moves the tolerances.
constexpr float kDelta = 0.02f;
constexpr uint8_t kMoveSpeed = 2;

// Names the content the stage has to have: the teleport ability, both scaling buffs, the mini-boss
// buff, and the buffs the teleport test looks for on the enemy. The enemy must be movable because
// the teleport changes its position and locks its movement controller.
StageOptions arenaStage()
{
    StageOptions options;
    options.mAbilities = {Teleport::kAbility};
    options.mBuffs = {"Buff_ActorScaling_Arena",     "Buff_ActorScaling_Arena_Morthane", "Buff_Arena_Miniboss_Mod",
                      Teleport::kControl,            Teleport::kPayload,                 "Buff_Intangibility_Duration",
                      "Buff_HidePlaque_Duration",    "Buff_HideMesh"};
    options.mbMovable = true;
    return options;
}

// The three values are bonuses on top of 1, not factors: 0.5 gives x1.5 and 0 leaves a value as it
// was. They belong to the level and not to an actor, so the fixture's destructor puts them back to
// 0.
void setModifiers(float damage, float health, float speed)
{
    LevelVariables::setFloat(ArenaEncounter::kArenaVar_EnemyMod_Damage, damage);
    LevelVariables::setFloat(ArenaEncounter::kArenaVar_EnemyMod_Health, health);
    LevelVariables::setFloat(ArenaEncounter::kArenaVar_EnemyMod_Movespeed, speed);
}

float attribute(CActor* actor, uint8_t index) { return getAttributeVector(actor, index).x; }

// A hit of 100 from one to the other: the record as the pipeline left it.
DamageRecord hit(CActor* attacker, CActor* victim)
{
    DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = 100.0f;
    return dealDamage(blow).mRecord;
}

// Builds one stage per test with a plain enemy and a hero, then drives it by whole frames of
// kDelta. The constructor makes the world, SetUp checks it and gives known health values, and the
// helpers advance time until something happens. Tests change health, buffs and level modifiers
// freely, so those that loop must undo their changes before the next pass.
class ArenaEnemies : public ::testing::Test {
protected:
    // The types and both world roles come before the stage, which is built under them. The fixed
    // seed makes draws from the C library generator the same on each run.
    ArenaEnemies() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        std::srand(7);
        mpStage = std::make_unique<Stage>(arenaStage());
    }
    // Undoes the set-up from the inside out: the modifiers go to 0 while the stage still exists,
    // the stage goes next, and the two roles are switched off last.
    ~ArenaEnemies() override
    {
        setModifiers(0.0f, 0.0f, 0.0f);
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // The checks sit here and not in the constructor because ASSERT macros need a function
    // returning void, and a fatal failure in SetUp keeps the test body from running with a null
    // actor.
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpEnemy = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpEnemy, nullptr);
        ASSERT_NE(mpHero, nullptr);
        // A million health on both sides means that the repeated hits of 100 cannot kill anyone.
        for (CActor* actor : {mpEnemy, mpHero}) {
            setBase(actor, 1, 1000000.0f);
            setBase(actor, 0, 1000000.0f);
        }
        // The enemy then gets a round 1000, so an expected maximum reads straight from its factor:
        // 1.5 gives 1500, -0.2 gives 800.
        setBase(mpEnemy, 1, 1000.0f);
        setBase(mpEnemy, 0, 1000.0f);
        Stage::place(mpEnemy, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds instead of cutting off: 0.2 / 0.02 may come out just under 10 in float, and a plain
    // cast would then run 9 frames.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }
    // The arena manager naming the group as its spawn group, the group's
    // locators at the points.
    void spawnGroup(uint32_t group, std::initializer_list<Kiv::Math::Vector3> points)
    {
        CLevel* level = CLevel::findLive();
        // An ASSERT in this helper leaves only the helper. The calling test goes on, and its own
        // checks have to notice that no group was set.
        ASSERT_NE(level, nullptr);
        auto* arena = componentAs<CArenaManager>(findChildOfType(level, CArenaManager::sTypeIndex));
        if (!arena)
            arena = componentAs<CArenaManager>(createComponent(level, CArenaManager::sTypeIndex));
        ASSERT_NE(arena, nullptr);
        // The arena manager is reused if an earlier call made it, so its old groups are dropped
        // first and the new one is the only choice.
        arena->mSpawnLocators.clear();
        arena->mSpawnLocators.add(group);
        CLocatorSet* locators = level->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        uint32_t index = 0;
        for (const Kiv::Math::Vector3& point : points) {
            // An identity matrix with the point's x and z as its translation. The point's y is not
            // copied, so the locators lie at height 0.
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[12] = point.x;
            at.m[14] = point.z;
            // Each locator needs a name of its own, while the group is an alias they share. Two
            // points become group + 1 and group + 2, both found under group.
            const uint32_t name = group + 1 + index++;
            locators->setLocator(name, at, 0, true);
            locators->addAlias(name, group);
        }
    }
    // Runs until the enemy's teleport starts (or the limit); the seconds
    // run, or -1.
    float untilTeleport(float limit, float damageEvery = 0.0f)
    {
        // The ability is tested before each frame, so the result counts the frames already run,
        // and a teleport that is running on entry gives 0. A negative result means that the limit
        // passed without one.
        float since = 0.0f;
        for (float t = 0.0f; t < limit; t += kDelta) {
            CAbility* teleport = Stage::ability(mpEnemy, Teleport::kAbility);
            if (teleport && teleport->isRunning())
                return t;
            if (damageEvery > 0.0f && (since += kDelta) >= damageEvery) {
                hit(mpHero, mpEnemy);
                // Refilling the health after each hit keeps a long run of hits from killing the
                // enemy, which would also stop the teleport and make the test pass for the wrong
                // reason.
                setBase(mpEnemy, 0, 1000.0f);
                since = 0.0f;
            }
            run(1);
        }
        return -1.0f;
    }
    // Runs the teleport that started to its end; its seconds.
    float finishTeleport()
    {
        CAbility* teleport = Stage::ability(mpEnemy, Teleport::kAbility);
        float t = 0.0f;
        // The bound of 5 s ends the loop if the ability does not finish, so the caller's check of
        // the duration fails and the test does not hang.
        while (teleport && teleport->isRunning() && t < 5.0f) {
            run(1);
            t += kDelta;
        }
        return t;
    }

    // Declared before the stage, so the time base is set up first and is still in place when the
    // stage is destroyed.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpEnemy = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(ArenaEnemies, TheScalingTurnsTheLevelsModifiersIntoBonuses)
{
    struct Case {
        const char* name;
        float damage, health, speed;
        float healthFactor, speedFactor, dealtFactor;
    };
    const Case cases[] = {{"half again the health", 0.0f, 0.5f, 0.0f, 1.5f, 1.0f, 1.0f},
                          {"all three at 0 change nothing", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
                          {"damage and speed", 0.5f, 0.0f, 0.2f, 1.0f, 1.2f, 1.5f}};
    // The plain speed and hit are measured before the buff is given, so the factors below do not
    // depend on the enemy's own numbers.
    const float baseSpeed = attribute(mpEnemy, kMoveSpeed);
    ASSERT_GT(baseSpeed, 0.0f);
    const float plainHit = hit(mpEnemy, mpHero).amount();
    ASSERT_GT(plainHit, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modifiers must be set before the buff is given, because the health bonus is taken
        // when the buff is applied.
        setModifiers(c.damage, c.health, c.speed);
        give(mpEnemy, "Buff_ActorScaling_Arena");
        run(1);
        EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 1000.0f * c.healthFactor);
        EXPECT_FLOAT_EQ(attribute(mpEnemy, kMoveSpeed), baseSpeed * c.speedFactor);
        EXPECT_NEAR(hit(mpEnemy, mpHero).amount(), plainHit * c.dealtFactor, 1e-3f);
        // Hits the enemy takes are not scaled.
        EXPECT_NEAR(hit(mpHero, mpEnemy).amount(), plainHit, 1e-3f);
        // The hero's hit lowered the current health, so it is refilled. Taking the buff off must
        // then bring back 1000 and the plain speed, which also gives the next case a clean start.
        setBase(mpEnemy, 0, 1000.0f);
        take(mpEnemy, "Buff_ActorScaling_Arena");
        run(1);
        EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 1000.0f);
        EXPECT_FLOAT_EQ(attribute(mpEnemy, kMoveSpeed), baseSpeed);
    }
}

TEST_F(ArenaEnemies, ALaterModifierChangesTheHitsButNotTheHealthOfASpawnedEnemy)
{
    const float plainHit = hit(mpEnemy, mpHero).amount();
    setModifiers(0.0f, 0.5f, 0.0f);
    give(mpEnemy, "Buff_ActorScaling_Arena");
    run(1);
    // Changed after the buff was applied. Health keeps the first bonus, 1000 x 1.5 = 1500, where a
    // new reading would give 2000. Damage is read at each hit, so the new 0.25 counts at once.
    setModifiers(0.25f, 1.0f, 0.0f);
    run(1);
    EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 1500.0f);
    EXPECT_NEAR(hit(mpEnemy, mpHero).amount(), plainHit * 1.25f, 1e-3f);
}

TEST_F(ArenaEnemies, TheFinalBossHasExactlyItsFixedHealth)
{
    // The scaling alone would give 1000, 1500 and 4000 for these modifiers. With the boss buff on
    // top, each must end at the same 25000.
    for (const float health : {0.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(health);
        setModifiers(0.5f, health, 0.5f);
        give(mpEnemy, "Buff_ActorScaling_Arena");
        give(mpEnemy, "Buff_ActorScaling_Arena_Morthane");
        run(1);
        EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 25000.0f);
        take(mpEnemy, "Buff_ActorScaling_Arena_Morthane");
        take(mpEnemy, "Buff_ActorScaling_Arena");
        run(1);
        EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 1000.0f);
    }
}

TEST_F(ArenaEnemies, AMinibossFactorsChangeItsHealthAndItsHitsRecordButNotTheAmount)
{
    const float plainHit = hit(mpEnemy, mpHero).amount();
    const float plainPower = hit(mpEnemy, mpHero).mPower;
    setModifiers(0.5f, 0.0f, 0.0f);
    // The action is run directly because the two factors of -0.2 have to travel with it, and give
    // takes only a buff name.
    ActionApplyBuff(ActorReference(), ActorReference(mpEnemy), hashFnv1a("Buff_Arena_Miniboss_Mod"), 0, 0, 0, 0, -1.0f,
                    1, -0.2f, -0.2f, 0.0f, 0, 0)
        .execute(false);
    run(1);
    ASSERT_TRUE(holds(mpEnemy, "Buff_Arena_Miniboss_Mod"));
    // The first factor acts on the health: 1000 x (1 - 0.2) = 800.
    EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 800.0f);
    // At the late event the hit's multiplier sum gets (1 + 0.5) x -0.2; the
    // amount was worked out before it, so the hit deals what it did.
    const DamageRecord dealt = hit(mpEnemy, mpHero);
    EXPECT_NEAR(dealt.mPower - plainPower, -0.3f, 1e-5f);
    EXPECT_NEAR(dealt.amount(), plainHit, 1e-3f);
    // Hits it receives are not changed.
    const DamageRecord received = hit(mpHero, mpEnemy);
    EXPECT_NEAR(received.mPower, plainPower, 1e-5f);
    EXPECT_NEAR(received.amount(), plainHit, 1e-3f);
}

TEST_F(ArenaEnemies, ZeroMinibossFactorsChangeNothing)
{
    const float plainHit = hit(mpEnemy, mpHero).amount();
    const float plainPower = hit(mpEnemy, mpHero).mPower;
    // The level modifier stays at 0.5 so that a term left over without a mini-boss factor would
    // show. The expected term is (1 + 0.5) x 0 = 0.
    setModifiers(0.5f, 0.0f, 0.0f);
    ActionApplyBuff(ActorReference(), ActorReference(mpEnemy), hashFnv1a("Buff_Arena_Miniboss_Mod"), 0, 0, 0, 0, -1.0f,
                    1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    run(1);
    EXPECT_FLOAT_EQ(maximumHealth(mpEnemy), 1000.0f);
    const DamageRecord dealt = hit(mpEnemy, mpHero);
    EXPECT_NEAR(dealt.mPower, plainPower, 1e-6f);
    EXPECT_NEAR(dealt.amount(), plainHit, 1e-3f);
}

TEST(ArenaBackupTeleportDraws, CountdownAndJitterCoverTheirRanges)
{
    // The values fit 8 + 2 x draw / 2^31 for the countdown and -2.5 + 5 x draw / 2^31 for the
    // jitter, so the middle draw 2^30 gives 9 and 0. The upper ends allow for float rounding,
    // since the largest draws round up to 2^31.
    EXPECT_EQ(Teleport::countdownOf(0), 8.0f);
    EXPECT_LT(Teleport::countdownOf(0x7ffffff0), 10.0f + 1e-5f);
    EXPECT_FLOAT_EQ(Teleport::countdownOf(1 << 30), 9.0f);
    EXPECT_EQ(Teleport::jitterOf(0), -2.5f);
    EXPECT_FLOAT_EQ(Teleport::jitterOf(1 << 30), 0.0f);
    EXPECT_LE(Teleport::jitterOf(0x7fffffff), 2.5f);
    // The queue names the ability by the hash the enemies hold it under.
    EXPECT_EQ(hashFnv1a(Teleport::kAbility), 0xc51e18c9u);
}

TEST_F(ArenaEnemies, AnEnemyDamagedEverySevenSecondsNeverTeleports)
{
    spawnGroup(hashFnv1a("ArenaSpawn_Test"), {{10.0f, 0.0f, 10.0f}});
    give(mpEnemy, Teleport::kControl);
    // Seven seconds is less than the shortest countdown of 8, so each hit comes before the
    // countdown can run out. The 40 s would hold several teleports if damage did not hold them
    // back.
    EXPECT_LT(untilTeleport(40.0f, 7.0f), 0.0f);
}

TEST_F(ArenaEnemies, AnEnemyLeftAloneTeleportsToTheSpawnGroupNineToElevenSecondsAfterSpawning)
{
    const uint32_t group = hashFnv1a("ArenaSpawn_Test");
    const Kiv::Math::Vector3 points[] = {{10.0f, 0.0f, 10.0f}, {-12.0f, 0.0f, 4.0f}};
    spawnGroup(group, {points[0], points[1]});
    for (uint32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        give(mpEnemy, Teleport::kControl);
        const float started = untilTeleport(15.0f);
        // The first period comes 1 s after the apply, the countdown lasts 8
        // to 10 s; one frame of slack each side.
        EXPECT_GE(started, 9.0f - 2.0f * kDelta);
        EXPECT_LE(started, 11.0f + 2.0f * kDelta);

        // Hidden and intangible for the first half, both locks throughout.
        runFor(0.2f);
        EXPECT_TRUE(holds(mpEnemy, "Buff_HideMesh"));
        EXPECT_TRUE(holds(mpEnemy, "Buff_Intangibility_Duration"));
        EXPECT_TRUE(holds(mpEnemy, "Buff_HidePlaque_Duration"));
        const CAbilitySet* abilities = findChild<CAbilitySet>(mpEnemy);
        const MovementController* mover = findMovementController(mpEnemy);
        ASSERT_NE(abilities, nullptr);
        ASSERT_NE(mover, nullptr);
        EXPECT_TRUE(abilities->isBlocked());
        EXPECT_TRUE(mover->isNavigationLocked());
        // The 0.2 s already run for the checks above is added back, since finishTeleport counts
        // only its own frames.
        const float lasted = finishTeleport() + 0.2f;
        EXPECT_NEAR(lasted, 0.8f, 3.0f * kDelta);
        EXPECT_FALSE(abilities->isBlocked());
        EXPECT_FALSE(mover->isNavigationLocked());
        EXPECT_FALSE(holds(mpEnemy, "Buff_HideMesh"));

        // Each axis may be up to 2.5 off the locator by the jitter. The two squares do not
        // overlap, and the starting place lies in neither, so an enemy that did not move fails.
        const Kiv::Math::Vector3 at = mpEnemy->getPosition();
        bool near = false;
        for (const Kiv::Math::Vector3& point : points)
            near = near || (std::fabs(at.x - point.x) <= 2.5f && std::fabs(at.z - point.z) <= 2.5f);
        EXPECT_TRUE(near) << at.x << " " << at.z;
        // Standing still, it keeps the default facing.
        const Kiv::Math::Vector3 forward = mpEnemy->getForward();
        // The enemy was placed facing -z, so a forward of +x can only come from the teleport.
        EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
        EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
        // Both buffs go and the enemy returns to its start, so the next round counts down afresh
        // and has to move again.
        take(mpEnemy, Teleport::kControl);
        take(mpEnemy, Teleport::kPayload);
        Stage::place(mpEnemy, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
    }
}

TEST_F(ArenaEnemies, WithNoSpawnGroupTheEnemyStaysWhereItStands)
{
    struct Case {
        const char* name;
        bool arena;
    };
    // The order matters: spawnGroup creates the arena manager, which stays for the rest of the
    // test, so the case without one must come first.
    for (const Case& c : {Case{"no arena manager", false}, Case{"a group with no locator", true}}) {
        SCOPED_TRACE(c.name);
        if (c.arena)
            spawnGroup(hashFnv1a("ArenaSpawn_Empty"), {});
        Stage::place(mpEnemy, {4.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        give(mpEnemy, Teleport::kControl);
        ASSERT_GE(untilTeleport(15.0f), 0.0f);
        finishTeleport();
        // The teleport still runs but ends where it began. A tolerance of 1e-3 also shows that no
        // jitter of up to 2.5 is added to the enemy's own place.
        EXPECT_NEAR(mpEnemy->getPosition().x, 4.0f, 1e-3f);
        EXPECT_NEAR(mpEnemy->getPosition().z, 6.0f, 1e-3f);
        take(mpEnemy, Teleport::kControl);
        take(mpEnemy, Teleport::kPayload);
        run(1);
    }
}

TEST(ArenaBackupTeleportTarget, AnUnknownGroupAnswersTheActorsOwnPlace)
{
    // Without a live level there is no locator at all.
    EXPECT_EQ(Teleport::targetFor(nullptr, hashFnv1a("invalid")).x, 0.0f);
    EXPECT_EQ(Teleport::targetFor(nullptr, hashFnv1a("invalid")).y, 0.0f);
}

} // namespace
} // namespace Kiv::Solvane
