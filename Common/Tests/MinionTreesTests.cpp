// The minion and mover trees ticked in a small world (flat mesh, two teams,
// fake clocks, seeded): which abilities they play at which distances, where
// they walk, and what buffs and the usability of their abilities change.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "Testing/Scenarios/AiTreeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::AiTreeScene;
using Record = AiTreeScene::Record;
using Names = std::vector<std::string>;

// Each scene is made with the full list. When a test expects no ability, the silence therefore
// comes from the tree and not from a name the scene lacks.
const Names kAbilities = {
    "TS_Daggers_Attack_Default", "TS_Daggers_BombToss", "TS_Daggers_Dashback", "TS_Shuriken_Attack_Default",
    "TS_Spear_Attack_Default", "primary", "secondary", "ranged", "FeralRat_Attack_Default", "Attack_Melee",
    "RabidRat_Attack_Melee", "RabidRat_Attack_Default", "GrimVelk_Axe_Spin", "GrimVelk_Axe_Jump",
    "GV_Crossbow_AimedShot", "Crossbow_Jump", "GrimVelk_Mace_Attack_Default", "Quimbert_Whip",
    "GrimVelk_Polearm_Attack_Default",
};
// Seconds per tick: run(30, kStep) covers 3 s. The tick counts in the tests are chosen against the
// trees' waiting times, so a change here shifts all of them.
constexpr float kStep = 0.1f;

// Keeps the order and the repeats, so a test can compare exact sequences. Tests that only care
// which abilities came turn the result into a set.
Names plays(const std::vector<Record>& records)
{
    Names names;
    for (const Record& record : records)
        if (record.mKind == Record::kPlay)
            names.push_back(record.mName);
    return names;
}

// Collects the goals of all actors together. A test with several mobs that needs to know who walks
// must look at mpActor in the records instead.
std::vector<Vector3> moves(const std::vector<Record>& records)
{
    std::vector<Vector3> points;
    for (const Record& record : records)
        if (record.mKind == Record::kMove)
            points.push_back(record.mPoint);
    return points;
}

bool contains(const Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Leaves out the height y, so ring radii are measured on the ground.
float horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The fixed seed makes random waits and choices repeat from run to run. A scene that is not ready
// is still returned, since EXPECT_TRUE notes the failure without stopping the test.
std::unique_ptr<AiTreeScene> scene(uint32_t seed = 7)
{
    auto made = std::make_unique<AiTreeScene>(kAbilities, seed);
    EXPECT_TRUE(made->ready());
    return made;
}

// The hero 7 away draws the bomb, and the dash needs the engaged actor 2 away. The vanished case
// has both of them present, so only the buff can explain that nothing is played.
TEST(MinionTreesTest, DaggerFighterDashesBombsAndClosesInWhileVanished)
{
    struct Case {
        const char* name;
        bool vanished;
        bool engagedNear;
        Names expected; // the abilities played over 3 s, as a set
    };
    const Case cases[] = {
        // The dash waits 0.2-0.3 s between dashes; meanwhile it bombs.
        {"engaged actor near: dash back", false, true, {"TS_Daggers_Dashback", "TS_Daggers_BombToss"}},
        {"enemy at 7: the bomb", false, false, {"TS_Daggers_BombToss"}},
        {"vanished: neither", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        CActor* hero = world->hero(0, 7);
        if (c.engagedNear)
            world->give(world->other(2, 0, 1), "Buff_Engaged");
        AiTreeScene::Mob* mob = world->mob("TS_Daggers", 0, 0);
        if (c.vanished)
            world->give(mob->mpActor, "Buff_Daggers_Vanished");
        const std::vector<Record> records = world->run(30, kStep);
        const Names played = plays(records);
        // Compared as sets, because the number of dashes and bombs in 3 s depends on the random
        // waits.
        EXPECT_EQ(std::set<std::string>(played.begin(), played.end()),
                  std::set<std::string>(c.expected.begin(), c.expected.end()));
        if (c.vanished) {
            // Closes in to 0.3 of the enemy 4-120 away.
            const std::vector<Vector3> points = moves(records);
            // Without this check the loop below would pass on an empty list and prove nothing.
            ASSERT_FALSE(points.empty());
            for (const Vector3& point : points)
                EXPECT_NEAR(horizontal(point, hero->getPosition()), 0.3f, 1e-3f);
        }
    }
}

// The hero stands at 5 and the ring is 6.5, so the thrower has to move in both cases. This
// separates keeping the distance from facing and throwing, which depend on the ability being
// allowed.
TEST(MinionTreesTest, AShurikenThrowerThatMayNotThrowNeitherFacesNorThrowsAndKeepsItsRing)
{
    for (bool mayThrow : {true, false}) {
        SCOPED_TRACE(mayThrow ? "may throw" : "may not throw");
        auto world = scene();
        CActor* hero = world->hero(5, 0);
        world->allow("TS_Shuriken_Attack_Default", mayThrow);
        AiTreeScene::Mob* mob = world->mob("TS_Shuriken", 0, 0); // facing +z
        const std::vector<Record> records = world->run(20, kStep);
        EXPECT_EQ(contains(plays(records), "TS_Shuriken_Attack_Default"), mayThrow);
        const Vector3 forward = mob->mpActor->getForward();
        // The hero lies along +x, so a thrower that turns ends with forward (1, 0, 0). One that
        // may not throw keeps its starting (0, 0, 1), and since nothing is computed there the
        // tolerance can be tighter.
        if (mayThrow)
            EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
        else
            EXPECT_NEAR(forward.z, 1.0f, 1e-6f);
        const std::vector<Vector3> points = moves(records);
        ASSERT_FALSE(points.empty());
        for (const Vector3& point : points)
            EXPECT_NEAR(horizontal(point, hero->getPosition()), 6.5f, 1e-3f);
    }
}

// The soldiers stand at x = -3, -1, 1 and 3 between players at -30 and 30, so even the nearest
// player is 27 away and no ability comes into play.
TEST(MinionTreesTest, SoldiersWithoutAnEnemyInRangeSpreadOverThePlayers)
{
    auto world = scene();
    CActor* heroes[] = {world->hero(-30, 0), world->hero(30, 0)};
    const struct {
        const char* tree;
        float ring;
    } soldiers[] = {{"TS_Shuriken", 6.5f}, {"SuperSoldier", 6.5f}, {"TS_Sword", 1.5f}, {"TS_Sword", 1.5f}};
    std::vector<AiTreeScene::Mob*> mobs;
    for (int i = 0; i < 4; ++i)
        mobs.push_back(world->mob(soldiers[i].tree, -3.0f + 2.0f * float(i), 0));
    const std::vector<Record> records = world->run(20, kStep);
    std::set<CActor*> reached;
    for (const Record& record : records) {
        if (record.mKind != Record::kMove)
            continue;
        ASSERT_NE(record.mKind, Record::kPlay);
        // Finds the mob behind the record, because the expected ring depends on its tree. An
        // unknown actor gives mobs.size(), which the next check rejects before the index is used.
        const size_t index = size_t(std::find_if(mobs.begin(), mobs.end(),
                                                 [&](AiTreeScene::Mob* m) { return m->mpActor == record.mpActor; }) -
                                    mobs.begin());
        ASSERT_LT(index, mobs.size());
        // Each walks to its ring around one of the players.
        const float toFirst = horizontal(record.mPoint, heroes[0]->getPosition());
        const float toSecond = horizontal(record.mPoint, heroes[1]->getPosition());
        // The nearer player is the centre of the ring. There is no doubt about which one it is:
        // the players are 60 apart, so a goal 6.5 from one is at least 53.5 from the other.
        CActor* around = toFirst < toSecond ? heroes[0] : heroes[1];
        EXPECT_NEAR(std::min(toFirst, toSecond), soldiers[index].ring, 1e-3f);
        reached.insert(around);
    }
    EXPECT_TRUE(plays(records).empty());
    EXPECT_EQ(reached.size(), 2u); // both players drew attackers
}

// The thrust is refused for ten ticks and then allowed. If a refused attempt had started the
// waiting time, the tick right after the permission would stay empty.
TEST(MinionTreesTest, ASpearmansFailedThrustDoesNotRearmItsTimer)
{
    auto world = scene();
    world->hero(0, 5);
    world->allow("TS_Spear_Attack_Default", false);
    world->mob("TS_Spear", 0, 0);
    EXPECT_TRUE(plays(world->run(10, kStep)).empty());
    world->allow("TS_Spear_Attack_Default", true);
    // Thrusts on the very next tick, then waits 1-1.25 s of game time.
    EXPECT_EQ(plays(world->step(kStep)), Names{"TS_Spear_Attack_Default"});
    // Nine ticks reach 0.9 s after the thrust, which is below the shortest wait of 1 s. Four more
    // reach 1.3 s, past the longest wait of 1.25 s, so exactly one further thrust falls into them.
    EXPECT_TRUE(plays(world->run(9, kStep)).empty());
    EXPECT_EQ(plays(world->run(4, kStep)), Names{"TS_Spear_Attack_Default"});
}

// Two runs of 25 ticks split the time at 2.5 s: the first ends before any attack is due and shows
// only the walking, the second must hold exactly one attack.
TEST(MinionTreesTest, RabidRatAttacksAndKeepsItsDistanceFromVonnel)
{
    struct Case {
        const char* name;
        bool vonnel;
    };
    const Case cases[] = {{"no Vonnel: ring 8", false}, {"Vonnel within 8: ring 10", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        CActor* hero = world->hero(5, 0);
        if (c.vonnel)
            world->give(world->other(-3, 0, 1), "Buff_Vonnel");
        world->mob("RabidRat", 0, 0);
        // No attack within the first 2.6 s: only the distance keeping.
        std::vector<Record> records = world->run(25, kStep);
        EXPECT_TRUE(plays(records).empty());
        // Ring 10 while Vonnel is near (ring 8 only in ticks the back-off
        // gate is closed), else ring 8 alone.
        std::set<float> rings;
        // Rounded to hundredths, so that 7.9999 and 8.0001 become one entry and the set can be
        // compared with exactly 8.
        for (const Vector3& point : moves(records))
            rings.insert(std::round(horizontal(point, hero->getPosition()) * 100.0f) / 100.0f);
        EXPECT_EQ(rings.count(10.0f), c.vonnel ? 1u : 0u);
        if (!c.vonnel) {
            EXPECT_EQ(rings, std::set<float>{8.0f});
        }
        // An enemy at 5 draws the default attack, never the melee one.
        records = world->run(25, kStep);
        EXPECT_EQ(plays(records), Names{"RabidRat_Attack_Default"});
    }
}

// One hero 2 away carries both the marker and the Vonnel buff. It must not become a target, yet it
// must still make the rabid rat back off, so the two lookups have to filter differently.
TEST(MinionTreesTest, RatsNeverTargetMarkedActorsButTheVonnelTestCountsThem)
{
    auto world = scene();
    CActor* marked = world->hero(2, 0);
    world->give(marked, "Buff_Marker_DoNotTarget");
    world->give(marked, "Buff_Vonnel");
    CActor* plain = world->hero(0, 9);
    world->mob("RabidRat", 0, 0);
    world->mob("FeralRat", 0, 0);
    const std::vector<Record> records = world->run(60, kStep);
    // One such move in the 60 ticks is enough, since the back-off does not happen in each tick.
    bool backedOff = false;
    for (const Record& record : records) {
        if (record.mKind == Record::kPlay) {
            EXPECT_NE(record.mpTarget, marked) << record.mName;
            // Looks at the place of the ability besides its target, so an ability played at the
            // marked hero's position fails even if its target is someone else.
            EXPECT_GT(horizontal(record.mPoint, marked->getPosition()), 1.0f) << record.mName;
        }
        // The rabid rat backs off to ring 10 around the unmarked hero.
        if (record.mKind == Record::kMove && std::fabs(horizontal(record.mPoint, plain->getPosition()) - 10.0f) < 1e-3f)
            backedOff = true;
    }
    EXPECT_TRUE(backedOff);
}

// The same distances are tried with and without a buff: at 5 the engaged robot changes from
// secondary to ranged, and at 2 it falls silent. Rebooting also stops the walk that an enemy at 10
// would otherwise cause.
TEST(MinionTreesTest, DualSwordRobotByDistanceRebootAndEngagement)
{
    struct Case {
        const char* name;
        float distance;
        const char* buff; // on the robot
        const char* first; // the first ability played within 5 s (null: none)
        bool walks;
    };
    const Case cases[] = {
        {"enemy at 2: primary", 2, nullptr, "primary", false},
        {"enemy at 5: secondary", 5, nullptr, "secondary", true},
        {"enemy at 10: ranged", 10, nullptr, "ranged", true},
        {"engaged, enemy at 5: ranged only", 5, "Buff_Engaged", "ranged", true},
        {"engaged, enemy at 2: nothing", 2, "Buff_Engaged", nullptr, false},
        {"rebooting: nothing at all", 2, "GC_DualSword_Rebooting", nullptr, false},
        {"rebooting, enemy at 10: no walk", 10, "GC_DualSword_Rebooting", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        world->hero(c.distance, 0);
        AiTreeScene::Mob* robot = world->mob("GC_DualSword", 0, 0);
        if (c.buff)
            world->give(robot->mpActor, c.buff);
        const std::vector<Record> records = world->run(50, kStep);
        const Names played = plays(records);
        if (c.first) {
            // Has to stop the test, because front() on an empty list is undefined. Only the first
            // ability counts, as others may follow within the 5 s.
            ASSERT_FALSE(played.empty());
            EXPECT_EQ(played.front(), c.first);
        } else {
            EXPECT_TRUE(played.empty());
        }
        // That nobody walks is checked only where no ability is expected either. For the primary
        // at 2, walking is left open.
        if (c.walks) {
            EXPECT_FALSE(moves(records).empty());
        } else if (!c.first) {
            EXPECT_TRUE(moves(records).empty());
        }
    }
}

// Runs a single tick, so the strike has to come at once and may not depend on a wait that happens
// to run out later.
TEST(MinionTreesTest, NibbotsStrikeOnlyWhenTheirMeleeMayBePlayed)
{
    for (bool mayPlay : {true, false}) {
        auto world = scene();
        CActor* hero = world->hero(2, 0);
        world->allow("Attack_Melee", mayPlay);
        world->mob("Nibbots", 0, 0);
        const std::vector<Record> records = world->step(kStep);
        EXPECT_EQ(plays(records), mayPlay ? Names{"Attack_Melee"} : Names{}) << mayPlay;
        if (mayPlay) {
            // Reading the front also demands that the strike is the first thing recorded in this
            // tick, ahead of any walk.
            EXPECT_EQ(records.front().mpTarget, hero);
        }
    }
}

TEST(MinionTreesTest, GrimVelkFightersByDistance)
{
    struct Case {
        const char* name;
        const char* tree;
        float distance;
        // One tick where the case is about what fits into the same tick, 60 ticks (6 s) where a
        // choice has to hold over many repeats.
        int steps;
        Names expected; // set of abilities played
        bool walks;
    };
    const Case cases[] = {
        {"axe, nobody within 19: nothing", "GV_Axe", 25, 60, {}, false},
        {"axe, enemy within 4: always the spin", "GV_Axe", 3, 60, {"GrimVelk_Axe_Spin"}, false},
        {"axe, enemy at 10: the jump", "GV_Axe", 10, 60, {"GrimVelk_Axe_Jump"}, false},
        // The leap blocks the fighter's other abilities and locks it from its
        // first element: the shot and the walk wait for it. Beyond the leap's
        // reach the shot plays and the approach still runs in that tick.
        {"crossbow, enemy at 5: the leap holds the fighter", "GV_Crossbow", 5, 1, {"Crossbow_Jump"}, false},
        {"crossbow, enemy at 10: shot and walk in one tick", "GV_Crossbow", 10, 1, {"GV_Crossbow_AimedShot"},
         true},
        // The whip, too, locks the fighter from its first element.
        {"mace, enemy at 6: the whip holds the fighter", "GV_Mace", 6, 1, {"Quimbert_Whip"}, false},
        {"polearm, enemy at 1.5: strike", "GV_Polearm", 1.5f, 1, {"GrimVelk_Polearm_Attack_Default"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        world->hero(c.distance, 0);
        world->mob(c.tree, 0, 0);
        const std::vector<Record> records = world->run(c.steps, kStep);
        const Names played = plays(records);
        EXPECT_EQ(std::set<std::string>(played.begin(), played.end()),
                  std::set<std::string>(c.expected.begin(), c.expected.end()));
        // Checks both directions: a walk in a case marked false fails just like a missing one in a
        // case marked true.
        EXPECT_EQ(!moves(records).empty(), c.walks);
    }
}

// Two distances matter: goals lie within 6 of where the mover stands, and home calls it back once
// it is more than 25 away. Home is (5, 5) in all three parts.
TEST(MinionTreesTest, WhirlwindWandersNearWhereItStandsAndWalksHomeWhenPushedAway)
{
    auto world = scene();
    // Home is where it first stood (a goal point at the origin would read
    // as none, so it starts elsewhere).
    AiTreeScene::Mob* whirl = world->mob("SimpleMover_Whirlwind", 5, 5);
    std::vector<Vector3> points = moves(world->run(60, kStep));
    ASSERT_FALSE(points.empty());
    for (const Vector3& point : points)
        EXPECT_LE(horizontal(point, {5, 0, 5}), 6.0f + 1e-3f);
    // Wandered to 20 away: still within 25 of home, it wanders around there.
    AiTreeScene::place(whirl->mpActor, 25, 5);
    // The goals now lie around x = 25 and not around home. A point within 6 of there is at least
    // 14 from home, so the two areas cannot be mixed up.
    points = moves(world->run(60, kStep));
    ASSERT_FALSE(points.empty());
    for (const Vector3& point : points)
        EXPECT_LE(horizontal(point, {25, 0, 5}), 6.0f + 1e-3f);
    // Pushed beyond 25: straight home.
    AiTreeScene::place(whirl->mpActor, 35, 5);
    points = moves(world->run(20, kStep));
    // At x = 35 the mover is 30 from home, beyond the limit of 25. Only the first goal is checked,
    // because it may wander again later.
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.front().x, 5.0f, 1e-4f);
    EXPECT_NEAR(points.front().z, 5.0f, 1e-4f);
}

// Each case changes one thing: the untargetable state alone does not stop the chase, the marker
// does so at the same distance of 10, and 70 is out of reach without any buff.
TEST(MinionTreesTest, ChaserFollowsUntargetableButNotMarkedEnemiesWithin60)
{
    struct Case {
        const char* name;
        float distance;
        bool untargetable;
        bool marked;
        bool follows;
    };
    const Case cases[] = {
        {"untargetable enemy at 10", 10, true, false, true},
        {"marked enemy at 10", 10, false, true, false},
        {"enemy at 70", 70, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto world = scene();
        CActor* hero = world->hero(c.distance, 0);
        world->setUntargetable(hero, c.untargetable);
        if (c.marked)
            world->give(hero, "Buff_Marker_DoNotTarget");
        world->mob("SimpleMover_Chaser", 0, 0);
        const std::vector<Vector3> points = moves(world->run(5, kStep));
        EXPECT_EQ(!points.empty(), c.follows);
        // Where no chase is expected the list is empty and this loop checks nothing; the line
        // above covers that case.
        for (const Vector3& point : points)
            EXPECT_LE(horizontal(point, hero->getPosition()), 0.5f);
    }
}

TEST(MinionTreesTest, MissingAbilitySetsAndStaleTargetsFailQuietly)
{
    auto world = scene();
    CActor* hero = world->hero(2, 0);
    const char* trees[] = {"TS_Daggers", "TS_Shuriken", "SuperSoldier", "TS_Sword", "TS_Spear", "RabidRat",
                           "FeralRat", "Nibbots", "GC_DualSword", "GV_Axe", "GV_Crossbow", "GV_Mace",
                           "GV_Polearm", "SimpleMover_Whirlwind", "SimpleMover_Chaser"};
    for (const char* tree : trees)
        world->mob(tree, 0, 0);
    // Five ticks let the trees pick the hero and remember it, so that the removal below leaves
    // them with a target that is gone.
    world->run(5, kStep);
    // The hero goes away while the trees remember it; the mobs lose their
    // ability sets.
    Kiv::Gameplay::freeComponentNow(hero);
    // The hero is already freed here, so its pointer must not be used any more. With the abilities
    // gone too, each tree has to cope with both losses at once.
    for (AiTreeScene::Mob* mob : world->mobs())
        world->removeAbilities(mob->mpActor);
    // 30 ticks, 3 s, so that waits begun earlier can run out and the trees try again. Getting
    // through them without a crash is as much the point as the empty list.
    const std::vector<Record> records = world->run(30, kStep);
    EXPECT_TRUE(plays(records).empty());
}

// Each tree gets a world of its own, so the mobs cannot serve each other as targets. The 150 ticks
// make 15 s, well beyond the waits seen in the other tests.
TEST(MinionTreesTest, AloneInTheWorldEveryTreeFailsQuietly)
{
    const char* trees[] = {"TS_Daggers", "TS_Shuriken", "SuperSoldier", "TS_Sword", "TS_Spear", "RabidRat",
                           "FeralRat", "Nibbots", "GC_DualSword", "GV_Axe", "GV_Crossbow", "GV_Mace",
                           "GV_Polearm", "SimpleMover_Whirlwind", "SimpleMover_Chaser", "Boss_Morthane"};
    for (const char* tree : trees) {
        SCOPED_TRACE(tree);
        auto world = scene();
        AiTreeScene::Mob* mob = world->mob(tree, 3, 4); // no candidate, no player
        // All mobs get the boss's buff alike, so one loop can serve the boss tree and the others.
        world->give(mob->mpActor, "Buff_Boss_Morthane_P1");
        const std::vector<Record> records = world->run(150, kStep);
        EXPECT_TRUE(plays(records).empty());
        // Shows why nothing is played: the tree has perceived nobody, so the silence does not come
        // from a closed timer or a refused ability.
        EXPECT_TRUE(mob->mpContext->mPerceived.empty());
    }
}

} // namespace
} // namespace Kiv::Solvane
