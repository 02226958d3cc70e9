// The astral wraith's kit on the enemy stage, as the game builds it: the
// casts by element marker, the orbs' damage and lingering effects, the
// lingering effects themselves, the teleports' timing and destinations, the
// swipe, the despawn; and the destination, condition and element tables.
#include "Common/Behaviors/MonsterBehaviors/Abilities_AstralWraith.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/SeededDraws.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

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
using Testing::StageSteps::take;

// Stage seconds per frame. The frame counts below rest on it: run(100) is one second, and a
// tolerance of 3 * kDelta allows three frames either way.
constexpr float kDelta = 0.01f;
constexpr float kPi = 3.14159265f;

// The tests find abilities and buffs by name, so a name they play or check belongs in these lists.
// That includes what a test does not start itself, such as the aggressive swipe that the
// aggressive teleport queues.
StageOptions wraithStage()
{
    StageOptions options;
    options.mAbilities = {"Astral_LightCast",           "Astral_HeavyCast",        "Astral_Teleport",
                          "Astral_Teleport_Aggressive", "Astral_Teleport_Evasive", "Astral_CloseCombat",
                          "Astral_CloseCombat_Aggressive", "Astral_Spawn",         "GracefulDespawn_AstralWraith"};
    options.mBuffs = {AstralWraith::kMarkerFire,
                      AstralWraith::kMarkerLightning,
                      AstralWraith::kMarkerWater,
                      AstralWraith::kMarkerOoze,
                      AstralWraith::kJustTeleported,
                      "Astral_Secondary_Fire_Heavy",
                      "Astral_Secondary_Lightning_Heavy",
                      "Astral_Secondary_Water_Heavy",
                      "Astral_Secondary_Ooze_Heavy",
                      "Buff_PlayerFacing_Slow",
                      "Buff_PlayerFacing_LightShell",
                      "Buff_Intangibility",
                      "Buff_Intangibility_Duration",
                      "Buff_HidePlaque",
                      "Buff_HideMesh",
                      "Buff_AbilityWarningIndicator",
                      "Buff_Increase_AttackSpeed"};
    options.mbMovable = true;
    options.mbShippedProps = true;
    return options;
}

// The world ids of the live shots (a freed shot's slot is taken again).
std::set<uint64_t> liveShots()
{
    // World ids identify a shot, not its slot. Callers keep one set from before a cast and count
    // the ids that are not in it, so shots left from earlier do not matter.
    std::set<uint64_t> shots;
    ComponentQuery query;
    query.mFlags = kQueryType;
    query.mTypeIndex = CShot::sTypeIndex;
    for (ComponentIterator iterator(query); iterator.hasNext(); iterator.advance())
        shots.insert(getWorldId(iterator.current()));
    return shots;
}

// Gives null for a null actor, an actor without a buff set and a buff that is not on, so a caller
// asserts on the result before it reads the buff.
CBuff* buffOn(CActor* actor, const char* name)
{
    CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? set->findByTag(hashFnv1a(name), 0) : nullptr;
}

// The buff for the seconds, from no instigator.
void giveFor(CActor* actor, const char* buff, float seconds)
{
    // An empty reference stands for the instigator. Callers run a frame after this before they
    // look for the buff or its effects.
    ActionApplyBuff(ActorReference(), ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, seconds, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// GoogleTest builds a new fixture for each test, so what one test does to the wraith or the hero
// does not reach the next. Within a test, the table-driven cases share both actors and have to
// undo their own changes.
class AstralWraithKit : public ::testing::Test {
protected:
    // The types are registered and both world roles set before the stage is constructed; mTimebase
    // is already in place, since members are initialised before this body runs.
    AstralWraithKit() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(wraithStage());
    }
    // The stage is released here by hand because a member would otherwise be destroyed only after
    // this body, when the server and client roles are already off.
    ~AstralWraithKit() override
    {
        if (mpStage)
            mpStage->frame(kDelta);
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    // The assertions sit here and not in the constructor because a fatal failure in SetUp keeps
    // the test body from running. Tests can therefore use mpWraith and mpHero without checking
    // them.
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpWraith = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpWraith, nullptr);
        ASSERT_NE(mpHero, nullptr);
        // The large pool keeps the hero far from zero through a whole table of cases. A float near
        // 100000 moves in steps of 1/128, about 0.008, so the 0.01 tolerance of the damage checks
        // is hardly more than one step; a much larger base would outgrow it.
        setBase(mpHero, 1, 100000.0f);
        setBase(mpHero, 0, 100000.0f);
        setBase(mpWraith, 1, 1000.0f);
        setBase(mpWraith, 0, 1000.0f);
        // The two face each other 3 apart on the z axis. Flight times follow from this: an orb at
        // 5 a second needs 0.6 s.
        Stage::place(mpWraith, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        Stage::place(mpHero, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    // Plays the ability at the hero; the seconds it ran.
    float playAndTime(const char* ability, uint32_t limit = 3000)
    {
        // The ability is looked up after the play call, and a missing one gives -1, which fails
        // the callers' duration checks instead of crashing them.
        Stage::playAtActor(mpWraith, ability, mpHero);
        CAbility* running = Stage::ability(mpWraith, ability);
        if (!running)
            return -1.0f;
        // The first frame runs before isRunning is read, and the return adds it back. An ability
        // that ends on frame 180 is counted 179 times in the loop and reported as 1.8 s. One that
        // does not end stops at the limit, 30 s by default.
        uint32_t frames = 0;
        run(1);
        while (running->isRunning() && frames < limit) {
            run(1);
            ++frames;
        }
        return float(frames + 1) * kDelta;
    }
    // Returns the health lost over the blow and the one frame after it. Whatever else hurts the
    // victim in that frame, such as a burn tick, is counted too, so callers place the blow between
    // ticks. The wraith is the attacker and must still exist.
    float hit(CActor* victim, float value, uint64_t flags)
    {
        const float before = health(victim);
        DamageHit blow;
        blow.mpAttacker = mpWraith;
        blow.mpVictim = victim;
        blow.mValue = value;
        blow.mFlags = flags;
        dealDamage(blow);
        run(1);
        return before - health(victim);
    }

    // Declared ahead of mpStage so that it is constructed before the stage and destroyed after it.
    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    // Plain pointers to actors of the stage. A test that has the wraith destroyed sets mpWraith to
    // null, as the old address must not be used again.
    CActor* mpWraith = nullptr;
    CActor* mpHero = nullptr;
};

// Each casting marker adds one sequence, and the sequences run one after another: 2 s each for the
// light cast, 2.5 s each for the heavy. Total time and number of orbs together show which branches
// ran.
TEST_F(AstralWraithKit, TheCastsPlayOneSequencePerFireLightningOrOozeMarkerAndNothingForWater)
{
    // The seconds are the whole cast's length and the orbs the new shots seen during it. With
    // atHero false the cast is played without a target actor.
    struct Case {
        const char* name;
        std::vector<const char*> markers;
        const char* ability;
        float seconds;
        size_t orbs;
        bool atHero = true;
    };
    // Worked rows: all four markers on the light cast leave three that cast, so 3 x 2 s and 3
    // orbs. Lightning and ooze on the heavy cast take 2 x 2.5 s and fire 1 orb, then 2.
    const Case cases[] = {
        {"light, water only", {AstralWraith::kMarkerWater}, "Astral_LightCast", 0.0f, 0},
        {"light, no marker", {}, "Astral_LightCast", 0.0f, 0},
        {"light, fire", {AstralWraith::kMarkerFire}, "Astral_LightCast", 2.0f, 1},
        {"light, fire and ooze", {AstralWraith::kMarkerFire, AstralWraith::kMarkerOoze}, "Astral_LightCast", 4.0f, 2},
        {"light, all four",
         {AstralWraith::kMarkerFire, AstralWraith::kMarkerLightning, AstralWraith::kMarkerWater,
          AstralWraith::kMarkerOoze},
         "Astral_LightCast",
         6.0f,
         3},
        {"heavy, water only", {AstralWraith::kMarkerWater}, "Astral_HeavyCast", 0.0f, 0},
        // The heavy cast fires at its selection, to which each branch adds
        // the target actor (when it has one); nothing clears it between
        // the branches, so the second fires at the target twice.
        {"heavy, fire and water", {AstralWraith::kMarkerFire, AstralWraith::kMarkerWater}, "Astral_HeavyCast", 2.5f,
         1},
        {"heavy, lightning and ooze", {AstralWraith::kMarkerLightning, AstralWraith::kMarkerOoze}, "Astral_HeavyCast",
         5.0f, 3},
        {"heavy, fire, at a point: an empty selection", {AstralWraith::kMarkerFire}, "Astral_HeavyCast", 2.5f, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* marker : c.markers)
            give(mpWraith, marker);
        run(1);
        // Taken after the markers are on and just before the cast, so only shots of this case
        // count as fired.
        const std::set<uint64_t> before = liveShots();
        std::set<uint64_t> fired;
        if (c.atHero)
            Stage::playAtActor(mpWraith, c.ability, mpHero);
        else
            Stage::play(mpWraith, c.ability, nullptr);
        CAbility* cast = Stage::ability(mpWraith, c.ability);
        ASSERT_NE(cast, nullptr);
        uint32_t frames = 0;
        run(1);
        // The shots are gathered on each pass because an orb can land before the cast is over: a
        // light orb that leaves at 1 s and flies 0.6 s is gone by the end of a 2 s sequence. The
        // set counts an orb once however many frames it is seen.
        while (cast->isRunning() && frames < 1000) {
            for (uint64_t shot : liveShots())
                if (!before.count(shot))
                    fired.insert(shot);
            run(1);
            ++frames;
        }
        // The frame run before the loop is not in this count, which the tolerance covers. A cast
        // with nothing to play has already ended by then and reads 0.
        EXPECT_NEAR(float(frames) * kDelta, c.seconds, 3.0f * kDelta);
        EXPECT_EQ(fired.size(), c.orbs);
        // The markers come off so that the next case has only its own; a leftover one would add a
        // sequence and an orb.
        for (const char* marker : c.markers)
            take(mpWraith, marker);
        run(300); // the orbs land or fizzle
        // All four effects are taken off whatever the case fired, so that no burn or slow carries
        // over into the next one.
        for (const char* effect : {"Astral_Secondary_Fire_Heavy", "Astral_Secondary_Lightning_Heavy",
                                   "Astral_Secondary_Water_Heavy", "Astral_Secondary_Ooze_Heavy"})
            take(mpHero, effect);
        run(1);
    }
}

// Two markers mean two sequences, but the elements are not shared out between the orbs. The check
// is made on the first hit, before the second sequence starts at 2 s, so both elements must come
// from one orb.
TEST_F(AstralWraithKit, EachOrbOfAFireAndOozeWraithDealsBothElementsAndLeavesBothLingeringEffects)
{
    give(mpWraith, AstralWraith::kMarkerFire);
    give(mpWraith, AstralWraith::kMarkerOoze);
    run(1);
    const float start = health(mpHero);
    Stage::playAtActor(mpWraith, "Astral_LightCast", mpHero);
    // The first orb leaves at 1 s and flies 3 at 5 a second.
    uint32_t frames = 0;
    // Waits for the first loss of health. Leaving at 1 s and flying 0.6 s puts it near frame 160,
    // inside the bounds of 100 and 180 checked below; the limit of 200 ends the wait if nothing
    // hits.
    while (health(mpHero) == start && frames < 200) {
        run(1);
        ++frames;
    }
    EXPECT_GT(frames, 100u) << "after the orb left";
    EXPECT_LT(frames, 180u);
    // One more frame lets the burn that the hit put on deal its first tick, which the sum of 12
    // includes.
    run(1);
    EXPECT_NEAR(start - health(mpHero), 12.0f, 0.01f) << "fire 5, ooze 5 and the burn's first tick of 2";
    EXPECT_TRUE(holds(mpHero, "Astral_Secondary_Fire_Heavy"));
    EXPECT_TRUE(holds(mpHero, "Astral_Secondary_Ooze_Heavy"));
    EXPECT_TRUE(holds(mpHero, "Buff_PlayerFacing_Slow")) << "the ooze slows";
    EXPECT_FALSE(holds(mpHero, "Astral_Secondary_Lightning_Heavy"));
    EXPECT_FALSE(holds(mpHero, "Astral_Secondary_Water_Heavy"));
}

TEST_F(AstralWraithKit, AHitOnALightShellBearerLeavesOnlyTheWaterEffect)
{
    for (const char* marker : {AstralWraith::kMarkerFire, AstralWraith::kMarkerLightning, AstralWraith::kMarkerWater,
                               AstralWraith::kMarkerOoze})
        give(mpWraith, marker);
    // Thirty seconds outlast the test, so the shell cannot run out before the orb arrives.
    giveFor(mpHero, "Buff_PlayerFacing_LightShell", 30.0f);
    run(1);
    // Checked first, so that a shell that failed to apply is reported here and not as three
    // unexpected effects below.
    ASSERT_TRUE(holds(mpHero, "Buff_PlayerFacing_LightShell"));
    Stage::playAtActor(mpWraith, "Astral_LightCast", mpHero);
    // 1.8 s covers the first orb's hit at about 1.6 s.
    run(180);
    EXPECT_TRUE(holds(mpHero, "Astral_Secondary_Water_Heavy"));
    for (const char* spared : {"Astral_Secondary_Fire_Heavy", "Astral_Secondary_Lightning_Heavy",
                               "Astral_Secondary_Ooze_Heavy"})
        EXPECT_FALSE(holds(mpHero, spared)) << spared;
}

TEST_F(AstralWraithKit, AnOrbWhoseOwnerIsGoneStillEndsButHurtsNobody)
{
    give(mpWraith, AstralWraith::kMarkerFire);
    run(1);
    // Moved from 3 to 9 away, which stretches the flight to 1.8 s and leaves time to remove the
    // owner while the orb is still in the air.
    Stage::place(mpWraith, {0.0f, 0.0f, 9.0f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const std::set<uint64_t> before = liveShots();
    Stage::playAtActor(mpWraith, "Astral_LightCast", mpHero);
    run(105); // the orb is out, 9 away at 5 a second
    std::set<uint64_t> orbs;
    for (uint64_t shot : liveShots())
        if (!before.count(shot))
            orbs.insert(shot);
    // Without exactly one orb in flight the checks below would pass for the wrong reason: no orb,
    // no damage.
    ASSERT_EQ(orbs.size(), 1u);
    const float start = health(mpHero);
    ActionActorDestroy(getWorldId(mpWraith), false).execute(false);
    mpWraith = nullptr;
    // About 1.75 s of flight remain, so 3 s are enough for the orb to arrive and end.
    run(300);
    EXPECT_NEAR(health(mpHero), start, 0.01f) << "no owner, no element: no damage";
    EXPECT_FALSE(holds(mpHero, "Astral_Secondary_Fire_Heavy"));
    // Compares ids and does not ask for an empty stage, since only the end of this orb is in
    // question.
    for (uint64_t shot : liveShots())
        EXPECT_EQ(orbs.count(shot), 0u) << "the orb ended";
}

TEST_F(AstralWraithKit, TheLingeringEffectsBurnBreakTheGuardAndSlow)
{
    // The burn: 2 at once and every 0.3 s; water damage puts it out.
    const float start = health(mpHero);
    // The ticks fall at 0, 0.3, 0.6 and 0.9 s. After 61 frames three have come, 3 x 2 = 6, and the
    // next is far enough off that the blow below is measured alone.
    giveFor(mpHero, "Astral_Secondary_Fire_Heavy", 1.2f);
    run(1);
    EXPECT_NEAR(start - health(mpHero), 2.0f, 0.01f) << "the first tick at once";
    run(60);
    EXPECT_NEAR(start - health(mpHero), 6.0f, 0.01f) << "then at 0.3 and 0.6 s";
    EXPECT_NEAR(hit(mpHero, 1.0f, 0x1000000), 1.0f, 0.01f);
    EXPECT_FALSE(holds(mpHero, "Astral_Secondary_Fire_Heavy")) << "water damage ends the burn";
    giveFor(mpHero, "Astral_Secondary_Fire_Heavy", 1.2f);
    run(1);
    // 0x400000 is the bit in the fire words of the element table at the end, as 0x1000000 is in
    // the water ones.
    EXPECT_NEAR(hit(mpHero, 1.0f, 0x400000), 1.0f, 0.01f);
    EXPECT_TRUE(holds(mpHero, "Astral_Secondary_Fire_Heavy")) << "other damage leaves it";
    // The burn is removed before the next part, where a tick would spoil the blow that serves as
    // the measure.
    take(mpHero, "Astral_Secondary_Fire_Heavy");

    // The guard break: 0.3 more power on damage without flag 0x800.
    const float plain = hit(mpHero, 10.0f, 0);
    // The blow before this gives the measure, and the later ones are compared with it and not with
    // a fixed 10. If the plain blow takes 10, the broken guard makes it 13.
    giveFor(mpHero, "Astral_Secondary_Lightning_Heavy", 5.0f);
    run(1);
    EXPECT_NEAR(hit(mpHero, 10.0f, 0), plain * 1.3f, 0.01f) << "power 1 + 0.3";
    EXPECT_NEAR(hit(mpHero, 10.0f, 0x800), plain, 0.01f) << "flag 0x800 is spared";
    take(mpHero, "Astral_Secondary_Lightning_Heavy");
    // With the effect gone the same blow must fall back to the plain value, so the extra power
    // does not outlive the effect.
    run(1);
    EXPECT_NEAR(hit(mpHero, 10.0f, 0), plain, 0.01f);

    // The ooze: the slow of 0.5 for the effect's time.
    giveFor(mpHero, "Astral_Secondary_Ooze_Heavy", 5.0f);
    run(1);
    // Only the ooze effect was given; finding the slow shows that it brings one along, and the
    // duration that it passes on its own 5 s.
    const CBuff* slow = buffOn(mpHero, "Buff_PlayerFacing_Slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_NEAR(slow->getDuration(), 5.0f, 0.02f);
}

TEST_F(AstralWraithKit, TheTeleportsMoveAtOneSecondAndMarkTheWraith)
{
    // Times count from the start of the ability, and fromTarget is the ground distance between
    // where the wraith ends and the target position.
    struct Case {
        const char* ability;
        float seconds;
        float markedAt; // after the start
        float fromTarget;
        bool queuesSwipe;
    };
    // The plain and the evasive teleport end 9 away and mark the wraith as they finish, 0.7 s
    // after the move. The aggressive one lands on the target, marks and ends at the moment of the
    // move, and has the swipe follow.
    const Case cases[] = {{"Astral_Teleport", 1.7f, 1.7f, 9.0f, false},
                          {"Astral_Teleport_Evasive", 1.7f, 1.7f, 9.0f, false},
                          {"Astral_Teleport_Aggressive", 1.0f, 1.0f, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        // A mark left by the case before would be found on the first frame and read as this
        // teleport's own.
        take(mpWraith, AstralWraith::kJustTeleported);
        Stage::place(mpWraith, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        run(2);
        const Vector3 start = mpWraith->getPosition();
        Stage::playAtActor(mpWraith, c.ability, mpHero);
        CAbility* teleport = Stage::ability(mpWraith, c.ability);
        ASSERT_NE(teleport, nullptr);
        // Copied at the start, so the distance at the end is measured from the point the teleport
        // was aimed at.
        const Vector3 target = teleport->getTargetPosition();
        float movedAt = -1.0f;
        float marked = -1.0f;
        uint32_t frames = 0;
        // The first two frames run whatever isRunning says, which gives the ability time to start.
        // The limit of 2.5 s lies above the longest teleport.
        while (frames < 250 && (teleport->isRunning() || frames < 2)) {
            run(1);
            ++frames;
            const Vector3 at = mpWraith->getPosition();
            // Half a unit separates the jump from a small shift. From a start 3 away, landing on
            // the target is a move of 3 and landing 9 away one of at least 6. If no jump comes,
            // movedAt stays -1 and fails the check.
            if (movedAt < 0.0f && std::hypot(at.x - start.x, at.z - start.z) > 0.5f)
                movedAt = float(frames) * kDelta;
            if (marked < 0.0f && holds(mpWraith, AstralWraith::kJustTeleported))
                marked = float(frames) * kDelta;
        }
        EXPECT_NEAR(float(frames) * kDelta, c.seconds, 3.0f * kDelta);
        EXPECT_NEAR(movedAt, 1.0f, 3.0f * kDelta);
        EXPECT_NEAR(marked, c.markedAt, 3.0f * kDelta);
        const Vector3 at = mpWraith->getPosition();
        EXPECT_NEAR(std::hypot(at.x - target.x, at.z - target.z), c.fromTarget, 0.3f);
        CAbility* swipe = Stage::ability(mpWraith, "Astral_CloseCombat_Aggressive");
        ASSERT_NE(swipe, nullptr);
        // The swipe is a separate ability that starts after the teleport has ended, so it gets two
        // frames before it is looked at.
        run(2);
        EXPECT_EQ(swipe->isRunning(), c.queuesSwipe);
        run(300);
    }
}

// The hit is bracketed between frames 75 and 85: no damage at 0.75 s, all 10.5 of it by 0.85 s. At
// 3 away the hero is inside the 3.5 circle.
TEST_F(AstralWraithKit, TheSwipeHitsWithinItsCircleAtTheEndOfItsWindUp)
{
    Stage::place(mpWraith, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    const float start = health(mpHero);
    Stage::playAtActor(mpWraith, "Astral_CloseCombat", mpHero);
    run(75);
    EXPECT_NEAR(health(mpHero), start, 0.01f) << "nothing during the wind-up";
    run(10);
    EXPECT_NEAR(start - health(mpHero), 10.5f, 0.01f);
    // The swipe lasts 1.8 s in all, so two more seconds let it finish before it is played again
    // from farther off.
    run(200);
    Stage::place(mpWraith, {0.0f, 0.0f, 4.5f}, {0.0f, 0.0f, -1.0f});
    run(1);
    const float far = health(mpHero);
    EXPECT_NEAR(playAndTime("Astral_CloseCombat"), 1.8f, 3.0f * kDelta);
    EXPECT_NEAR(health(mpHero), far, 0.01f) << "4.5 away is out of the 3.5 circle";
}

TEST_F(AstralWraithKit, TheSpawnHoldsOneSecondAndTheDespawnRemovesTheWraithAfterThreePointEight)
{
    EXPECT_NEAR(playAndTime("Astral_Spawn"), 1.0f, 3.0f * kDelta);
    // The id is kept because the pointer cannot be used once the actor is destroyed; a lookup by
    // id then gives null.
    const uint64_t id = getWorldId(mpWraith);
    Stage::playAtActor(mpWraith, "GracefulDespawn_AstralWraith", mpHero);
    run(2);
    EXPECT_TRUE(holds(mpWraith, "Buff_Intangibility"));
    EXPECT_TRUE(holds(mpWraith, "Buff_HidePlaque"));
    // The frames add up from the start of the despawn: 78 is just before the mesh hides at 0.8 s
    // and 83 just after, 373 just before the removal at 3.8 s and 393 just after.
    run(76);
    EXPECT_FALSE(holds(mpWraith, "Buff_HideMesh")) << "hidden at 0.8 s";
    run(5);
    EXPECT_TRUE(holds(mpWraith, "Buff_HideMesh"));
    run(290);
    EXPECT_NE(findByWorldId<CActor>(id), nullptr) << "still there before 3.8 s";
    run(20);
    EXPECT_EQ(findByWorldId<CActor>(id), nullptr) << "destroyed at 3.8 s";
    mpWraith = nullptr;
}

TEST_F(AstralWraithKit, WithoutATeleportEntryTheStoredLocationIsTheOrigin)
{
    CAbility* teleport = Stage::ability(mpWraith, "Astral_Teleport");
    ASSERT_NE(teleport, nullptr);
    TimelineContext context;
    context.init(teleport, 0.0f);
    // The ability may have no script memory yet, and then there is no entry to remove.
    if (BehaviorMemory* memory = teleport->peekScriptMemory())
        memory->remove(AstralWraith::kTeleportLocation);
    // Starts away from zero, so the checks show that the origin was written and not that the value
    // was left alone.
    Kiv::Math::Vector2 out{5.0f, 5.0f};
    AstralWraith::storedTeleportLocation(context, mpWraith, mpWraith, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    // Works out the destination and also stores it, as the next read shows. The stored location is
    // a ground point: its y holds the world z.
    const Vector3 onto = AstralWraith::teleportOntoTarget(context);
    AstralWraith::storedTeleportLocation(context, mpWraith, mpWraith, &out);
    EXPECT_EQ(out.x, onto.x);
    EXPECT_EQ(out.y, onto.z);
}

// ---- tables without a stage -------------------------------------------------------------

class Draws : public ::testing::Test {
protected:
    // The fixed seed makes the draws the same on each run, so the spreads and counts checked below
    // do not vary.
    void SetUp() override
    {
        Kiv::Testing::seedDraws(0x5eed);
        Kiv::Base::setRandomSource(&Kiv::Testing::seededDraw);
    }
    // The source is set back to null so that tests which run later do not draw from the seeded
    // sequence.
    void TearDown() override { Kiv::Base::setRandomSource(nullptr); }
};

// Degrees on the ground from +z towards +x: a point along +x is at 90 and one along -z at 180.
// This is why x comes first in atan2.
float groundAngle(const Vector3& from, const Vector3& to)
{
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / kPi;
}

TEST_F(Draws, BeyondTheTargetLandsNineAwayTurnedAtMostThirtyDegrees)
{
    struct Case {
        const char* name;
        Vector3 target;
        Vector3 actor;
        float heading; // degrees from +z of the unturned direction
    };
    // The heading runs from the actor through the target and on. An actor at -x looks along +x, so
    // 90. An actor standing on the target gives no direction, and +z is used.
    const Case cases[] = {{"on the target: along +z", {2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 2.0f}, 0.0f},
                          {"from -x", {0.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, 90.0f},
                          {"from +z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}, 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float lowest = 180.0f;
        float highest = -180.0f;
        for (int i = 0; i < 400; ++i) {
            const Vector3 p = AstralWraith::beyondTargetPoint(c.target, c.actor, nullptr);
            EXPECT_NEAR(std::hypot(p.x - c.target.x, p.z - c.target.z), 9.0f, 1e-3f);
            float turn = groundAngle(c.target, p) - c.heading;
            // Folds the difference into -180 to 180. Around a heading of 180, a point turned by 10
            // reads as -170; the difference of -350 becomes 10 again.
            turn = std::remainder(turn, 360.0f);
            lowest = std::min(lowest, turn);
            highest = std::max(highest, turn);
        }
        EXPECT_GE(lowest, -30.0f - 1e-3f);
        EXPECT_LT(highest, 30.0f + 1e-3f);
        // The bounds above would also hold for a point that is not turned at all; these two
        // require the draws to spread over nearly the whole range.
        EXPECT_LT(lowest, -25.0f) << "the draws reach the edges";
        EXPECT_GT(highest, 25.0f);
    }
}

TEST_F(Draws, BesideTheTargetPicksEitherSideAboutEquallyAwayFromTheWraithsSide)
{
    const Vector3 target{0.0f, 0.0f, 0.0f};
    const Vector3 actor{0.0f, 0.0f, -6.0f}; // the wraith stands on the -z side
    int left = 0;
    int right = 0;
    // Both candidates lie 9 from the target, beyond the 8 within which distance decides, so the
    // side comes from the draw. More than 400 of 1000 on each hand is the measure of about equal.
    for (int i = 0; i < 1000; ++i) {
        const Vector3 p = AstralWraith::besideTargetPoint(target, actor, nullptr);
        // The wraith's side is at 180 degrees. A point at 60, on the +x hand, gives |60 - 180| =
        // 120, the middle of the allowed band.
        EXPECT_NEAR(std::hypot(p.x, p.z), 9.0f, 1e-3f);
        // 110 to 130 degrees from the wraith's side, on either hand.
        const float fromWraith = std::fabs(std::remainder(groundAngle(target, p) - 180.0f, 360.0f));
        EXPECT_GE(fromWraith, 110.0f - 1e-2f);
        EXPECT_LE(fromWraith, 130.0f + 1e-2f);
        (p.x > 0.0f ? right : left) += 1;
    }
    EXPECT_GT(left, 400);
    EXPECT_GT(right, 400);
}

TEST_F(Draws, WhenACandidateComesWithinEightTheFartherOneIsTakenAndATieGoesToTheSecond)
{
    const Vector3 target{0.0f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        float first, second; // distances along +x and -x
        bool takesFirst;
    };
    // At exactly 8 against 9 the second is taken on distance. If 8 did not count as pulled in, the
    // side would be drawn and the first would turn up among the repeats.
    const Case cases[] = {{"first pulled in", 6.0f, 9.0f, false},
                          {"second pulled in", 9.0f, 6.0f, true},
                          {"both pulled in, first farther", 7.5f, 5.0f, true},
                          {"a tie within 8", 7.0f, 7.0f, false},
                          {"exactly 8 counts as pulled in", 8.0f, 9.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated because a pick by draw could give the expected side once by luck; twenty times
        // in a row it hardly would.
        for (int i = 0; i < 20; ++i) {
            // The first candidate lies on +x and the second on -x, so the sign of the result tells
            // which was taken.
            const Vector3 p = AstralWraith::chooseBeside({c.first, 0.0f, 0.0f}, {-c.second, 0.0f, 0.0f}, target);
            EXPECT_EQ(p.x > 0.0f, c.takesFirst);
        }
    }
}

TEST_F(AstralWraithKit, TheDeadFlagOfTheEventActorMatches)
{
    ShotContext context{};
    context.mpContextActor = mpHero;
    AstralWraith::EventActorFlagsMatch dead(AstralWraith::kDeadFlag);
    EXPECT_FALSE(dead.evaluate(context));
    // The same condition object is asked before and after the change, which shows that it reads
    // the actor's flags at the time of the call.
    changeWorldFlags(mpHero, AstralWraith::kDeadFlag, true);
    EXPECT_TRUE(dead.evaluate(context));
    changeWorldFlags(mpHero, AstralWraith::kDeadFlag, false);
}

TEST(AstralConditions, AnyConditionStopsAtTheFirstEmptySlotAndAsksEveryOneBefore)
{
    // Gives a fixed answer and counts how often it is asked. The using declaration keeps the
    // base's other evaluate overloads visible, which the override would otherwise hide.
    struct Counting : BlockCondition {
        explicit Counting(bool answer) : mbAnswer(answer) {}
        using BlockCondition::evaluate;
        bool evaluate(ShotContext&) override
        {
            ++mCalls;
            return mbAnswer;
        }
        bool mbAnswer;
        int mCalls = 0;
    };
    struct Case {
        const char* name;
        std::vector<int> slots; // -1 empty, 0 false, 1 true
        bool holds;
        std::vector<int> calls;
    };
    // An empty slot ends the search, so true conditions behind a gap are not asked. A true answer
    // does not end it: with 1, 0, 0, 0 all four are called, which matters for conditions with side
    // effects.
    const Case cases[] = {{"empty", {-1, -1, -1, -1}, false, {0, 0, 0, 0}},
                          {"first empty, later true", {-1, 1, 1, 1}, false, {0, 0, 0, 0}},
                          {"false then gap then true", {0, -1, 1, 1}, false, {1, 0, 0, 0}},
                          {"true first, all asked", {1, 0, 0, 0}, true, {1, 1, 1, 1}},
                          {"last true", {0, 0, 0, 1}, true, {1, 1, 1, 1}},
                          {"all false", {0, 0, 0, 0}, false, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Counting>> conditions;
        AstralWraith::AnyConditionHolds any;
        for (uint32_t i = 0; i < 4; ++i) {
            // An empty slot gets a counter as well, one that is not handed over, so its count can
            // be checked as 0. The vector owns the counters through pointers, so their addresses
            // stay valid while it grows.
            conditions.push_back(std::make_unique<Counting>(c.slots[i] == 1));
            if (c.slots[i] >= 0)
                any.mConditions[i] = conditions.back().get();
        }
        ShotContext context{};
        EXPECT_EQ(any.evaluate(context), c.holds);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(conditions[i]->mCalls, c.calls[i]) << "slot " << i;
    }
    // A zeroed context has no actor; the condition must answer false and not read flags through
    // null.
    ShotContext none{};
    EXPECT_FALSE(AstralWraith::EventActorFlagsMatch(AstralWraith::kDeadFlag).evaluate(none)) << "no event actor";
}

TEST(AstralElements, ColoursAndDamageWordsFollowTheElementTable)
{
    struct Case {
        uint32_t element;
        uint32_t cast;
        uint32_t own;
        uint64_t light;
        uint64_t explosion;
    };
    // Water is the row where the two colours differ: its cast uses the fire colour while the
    // element has its own. Element 4 lies past the four known ones and must give opaque black and
    // no flags.
    const Case cases[] = {{AstralWraith::kFire, 0xff003fff, 0xff003fff, 0x448000, 0x440000},
                          {AstralWraith::kLightning, 0xff99ff33, 0xff99ff33, 0x2048000, 0x2040000},
                          {AstralWraith::kWater, 0xff003fff, 0xff997f33, 0x1048000, 0x1040000},
                          {AstralWraith::kOoze, 0xff7f19e6, 0xff7f19e6, 0x4048000, 0x4040000},
                          {4, 0xff000000, 0xff000000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(AstralWraith::castColourOf(c.element), c.cast);
        EXPECT_EQ(AstralWraith::elementColourOf(c.element), c.own);
        EXPECT_EQ(AstralWraith::lightOrbFlagsOf(c.element), c.light);
        EXPECT_EQ(AstralWraith::explosionFlagsOf(c.element), c.explosion);
        // The explosion word is the element bit and 0x40000; the orb's adds 0x8000.
        if (c.explosion) {
            // For fire, 0x440000 | 0x8000 is 0x448000. The row without flags is left out, as its
            // light word is 0 and lacks the 0x8000.
            EXPECT_EQ(c.light, c.explosion | 0x8000);
        }
    }
}

// Bad input: no marker, no target, a target destroyed while an orb flies
// at it. Each attack ends, the wraith stands, and at most one warning is
// written.
TEST_F(AstralWraithKit, AttacksWithoutAMarkerOrATargetOrWithTheTargetGoneEndQuietly)
{
    // The target kind chooses how the ability is played: at the hero, with no target, or at a
    // second enemy that is destroyed on the way.
    struct Case {
        const char* name;
        const char* marker; // none: the wraith carries no marker
        const char* ability;
        enum Target { kHero, kNone, kDestroyedInFlight } target;
    };
    const Case cases[] = {
        {"a light cast without a marker", nullptr, "Astral_LightCast", Case::kHero},
        {"a heavy cast without a marker", nullptr, "Astral_HeavyCast", Case::kHero},
        {"a light cast without a target", AstralWraith::kMarkerFire, "Astral_LightCast", Case::kNone},
        {"a teleport without a target", nullptr, "Astral_Teleport", Case::kNone},
        {"an evasive teleport without a target", nullptr, "Astral_Teleport_Evasive", Case::kNone},
        {"an aggressive teleport without a target", nullptr, "Astral_Teleport_Aggressive", Case::kNone},
        {"a swipe without a target", nullptr, "Astral_CloseCombat", Case::kNone},
        {"a fire orb whose target is destroyed in flight", AstralWraith::kMarkerFire, "Astral_LightCast",
         Case::kDestroyedInFlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage::place(mpWraith, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
        if (c.marker)
            give(mpWraith, c.marker);
        // The hero cannot be the one destroyed, since the fixture and the clean-up after each case
        // still use him; another enemy takes the part.
        CActor* target = c.target == Case::kDestroyedInFlight ? mpStage->enemy(kElite2) : mpHero;
        ASSERT_NE(target, nullptr);
        // From 3 to -6 is 9, so the orb would need 1.8 s and arrive at about 2.8 s.
        if (c.target == Case::kDestroyedInFlight)
            Stage::place(target, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
        run(1);
        // Opened once the case is set up and renewed for each one, so the count below covers this
        // attack and the seconds after it.
        Kiv::Testing::LogCapture log;
        const std::set<uint64_t> before = liveShots();
        if (c.target == Case::kNone)
            Stage::play(mpWraith, c.ability, nullptr);
        else
            Stage::playAtActor(mpWraith, c.ability, target);
        CAbility* ability = Stage::ability(mpWraith, c.ability);
        ASSERT_NE(ability, nullptr);
        uint32_t frames = 0;
        run(1);
        // Frame 130 is 1.3 s in: the orb has left, and the 2 s cast still runs, so the loop is
        // sure to reach the removal. The limit of 15 s ends the wait for an ability that hangs,
        // and the check after it then fails.
        while (ability->isRunning() && frames < 1500) {
            // The orb leaves at 1 s and flies 9 at 5 a second.
            if (c.target == Case::kDestroyedInFlight && frames == 130) {
                size_t flying = 0;
                for (uint64_t shot : liveShots())
                    flying += before.count(shot) ? 0 : 1;
                EXPECT_EQ(flying, 1u) << "the orb is out";
                ActionActorDestroy(getWorldId(target), false).execute(false);
            }
            run(1);
            ++frames;
        }
        // Three more seconds let an orb that lost its target end, so that what it logs is still
        // captured.
        run(300);
        EXPECT_FALSE(ability->isRunning());
        EXPECT_NE(mpStage->enemy(kPlain), nullptr) << "the wraith stands";
        size_t warnings = 0;
        // Counts the messages at warning level or above, so an error uses up the single one
        // allowed as well.
        for (const auto& message : log.messages())
            warnings += message.level >= Kiv::Base::kLogWarning ? 1 : 0;
        EXPECT_LE(warnings, 1u);
        if (c.marker)
            take(mpWraith, c.marker);
        for (const char* effect : {"Astral_Secondary_Fire_Heavy", "Astral_Secondary_Lightning_Heavy",
                                   "Astral_Secondary_Water_Heavy", "Astral_Secondary_Ooze_Heavy"})
            take(mpHero, effect);
        // Fills the hero up again after the effects are off, so that each case starts from the
        // same value.
        setBase(mpHero, 0, 100000.0f);
        run(1);
    }
}

} // namespace
} // namespace Kiv::Solvane
