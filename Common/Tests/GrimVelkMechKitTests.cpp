// The GrimVelk mech's kit on the enemy stage, as the game builds it: the
// armour and the damage shares, the variants' and hard mode's cooldown
// overrides, timers and relayed level events, the post-boss boosts, the
// intro lockout, the headlights' flash, the spawn, intro and death, the
// rotate's facing callbacks and the laser slam's two circles.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_GrimVelkMech.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/LevelEar.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/WaveShotMotion.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;
using Testing::StageSteps::setBase;
using Testing::StageSteps::give;
using Testing::StageSteps::take;
using Testing::StageSteps::holds;
using Testing::StageSteps::signal;
using Testing::StageSteps::health;
using Testing::StageSteps::maximumHealth;
using Kiv::Math::Vector3;

// One frame of stage time in seconds: 100 frames make a second, so run(150) is 1.5 s. Duration
// checks take their tolerance as a few multiples of it, because an ability's end can be seen only
// on a whole frame.
constexpr float kDelta = 0.01f;

// Builds the options each test's stage is made from: the abilities and buffs the tests below play,
// give or look for by name, plus those the mech's own abilities bring in. A test that needs
// another ability or buff adds its name here first.
StageOptions mechStage()
{
    StageOptions options;
    options.mAbilities = {"GrimVelkMech_Spawn",          "GrimVelkMech_Intro",        "GrimVelkMech_Death",
                          "GrimVelkMech_Rotate",         "GrimVelkMech_LaserSlam",    "GrimVelkMech_ShotgunBlast",
                          "GrimVelkMech_BouncingBlades", "GrimVelkMech_PrecisionCutter", "GrimVelkMech_WillBurnout",
                          "GrimVelkMech_WillBoomBeam",   "GrimVelkMech_Burnout",      "GrimVelkMech_EnrageBurnout",
                          "GrimVelkMech_BoomBeam",       "GrimVelkMech_Hover",        "GrimVelkMech_TurboJet",
                          "GrimVelkMech_EnrageAbility",  "GrimVelkMech_TurboJetBurnout", "GrimVelkMech_TurboJetBoomBeam"};
    options.mKeyedAbilities = {{"GrimVelkMech_Hit_Reaction", "Standard_HitReaction"}};
    options.mBuffs = {GrimVelkMech::kArmor,
                      GrimVelkMech::kEnraged,
                      "Buff_Boss_GrimVelkMech_Variant_Default",
                      "Buff_Boss_GrimVelkMech_Variant_A",
                      "Buff_Boss_GrimVelkMech_Variant_B",
                      GrimVelkMech::kVariantC,
                      GrimVelkMech::kHardMode,
                      "Buff_Boss_GrimVelkMech_AbilityLockout",
                      "Buff_Boss_GrimVelkMech_PostZorva",
                      "Buff_Boss_GrimVelkMech_PostTW",
                      "Buff_Boss_GrimVelkMech_PostMorthane",
                      GrimVelkMech::kHeadlights,
                      "Buff_Boss_GrimVelkMech_BurnoutIntervalCheck",
                      "Buff_Boss_GrimVelkMech_BurnoutDamage",
                      "Buff_Marker_DoNotTarget",
                      "Buff_AbilityWarningIndicator_Cone120",
                      "GrimVelkMech_HoverFirePatches",
                      "GrimVelkMech_BouncingBlades_FireRicochetBlade",
                      "GrimVelkMech_TurboJetFirePatches",
                      "Buff_Engaged",
                      "Buff_Boss_Narrative_TeleportOut",
                      "Buff_Intangibility",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_IncreaseStance",
                      "Buff_OverrideCamera",
                      "Buff_Increase_AttackSpeed",
                      "Buff_AbilityWarningIndicator"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

using Kiv::Testing::LevelEar;

// The live shots of the world.
std::set<Component*> liveShots()
{
    // The pointers serve as identities. Callers take one snapshot per frame and compare it with an
    // earlier one: a pointer that is new marks a fresh shot, one that has gone marks a shot that
    // ended.
    std::set<Component*> shots;
    ComponentQuery query;
    // kQueryType makes the query select by component type, here CShot, whoever fired the shot. A
    // caller that wants one ability's shots must therefore subtract those that were live before
    // it.
    query.mFlags = kQueryType;
    query.mTypeIndex = CShot::sTypeIndex;
    for (ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
        shots.insert(iterator.current());
    return shots;
}

// The fixture turns on the server and the client role together, so the authoritative controller is
// looked for first and the predictive one is the fallback. The answer is null when the actor has
// neither, which the caller has to check.
MovementController* controllerOf(CActor* actor)
{
    if (auto* authoritative = findChild<CMovementControllerAuthoritative>(actor))
        return authoritative;
    return findChild<CMovementControllerPredictive>(actor);
}

// Gives each test its own stage with a mech and a hero, and the helpers that advance time, listen
// to level events, time abilities and measure damage. Googletest builds a new fixture object per
// test, so actors and buffs don't carry over; state held outside the object has to be put back by
// the destructor or by the test itself.
class GrimVelkMechKit : public ::testing::Test {
protected:
    GrimVelkMechKit() : mTimebase(1, 1, true)
    {
        // The types and both world roles are set up before the stage, since the stage's
        // constructor already builds actors from them. The destructor goes the opposite way, with
        // the stage gone before the roles are switched off.
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(mechStage());
    }
    // Takes things down in a fixed order: listeners, one last frame, the stage, then the state
    // that lives outside the fixture object.
    ~GrimVelkMechKit() override
    {
        // The ears are stopped by hand because the vector itself is destroyed only after this
        // body, when the stage is already gone. Stopping them first ends their listening while
        // there is still a level to leave.
        for (const auto& ear : mEars)
            ear->stop();
        if (mpStage)
            mpStage->frame(kDelta);
        mpStage.reset();
        // Level variables are set without naming a stage, so a value left here could reach the
        // next test in the same process.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Pacing, 0);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // The checks that must stop a test stand here and not in the constructor, because googletest's
    // ASSERT macros return from the function and can't be used in a constructor. If one fails, the
    // test body isn't run, so the bodies may use mpMech and mpHero without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpMech = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpMech, nullptr);
        ASSERT_NE(mpHero, nullptr);
        // Attribute 1 is the maximum health and 0 the current health. The maximum goes first so
        // that the current value fits under it when it is set. With 100000 the hero outlasts the
        // attacks tested here, and damage can be read as a plain difference.
        setBase(mpHero, 1, 100000.0f);
        setBase(mpHero, 0, 100000.0f);
        // A round 1000 makes the buffs' factors readable in the results: hard mode's maximum of
        // 1500 is 1.5 times the base, the boosts' 1100 is 1.1 times.
        setBase(mpMech, 1, 1000.0f);
        setBase(mpMech, 0, 1000.0f);
        Stage::place(mpMech, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        // Two frames let the new attributes and the placement take hold before the body starts.
        // Tests that depend on distance or facing place both actors again themselves.
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Creates a listener for the given level events and keeps it until the fixture ends. The
    // vector holds pointers, so the returned reference stays valid when later calls make it grow.
    // An ear made in a loop goes on listening during the later cases, so a case should read its
    // counts from its own ear.
    LevelEar& ear(std::initializer_list<uint32_t> events)
    {
        mEars.push_back(std::make_unique<LevelEar>(events));
        return *mEars.back();
    }
    // Plays the ability and answers the seconds it ran.
    float playAndTime(const char* ability, CActor* target, uint32_t limit = 3000)
    {
        Stage::playAtActor(mpMech, ability, target);
        CAbility* running = Stage::ability(mpMech, ability);
        // A missing ability answers -1, which no expected duration in the EXPECT_NEAR checks comes
        // near, instead of dereferencing null.
        if (!running)
            return -1.0f;
        // One frame is run before the first look at isRunning() and is counted by the + 1 below.
        // An ability that ends within that frame reports 0.01 s; one that needs 129 more reports
        // 1.3 s. The default limit of 3000 keeps an ability that doesn't end from hanging the
        // test: it then reports 30.01 s.
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < limit) {
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    // Deals one direct blow outside any ability and answers the health the victim lost after the
    // shares of both sides. Hero to mech shows what the mech takes, mech to hero what it deals.
    float hit(CActor* attacker, CActor* victim, float value)
    {
        const float before = health(victim);
        DamageHit blow;
        blow.mpAttacker = attacker;
        blow.mpVictim = victim;
        blow.mValue = value;
        dealDamage(blow);
        // The loss is read one frame later, so the caller's clock moves on by 0.01 s with each
        // call. Tests that count frames have to allow for it.
        run(1);
        return before - health(victim);
    }
    // The recharge as it stands now, with whatever overrides the mech's buffs have put on it, or
    // -1 if the mech doesn't hold the ability.
    float recharge(const char* ability)
    {
        CAbility* held = Stage::ability(mpMech, ability);
        return held ? held->getRechargeDuration() : -1.0f;
    }

    // Declared first, so it is constructed before the stage and destroyed after everything else in
    // the fixture; the stage thus runs its whole life under this timebase.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    // Both actors belong to the stage; the fixture only borrows them. A test that destroys one has
    // to drop the pointer, as the blade test does with mpMech.
    CActor* mpMech = nullptr;
    CActor* mpHero = nullptr;
    std::vector<std::unique_ptr<LevelEar>> mEars;
};

// Gives the mech each set of buffs in turn and measures four things: its maximum health, the
// refill, a blow it takes and a blow it deals. Armour lets a quarter through (10 becomes 2.5) and
// leaves the other figures alone; hard mode doubles the damage dealt and leaves the damage taken
// alone.
TEST_F(GrimVelkMechKit, TheArmourQuartersDamageTakenAndTheSharesRaiseDamageDealt)
{
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        float taken; // of 10 dealt to the mech
        float dealt; // of 10 the mech deals
        float maximum;
    };
    const Case cases[] = {{"plain", {}, 10.0f, 10.0f, 1000.0f},
                          {"armour", {GrimVelkMech::kArmor}, 2.5f, 10.0f, 1000.0f},
                          {"hard mode", {GrimVelkMech::kHardMode}, 10.0f, 20.0f, 1500.0f},
                          {"after Zorva", {"Buff_Boss_GrimVelkMech_PostZorva"}, 10.0f, 11.0f, 1100.0f},
                          {"after the two bosses", {"Buff_Boss_GrimVelkMech_PostTW"}, 10.0f, 11.0f, 1100.0f},
                          {"after Morthane", {"Buff_Boss_GrimVelkMech_PostMorthane"}, 10.0f, 11.0f, 1300.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half health makes the refill visible. Hard mode has to lift the current health from 500
        // to its new maximum of 1500; starting from full health, a missing refill would be harder
        // to tell apart.
        setBase(mpMech, 0, 500.0f);
        for (const char* buff : c.buffs)
            give(mpMech, buff);
        run(1);
        EXPECT_NEAR(maximumHealth(mpMech), c.maximum, 0.5f);
        // The plain and armour rows don't change the maximum, so they bring no refill and the mech
        // stays at 500; the check would fail for them.
        if (c.maximum != 1000.0f) {
            EXPECT_NEAR(health(mpMech), c.maximum, 0.5f) << "refilled at application";
        }
        EXPECT_NEAR(hit(mpHero, mpMech, 10.0f), c.taken, 0.01f);
        EXPECT_NEAR(hit(mpMech, mpHero, 10.0f), c.dealt, 0.01f);
        for (const char* buff : c.buffs)
            take(mpMech, buff);
        run(1);
        // Confirms that the raised maximum came from the buff and left with it, so the next case
        // starts from 1000 again and not from a compounded value.
        EXPECT_NEAR(maximumHealth(mpMech), 1000.0f, 0.5f) << "restored at removal";
        setBase(mpMech, 0, 1000.0f);
    }
}

// Reads the recharge of five abilities under each variant and under hard mode, then again after
// the removal. A second part stacks two buffs that override the same abilities, to pin down which
// value holds and what the removal of one does to the other.
TEST_F(GrimVelkMechKit, TheVariantsAndHardModeOverrideTheirCooldownsWhileTheyLast)
{
    struct Case {
        const char* buff;
        float shotgun, blades, cutter, burnout, boomBeam; // 0: not overridden
    };
    const Case cases[] = {{"Buff_Boss_GrimVelkMech_Variant_Default", 0, 0, 0, 0, 0},
                          {"Buff_Boss_GrimVelkMech_Variant_A", 999, 10, 0, 999, 25},
                          {"Buff_Boss_GrimVelkMech_Variant_B", 10, 0, 999, 25, 999},
                          {GrimVelkMech::kVariantC, 0, 999, 10, 999, 25},
                          {GrimVelkMech::kHardMode, 0, 0, 0, 30, 30}};
    const char* abilities[] = {"GrimVelkMech_ShotgunBlast", "GrimVelkMech_BouncingBlades",
                               "GrimVelkMech_PrecisionCutter", "GrimVelkMech_WillBurnout",
                               "GrimVelkMech_WillBoomBeam"};
    // The mech's own recharges are read before any buff is given. They serve as the expected value
    // wherever a case overrides nothing and after each removal, so the test needs no copy of the
    // design data.
    float plain[5];
    for (int i = 0; i < 5; ++i)
        plain[i] = recharge(abilities[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        give(mpMech, c.buff);
        run(1);
        const float want[] = {c.shotgun, c.blades, c.cutter, c.burnout, c.boomBeam};
        // Variant A, for example, expects 999 for the shotgun and 10 for the blades, but the plain
        // value for the cutter, whose entry is 0.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(recharge(abilities[i]), want[i] > 0.0f ? want[i] : plain[i], 0.001f) << abilities[i];
        take(mpMech, c.buff);
        run(1);
        // The old value has to come back with no trace of the override, otherwise the next case
        // would be measured against a changed mech.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(recharge(abilities[i]), plain[i], 0.001f) << abilities[i] << " after the removal";
    }
    // A variant and hard mode together: the later override holds, and the
    // end of either clears both decision overrides.
    give(mpMech, "Buff_Boss_GrimVelkMech_Variant_A");
    // Both buffs override WillBurnout (999, then 30) and WillBoomBeam (25, then 30), while the
    // blades' 10 comes from variant A alone. The order of the two gives decides the result: hard
    // mode comes second, so its 30 holds.
    give(mpMech, GrimVelkMech::kHardMode);
    run(1);
    EXPECT_NEAR(recharge("GrimVelkMech_WillBurnout"), 30.0f, 0.001f);
    EXPECT_NEAR(recharge("GrimVelkMech_BouncingBlades"), 10.0f, 0.001f);
    take(mpMech, GrimVelkMech::kHardMode);
    run(1);
    // Not variant A's 999, although A is still on the mech: an override that was replaced isn't
    // remembered, and taking hard mode off returns the ability to its plain recharge.
    EXPECT_NEAR(recharge("GrimVelkMech_WillBurnout"), plain[3], 0.001f);
    EXPECT_NEAR(recharge("GrimVelkMech_WillBoomBeam"), plain[4], 0.001f);
    EXPECT_NEAR(recharge("GrimVelkMech_BouncingBlades"), 10.0f, 0.001f) << "the variant's own override stays";
    take(mpMech, "Buff_Boss_GrimVelkMech_Variant_A");
}

// Checks how often each buff's timers raise their level events, that the first one comes after a
// full interval and not at the application, and that they end with the buff.
TEST_F(GrimVelkMechKit, TheTimersRaiseTheirLevelEventsEveryIntervalFromOneIntervalOn)
{
    struct Case {
        const char* buff;
        // The interval in seconds and the id of the level event that the timer raises.
        std::vector<std::pair<float, uint32_t>> timers;
    };
    // Variant C is the one row with a single timer. The first timer of each row is the one used
    // below for the check after the removal, so its interval must stay below the 71 s waited
    // there.
    const Case cases[] = {{"Buff_Boss_GrimVelkMech_Variant_Default", {{55.0f, 0x9d79f444}, {25.0f, 0x5cfbd5c2}}},
                          {"Buff_Boss_GrimVelkMech_Variant_A", {{70.0f, 0x4e1d6835}, {15.0f, 0xff4ac305}}},
                          {"Buff_Boss_GrimVelkMech_Variant_B", {{35.0f, 0x3d5e4a82}, {45.0f, 0x4b6f9310}}},
                          {GrimVelkMech::kVariantC, {{15.0f, 0x6bb494cf}}},
                          {GrimVelkMech::kHardMode, {{55.0f, 0x4dc02f2a}, {25.0f, 0x7d8a22c8}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        // One ear per event, so each count is its own.
        std::vector<LevelEar*> ears;
        for (const auto& timer : c.timers) {
            ears.push_back(&ear({timer.second}));
            ASSERT_TRUE(ears.back()->ready());
        }
        give(mpMech, c.buff);
        // 141 s: two firings of a 70 s timer, nine of a 15 s one.
        for (int second = 0; second < 141; ++second)
            run(100);
        // The division is cut to a whole number: 141 / 55 gives 2, 141 / 25 gives 5, 141 / 45
        // gives 3. A firing at the application itself would add one to each count and fail here.
        for (size_t i = 0; i < c.timers.size(); ++i)
            EXPECT_EQ(ears[i]->mHeard.size(), size_t(141.0f / c.timers[i].first)) << c.timers[i].first;
        take(mpMech, c.buff);
        const size_t before = ears[0]->mHeard.size();
        // 71 s is longer than the longest interval of 70 s, so a timer that survived its buff
        // would have to fire at least once in this time.
        run(100 * 71);
        EXPECT_EQ(ears[0]->mHeard.size(), before) << "the timers stop with the buff";
    }
}

// Signals the mech's attack events to it as its abilities would and compares the level events that
// come out. Each buff answers with ids of its own, which lets the level tell the variants apart.
TEST_F(GrimVelkMechKit, TheAttackEventsAreRelayedToTheLevelAndTheEnrageEventToNothing)
{
    struct Case {
        const char* buff;
        // The level event expected for each of the three relayed signals.
        uint32_t burnout, boomBeam, enrageBurnout;
    };
    // Variant C relays the burnout and the boom beam under one and the same id, so its expected
    // list holds that id twice.
    const Case cases[] = {{"Buff_Boss_GrimVelkMech_Variant_Default", 0x47561080, 0x82ea23c9, 0xcf424b57},
                          {"Buff_Boss_GrimVelkMech_Variant_A", 0x09d3b8cb, 0x215bc358, 0xbbdd0326},
                          {"Buff_Boss_GrimVelkMech_Variant_B", 0x25c78c16, 0x5a74732b, 0xfccadfb5},
                          {GrimVelkMech::kVariantC, 0xd9dda506, 0xd9dda506, 0xc41aac48},
                          {GrimVelkMech::kHardMode, 0x2cffd81e, 0x1c894223, 0x83ee333d}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        LevelEar& heard = ear({c.burnout, c.boomBeam, c.enrageBurnout});
        ASSERT_TRUE(heard.ready());
        give(mpMech, c.buff);
        // The buff gets a frame to become active before the first signal. After the signals
        // themselves no frame is run: the relay is expected to have happened by the time signal()
        // returns.
        run(1);
        // The enrage event goes first, while the list is still empty, so that a relay of it can't
        // be mistaken for one of the others.
        signal(mpMech, GrimVelkMech::kEnrageEvent);
        EXPECT_TRUE(heard.mHeard.empty());
        signal(mpMech, GrimVelkMech::kBurnoutEvent);
        signal(mpMech, GrimVelkMech::kBoomBeamEvent);
        signal(mpMech, GrimVelkMech::kEnrageBurnoutEvent);
        // The vectors are compared whole, so the order of the relays counts as well as their
        // number.
        const std::vector<uint32_t> want{c.burnout, c.boomBeam, c.enrageBurnout};
        EXPECT_EQ(heard.mHeard, want);
        take(mpMech, c.buff);
        run(1);
        // One signal is enough to show the relay has ended: a buff that still listened would bring
        // the count to 4.
        signal(mpMech, GrimVelkMech::kBurnoutEvent);
        EXPECT_EQ(heard.mHeard.size(), 3u) << "nothing relays once the buff is gone";
    }
}

// Three separate states are checked, because the lockout is meant to set two of them and leave the
// third: movement is suspended, abilities are blocked, and the navigation lock stays off so that
// the mech can still turn.
TEST_F(GrimVelkMechKit, TheLockoutHoldsMovementButNotTurningUntilItIsCancelled)
{
    MovementController* movement = controllerOf(mpMech);
    CAbilitySet* abilities = findChild<CAbilitySet>(mpMech);
    ASSERT_NE(movement, nullptr);
    ASSERT_NE(abilities, nullptr);
    give(mpMech, "Buff_Boss_GrimVelkMech_AbilityLockout");
    run(1);
    // The suspension is a count and not a flag. While the lockout is on it is enough that it is
    // above 0; after the cancel it has to be exactly 0, which also shows that each suspension was
    // released.
    EXPECT_GT(movement->mSuspendCount, 0) << "moving is locked";
    EXPECT_FALSE(movement->isNavigationLocked()) << "turning is not";
    EXPECT_TRUE(abilities->isBlocked());
    take(mpMech, "Buff_Boss_GrimVelkMech_AbilityLockout");
    run(1);
    EXPECT_EQ(movement->mSuspendCount, 0) << "released on cancel";
    EXPECT_FALSE(abilities->isBlocked());
}

// Times the spawn and the intro, then follows the death through its open-ended part: it waits,
// hidden and intangible, until a marker buff arrives, and then takes three more seconds to finish.
TEST_F(GrimVelkMechKit, TheSpawnIntroAndDeathHoldTheMechForTheirTimes)
{
    // The tolerance is two frames, 0.02 s.
    EXPECT_NEAR(playAndTime("GrimVelkMech_Spawn", mpHero), 1.3f, 2.0f * kDelta);
    for (const char* buff : {"Buff_IncreaseStance", "Buff_Intangibility", "Buff_HidePlaque"})
        EXPECT_FALSE(holds(mpMech, buff)) << buff << " ends with the spawn";
    EXPECT_NEAR(playAndTime("GrimVelkMech_Intro", mpHero), 4.5f, 2.0f * kDelta);

    // The ear is made before the death is played, since the event comes at the start and would be
    // missed by a later one.
    LevelEar& defeated = ear({GrimVelkMech::kDefeatedEvent});
    ASSERT_TRUE(defeated.ready());
    give(mpMech, GrimVelkMech::kHeadlights);
    // The headlights must be lit before the death begins, otherwise the later check that they are
    // out would hold for the wrong reason.
    run(1);
    Stage::play(mpMech, "GrimVelkMech_Death", mpHero);
    CAbility* death = Stage::ability(mpMech, "GrimVelkMech_Death");
    ASSERT_NE(death, nullptr);
    run(2);
    EXPECT_EQ(defeated.mHeard.size(), 1u) << "raised at the start";
    EXPECT_FALSE(holds(mpMech, GrimVelkMech::kHeadlights)) << "the lights go out at the start";
    // Six seconds with no marker: long past the camera's 2.6 s, so its buff has to be gone, while
    // the ability itself must still be running.
    run(600);
    EXPECT_TRUE(death->isRunning()) << "held without the teleport-out marker";
    EXPECT_TRUE(holds(mpMech, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpMech, "Buff_HidePlaque"));
    EXPECT_FALSE(holds(mpMech, "Buff_OverrideCamera")) << "cancelled after 2.6 s";
    // The marker is what releases the death. The count starts afresh here, so the three seconds
    // are measured from the marker and not from the start of the ability.
    give(mpMech, "Buff_Boss_Narrative_TeleportOut");
    uint32_t frames = 0;
    // The cap of 1000 frames, 10 s, ends the loop if the marker is ignored; the duration check
    // then fails instead of the test hanging.
    while (death->isRunning() && frames < 1000) {
        run(1);
        ++frames;
    }
    EXPECT_NEAR(float(frames) * kDelta, 3.0f, 3.0f * kDelta) << "the sink's 3 s";
    EXPECT_TRUE(holds(mpMech, "Buff_Intangibility")) << "for good";
}

// The mech faces +z at the origin; the target stands 10 away at the angle
// (positive: toward +x).
class MechBearings : public GrimVelkMechKit {
protected:
    // Turns an angle into a place for the hero: 90 puts it at (10, 0, 0), -90 at (-10, 0, 0), 180
    // at (0, 0, -10). The distance stays 10, so the result of a facing callback can depend only on
    // the angle.
    void aimAt(float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        // The mech is put back as well, so that each call measures from the same spot and the same
        // facing.
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {10.0f * std::sin(radians), 0.0f, 10.0f * std::cos(radians)}, {0.0f, 0.0f, 1.0f});
    }
};

// Walks the angle over the edges of the three callbacks. The arc's edge lies between 69 and 70
// degrees, with 70 already outside. The animations change halfway between their angles: 112.5 lies
// between 90 and 135 and still gets the quarter turn, 113 gets the next one; 157.5 and 158 do the
// same for 135 and 180.
TEST_F(MechBearings, TheFacingCallbacksFollowTheAngleAndTheSide)
{
    struct Case {
        float degrees;
        bool outside;
        // The rotate animation expected for the angle. It is named even where the target is inside
        // the arc, since the callback answers without asking whether a turn is needed. At exactly
        // 0 degrees the side is 0, which isn't positive, and the right turn results.
        const char* animation;
    };
    // Positive degrees lie on the side with s > 0 (the left) for a +z facing.
    const Case cases[] = {{70.0f, true, "rotate_left_90"},     {-70.0f, true, "rotate_right_90"},
                          {69.0f, false, "rotate_left_90"},    {112.5f, true, "rotate_left_90"},
                          {113.0f, true, "rotate_left_135"},   {-113.0f, true, "rotate_right_135"},
                          {157.5f, true, "rotate_left_135"},   {-158.0f, true, "rotate_right_180"},
                          {158.0f, true, "rotate_left_180"},   {0.0f, false, "rotate_right_90"}};
    // The slam is played just to have an ability owned by the mech and aimed at the hero. No frame
    // runs in the loop below, so the ability stays where it is and the callbacks see nothing but
    // the new placements.
    Stage::play(mpMech, "GrimVelkMech_LaserSlam", mpHero);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_LaserSlam");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        aimAt(c.degrees);
        EXPECT_EQ(GrimVelkMech::targetOutsideFacingArc(context), c.outside);
        // The callback answers the hash of the animation's name, so the expected name is hashed
        // the same way before the two are compared.
        EXPECT_EQ(GrimVelkMech::rotateAnimationForTarget(context).mBits, hashFnv1a(c.animation));
        // The rate spreads the whole angle over 0.6 s: 70 degrees give about 116.7 degrees per
        // second, 158 about 263.3, and 0 gives no turn. The rate has no sign, hence the fabs for
        // targets on the negative side.
        EXPECT_NEAR(GrimVelkMech::facingTurnRate(context).asFloat(), std::fabs(c.degrees) / 0.6f, 0.2f);
    }
}

// Calls the bearing function directly with plain vectors, so it needs neither stage nor fixture.
// It covers the inputs where a direction can't be normalised.
TEST(MechBearing, ExactAnglesAndDegenerateVectors)
{
    using GrimVelkMech::bearingOf;
    const Vector3 p{0.0f, 0.0f, 0.0f};
    const Vector3 ahead{0.0f, 0.0f, 1.0f};
    struct Case {
        const char* name;
        Vector3 facing;
        Vector3 target;
        float angle;
        float side;
    };
    // The side carries a sign and grows with the distance: a target 5 to the side gives 5 or -5,
    // one straight behind gives 0. A target at the mech's own position has no direction and counts
    // as 90 degrees off. A zero facing is taken as +x, so the target at +x is at 0 degrees.
    const Case cases[] = {{"straight behind", ahead, {0.0f, 0.0f, -5.0f}, 180.0f, 0.0f},
                          {"to +x", ahead, {5.0f, 0.0f, 0.0f}, 90.0f, 5.0f},
                          {"to -x", ahead, {-5.0f, 0.0f, 0.0f}, 90.0f, -5.0f},
                          {"on the mech", ahead, p, 90.0f, 0.0f},
                          {"no facing: along +x", {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GrimVelkMech::Bearing b = bearingOf(p, c.facing, c.target);
        EXPECT_NEAR(b.mAngle, c.angle, 0.01f);
        EXPECT_NEAR(b.mSide, c.side, 0.01f);
    }
}

// With no target the callbacks must still answer something usable: not outside the arc, a valid
// animation, no turning. The same ability is then played with a target to show its normal length.
TEST_F(GrimVelkMechKit, WithoutATargetTheRotateTurnsNotAndPlaysTheLeftQuarterTurn)
{
    Stage::play(mpMech, "GrimVelkMech_Rotate", nullptr);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_Rotate");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    EXPECT_FALSE(GrimVelkMech::targetOutsideFacingArc(context));
    // This differs from a target straight ahead, which gets the right quarter turn: the missing
    // target is a case of its own and isn't treated as an angle of 0.
    EXPECT_EQ(GrimVelkMech::rotateAnimationForTarget(context).mBits, hashFnv1a("rotate_left_90"));
    EXPECT_EQ(GrimVelkMech::facingTurnRate(context).asFloat(), 0.0f);
    // The first run is cancelled and given a frame to end, so that the timing below starts from a
    // fresh play of the same ability.
    ability->cancel();
    run(1);
    EXPECT_NEAR(playAndTime("GrimVelkMech_Rotate", mpHero), 1.0f, 2.0f * kDelta);
}

TEST_F(GrimVelkMechKit, TheLaserSlamHitsItsSmallThenItsLargeCircle)
{
    struct Case {
        const char* name;
        const char* buff;
        float at;     // the hero's distance ahead
        // Before hard mode's doubling, which is applied at the comparison: the hard mode row lists
        // 7.5 + 7.5 = 15.0 and the hero has to lose 30.0.
        float damage; // both hits together
    };
    // A: 1.5 for 7.5, B: 4.7 for 15.0; C and D: 1.8 and 5.64, 7.5 each.
    const Case cases[] = {{"close", nullptr, 1.0f, 22.5f},
                          {"between", nullptr, 3.0f, 15.0f},
                          {"beyond", nullptr, 6.0f, 0.0f},
                          {"close, hard mode", GrimVelkMech::kHardMode, 1.0f, 15.0f},
                          {"wide, variant C", GrimVelkMech::kVariantC, 5.3f, 7.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.buff)
            give(mpMech, c.buff);
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.at}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        LevelEar& slam = ear({GrimVelkMech::kLaserSlamStartEvent, GrimVelkMech::kLaserSlamEndEvent});
        EXPECT_NEAR(playAndTime("GrimVelkMech_LaserSlam", mpHero), 2.2f, 3.0f * kDelta);
        // The facing is read after the slam has ended, so it shows where the mech was left
        // looking.
        const Vector3 f = mpMech->getForward();
        EXPECT_GT(f.z, 0.99f) << "the slam faces its target";
        // The slam can queue a rotate when its target is outside the arc. All cases here have the
        // target straight ahead, so a queued rotate would mean the test of the arc was wrong, and
        // it would also run into the next case.
        EXPECT_FALSE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a(GrimVelkMech::kRotate))))
            << "no rotate for a target ahead";
        // c.buff is tested for null first, because building a std::string from a null pointer is
        // undefined. Using a string makes the comparison one of characters and not of addresses.
        const float factor = c.buff && std::string(c.buff) == GrimVelkMech::kHardMode ? 2.0f : 1.0f;
        EXPECT_NEAR(before - health(mpHero), c.damage * factor, 0.05f);
        const std::vector<uint32_t> events{GrimVelkMech::kLaserSlamStartEvent, GrimVelkMech::kLaserSlamEndEvent};
        EXPECT_EQ(slam.mHeard, events);
        if (c.buff)
            take(mpMech, c.buff);
        // Brings the hero back to full health, so the losses of several cases don't add up, and
        // gives the removed buff a frame to go.
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

// Varies the number of blasts and the distance and compares damage and length. Plain and close:
// 10.5 + 10.5 + 15.0 = 36.0. Variant B adds one blast (46.5), hard mode adds one and doubles
// (93.0), both together give (4 x 10.5 + 15.0) x 2 = 114.0. At 8 only the last blast reaches the
// hero.
TEST_F(GrimVelkMechKit, TheShotgunFiresItsBlastsByVariantAndHardModeAndTheLastOneFarther)
{
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        // With both powers on, the last blast's 15.0 becomes 15.0 x 1.3 = 19.5.
        bool powers; // Power1 and Power3: D = 1.3
        float at;
        float damage;
        float seconds;
    };
    // Blasts of 10.5 within 6.0: the first, one follow-up, one more for
    // variant B and for hard mode; then 15.0 within 9.5. Hard mode doubles
    // what the mech deals.
    const Case cases[] = {{"plain, close", {}, false, 4.0f, 36.0f, 3.5f},
                          {"plain, at 8", {}, false, 8.0f, 15.0f, 3.5f},
                          {"variant B", {"Buff_Boss_GrimVelkMech_Variant_B"}, false, 4.0f, 46.5f, 3.75f},
                          {"hard mode", {GrimVelkMech::kHardMode}, false, 4.0f, 93.0f, 3.75f},
                          {"hard mode and variant B",
                           {GrimVelkMech::kHardMode, "Buff_Boss_GrimVelkMech_Variant_B"},
                           false,
                           4.0f,
                           114.0f,
                           4.0f},
                          {"Power1 and Power3, at 8", {}, true, 8.0f, 19.5f, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* buff : c.buffs)
            give(mpMech, buff);
        // Both variables are written in every case, to 0 as well as to 1, so that a case doesn't
        // depend on the one before it.
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Power1, c.powers ? 1 : 0);
        LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Power3, c.powers ? 1 : 0);
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.at}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        // Each extra blast lengthens the ability by 0.25 s: 3.5 s with none, 3.75 s with one, 4.0
        // s with both.
        EXPECT_NEAR(playAndTime("GrimVelkMech_ShotgunBlast", mpHero), c.seconds, 3.0f * kDelta);
        EXPECT_NEAR(before - health(mpHero), c.damage, 0.05f);
        for (const char* buff : c.buffs)
            take(mpMech, buff);
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
    // The fixture's destructor doesn't reset these two variables, so the test does. The loop holds
    // EXPECT checks only, which don't return, so this point is reached even when a case fails.
    LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Power1, 0);
    LevelVariables::setInt(kRogueVar_HasActivated_Shimmering_Power3, 0);
}

// Places the hero on and between the cuts to show that the sweep covers its circle once and leaves
// one gap. It also checks that the armour comes up with the cuts and is over by the end.
TEST_F(GrimVelkMechKit, TheCutterSweepsItsLineOnceAroundUnderTheArmour)
{
    struct Case {
        // The cuts turn toward -x, so the first, 4.65 from the facing, is at -4.65 here and the
        // last, at 330.35, is the same direction as 29.65. 12.5 is the middle of the gap between
        // them. -181.35 lies on a cut behind the mech: 4.65 + 19 x 9.3.
        float degrees; // the hero 20 away, from the facing (positive: toward +x)
        float damage;
    };
    // The cuts stand 4.65 to 330.35 degrees from the facing, 9.3 apart,
    // turning toward -x: a hero on the first or the last cut is cut once, a
    // hero in the gap between them never.
    const Case cases[] = {{-4.65f, 5.0f}, {29.65f, 5.0f}, {12.5f, 0.0f}, {-181.35f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float radians = c.degrees * 3.14159265f / 180.0f;
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {20.0f * std::sin(radians), 0.0f, 20.0f * std::cos(radians)}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        Stage::playAtActor(mpMech, "GrimVelkMech_PrecisionCutter", mpHero);
        CAbility* cutter = Stage::ability(mpMech, "GrimVelkMech_PrecisionCutter");
        ASSERT_NE(cutter, nullptr);
        run(121); // past the aim line's 1.2 s
        EXPECT_TRUE(holds(mpMech, GrimVelkMech::kArmor)) << "armoured while it cuts";
        // Besides proving the quarter damage during the ability, this call runs a frame of its
        // own, which the expected duration below has to include. The mech's health is then put
        // back.
        EXPECT_NEAR(hit(mpHero, mpMech, 10.0f), 2.5f, 0.01f);
        setBase(mpMech, 0, 1000.0f);
        // Counts only the frames from here on; the time spent above is added as a constant in the
        // check. The expected total is 7.2 s: 1.2 for the aim line, 36 waits that take 0.1 s each
        // on whole frames, and 2.4 to close.
        uint32_t frames = 0;
        while (cutter->isRunning() && frames < 2000) {
            run(1);
            ++frames;
        }
        // Each of the 36 waits of 0.0985 s ends on a whole frame of 0.01.
        EXPECT_NEAR(1.23f + float(frames) * kDelta, 1.2f + 3.6f + 2.4f, 4.0f * kDelta);
        EXPECT_FALSE(holds(mpMech, GrimVelkMech::kArmor)) << "its 3.7332 s are over";
        // A single cut does 5.0, so a hero struck twice, by overlapping cuts or a second round,
        // would show 10.0.
        EXPECT_NEAR(before - health(mpHero), c.damage, 0.05f);
        setBase(mpHero, 0, 100000.0f);
        run(120); // any rotate it queued
    }
}

// Follows the flames through three stages: burning while the hero stands in them, the last
// application running out after the hero has left, and the end of the area itself, watched on an
// ally that stays inside.
TEST_F(GrimVelkMechKit, TheBurnoutLeavesAFlameFanThatBurnsWhoeverStandsInItForTenSeconds)
{
    CActor* ally = mpStage->enemy(kNonElite);
    // If the stage's first hero isn't the one under test this is null, and the ASSERT below ends
    // the test.
    CActor* spared = mpStage->hero(0) == mpHero ? mpStage->enemy(kElite1) : nullptr;
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(spared, nullptr);
    // The plentiful health keeps both alive through the whole burn. It has a price in precision: a
    // float near 100000 moves in steps of about 0.008, which is why the damage checks below allow
    // 0.1.
    for (CActor* actor : {ally, spared}) {
        setBase(actor, 1, 100000.0f);
        setBase(actor, 0, 100000.0f);
    }
    give(spared, "Buff_Marker_DoNotTarget");
    // The ally and the spared elite stand mirrored, 4 to either side and 8 ahead, about 27 degrees
    // off the facing. Both are well inside the fan, so the marker is what keeps the elite from
    // burning.
    Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
    Stage::place(ally, {-4.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f}); // inside the fan, the mech's own team
    Stage::place(spared, {4.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const float heroStart = health(mpHero);
    const float allyStart = health(ally);
    // 1.6 s of muzzle wait at R = 1, then 2.5 s.
    EXPECT_NEAR(playAndTime("GrimVelkMech_Burnout", mpHero), 4.1f, 3.0f * kDelta);
    // The fan has burned for 2.5 s, every 0.15 s from 0.15 s after the first
    // check: 13 to 17 burns of 31.499998 each (the timers end on frames).
    const float burned = heroStart - health(mpHero);
    // From 13 x 31.5 = 409.5 to 17 x 31.5 = 535.5. The range is wide because how many intervals
    // fit into the 2.5 s depends on how they round to frames.
    EXPECT_GE(burned, 13.0f * 31.499998f - 0.1f);
    EXPECT_LE(burned, 17.0f * 31.499998f + 0.1f);
    // The remainder of a division by one burn must be about zero. Rounding could leave the sum
    // just under a whole multiple, where fmod would answer almost 31.5; the added 0.01 lifts such
    // a sum over the multiple.
    EXPECT_NEAR(std::fmod(burned + 0.01f, 31.499998f), 0.01f, 0.05f) << "whole burns only";
    // 31.0 in place of the full burn gives this lower bound some slack; the point is that the ally
    // burns about as often as the hero.
    EXPECT_GT(allyStart - health(ally), 13.0f * 31.0f) << "its own team burns too";
    EXPECT_EQ(health(spared), 100000.0f) << "a do-not-target bearer is left out";

    // Out of the fan: the current application burns out within 1.2 s.
    Stage::place(mpHero, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
    // Read right after the move, before any frame has run, so what follows was taken outside the
    // fan.
    const float left = health(mpHero);
    run(130);
    const float after = left - health(mpHero);
    EXPECT_GT(after, 0.0f);
    // 1.2 s of burning at one burn every 0.15 s makes 8 at most. The check above asks for more
    // than 0, because leaving the fan doesn't cut off an application that is already on the hero.
    EXPECT_LE(after, 8.0f * 31.499998f + 0.1f);
    const float settled = health(mpHero);
    run(100);
    EXPECT_EQ(health(mpHero), settled) << "no burn once the application ended";

    // The flame area lives 10 s from its spawn at 1.6 s: the ally stops
    // burning before 11.6 s and 1.2 s more.
    run(700);
    // About 4.1 + 1.3 + 1.0 + 7.0 = 13.4 s have passed since the burnout was played, beyond the
    // 12.8 s at which the last burn can fall. The ally hasn't moved, so unchanged health over the
    // next second means that the area is gone.
    const float late = health(ally);
    run(100);
    EXPECT_EQ(health(ally), late);
}

// The enraged burnout, the target at the angle: it queues the normal one
// at its end, after its burn (target ahead) or its turn and burn.
class EnragedBurnout : public GrimVelkMechKit, public ::testing::WithParamInterface<std::pair<float, float>> {};

// Runs once per pair given below. The pair holds the target's angle and the expected length, which
// differs because a target outside the arc makes the mech turn first.
TEST_P(EnragedBurnout, AlwaysQueuesTheNormalBurnoutAtItsEnd)
{
    const auto [degrees, seconds] = GetParam();
    const float radians = degrees * 3.14159265f / 180.0f;
    Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {10.0f * std::sin(radians), 0.0f, 10.0f * std::cos(radians)}, {0.0f, 0.0f, -1.0f});
    run(1);
    EXPECT_NEAR(playAndTime("GrimVelkMech_EnrageBurnout", mpHero), seconds, 3.0f * kDelta);
    // The check accepts a queued or a running burnout, since the queue may already have started it
    // by the time the enraged one is seen to have ended.
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a("GrimVelkMech_Burnout"))));
}

// Ahead: 1.6 + 0.7 + 0.6 + 1.2; outside the arc: 1.6 + 2.5 + 0.2 + 0.6 + 0.2.
INSTANTIATE_TEST_SUITE_P(GrimVelkMech, EnragedBurnout,
                         ::testing::Values(std::pair{0.0f, 4.1f}, std::pair{120.0f, 5.1f}));

// Checks the radius of 15 from both sides (12 and 17 ahead), then hard mode. The expected duration
// is the same for the three cases; only the damage goes from 30 to 60.
TEST_F(GrimVelkMechKit, TheBoomBeamExplodesUnderItsArmourAndHardModeChangesOnlyItsDamage)
{
    struct Case {
        const char* name;
        const char* buff;
        float at;
        float damage;
    };
    const Case cases[] = {{"within 15", nullptr, 12.0f, 30.0f},
                          {"beyond 15", nullptr, 17.0f, 0.0f},
                          {"hard mode", GrimVelkMech::kHardMode, 12.0f, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.buff)
            give(mpMech, c.buff);
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.at}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        LevelEar& heard = ear({hashFnv1a("GrimVelkMech_BoomBeam_Start"), hashFnv1a("GrimVelkMech_BoomBeam_End")});
        Stage::playAtActor(mpMech, "GrimVelkMech_BoomBeam", mpHero);
        // 1.5 s falls in the middle of the charge, which ends at 3.0 s, so the armour has to be up
        // and the hero still unhurt.
        run(150);
        EXPECT_TRUE(holds(mpMech, GrimVelkMech::kArmor)) << "armoured while it charges";
        EXPECT_EQ(before, health(mpHero)) << "nothing before 0.2 + 2.8 s";
        CAbility* beam = Stage::ability(mpMech, "GrimVelkMech_BoomBeam");
        ASSERT_NE(beam, nullptr);
        // Starts at 150 to include the frames already run above, so the total can be compared with
        // the whole 4.6 s.
        uint32_t frames = 150;
        while (beam->isRunning() && frames < 1000) {
            run(1);
            ++frames;
        }
        EXPECT_NEAR(float(frames) * kDelta, 0.2f + 2.8f + 1.6f, 3.0f * kDelta);
        EXPECT_NEAR(before - health(mpHero), c.damage, 0.05f);
        // One start and one end; the ear listens to those two events alone.
        EXPECT_EQ(heard.mHeard.size(), 2u);
        if (c.buff)
            take(mpMech, c.buff);
        setBase(mpHero, 0, 100000.0f);
        run(150);
    }
}

// Counts the blades by watching for new shots frame by frame, and compares that with the events
// announced. Each buff adds one blade to each of the three volleys: 3 x 4 = 12, 3 x 5 = 15, 3 x 6
// = 18.
TEST_F(GrimVelkMechKit, TheBladesComeInThreeVolleysOfFourAndOneMoreForHardModeAndVariantA)
{
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        size_t blades;
        // Plain: 1.5 + 12 x 0.16 + 2 x 1.0 + 0.5 = 5.92. With one buff the throws are 0.1 apart
        // and three blades are added: 1.5 + 1.2 + 0.3 + 2.0 + 0.5 = 5.5. With both, six are added:
        // 5.8.
        float seconds;
    };
    // 1.0 + 0.5 for the opening, three volleys of four throws 0.16 (or 0.1)
    // apart, two reloads of 1.0 and the 0.5 end; an extra blade takes 0.1.
    const Case cases[] = {{"plain", {}, 12, 5.92f},
                          {"hard mode", {GrimVelkMech::kHardMode}, 15, 5.5f},
                          {"variant A", {"Buff_Boss_GrimVelkMech_Variant_A"}, 15, 5.5f},
                          {"both", {GrimVelkMech::kHardMode, "Buff_Boss_GrimVelkMech_Variant_A"}, 18, 5.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* buff : c.buffs)
            give(mpMech, buff);
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // 30 ahead is farther than a blade flies, so no blade is ended early by striking the hero.
        Stage::place(mpHero, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        LevelEar& shoot = ear({hashFnv1a("GrimVelkMech_BouncingBlades_Shoot")});
        Stage::playAtActor(mpMech, "GrimVelkMech_BouncingBlades", mpHero);
        CAbility* blades = Stage::ability(mpMech, "GrimVelkMech_BouncingBlades");
        ASSERT_NE(blades, nullptr);
        std::set<Component*> seen = liveShots();
        const std::set<Component*> before = seen;
        size_t fired = 0;
        uint32_t frames = 0;
        // The frames == 0 part makes sure that one frame is run before the ability's state decides
        // anything.
        while ((frames == 0 || blades->isRunning()) && frames < 2000) {
            run(1);
            ++frames;
            const std::set<Component*> now = liveShots();
            // A shot counts when it wasn't in the previous frame's snapshot. One that stays alive
            // is in both snapshots and is counted once, in the frame it appeared.
            for (Component* shot : now)
                fired += seen.count(shot) ? 0 : 1;
            // The snapshot is replaced and not added to. If a later shot reuses the address of one
            // that has ended, it is still counted as new, as long as a frame without that address
            // lies between them.
            seen = now;
        }
        EXPECT_EQ(fired, c.blades);
        // 12 in every row, even where 15 or 18 blades fly.
        EXPECT_EQ(shoot.mHeard.size(), 12u) << "only the regular throws announce themselves";
        EXPECT_NEAR(float(frames) * kDelta, c.seconds, 0.1f);
        for (const char* buff : c.buffs)
            take(mpMech, buff);
        // Two seconds let the last blades end, so the next case doesn't begin with them in the
        // air.
        run(200);
        setBase(mpHero, 0, 100000.0f);
    }
}

// Draws the random spread many times. The limits must hold for each draw, with -35 allowed and 35
// not, and the draws must also come near both ends, which a constant or too narrow a spread
// wouldn't do.
TEST_F(GrimVelkMechKit, TheBladeSpreadStaysWithinItsThirtyFiveDegrees)
{
    Stage::playAtActor(mpMech, "GrimVelkMech_BouncingBlades", mpHero);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_BouncingBlades");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    float low = 0.0f;
    float high = 0.0f;
    // With draws spread evenly over the 70 degrees, the chance that 2000 of them all miss the
    // lowest or the highest 5 degrees is negligible, so the two checks at the end don't fail by
    // luck.
    for (int i = 0; i < 2000; ++i) {
        const float spread = GrimVelkMech::bladeSpread(context).asFloat();
        ASSERT_GE(spread, -35.0f);
        ASSERT_LT(spread, 35.0f);
        low = std::min(low, spread);
        high = std::max(high, spread);
    }
    EXPECT_LT(low, -30.0f);
    EXPECT_GT(high, 30.0f);
}

// Measures how far the hover carries the mech at its two extremes. Target reached at once: 15 x
// 0.5 + 7.5 = 15.0. Nothing to reach: (40 + 15) x 0.5 + 7.5 = 35.0.
TEST_F(GrimVelkMechKit, TheHoverGlidesToItsTargetAndAlwaysMakesItsLastFifteenStepsAndGlide)
{
    struct Case {
        const char* name;
        float at; // the target ahead; 0: no target
        float travel;
    };
    // 0.5 per glide step: with the target within 2.0 only the 15 steps and
    // the 7.5 glide (15.0); without a target all 40 + 15 and the glide.
    const Case cases[] = {{"within 2.0", 1.5f, 15.0f}, {"no target", 0.0f, 35.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpMech, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        // Without a target the hero is put 30 behind the mech, at z = -50, where it can't block
        // the glide.
        Stage::place(mpHero, {0.0f, 0.0f, -20.0f + (c.at > 0.0f ? c.at : -30.0f)}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float start = mpMech->getPosition().z;
        Stage::playAtActor(mpMech, "GrimVelkMech_Hover", c.at > 0.0f ? mpHero : nullptr);
        CAbility* hover = Stage::ability(mpMech, "GrimVelkMech_Hover");
        ASSERT_NE(hover, nullptr);
        run(2);
        EXPECT_TRUE(hover->isRunning());
        // Past the 0.7 s lift-off the forty conditional steps have passed at
        // once; the hero then steps far ahead, out of the mech's way.
        run(75);
        if (c.at > 0.0f)
            Stage::place(mpHero, {0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
        run(75);
        EXPECT_TRUE(holds(mpMech, "GrimVelkMech_HoverFirePatches")) << "dropping flame zones while it glides";
        // These frames only bound the loop; the distance is what the case checks, not the time.
        uint32_t frames = 0;
        while (hover->isRunning() && frames < 3000) {
            run(1);
            ++frames;
        }
        EXPECT_FALSE(holds(mpMech, "GrimVelkMech_HoverFirePatches"));
        // The tolerance of 0.6 is a little more than one glide step of 0.5, so a result that is
        // off by two steps fails.
        EXPECT_NEAR(std::fabs(mpMech->getPosition().z - start), c.travel, 0.6f);
        setBase(mpHero, 0, 100000.0f);
        run(150);
    }
}

// Starts 10 from the hero and checks where the steps end. In steps of 1.5 the gap goes 10, 8.5, 7,
// 5.5, 4, and 4.0 itself counts as reached.
TEST_F(GrimVelkMechKit, TheTurboJetStopsNearItsTargetAndAlwaysQueuesTheLaserSlam)
{
    Stage::place(mpMech, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    Stage::playAtActor(mpMech, "GrimVelkMech_TurboJet", mpHero);
    CAbility* jet = Stage::ability(mpMech, "GrimVelkMech_TurboJet");
    ASSERT_NE(jet, nullptr);
    uint32_t frames = 0;
    run(1);
    while (jet->isRunning() && frames < 3000) {
        run(1);
        ++frames;
    }
    const float gap = std::fabs(mpHero->getPosition().z - mpMech->getPosition().z);
    EXPECT_LE(gap, 4.0f + 0.1f) << "within 4.0 it stops stepping";
    // A step is taken only from more than 4.0 away and covers 1.5, so the mech can't end closer
    // than 2.5; the last 0.1 is tolerance.
    EXPECT_GT(gap, 4.0f - 1.6f) << "the last step of 1.5 at most";
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a("GrimVelkMech_LaserSlam"))));
    EXPECT_FALSE(holds(mpMech, "GrimVelkMech_TurboJetFirePatches"));
}

TEST(MechReach, ExactDistancesAndAnglesAtTheEdge)
{
    // The reach tests at their edges are the bearing's: exactly 120 and 90
    // degrees are not "more than".
    using GrimVelkMech::bearingOf;
    const Vector3 p{0.0f, 0.0f, 0.0f};
    const Vector3 f{0.0f, 0.0f, 1.0f};
    // A target exactly to the side gives a dot product of exactly 0 with this facing, so the angle
    // can be held to a strict comparison.
    EXPECT_FALSE(bearingOf(p, f, {10.0f, 0.0f, 0.0f}).mAngle > 90.0f);
    const float r = 120.0f * 3.14159265f / 180.0f;
    // The sine and cosine of 120 degrees are rounded, so here the angle is compared with a
    // tolerance and not against the edge.
    EXPECT_NEAR(bearingOf(p, f, {10.0f * std::sin(r), 0.0f, 10.0f * std::cos(r)}).mAngle, 120.0f, 0.001f);
}

// Steps the hero through the edges of four distance tests that read the ability's selection. No
// frame is run between the cases, so the ability doesn't advance and its selection stays as set
// here.
TEST_F(GrimVelkMechKit, TheDistanceTestsMeasureToTheFirstSelectedActorWithTheirEdgesInside)
{
    struct Case {
        float d;
        // "Within" takes in its own edge (3.0 and 10.0 are within), "beyond" leaves it out (8.0
        // and 18.0 are not beyond). Between 3 and 8 both of the first two are false.
        bool within3, beyond8, within10, beyond18;
    };
    const Case cases[] = {{3.0f, true, false, true, false},
                          {3.1f, false, false, true, false},
                          {8.0f, false, false, true, false},
                          {8.1f, false, true, true, false},
                          {10.0f, false, true, true, false},
                          {18.0f, false, true, false, false},
                          {18.5f, false, true, false, true}};
    Stage::playAtActor(mpMech, "GrimVelkMech_Rotate", mpHero);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_Rotate");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    // With nothing selected the two opposite questions are both answered false. So false from one
    // of them doesn't prove the other distance; it may mean that there was nobody to measure to.
    EXPECT_FALSE(GrimVelkMech::selectionWithin3(context)) << "an empty selection";
    EXPECT_FALSE(GrimVelkMech::selectionBeyond8(context)) << "an empty selection";
    ability->addSelectedActor(mpHero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, c.d}, {0.0f, 0.0f, -1.0f});
        EXPECT_EQ(GrimVelkMech::selectionWithin3(context), c.within3);
        EXPECT_EQ(GrimVelkMech::selectionBeyond8(context), c.beyond8);
        EXPECT_EQ(GrimVelkMech::selectionWithin10(context), c.within10);
        EXPECT_EQ(GrimVelkMech::selectionBeyond18(context), c.beyond18);
    }
    // Leaves no actor in the selection when the stage is taken down.
    ability->clearSelection();
}

// The level has no centre to fly to in this test, so the enrage must skip the flight and go
// straight on to the burnout. The mech stands 30 from the origin, so treating the origin as the
// centre would show as a flight.
TEST_F(GrimVelkMechKit, WithoutAnArenaCentreTheEnrageMarksTheMechAndQueuesTheEnragedBurnoutAtOnce)
{
    // Listens before the ability is played, as the whole of it can pass within one or two frames.
    LevelEar& enraged = ear({0x64e39506});
    Stage::place(mpMech, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    EXPECT_LE(playAndTime("GrimVelkMech_EnrageAbility", mpHero), 2.0f * kDelta) << "it takes no time";
    EXPECT_TRUE(holds(mpMech, GrimVelkMech::kEnraged)) << "it stays enraged";
    EXPECT_FALSE(holds(mpMech, "Buff_Engaged"));
    EXPECT_EQ(enraged.mHeard.size(), 1u);
    // No centre to measure to: the test is false and the burnout is queued
    // in place, the one ability of the run.
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a("GrimVelkMech_EnrageBurnout"))));
    EXPECT_FALSE(
        CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a("GrimVelkMech_TurboJetBurnoutEnrage"))));
}

// An opening flies toward the arena centre and stops once near enough. With no centre there is no
// distance to test, so the full ten steps are made: 0.7 + 10 x 0.1 + 1.0 = 2.7 s. The attack must
// be queued all the same.
TEST_F(GrimVelkMechKit, AnOpeningWithoutAnArenaCentreMakesAllTenStepsThenQueuesItsAttack)
{
    Stage::place(mpMech, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    // 0.7 to start, ten steps of 0.1 (none is skipped: nothing to measure
    // to), the 1.0 closing.
    EXPECT_NEAR(playAndTime("GrimVelkMech_TurboJetBurnout", mpHero), 2.7f, 4.0f * kDelta);
    EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a("GrimVelkMech_Burnout"))));
    EXPECT_FALSE(holds(mpMech, "GrimVelkMech_TurboJetFirePatches"));
}

// Calls the function directly, without a stage. The result must be a point in the world and not an
// offset: in the row far from the origin, a bare offset would lie over 100 away from the source.
TEST(MechRicochet, TheFallbackAimPointIsAWorldPointNearTheSource)
{
    struct Case {
        const char* name;
        Vector3 source;
        Vector3 bearer;
    };
    // The last row has no direction from one place to the other, so it checks that the function
    // still answers a point near the source and no NaN, which would fail the comparison.
    const Case cases[] = {{"apart", {10.0f, 0.0f, 5.0f}, {2.0f, 0.0f, -1.0f}},
                          {"far from the origin", {110.0f, 1.0f, 95.0f}, {100.0f, 1.0f, 100.0f}},
                          {"the same place", {3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is repeated so that the bound is tested on many answers and not on a single
        // lucky one.
        for (int i = 0; i < 50; ++i) {
            const Vector3 aim = GrimVelkMech::ricochetAimPointFor(c.source, c.bearer);
            const float dx = aim.x - c.source.x;
            const float dz = aim.z - c.source.z;
            // 1.42 is just over the diagonal of a unit square, 1.414: up to one unit away along x
            // and along z together. The height isn't part of the distance and has to match the
            // source's exactly.
            EXPECT_LE(std::sqrt(dx * dx + dz * dz), 1.42f) << "within about one unit of the source";
            EXPECT_EQ(aim.y, c.source.y);
        }
    }
}

TEST_F(GrimVelkMechKit, ARicochetWithAnUnregisteredSuffixedShotHurtsNobodyAndKeepsGoing)
{
    // Nothing applies the buff in the game; applied from the mech to the
    // hero, its suffixed shot name is not registered: the throw at the hero
    // (the one actor of another team near the mech) carries no scripted
    // damage.
    Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const float before = health(mpHero);
    // The suffix is passed with the buff and becomes part of the shot's name. Zero, a negative and
    // a positive number are tried; the buff has to stay on the hero with each of them.
    for (int32_t suffix : {0, -3, 2}) {
        SCOPED_TRACE(suffix);
        ActionApplyBuff(ActorReference(mpMech), ActorReference(mpHero),
                        hashFnv1a("GrimVelkMech_BouncingBlades_FireRicochetBlade"), 0, 0, 0, 0, 1.0f, 1, 0.0f, 0.0f,
                        0.0f, suffix, 0)
            .execute(false);
        run(5);
        EXPECT_TRUE(holds(mpHero, "GrimVelkMech_BouncingBlades_FireRicochetBlade"));
    }
    // 1.5 s more, so that a throw which takes time to fly would have arrived before the health is
    // compared.
    run(150);
    EXPECT_EQ(health(mpHero), before);
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

// The flame fan from the mech at the origin facing +z, and the ricochet's
// choice around the mech as the blade's source.
TEST_F(GrimVelkMechKit, TheFlameFanAndTheRicochetChooseTheirActors)
{
    // Fills the two filters the mech uses and asks them about one actor at a time, without firing
    // anything. This keeps the choice of targets apart from damage and timing.
    CActor* ally = mpStage->enemy(kNonElite);
    CActor* marked = mpStage->enemy(kElite1);
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(marked, nullptr);
    // The marked elite stands 6 ahead, where the fan would otherwise take it, so its row shows
    // that the marker alone rules it out.
    give(marked, "Buff_Marker_DoNotTarget");
    Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(marked, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    struct Case {
        const char* name;
        CActor* actor;
        Vector3 at;
        bool burned;
        bool ricochet;
    };
    // The fan takes either team but wants its actors ahead and within 30: 5 to the side at 10
    // ahead is 27 degrees off and inside, 20 to the side at 5 ahead is 76 degrees off and outside.
    // The ricochet ignores direction and reaches much farther, to between 32 and 155, but takes
    // only the other team.
    const Case cases[] = {{"the hero ahead", mpHero, {0.0f, 0.0f, 10.0f}, true, true},
                          {"an ally ahead, 27 degrees off", ally, {5.0f, 0.0f, 10.0f}, true, false},
                          {"an ally 76 degrees off", ally, {20.0f, 0.0f, 5.0f}, false, false},
                          {"the hero beyond 30", mpHero, {0.0f, 0.0f, 32.0f}, false, true},
                          {"the hero behind", mpHero, {0.0f, 0.0f, -10.0f}, false, true},
                          {"the hero beyond 150", mpHero, {0.0f, 0.0f, 155.0f}, false, false},
                          {"a marked ally ahead", marked, {0.0f, 0.0f, 6.0f}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(c.actor, c.at, {0.0f, 0.0f, -1.0f});
        run(1);
        // A fresh query per case, so conditions set for one placement can't pile up on those of
        // another.
        ActorQuery fan;
        GrimVelkMech::burnoutConeFilterFor(mpMech, fan);
        EXPECT_EQ(fan.matches(c.actor), c.burned);
        EXPECT_FALSE(fan.matches(mpMech)) << "never the fan's own bearer";
        ActorQuery ricochet;
        GrimVelkMech::ricochetFilterFrom(mpMech, ricochet);
        EXPECT_EQ(ricochet.matches(c.actor), c.ricochet);
    }
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

using Kiv::Testing::LogCapture;

// The Warning and Error messages the capture holds.
size_t countAtLeastWarnings(const LogCapture& log)
{
    // Relies on the log levels rising with severity, so the one comparison takes in warnings and
    // all that is graver.
    size_t count = 0;
    for (const auto& message : log.messages())
        count += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
    return count;
}

// The mech's stage with "ArenaCenter" locators in its level.
class MechArena : public GrimVelkMechKit {
protected:
    // Adds a centre to the running level. The ASSERTs return from this helper only, not from the
    // test that called it.
    void centreAt(const Vector3& at, const char* name = "ArenaCenter")
    {
        CLevel* level = CLevel::findLive();
        ASSERT_NE(level, nullptr);
        CLocatorSet* locators = level->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        // The braces zero the whole matrix; the four ones on the diagonal then make it the
        // identity, and elements 12 to 14 hold the translation.
        Kiv::Math::Matrix4 transform{};
        transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
        transform.m[12] = at.x;
        transform.m[13] = at.y;
        transform.m[14] = at.z;
        locators->setLocator(hashFnv1a(name), transform, 0, true);
        // A centre under another name is added to the "ArenaCenter" group by an alias. This lets a
        // level have several centres that are all found by the one name, without replacing the
        // locator that bears it.
        if (std::strcmp(name, "ArenaCenter") != 0)
            locators->addAlias(hashFnv1a(name), hashFnv1a("ArenaCenter"));
    }
    // The actors of the stage within the radius of the point.
    static size_t actorsNear(const Vector3& at, float radius)
    {
        // Measures on the ground plane, leaving height out, and counts every actor in the world,
        // the mech and the hero included. Callers must therefore keep both away from the point
        // they ask about.
        size_t count = 0;
        ComponentQuery query;
        query.mFlags = kQueryType;
        query.mTypeIndex = CActor::sTypeIndex;
        for (ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
            if (const auto* actor = componentAs<CActor>(iterator.current())) {
                const Vector3 p = actor->getPosition();
                const float dx = p.x - at.x, dz = p.z - at.z;
                count += std::sqrt(dx * dx + dz * dz) <= radius ? 1 : 0;
            }
        return count;
    }
};

// The callback answers the way from the ability's target position to the nearest arena centre. The
// target position is set by hand and the answer read at once, so the mech's own place and movement
// play no part.
TEST_F(MechArena, TheCentreOffsetLeadsFromTheTargetPositionToTheNearestCentre)
{
    Stage::play(mpMech, "GrimVelkMech_Rotate", mpHero);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_Rotate");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    struct Case {
        const char* name;
        Vector3 target;
        Vector3 offset;
    };
    // No centre yet: the vector to the origin.
    ability->setTargetPosition({4.0f, 0.0f, -2.0f});
    // From (4, 0, -2) the way to the origin is (-4, 0, 2). An opening played without a centre thus
    // still gets a vector to work with.
    Vector3 offset = GrimVelkMech::arenaCenterOffset(context);
    EXPECT_EQ(offset.x, -4.0f);
    EXPECT_EQ(offset.z, 2.0f);
    // The level's one centre, then two more of the centre's group: the
    // nearest of them to the ability's target position (not to the mech).
    centreAt({10.0f, 0.0f, 20.0f});
    ability->setTargetPosition({4.0f, 0.0f, -2.0f});
    // 10 - 4 = 6 and 20 - (-2) = 22.
    offset = GrimVelkMech::arenaCenterOffset(context);
    EXPECT_EQ(offset.x, 6.0f);
    EXPECT_EQ(offset.z, 22.0f);
    centreAt({-20.0f, 0.0f, 0.0f}, "ArenaCenter_West");
    centreAt({20.0f, 0.0f, 0.0f}, "ArenaCenter_East");
    // For the target (-15, 0, 1) the west centre at (-20, 0, 0) is nearest, and the way there is
    // (-5, 0, -1). On the centre itself the vector is zero.
    const Case cases[] = {{"near the west one", {-15.0f, 0.0f, 1.0f}, {-5.0f, 0.0f, -1.0f}},
                          {"near the east one", {18.0f, 0.0f, -3.0f}, {2.0f, 0.0f, 3.0f}},
                          {"on the east one", {20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ability->setTargetPosition(c.target);
        offset = GrimVelkMech::arenaCenterOffset(context);
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(offset.z, c.offset.z, 1e-4f);
    }
    ability->cancel();
    run(1);
}

// With a centre present, the openings put a marker actor there, measure their steps against it and
// remove it at the end. The test watches the marker while the ability runs and the mech's place
// when it has ended.
TEST_F(MechArena, TheOpeningsStopNearTheCentreAndTakeTheirMarkerAway)
{
    struct Case {
        const char* opening;
        const char* attack;
        // How near to the marker the opening has to come before it stops. From 15 away the
        // distances go 13, 11, 9, which is within 10 after three steps, and on to 7, 5, 3, which
        // is within 3 after six.
        float within;
    };
    // Steps of 2.0 toward the centre 15 ahead, each after the test on the
    // distance to the marker: the Burnout's stop once within 3.0 (after six
    // steps), the BoomBeam's once within 10.0 (after three).
    const Case cases[] = {{"GrimVelkMech_TurboJetBurnout", "GrimVelkMech_Burnout", 3.0f},
                          {"GrimVelkMech_TurboJetBoomBeam", "GrimVelkMech_BoomBeam", 10.0f}};
    const Vector3 centre{0.0f, 0.0f, -5.0f};
    centreAt(centre);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        Stage::place(mpMech, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        // The target behind the mech: the way from the target position to
        // the centre leads the mech straight at it.
        Stage::place(mpHero, {0.0f, 0.0f, -23.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
        // Nobody may stand at the centre beforehand; otherwise the count below would include that
        // actor besides the marker.
        ASSERT_EQ(actorsNear(centre, 0.5f), 0u);
        Stage::play(mpMech, c.opening, mpHero);
        CAbility* opening = Stage::ability(mpMech, c.opening);
        ASSERT_NE(opening, nullptr);
        uint32_t frames = 0;
        size_t markers = 0;
        run(1);
        while (opening->isRunning() && frames < 2000) {
            // The greatest count over all frames is kept, because the marker exists for part of
            // the ability only. The mech stops about 3 or 9 from the centre, outside the 0.5
            // searched, so it isn't counted.
            markers = std::max(markers, actorsNear(centre, 0.5f));
            run(1);
            ++frames;
        }
        const Vector3 at = mpMech->getPosition();
        const float left = std::sqrt(at.x * at.x + (at.z - centre.z) * (at.z - centre.z));
        EXPECT_LE(left, c.within + 0.05f) << "the steps measured against the marker";
        // The last step starts from outside the limit and covers 2.0, so the mech ends at most
        // that far inside it. 0.05 is tolerance.
        EXPECT_GT(left, c.within - 2.05f) << "and stopped at the first step within";
        EXPECT_EQ(markers, 1u) << "the marker stood at the centre while the steps ran";
        run(2);
        EXPECT_EQ(actorsNear(centre, 0.5f), 0u) << "the closing took it away";
        EXPECT_TRUE(CQueuedAbility::isQueuedOrRunning(mpMech, int32_t(hashFnv1a(c.attack))));
        // The queued attack has done its part once it is seen. It is cancelled and given three
        // seconds to clear, so its flames or beam don't reach into the next case.
        if (CAbility* attack = Stage::ability(mpMech, c.attack))
            attack->cancel();
        run(300);
        setBase(mpHero, 0, 100000.0f);
        setBase(mpMech, 0, 1000.0f);
    }
}

// Covers the two tests that end the steps of the hover and the turbo jet. Either is true when the
// target is near enough or when the mech has passed it, that is, when the target lies too far
// behind its facing.
TEST_F(GrimVelkMechKit, TheReachTestsTakeTheirEdgeDistancesButNotTheirEdgeAnglesAndNoGoneActor)
{
    struct Case {
        const char* name;
        float distance;
        float degrees; // off the mech's facing
        // The expected answers: the hover's limits are 2.0 and 120 degrees, the turbo jet's 4.0
        // and 90 degrees.
        bool hover, turbo;
    };
    // The first four rows keep the target ahead, so distance alone decides. The others put it 10
    // away, outside both radii, so the angle alone decides. An edge distance counts as reached, an
    // edge angle doesn't.
    const Case cases[] = {{"2.0 ahead", 2.0f, 0.0f, true, true},
                          {"2.1 ahead", 2.1f, 0.0f, false, true},
                          {"4.0 ahead", 4.0f, 0.0f, false, true},
                          {"4.1 ahead", 4.1f, 0.0f, false, false},
                          {"exactly 90 degrees off", 10.0f, 90.0f, false, false},
                          {"91 degrees off", 10.0f, 91.0f, false, true},
                          {"exactly 120 degrees off", 10.0f, 120.0f, false, true},
                          {"121 degrees off", 10.0f, 121.0f, true, true}};
    Stage::playAtActor(mpMech, "GrimVelkMech_Rotate", mpHero);
    CAbility* ability = Stage::ability(mpMech, "GrimVelkMech_Rotate");
    ASSERT_NE(ability, nullptr);
    TimelineContext context;
    context.init(ability, 0.0f);
    // Playing the ability may already have selected its target, so the selection is emptied before
    // the empty case is checked.
    ability->clearSelection();
    EXPECT_FALSE(GrimVelkMech::hoverTargetReached(context)) << "an empty selection";
    EXPECT_FALSE(GrimVelkMech::turboJetTargetReached(context)) << "an empty selection";
    ability->addSelectedActor(mpHero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float radians = c.degrees * 3.14159265f / 180.0f;
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {c.distance * std::sin(radians), 0.0f, c.distance * std::cos(radians)},
                     {0.0f, 0.0f, -1.0f});
        EXPECT_EQ(GrimVelkMech::hoverTargetReached(context), c.hover);
        EXPECT_EQ(GrimVelkMech::turboJetTargetReached(context), c.turbo);
    }
    // A selection whose one entry was destroyed since: every test is false,
    // with at most one warning.
    ability->clearSelection();
    // A separate enemy is used up here, so the hero and the mech stay for the fixture.
    CActor* doomed = mpStage->enemy(kElite2);
    ASSERT_NE(doomed, nullptr);
    Stage::place(doomed, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
    run(1);
    ability->addSelectedActor(doomed);
    EXPECT_TRUE(GrimVelkMech::hoverTargetReached(context)) << "while it stands 1.0 ahead";
    // The capture starts just before the destruction, so messages from the setup aren't counted.
    LogCapture log;
    ActionActorDestroy(getWorldId(doomed), false).execute(false);
    run(2);
    // Confirms that the enemy is really gone before the tests are asked about it. From here on the
    // pointer doomed is dead and mustn't be used; only the ability's selection still refers to
    // that actor.
    ASSERT_EQ(mpStage->enemy(kElite2), nullptr);
    // This was true a moment ago with the same selection, so the answer changed because the actor
    // is gone and not because of the placement.
    EXPECT_FALSE(GrimVelkMech::hoverTargetReached(context));
    EXPECT_FALSE(GrimVelkMech::turboJetTargetReached(context));
    EXPECT_FALSE(GrimVelkMech::selectionWithin3(context));
    EXPECT_FALSE(GrimVelkMech::selectionBeyond8(context));
    EXPECT_FALSE(GrimVelkMech::selectionWithin10(context));
    EXPECT_FALSE(GrimVelkMech::selectionBeyond18(context));
    EXPECT_LE(countAtLeastWarnings(log), 1u);
    ability->clearSelection();
}

// Compares two hovers that differ only in whether the target survives. The one that loses its
// target must neither stop early nor hang, and the extra steps show as about two seconds more.
TEST_F(GrimVelkMechKit, AHoverWhoseTargetIsDestroyedMidwayMakesAllItsStepsAndEnds)
{
    // The target 12 ahead. Kept, the mech stops stepping within 2.0 of it
    // (20 glide steps of 0.5 a tenth of a second each, the dash and the wait
    // together), then makes its 15 steps and the 7.5 glide. Destroyed a
    // second in, nothing is reached again: all 40 conditional steps go, about
    // 20 more than when kept (the kept one is reached after its 20th or 21st).
    float seconds[2] = {0.0f, 0.0f};
    // The kept run has to come first: both runs use the same enemy of the stage, and the second
    // one destroys it.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "kept");
        CActor* target = mpStage->enemy(kElite2);
        ASSERT_NE(target, nullptr);
        Stage::place(mpMech, {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(target, {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, -1.0f});
        // The hero is put well off the path, so it can neither block the mech nor be mistaken for
        // the target.
        Stage::place(mpHero, {25.0f, 0.0f, 25.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float start = mpMech->getPosition().z;
        LogCapture log;
        Stage::playAtActor(mpMech, "GrimVelkMech_Hover", target);
        CAbility* hover = Stage::ability(mpMech, "GrimVelkMech_Hover");
        ASSERT_NE(hover, nullptr);
        // One second is past the 0.7 s lift-off, so the mech is already gliding when the target is
        // destroyed.
        run(100);
        EXPECT_GT(mpMech->getPosition().z - start, 0.5f) << "gliding at the second";
        if (destroyed)
            ActionActorDestroy(getWorldId(target), false).execute(false);
        uint32_t frames = 100;
        // 0 means not reached yet. It can't be confused with a real frame number, as the count
        // starts at 100.
        uint32_t reachedAt = 0;
        while (hover->isRunning() && frames < 3000) {
            // The kept target steps aside a little after it was reached, out
            // of the glide.
            if (!destroyed && reachedAt == 0 && target->getPosition().z - mpMech->getPosition().z <= 2.0f)
                reachedAt = frames;
            // reachedAt is set only in the run that keeps its target, so this line doesn't touch
            // the pointer of a destroyed one.
            if (reachedAt != 0 && frames == reachedAt + 25)
                Stage::place(target, {0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, -1.0f});
            run(1);
            ++frames;
        }
        seconds[destroyed ? 1 : 0] = float(frames) * kDelta;
        EXPECT_FALSE(hover->isRunning());
        EXPECT_FALSE(holds(mpMech, "GrimVelkMech_HoverFirePatches"));
        if (!destroyed) {
            // 20 x 0.5 up to the target, 15 x 0.5 after it and the 7.5 glide: 10 + 7.5 + 7.5 = 25.
            EXPECT_NEAR(mpMech->getPosition().z - start, 25.0f, 0.6f);
        }
        EXPECT_LE(countAtLeastWarnings(log), 1u);
        run(150);
        setBase(mpHero, 0, 100000.0f);
        setBase(mpMech, 0, 1000.0f);
    }
    // 40 steps instead of 20 at a tenth of a second each is 2.0 s more. The tolerance of 0.15
    // covers the one step by which the kept run may vary.
    EXPECT_NEAR(seconds[1] - seconds[0], 20.0f * 0.1f, 0.15f);
}

TEST_F(GrimVelkMechKit, ABladeInFlightWhenTheMechIsDestroyedStillStrikesOnceAndEnds)
{
    // The hero 8 ahead, on the first volley's line; the mech destroyed the
    // frame its first blade is out. Unlike an orb, whose damage comes from
    // its owner's element markers, a blade's damage is its own: dealt with
    // no attacker once its owner is gone.
    Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, 8.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    // Shots already in the world are remembered, so that the first new one can be recognised as
    // the mech's blade.
    const std::set<Component*> before = liveShots();
    Stage::playAtActor(mpMech, "GrimVelkMech_BouncingBlades", mpHero);
    std::set<Component*> blades;
    // Ends on the first frame that shows a new shot, or after 4 s. Going on longer would let the
    // second blade out and spoil the count of one.
    for (uint32_t frames = 0; blades.empty() && frames < 400; ++frames) {
        run(1);
        for (Component* shot : liveShots())
            if (!before.count(shot))
                blades.insert(shot);
    }
    ASSERT_EQ(blades.size(), 1u) << "one blade out";
    const float start = health(mpHero);
    LogCapture log;
    ActionActorDestroy(getWorldId(mpMech), false).execute(false);
    // The actor no longer exists after the action, so the fixture's pointer is cleared; nothing
    // after this line, the destructor included, needs the mech.
    mpMech = nullptr;
    run(200);
    EXPECT_NEAR(start - health(mpHero), 7.5f, 0.01f) << "the one blade's hit, with no attacker bonus";
    // Other shots may be live, so only the remembered blade is looked for.
    for (Component* shot : liveShots())
        EXPECT_EQ(blades.count(shot), 0u) << "the blade ended";
    EXPECT_LE(countAtLeastWarnings(log), 1u);
}

// Samples each blade's motion on every frame of its flight and judges it by the last sample. A
// shot can't be asked any more once it has ended, so the values have to be copied while it still
// flies.
TEST_F(GrimVelkMechKit, EachBladesWaveMotionCarriesItFifteenToTwentyFiveAlongItsThrow)
{
    // The hero 30 ahead, beyond every blade's reach. Per blade, as long as it
    // flies: its motion's kept distance, speed and time and how far it went.
    struct Flight {
        float distance = 0.0f, speed = 0.0f, time = 0.0f, travelled = 0.0f;
        Vector3 from{}, to{};
    };
    Stage::place(mpMech, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
    Stage::place(mpHero, {0.0f, 0.0f, 20.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const std::set<Component*> before = liveShots();
    Stage::playAtActor(mpMech, "GrimVelkMech_BouncingBlades", mpHero);
    CAbility* blades = Stage::ability(mpMech, "GrimVelkMech_BouncingBlades");
    ASSERT_NE(blades, nullptr);
    // Blades in the air by their component, and the final samples of those that have ended.
    std::map<Component*, Flight> flying;
    std::vector<Flight> ended;
    // Goes on after the ability has ended until the last blade is down. The first two frames are
    // run in any case, since before them neither condition has to hold yet; 1000 frames is the
    // upper limit.
    for (uint32_t frames = 0; frames < 1000 && (frames < 2 || blades->isRunning() || !flying.empty()); ++frames) {
        run(1);
        const std::set<Component*> now = liveShots();
        // Ended blades are moved out before the live ones are sampled, so that a new shot at a
        // reused address would get an entry of its own. The iterator comes from erase() in that
        // case, because erasing makes the old one invalid.
        for (auto it = flying.begin(); it != flying.end();) {
            if (now.count(it->first)) {
                ++it;
                continue;
            }
            ended.push_back(it->second);
            it = flying.erase(it);
        }
        for (Component* component : now) {
            auto* shot = componentAs<CShot>(component);
            // Gives null for a shot that moves in some other way; such shots are skipped below, as
            // are those that were live before the ability.
            const auto* wave = shot ? dynamic_cast<const WaveShotMotion*>(shot->getMotion()) : nullptr;
            if (before.count(component) || !wave)
                continue;
            Flight& flight = flying[component];
            // operator[] creates the entry with a distance of 0, which marks a blade seen for the
            // first time. Real distances are at least 15, so the starting point is stored once and
            // not overwritten.
            if (flight.distance == 0.0f)
                flight.from = shot->getPosition();
            flight.distance = wave->mDistance;
            flight.speed = wave->mSpeed;
            flight.time = wave->mTime;
            flight.travelled = wave->mTravelled;
            flight.to = shot->getPosition();
        }
    }
    ASSERT_EQ(ended.size(), 12u);
    // Each starts at the opposite end of the range, so the first blade already replaces both.
    float shortest = 25.0f;
    float longest = 15.0f;
    for (const Flight& flight : ended) {
        EXPECT_GE(flight.distance, 15.0f);
        EXPECT_LT(flight.distance, 25.0f);
        EXPECT_GE(flight.speed, 24.75f);
        EXPECT_LT(flight.speed, 41.25f);
        // The time is the second value over the first: both in range.
        EXPECT_GT(flight.time, 15.0f / 41.25f);
        // The longest time possible is the longest distance at the slowest speed, 25 / 24.75 or
        // about 1.01 s; the shortest is 15 / 41.25 or about 0.36 s.
        EXPECT_LT(flight.time, 25.0f / 24.75f);
        EXPECT_NEAR(flight.travelled, flight.distance, 1e-3f) << "the flight covers its distance";
        // The straight way between the first and the last place seen can be shorter than the path
        // flown, as the sampling starts a frame late and the blade may turn. It can't be longer,
        // so only the upper limit is checked.
        const float dx = flight.to.x - flight.from.x, dz = flight.to.z - flight.from.z;
        EXPECT_LE(std::sqrt(dx * dx + dz * dz), flight.distance + 1e-3f);
        shortest = std::min(shortest, flight.distance);
        longest = std::max(longest, flight.distance);
    }
    // If the distance were drawn once for the whole ability, the twelve would agree and the
    // difference would be 0.
    EXPECT_GT(longest - shortest, 1.0f) << "each blade draws its own distance";
}

// Runs the same slam at the same distance twice, without and with the locator, so the difference
// of 7.5 can come only from where the small circle is centred.
TEST_F(GrimVelkMechKit, TheLaserSlamStrikesAroundItsPunchLocatorWhenTheMechHasOne)
{
    // The hero 4 ahead: around the mech only the 4.7 circle reaches it;
    // around a punch locator 3 ahead of the mech, the 1.5 circle too.
    struct Case {
        const char* name;
        bool locator;
        float damage;
    };
    // From the mech the hero is 4 away, outside 1.5 and inside 4.7: 15.0. From the locator it is 1
    // away, inside both: 15.0 + 7.5 = 22.5.
    const Case cases[] = {{"no locator: around the mech", false, 15.0f},
                          {"the punch locator 3 ahead", true, 22.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row without the locator has to come first, because the locator isn't removed again.
        if (c.locator) {
            CLocatorSet* locators = findChild<CLocatorSet>(mpMech);
            ASSERT_NE(locators, nullptr);
            Kiv::Math::Matrix4 transform{};
            transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
            // The offset is along the mech's own facing. With the mech at the origin looking down
            // +z, the punch lands at (0, 0, 3).
            transform.m[14] = 3.0f;
            locators->setLocator(hashFnv1a("LaserSlamPunchLocator"), transform, 0, true);
        }
        Stage::place(mpMech, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f});
        run(1);
        const float before = health(mpHero);
        playAndTime("GrimVelkMech_LaserSlam", mpHero);
        EXPECT_NEAR(before - health(mpHero), c.damage, 0.05f);
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

} // namespace
} // namespace Kiv::Solvane
