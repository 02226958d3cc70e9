// Morthane's shadow core, Shadow Grasp and Shadow Claw on the enemy stage, as
// the game builds them: what each detonation of the core does, the core's
// projectiles, the grasp's curse by phase and attunement with its hero events,
// the claw's points, their delays and their claws at every marked actor.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Morthane.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEventRecorder.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
using Testing::StageSteps::give;
using Testing::StageSteps::health;
using Testing::StageSteps::holds;
using Testing::StageSteps::setBase;
using Testing::StageSteps::signal;
using Testing::StageSteps::take;

// The stage advances in steps of a hundredth of a second, so the times below are counted in whole
// frames: 0.42 s is 42 of them. The margins in the timing checks are a few frames wide for the
// same reason.
constexpr float kDelta = 0.01f;
// The areas and the lightning are found through the actors that carry these buffs, so the names
// double as search keys for bearersOf and buffOn.
constexpr const char* kStrike = "Buff_AOE_ShadowFlame_Strike_RainOfFire";
constexpr const char* kZone = "Buff_AOE_ShadowFlame_Zone_RainOfFire";
constexpr const char* kLightning = "Buff_AOE_Lightning_Strike_Default";

// Builds the options for one stage. The wall test calls it a second time and adds its wall to the
// result, so both stages share the same abilities, buffs and heroes.
StageOptions shadowStage()
{
    StageOptions options;
    options.mAbilities = {"Boss_Morthane_ShadowGrasp", "Boss_Morthane_ShadowGrasp_Attuned",
                          "Boss_Morthane_ShadowClaw", "Boss_Morthane_ShadowClaw_Attuned"};
    // The abilities and buffs that the tests cast, give or look up by name are in these two lists.
    // A new test that uses another one should add it here.
    options.mBuffs = {"Buff_Boss_Morthane_ShadowCore",
                      Morthane::kCoreExplosion1,
                      Morthane::kCoreExplosion2,
                      Morthane::kGraspCurse,
                      Morthane::kClawFireShot,
                      Morthane::kClawTargetMarker,
                      "Buff_Boss_Morthane_P3",
                      "Buff_Engaged",
                      "Buff_DontDash_Marker",
                      "Buff_Increase_AttackSpeed",
                      "Buff_Praxton_LifetimeBuff",
                      "Buff_UlveyDorsk_LifetimeBuff",
                      "Buff_Zevrakin_LifetimeBuff",
                      kStrike,
                      kZone,
                      kLightning};
    // The first hero is the usual target. The second is the bystander who must stay uncursed, or
    // the extra marked actor in the claw test.
    options.mHeroes = 2;
    options.mbMovable = true;
    options.mbShippedProps = true;
    options.mShippedDocuments = {"build://Definitions/Effects/Flame.def", "build://Definitions/Effects/Lightning.def"};
    options.mbShippedDocumentsFirst = true;
    return options;
}

// Scans the live actors and keeps those that hold the buff. The result is raw pointers in
// enumeration order, so callers use them before they run further frames and sort whatever they
// compare.
std::vector<CActor*> bearersOf(const char* buff)
{
    // The buffer is static and is overwritten by the next call. That is harmless because the
    // matches are copied into the returned vector first.
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CActor::sTypeIndex, false);
    std::vector<CActor*> found;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = componentAs<CActor>(all[i]); actor && holds(actor, buff))
            found.push_back(actor);
    return found;
}

// The live shots of the definition.
std::vector<CShot*> shotsOf(const char* definition)
{
    static Component* all[1024];
    const uint32_t count = enumerateComponents(all, 1024, CShot::sTypeIndex, false);
    std::vector<CShot*> found;
    // A shot matches when its slot tag equals the FNV-1a hash of the name. Whole names are
    // compared, so the plain throw is not counted with the one ending in _Attuned.
    for (uint32_t i = 0; i < count; ++i)
        if (auto* shot = componentAs<CShot>(all[i]); shot && getSlotTag(shot) == hashFnv1a(definition))
            found.push_back(shot);
    return found;
}

// Returns null for a null actor, for an actor without a buff set and for a buff it does not hold.
// The pointer refers to the live buff, so its parameters are read before the next frame runs.
CBuff* buffOn(CActor* actor, const char* name)
{
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
}

// The buff from the instigator (the core's bursts are the boss's shots).
void giveFrom(CActor* instigator, CActor* actor, const char* buff)
{
    ActionApplyBuff(ActorReference(instigator), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Distance in the x-z plane. Height is left out, so an area or point placed a little above or
// below the hero still measures as on the ground.
float groundDistance(const Vector3& p, const Vector3& q) { return std::hypot(p.x - q.x, p.z - q.z); }

// The fixture gives each test a fresh stage with a boss, a second enemy that serves as the core or
// as the boss's ally, and two heroes. The stage owns these actors and the fixture only borrows
// them.
class MorthaneShadows : public ::testing::Test {
protected:
    // The timebase is the first member, so it exists before any stage does. Types are registered
    // and both the server and client roles are switched on before the stage is built, so its
    // actors are created under both.
    MorthaneShadows() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(shadowStage());
    }
    // The stage is torn down first, while the roles it was built under still hold. The rest is
    // process-wide state that would leak into the next test: an ASSERT that fails in the thorn
    // case returns early and leaves that variable at 1, and it is cleared here.
    ~MorthaneShadows() override
    {
        mpStage.reset();
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Thorn, 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        Kiv::Base::setRandomSource(nullptr);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        // The fatal checks sit in SetUp because ASSERT macros return from the function and cannot
        // be used in a constructor. When one fails here, gtest skips the test body, so the tests
        // can use the four pointers without checking them again.
        ASSERT_TRUE(mpStage->ready());
        mpBoss = mpStage->enemy(kPlain);
        mpCore = mpStage->enemy(kNonElite);
        mpHero = mpStage->hero(0);
        mpSecond = mpStage->hero(1);
        ASSERT_NE(mpBoss, nullptr);
        ASSERT_NE(mpCore, nullptr);
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpSecond, nullptr);
        // All four actors get the same large base values, so they outlast the damage of a whole
        // test. The tests then compare health before and after, not absolute values.
        for (CActor* actor : {mpHero, mpSecond, mpBoss, mpCore}) {
            setBase(actor, 1, 100000.0f);
            setBase(actor, 0, 100000.0f);
        }
        // The boss 6 in front of the hero, facing him; the second hero and
        // the core far to the sides.
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpSecond, {-25.0f, 0.0f, -25.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpCore, {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Rounds to the nearest frame. 0.01 has no exact float form, so a quotient such as 0.85 / 0.01
    // may fall just under 85, and truncating it would lose a frame. The time must not be negative,
    // because the cast to unsigned would turn it into a huge frame count.
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }

    Kiv::Testing::ScopedTimebase mTimebase;
    // Resetting the stage leaves the four pointers below dangling. A test that builds its own
    // stage has to fetch the actors it uses again.
    std::unique_ptr<Stage> mpStage;
    CActor* mpBoss = nullptr;
    CActor* mpCore = nullptr;
    CActor* mpHero = nullptr;
    CActor* mpSecond = nullptr;
};

// ---- the shadow core -----------------------------------------------------------------

TEST_F(MorthaneShadows, TheCoresDetonationsEndItsDarknessOrBurstOnceAndDestroyIt)
{
    struct Case {
        const char* name;
        bool core;           // the actor carries the core buff
        const char* event;   // raised on it
        size_t shots;        // core projectiles fired
        bool destroyed;      // the actor gone 0.1 s later
    };
    const Case cases[] = {
        {"the plain detonation ends the darkness only", true, Morthane::kCoreDetonateBase, 0, false},
        {"the attuned one bursts once and takes the core", true, Morthane::kCoreDetonateAttuned, 8, true},
        {"without the core buff the base event does nothing", false, Morthane::kCoreDetonateBase, 0, false},
        {"without the core buff the attuned event does nothing", false, Morthane::kCoreDetonateAttuned, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActor* core = mpStage->enemy(kNonElite);
        ASSERT_NE(core, nullptr) << "each case starts with the core standing";
        if (c.core)
            giveFrom(mpBoss, core, "Buff_Boss_Morthane_ShadowCore");
        run(1);
        // Confirms the starting state before the event is raised, so the later check that the buff
        // is gone has something to prove.
        EXPECT_EQ(holds(core, "Buff_Boss_Morthane_ShadowCore"), c.core);
        signal(core, hashFnv1a(c.event));
        run(1);
        EXPECT_FALSE(holds(core, "Buff_Boss_Morthane_ShadowCore"));
        const std::vector<CShot*> burst = shotsOf(Morthane::kCoreShot);
        EXPECT_EQ(burst.size(), c.shots);
        // The eight leave a quarter turned from the eight burst directions:
        // every 45 degrees once.
        std::set<int> headings;
        for (CShot* shot : burst) {
            const Vector3 d = shot->getDirection();
            // Turns a direction into one of eight sectors. Straight along -z is -90 degrees, which
            // gives -2, and adding 8 makes it 6. Along -x the angle may come out as 180 or -180,
            // and both give 4. Two shots in one sector would make the set smaller than the burst.
            headings.insert(int(std::lround(std::atan2(d.z, d.x) * 57.29578f / 45.0f) + 8) % 8);
        }
        EXPECT_EQ(headings.size(), c.shots);
        runFor(0.1f);
        // The stage gives null for an enemy that has been destroyed. The local pointer may be
        // stale by now, so the slot is asked again and the pointer is not touched.
        EXPECT_EQ(mpStage->enemy(kNonElite) == nullptr, c.destroyed);
        runFor(3.0f);
        EXPECT_TRUE(shotsOf(Morthane::kCoreShotReverse).empty()) << "no reverse burst ever";
        EXPECT_TRUE(shotsOf(Morthane::kCoreShot).empty()) << "no second burst, and the first are spent";
        if (c.destroyed)
            break; // the core is gone for the cases after
    }
}

TEST_F(MorthaneShadows, ACoreProjectileHittingAHeroDealsSevenAndAHalfOnceAndIsGone)
{
    // The core faces +z, so one of its shots leaves along +x: the hero 4
    // along stands in its path and in no other.
    Stage::place(mpCore, {10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    // The neighbouring shots leave 45 degrees to either side, so at a distance of 4 they pass
    // about 2.8 from him.
    Stage::place(mpHero, {14.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f});
    run(2);
    const float before = health(mpHero);
    giveFrom(mpBoss, mpCore, "Buff_Boss_Morthane_ShadowCore");
    run(1);
    signal(mpCore, hashFnv1a(Morthane::kCoreDetonateAttuned));
    run(1);
    // A fatal check, because the count of seven further down only means that one shot was spent if
    // eight were fired.
    ASSERT_EQ(shotsOf(Morthane::kCoreShot).size(), 8u);
    runFor(0.5f);
    EXPECT_NEAR(before - health(mpHero), Morthane::kCoreShotDamage, 1e-3f);
    EXPECT_EQ(shotsOf(Morthane::kCoreShot).size(), 7u) << "the shot that hit is gone";
    // Three seconds after the burst the remaining shots are gone too, so a second hit by any of
    // them would show in the health.
    runFor(2.5f);
    EXPECT_NEAR(before - health(mpHero), Morthane::kCoreShotDamage, 1e-3f) << "once";
    EXPECT_TRUE(shotsOf(Morthane::kCoreShot).empty()) << "the rest end with their path or lifetime";
}

// ---- Shadow Grasp ------------------------------------------------------------------

TEST_F(MorthaneShadows, TheGraspCursesItsTargetWithTheAreasOfItsPhaseAndAttunement)
{
    // One row per way the curse can be cast. The phase chooses between short strikes and long
    // zones, the thorn raises the zone's strength from 16 to 21.6, which is 1.35 times, and
    // attunement adds the lightning.
    struct Case {
        const char* name;
        const char* ability;
        bool phase3;
        bool thorn;
        const char* area;
        float seconds;    // the area's duration
        float strength;
        bool lightning;
    };
    const Case cases[] = {
        {"plain: strikes", "Boss_Morthane_ShadowGrasp", false, false, kStrike, 1.0f, 10.0f, false},
        {"plain in phase 3: zones", "Boss_Morthane_ShadowGrasp", true, false, kZone, 7.0f, 16.0f, false},
        {"with the thorn", "Boss_Morthane_ShadowGrasp", true, true, kZone, 7.0f, 21.6f, false},
        {"attuned: strikes and lightning", "Boss_Morthane_ShadowGrasp_Attuned", false, false, kStrike, 1.0f, 10.0f,
         true},
    };
    // With a boss on a team other than 0, an area left on team 0 fails the team comparison below.
    ASSERT_NE(mpBoss->getTeam(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in each case, also with 0, so the thorn of the third case does not carry over
        // into the attuned one.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Thorn, c.thorn ? 1 : 0);
        if (c.phase3)
            give(mpBoss, "Buff_Boss_Morthane_P3");
        run(1);
        Stage::play(mpBoss, c.ability, mpHero);
        // This check at 0.8 s and the next at 0.9 s bracket the moment of the curse, which has to
        // land within those ten frames.
        runFor(0.8f);
        EXPECT_FALSE(holds(mpHero, Morthane::kGraspCurse)) << "not before 0.85 s";
        runFor(0.1f);
        const CBuff* curse = buffOn(mpHero, Morthane::kGraspCurse);
        ASSERT_NE(curse, nullptr);
        // The first parameter carries the attunement, read here from the ability's name, and the
        // second the phase. The thrown projectile's curse is checked for the same pair.
        EXPECT_EQ(curse->getIntParam1(), std::string(c.ability).ends_with("_Attuned") ? 1 : 0);
        EXPECT_EQ(curse->getIntParam2(), c.phase3 ? 1 : 0);
        ASSERT_NE(buffOn(mpBoss, "Buff_DontDash_Marker"), nullptr);
        EXPECT_NEAR(buffOn(mpBoss, "Buff_DontDash_Marker")->getDuration(), 7.0f, 1e-4f);
        // The first area falls 0.8 s after the curse, the next 0.4 s later,
        // each within 6 of the cursed hero.
        runFor(0.85f);
        // It is now 1.75 s after the cast, about 0.9 s after the curse. The first area has fallen
        // and the next, due 1.2 s after the curse, has not. A strike lasts 1 s, so the first one
        // is still standing.
        const std::vector<CActor*> areas = bearersOf(c.area);
        ASSERT_FALSE(areas.empty());
        for (CActor* area : areas) {
            const CBuff* buff = buffOn(area, c.area);
            ASSERT_NE(buff, nullptr);
            EXPECT_EQ(buff->getIntParam1(), 27);
            EXPECT_NEAR(buff->getDuration(), c.seconds, 1e-4f);
            EXPECT_NEAR(buff->getFloatParam2(), c.strength, 1e-3f);
            EXPECT_LE(groundDistance(area->getPosition(), mpHero->getPosition()), 6.0f + 1e-3f);
            EXPECT_EQ(area->getTeam(), mpBoss->getTeam()) << "the areas stand on the boss's team";
        }
        // Looks for the other kind: strikes in phase 3 and zones outside it.
        EXPECT_TRUE(bearersOf(c.phase3 ? kStrike : kZone).empty()) << "only the phase's kind";
        const std::vector<CActor*> bolts = bearersOf(kLightning);
        EXPECT_EQ(!bolts.empty(), c.lightning);
        for (CActor* bolt : bolts) {
            const CBuff* buff = buffOn(bolt, kLightning);
            ASSERT_NE(buff, nullptr);
            // The record spreads the radius by a tenth either way.
            EXPECT_NEAR(buff->getIntParam1(), 21, 3);
            EXPECT_NEAR(buff->getDuration(), 4.7f, 1e-4f);
            EXPECT_NEAR(buff->getFloatParam2(), 6.6f, 1e-3f);
            EXPECT_EQ(bolt->getTeam(), mpBoss->getTeam());
        }
        take(mpHero, Morthane::kGraspCurse);
        take(mpBoss, "Buff_Boss_Morthane_P3");
        // Eight seconds outlast a zone's 7 s, so a zone laid just before the curse was taken has
        // ended as well. The next case then starts with an empty floor.
        runFor(8.0f);
        EXPECT_TRUE(bearersOf(c.area).empty()) << "no more areas once the curse ends";
    }
}

// The grasp lays the curse with the buff's own duration: the record's 7 s,
// after which no more areas fall around the hero.
TEST_F(MorthaneShadows, TheGraspsCurseEndsAfterItsRecordsDuration)
{
    Stage::play(mpBoss, "Boss_Morthane_ShadowGrasp", mpHero);
    runFor(0.9f);
    const CBuff* curse = buffOn(mpHero, Morthane::kGraspCurse);
    ASSERT_NE(curse, nullptr);
    EXPECT_NEAR(curse->getDuration(), 7.0f, 1e-4f);
    // The curse lands about 0.85 s after the cast and should end near 7.85 s. The checks at 7.7 s
    // and 8.0 s bracket that moment.
    runFor(6.8f);
    EXPECT_TRUE(holds(mpHero, Morthane::kGraspCurse)) << "within its time";
    runFor(0.3f);
    EXPECT_FALSE(holds(mpHero, Morthane::kGraspCurse));
    runFor(1.5f); // the last strikes' own second
    EXPECT_TRUE(bearersOf(kStrike).empty()) << "no area falls after the curse";
}

// The curse is given directly to the second hero, without a cast, so the recorded events come from
// the buff and the hero's lifetime buff alone.
TEST_F(MorthaneShadows, TheCurseRaisesTheEventOfItsBearersHeroOnly)
{
    struct Case {
        const char* name;
        const char* lifetime; // null: none
        std::vector<uint32_t> events;
    };
    const Case cases[] = {
        {"Praxton", "Buff_Praxton_LifetimeBuff", {0xe5345552u}},
        {"Ulvey Dorsk", "Buff_UlveyDorsk_LifetimeBuff", {0xce5531f6u}},
        {"Zevrakin", "Buff_Zevrakin_LifetimeBuff", {0x6e1a98e9u}},
        {"no hero lifetime buff", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lifetime)
            give(mpSecond, c.lifetime);
        run(1);
        // Created after the lifetime buff has been given and has run a frame, so whatever that
        // buff raises on its own is not recorded.
        Testing::ScopedBuffLevelEventRecorder recorder;
        give(mpSecond, Morthane::kGraspCurse);
        run(1);
        std::vector<uint32_t> raised;
        for (const Testing::RaisedLevelEvent& event : Testing::raisedLevelEvents())
            raised.push_back(event.mEvent);
        // Compares whole lists, so an event raised twice or an extra one from another hero fails
        // the case, and the last case demands silence.
        EXPECT_EQ(raised, c.events);
        // Both buffs are taken off again so that the next case starts with one lifetime buff at
        // most.
        take(mpSecond, Morthane::kGraspCurse);
        if (c.lifetime)
            take(mpSecond, c.lifetime);
        runFor(1.2f);
    }
}

TEST_F(MorthaneShadows, EachThrownProjectileDamagesAndCursesTheHeroItLandsOn)
{
    struct Case {
        const char* name;
        const char* shot;
        bool phase3;     // the boss carries the phase-3 buff when it throws
        float damage;
        int32_t attuned; // the curse's integer parameters
        int32_t third;
    };
    const Case cases[] = {
        {"plain", "Boss_Morthane_ShadowGrasp_ThrownProjectile", false, 3.5f, 0, 0},
        {"attuned", "Boss_Morthane_ShadowGrasp_ThrownProjectile_Attuned", false, 5.0f, 1, 0},
        {"attuned in phase 3", "Boss_Morthane_ShadowGrasp_ThrownProjectile_Attuned", true, 5.0f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.phase3)
            give(mpBoss, "Buff_Boss_Morthane_P3");
        run(1);
        const float before = health(mpHero);
        // The projectile is spawned and launched by hand instead of through the ability, so the
        // health lost and the curse can only come from the throw itself.
        auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
        ASSERT_NE(shot, nullptr);
        shot->launchToLocation(hashFnv1a(c.shot), mpBoss, mpBoss, mpBoss->getPosition(), mpHero->getPosition(),
                               nullptr);
        // The throw lands at about 2.5 s and the first area of its curse would fall 0.8 s later,
        // at 3.3 s. Stopping at 3.2 s keeps the areas out of the damage measured next. A longer
        // wait would break the exact comparison.
        runFor(3.2f);
        EXPECT_TRUE(shotsOf(c.shot).empty()) << "the throw ends where it lands";
        EXPECT_NEAR(before - health(mpHero), c.damage, 1e-3f);
        const CBuff* curse = buffOn(mpHero, Morthane::kGraspCurse);
        ASSERT_NE(curse, nullptr) << "the hero it lands on is cursed";
        EXPECT_EQ(curse->getIntParam1(), c.attuned);
        EXPECT_EQ(curse->getIntParam2(), c.third);
        EXPECT_FALSE(holds(mpSecond, Morthane::kGraspCurse)) << "only where it lands";
        take(mpHero, Morthane::kGraspCurse);
        // The phase buff stays on the boss through the whole flight and is removed only after the
        // curse's parameters have been read.
        take(mpBoss, "Buff_Boss_Morthane_P3");
        runFor(1.2f);
    }
}

TEST_F(MorthaneShadows, TheCursesAreasHurtTheCursedHeroAndSpareTheBosssAllies)
{
    // An ally of the boss stands at the hero's side, inside every area
    // that reaches the hero, however the curse came. (The attuned curse's
    // lightning strikes hurt everybody but their bearer, so they are left
    // out here.)
    struct Case {
        const char* name;
        const char* ability; // cast at the hero; null: thrown
        const char* shot;
        bool phase3;
    };
    const Case cases[] = {
        {"cast", "Boss_Morthane_ShadowGrasp", nullptr, false},
        {"cast in phase 3: zones", "Boss_Morthane_ShadowGrasp", nullptr, true},
        {"thrown", nullptr, "Boss_Morthane_ShadowGrasp_ThrownProjectile", false},
    };
    // The core serves as the ally here. The test means nothing unless the two share a team, so
    // this is a fatal check.
    ASSERT_EQ(mpCore->getTeam(), mpBoss->getTeam());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpCore, {0.6f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (c.phase3)
            give(mpBoss, "Buff_Boss_Morthane_P3");
        run(2);
        const float hero = health(mpHero);
        const float ally = health(mpCore);
        const float boss = health(mpBoss);
        if (c.ability) {
            Stage::play(mpBoss, c.ability, mpHero);
        } else {
            auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
            ASSERT_NE(shot, nullptr);
            shot->launchToLocation(hashFnv1a(c.shot), mpBoss, mpBoss, mpBoss->getPosition(), mpHero->getPosition(),
                                   nullptr);
        }
        // Long enough for both routes: the cast curses at about 0.85 s and the throw at about 2.5
        // s. Either curse is still within its 7 s when it is checked.
        runFor(3.5f);
        ASSERT_TRUE(holds(mpHero, Morthane::kGraspCurse));
        runFor(6.0f);
        // The throw's own hit is 3.5 or 5.0; each area that reaches him
        // brings 10 more within the curse's 7 s.
        EXPECT_GE(hero - health(mpHero), 10.0f) << "the areas fall on the cursed hero";
        EXPECT_NEAR(ally - health(mpCore), 0.0f, 1e-3f) << "and never on the boss's ally beside him";
        EXPECT_NEAR(boss - health(mpBoss), 0.0f, 1e-3f);
        take(mpHero, Morthane::kGraspCurse);
        take(mpBoss, "Buff_Boss_Morthane_P3");
        // Lets the last zones run out before the ally is moved away and before the next case takes
        // its first health readings.
        runFor(8.0f);
        Stage::place(mpCore, {20.0f, 0.0f, 20.0f}, {0.0f, 0.0f, 1.0f});
    }
}

TEST_F(MorthaneShadows, AThrownProjectileMeetingAWallDetonatesThereAndCursesNobody)
{
    // The same room with a wall across the throw, halfway between the boss
    // and the hero.
    mpStage.reset();
    // The fixture's stage has already been released, so two stages do not exist side by side.
    StageOptions walled = shadowStage();
    walled.mWalls = {{-4.0f, 3.0f, 4.0f, 3.0f}};
    mpStage = std::make_unique<Stage>(walled);
    ASSERT_TRUE(mpStage->ready());
    // Only the boss and the first hero are fetched again. The core and second hero pointers still
    // refer to the old stage and must not be used in this test.
    mpBoss = mpStage->enemy(kPlain);
    mpHero = mpStage->hero(0);
    // Repeats for the new actors what SetUp did for the old ones, since nothing carries over from
    // the first stage.
    for (CActor* actor : {mpHero, mpBoss}) {
        setBase(actor, 1, 100000.0f);
        setBase(actor, 0, 100000.0f);
    }
    Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpBoss, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    const float before = health(mpHero);
    const char* thrown = "Boss_Morthane_ShadowGrasp_ThrownProjectile";
    auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->launchToLocation(hashFnv1a(thrown), mpBoss, mpBoss, mpBoss->getPosition(), mpHero->getPosition(), nullptr);
    runFor(1.5f);
    EXPECT_TRUE(shotsOf(thrown).empty()) << "gone at the wall, before its landing at 2.5 s";
    // Brings the total to 3 s, past the normal landing at 2.5 s. The missing damage and curse
    // therefore show that the throw was stopped, not that it was still on its way.
    runFor(1.5f);
    EXPECT_NEAR(before - health(mpHero), 0.0f, 1e-3f);
    EXPECT_FALSE(holds(mpHero, Morthane::kGraspCurse)) << "the wall's event selects nobody";
}

// ---- Shadow Claw -------------------------------------------------------------------

TEST_F(MorthaneShadows, TheClawOpensItsRowsBehindTheTargetAndEachFiresAtItsDelay)
{
    struct Case {
        const char* name;
        const char* ability;
        size_t points;
        std::vector<float> distances; // from the target, one entry per point
    };
    // Three rows of seven points at 10, 13 and 16. The attuned claw below has seven at 13, six
    // side points at 14 and seven at 16. Both lists are in ascending order because they are
    // compared with sorted distances.
    const std::vector<float> rowsPlain = {10, 10, 10, 10, 10, 10, 10, 13, 13, 13, 13, 13, 13, 13,
                                          16, 16, 16, 16, 16, 16, 16};
    const std::vector<float> rowsAttuned = {13, 13, 13, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14,
                                            16, 16, 16, 16, 16, 16, 16};
    const Case cases[] = {{"plain", "Boss_Morthane_ShadowClaw", 21, rowsPlain},
                          {"attuned", "Boss_Morthane_ShadowClaw_Attuned", 20, rowsAttuned}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::play(mpBoss, c.ability, mpHero);
        // The ability is fetched after the cast so that its running state can be followed to the
        // end of the case.
        CAbility* claw = Stage::ability(mpBoss, c.ability);
        ASSERT_NE(claw, nullptr);
        run(1);
        EXPECT_NEAR(buffOn(mpBoss, Morthane::kClawTargetMarker)->getDuration(), 10.0f, 1e-4f);
        // The points come in one frame, 0.4 s after the start.
        float now = kDelta;
        // Steps frame by frame to find the moment the points appear. The count starts at one frame
        // because one has already run. The limit of 1 s ends the loop if no points come, and the
        // check after it then fails.
        while (bearersOf(Morthane::kClawFireShot).empty() && now < 1.0f) {
            run(1);
            now += kDelta;
        }
        EXPECT_NEAR(now, 0.4f, 2.5f * kDelta);
        const float spawned = now;
        const std::vector<CActor*> points = bearersOf(Morthane::kClawFireShot);
        ASSERT_EQ(points.size(), c.points);
        std::vector<float> distances;
        for (CActor* point : points) {
            // Rounded to whole numbers, which floats hold exactly, so the sorted list can be
            // compared with plain equality.
            const float d = std::round(groundDistance(point->getPosition(), mpHero->getPosition()));
            distances.push_back(d);
            // The rows open behind the target, seen from the boss; the side
            // points stand at most 4.8 toward him.
            EXPECT_LT(point->getPosition().z, d == 14.0f ? 4.8f : 0.0f);
        }
        std::sort(distances.begin(), distances.end());
        EXPECT_EQ(distances, c.distances);
        // Only the boss is marked: one claw per point, the groups 0.5, 0.7
        // and 0.9 s after the spawn.
        struct Group {
            float after;
            size_t claws;
            size_t left;
        };
        // Plain, with 21 points, gives 7 fired and 14 left, then 14 and 7, then 21 and 0. Attuned,
        // with 20, fires a smaller first group: 6 and 14, then 13 and 7, then 20 and 0.
        const size_t first = c.points == 21 ? 7 : 6;
        const Group groups[] = {{0.5f, first, c.points - first}, {0.7f, first + 7, 7}, {0.9f, c.points, 0}};
        size_t fired = 0;
        for (const Group& group : groups) {
            SCOPED_TRACE(group.after);
            // Moves to three frames before the group is due. With the points spawned at 0.40 s,
            // the first wait is 0.47 s to reach 0.87 s, and the second is 0.14 s from 0.93 s to
            // 1.07 s.
            runFor(spawned + group.after - 0.03f - now);
            now = spawned + group.after - 0.03f;
            // Still the total of the groups before, zero for the first. These are live shots, so
            // the check also needs the earlier claws to be in flight until the last group has
            // fired.
            EXPECT_EQ(shotsOf(Morthane::kClawShot).size(), fired) << "just before";
            runFor(0.06f);
            now += 0.06f;
            fired = group.claws;
            EXPECT_EQ(shotsOf(Morthane::kClawShot).size(), fired) << "just after";
            EXPECT_EQ(bearersOf(Morthane::kClawFireShot).size(), group.left) << "the points that fired are gone";
        }
        // The ability: 0.4 + 1.2 s at T = 1.
        runFor(1.6f - 0.05f - now);
        // Looked at 1.55 s and again at 1.65 s, 0.05 s either side of the expected end.
        EXPECT_TRUE(claw->isRunning());
        runFor(0.1f);
        EXPECT_FALSE(claw->isRunning());
        runFor(6.5f);
        EXPECT_TRUE(shotsOf(Morthane::kClawShot).empty());
        // The boss's marker lasts 10 s and only about 8 have passed, so it is removed by hand
        // before the next case casts again.
        take(mpBoss, Morthane::kClawTargetMarker);
        run(2);
    }
}

// With the boss and the target on one spot, the line from one to the other has no length and gives
// no direction. The rows must then open along +x.
TEST_F(MorthaneShadows, ATargetOnTheBossOpensTheRowsAlongTheDefaultDirection)
{
    Stage::place(mpHero, {3.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpBoss, {3.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -1.0f});
    run(2);
    Stage::play(mpBoss, "Boss_Morthane_ShadowClaw", mpHero);
    // Two frames after the points appear at 0.4 s and well before the first of them fire at 0.9 s,
    // so the full set can be counted.
    runFor(0.42f);
    const std::vector<CActor*> points = bearersOf(Morthane::kClawFireShot);
    ASSERT_EQ(points.size(), 21u);
    // The three points straight along +x, 10, 13 and 16 from the target.
    for (float d : {10.0f, 13.0f, 16.0f}) {
        SCOPED_TRACE(d);
        // The target stands at x = 3, so the three points are expected at x = 13, 16 and 19, all
        // at z = 2.
        const Vector3 expected{3.0f + d, 0.0f, 2.0f};
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](CActor* point) {
            return groundDistance(point->getPosition(), expected) < 1e-2f;
        }));
    }
    runFor(8.0f);
}

TEST_F(MorthaneShadows, ClawsFlyAtEveryMarkedActorAndNoneWhenNobodyIsMarked)
{
    // The number of claws follows the number of marked actors: 21 points give 21 claws for one, 42
    // for two and none when nobody is left to aim at.
    struct Case {
        const char* name;
        bool secondMarked;  // the second hero also carries the marker
        bool bossDies;      // the boss is destroyed before any point fires
        size_t clawsPerPoint;
    };
    const Case cases[] = {
        {"the boss marked: one claw a point", false, false, 1},
        {"two marked actors: two claws a point", true, false, 2},
        {"the boss gone and nobody marked: no claw", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed behind the rows, which reach 16 behind the target, so his claws have somewhere to
        // fly. He stands there in the unmarked cases too, which shows that his presence alone
        // draws no claw.
        Stage::place(mpSecond, {0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        if (c.secondMarked)
            give(mpSecond, Morthane::kClawTargetMarker);
        Stage::play(mpBoss, "Boss_Morthane_ShadowClaw", mpHero);
        runFor(0.42f);
        ASSERT_EQ(bearersOf(Morthane::kClawFireShot).size(), 21u);
        // The boss dies after the points have spawned and before the first group fires. His marker
        // goes with him, so the points come due without a target.
        if (c.bossDies)
            ActionActorDestroy(getWorldId(mpBoss), true).execute(false);
        size_t claws = 0;
        // Claws appear in groups and may end at different times, so each frame's shots are
        // gathered by world id and counted once. An id is kept instead of a pointer because memory
        // can be reused for a later shot.
        std::set<uint64_t> seen;
        // 120 frames run from 0.42 s to 1.62 s, which covers the three groups at about 0.9, 1.1
        // and 1.3 s.
        for (int frame = 0; frame < 120; ++frame) {
            run(1);
            for (CShot* shot : shotsOf(Morthane::kClawShot))
                seen.insert(getWorldId(shot));
        }
        claws = seen.size();
        EXPECT_EQ(claws, 21 * c.clawsPerPoint);
        EXPECT_TRUE(bearersOf(Morthane::kClawFireShot).empty()) << "every point is gone";
        runFor(6.5f);
        take(mpSecond, Morthane::kClawTargetMarker);
        // Once the boss has been destroyed his pointer is stale, so it is used only while the
        // stage still has him.
        if (mpStage->enemy(kPlain))
            take(mpBoss, Morthane::kClawTargetMarker);
        run(2);
        // The later cases would need the boss, so the case that destroys him has to stay last in
        // the table.
        if (c.bossDies)
            break;
    }
}

TEST_F(MorthaneShadows, AHeroBetweenTheRowsAndTheBossIsHitOncePerClaw)
{
    // The hero is the target: the claws come from behind him toward the
    // boss and pass through him; each hits him at most once.
    const float before = health(mpHero);
    Stage::play(mpBoss, "Boss_Morthane_ShadowClaw", mpHero);
    // The last group fires at about 1.3 s, which leaves more than 6 s for those claws to reach the
    // boss and end.
    runFor(8.0f);
    const float taken = before - health(mpHero);
    EXPECT_GT(taken, 0.0f) << "the claws sweep through the target's area";
    // Turns the loss into a count of hits: 21 health lost is three claws of 7. A fraction would
    // mean that something else hurt him or that a claw dealt part of its damage.
    const float hits = taken / Morthane::kClawDamage;
    EXPECT_NEAR(hits, std::round(hits), 1e-3f) << "whole claws of 7";
    // The exact number depends on how many slanting claws cross him, so only bounds are set. The
    // lower one is the straight point of each row, at 10, 13 and 16. The upper one is the 21 claws
    // fired at the one marked actor.
    EXPECT_GE(std::round(hits), 3.0f) << "the three claws straight behind him at least";
    EXPECT_LE(std::round(hits), 21.0f) << "at most once per claw";
}

} // namespace
} // namespace Kiv::Solvane
