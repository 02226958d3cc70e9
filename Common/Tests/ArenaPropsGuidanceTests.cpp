// The arena blockers, walls and bearer control buffs, the destructible
// props' draws and checks, the guidance arrow and the station markers.
#include "Common/Behaviors/Destructibles.h"
#include "Common/Behaviors/SharedBuffs/BlockerControlBuffs.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Behaviors/SharedBuffs/StationMarkerBuffs.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/HudReminderRecorder.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <set>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBlockerZone;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;
namespace B = BlockerControlBuffs;
namespace F = Kiv::Gameplay::ActorStateFlags;

// Packs the colour with red in the lowest byte and alpha fixed at 0xff in the highest, so rgba(0,
// 255, 230) is 0xffe6ff00. Each channel must stay within 0 to 255, because a larger value would
// spill into the next one.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return 0xffu << 24 | b << 16 | g << 8 | r; }

TEST(ArenaBlockers, SizedBlockersAndTheRectangleDefaults)
{
    struct Case {
        B::Arena arena;
        float depth;
        float width;
    };
    // The sewer arenas swap the axes of the plain ones: medium is 6 deep and 12.6 wide, while
    // sewers medium is 12.6 deep and 6 wide. Swapped depth and width therefore fail here.
    const Case cases[] = {{B::Arena::kMedium, 6.0f, 12.6f},     {B::Arena::kSmall, 3.0f, 8.4f},
                          {B::Arena::kSewersLarge, 19.6f, 6.0f}, {B::Arena::kSewersMedium, 12.6f, 6.0f},
                          {B::Arena::kSewersSmall, 8.4f, 3.0f}};
    for (const Case& c : cases) {
        const B::ArenaSize size = B::arenaSize(c.arena);
        EXPECT_FLOAT_EQ(size.mDepth, c.depth);
        EXPECT_FLOAT_EQ(size.mWidth, c.width);
    }
    // The arguments are depth, width and forward offset. A depth of 0 and a width of -1 both count
    // as not given and become 3 and 30, while a negative offset becomes 0.
    const B::RectangleBody plain = B::rectangleBody(0.0f, -1.0f, -5.0f);
    EXPECT_FLOAT_EQ(plain.mDepth, 3.0f);
    EXPECT_FLOAT_EQ(plain.mWidth, 30.0f);
    EXPECT_FLOAT_EQ(plain.mForward, 0.0f) << "no backward offset";
    const B::RectangleBody given = B::rectangleBody(2.0f, 5.0f, 1.5f);
    EXPECT_FLOAT_EQ(given.mDepth, 2.0f);
    EXPECT_FLOAT_EQ(given.mWidth, 5.0f);
    EXPECT_FLOAT_EQ(given.mForward, 1.5f);
}

TEST(ArenaBlockers, WallColourFollowsHealthAndFlashesAfterAHit)
{
    // Red is the flash colour. It is no blend of the two health colours, so a match with it can
    // come only from the hit timing.
    const uint32_t red = rgba(255, 0, 0);
    // The arguments are the health fraction, the time of the last hit and the current time. A hit
    // at -0.6 seen at 10 is 10.6 s old, long past the flash, so these three lines test the health
    // colour alone.
    EXPECT_EQ(B::wallColour(1.0f, -0.6f, 10.0f), rgba(0, 255, 230));
    EXPECT_EQ(B::wallColour(0.0f, -0.6f, 10.0f), rgba(230, 63, 255));
    // Half health mixes each channel halfway between the two end colours: red 230 / 2 = 115, green
    // (63 + 255) / 2 = 159, blue (255 + 230) / 2 = 242.5, which is cut to 242 and not rounded up.
    EXPECT_EQ(B::wallColour(0.5f, -0.6f, 10.0f), rgba(115, 159, 242));
    EXPECT_EQ(B::wallColour(1.0f, 10.0f, 10.05f), red) << "within 0.1 s of the hit";
    // The next two samples lie 0.17 s and 0.22 s after the hit, past the solid red but before 0.5
    // s, where the wall alternates between red and its health colour.
    EXPECT_EQ(B::wallColour(1.0f, 10.0f, 10.17f), red) << "blink phase above 0.05";
    EXPECT_EQ(B::wallColour(1.0f, 10.0f, 10.22f), rgba(0, 255, 230)) << "blink phase below 0.05";
    EXPECT_EQ(B::wallColour(1.0f, 10.0f, 10.6f), rgba(0, 255, 230)) << "after 0.5 s";
    // Health that is not a number gives the colour of zero health. The hit is 1.6 s old here, so
    // the flash cannot hide the result.
    EXPECT_EQ(B::wallColour(std::numeric_limits<float>::quiet_NaN(), -0.6f, 1.0f), rgba(230, 63, 255));
}

TEST(ArenaBlockers, EjectionPointsAwayFromTheZone)
{
    // The offset (3, 4) has length 5, which gives the unit direction (0.6, 0.8). The distance left
    // to push is the 2.6 passed in plus 1, less the 5 already covered: -1.4, negative because the
    // point is already outside.
    const B::Ejection out = B::ejection(0.0f, 0.0f, 3.0f, 4.0f, 2.6f);
    EXPECT_FLOAT_EQ(out.mX, 0.6f);
    EXPECT_FLOAT_EQ(out.mZ, 0.8f);
    EXPECT_FLOAT_EQ(out.mDistance, 3.6f - 5.0f);
    // The two points are 0.005 apart, too close to normalise reliably, so the direction falls back
    // to +z. The distance still uses the real gap: 3.6 - 0.005 = 3.595.
    const B::Ejection centre = B::ejection(1.0f, 1.0f, 1.0f, 1.005f, 2.6f);
    EXPECT_FLOAT_EQ(centre.mX, 0.0f) << "the default direction when closer than 0.01";
    EXPECT_FLOAT_EQ(centre.mZ, 1.0f);
    // A tolerance is needed because 1.005f - 1.0f loses digits in single precision and does not
    // give exactly 0.005.
    EXPECT_NEAR(centre.mDistance, 3.595f, 1e-5f);
}

// GoogleTest builds a new fixture object for each test, so buffs, zones and flags left on an actor
// in one test do not reach the next through mWorld.
class ArenaWorld : public ::testing::Test {
protected:
    static TestActor actor(const char* name)
    {
        TestActor a;
        a.name = name;
        return a;
    }
    // The first list holds the actor definitions that spawn() finds by name, the second the buffs
    // the tests need. A new test that uses another buff should add it here, and each test asserts
    // ready() before it spawns.
    LifeCycleWorld mWorld{{actor("Wall"), actor("Hero")},
                          {"Arena_Blocker_Buff_Rect", "Arena_Blocker_Buff", "Buff_CityArenaBlocker_Medium",
                           "Buff_KillBearerOnEnd", "Buff_Radar_DragonStation", "Buff_Radar_Shop", "Buff_Undying"}};
};

TEST_F(ArenaWorld, TheBlockerBodyGoesWithItsBuff)
{
    ASSERT_TRUE(mWorld.ready());
    CActor* wall = mWorld.spawn("Wall", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(wall, nullptr);
    // The zone count belongs to the class and not to this world, so the test compares against the
    // value from before the buff instead of expecting 0 or 1.
    const uint32_t before = CBlockerZone::zoneCount();
    Kiv::Gameplay::CBuff* buff = mWorld.apply(wall, "Arena_Blocker_Buff_Rect");
    ASSERT_NE(buff, nullptr);
    mWorld.frame();
    ASSERT_EQ(CBlockerZone::zoneCount(), before + 1);
    // The zone is a child of the buff and not of the wall, which ties its life to the buff:
    // cancelling the buff below must take the zone with it.
    auto* zone = Kiv::Gameplay::findChild<CBlockerZone>(buff);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mShape, CBlockerZone::kShapeRectangle);
    EXPECT_EQ(zone->mCategory, 8u);
    // The long side may lie along x or z depending on how the body is turned, so either probe may
    // hit. Half of 30 is 15: 14 lies inside along the long side, and far outside the half depth of
    // 1.5 along the other.
    EXPECT_TRUE(zone->overlaps(14.0f, 0.0f, 0.1f) || zone->overlaps(0.0f, 14.0f, 0.1f)) << "30 wide";
    EXPECT_FALSE(zone->overlaps(16.0f, 16.0f, 0.1f));
    // The wall itself stays in the world, so a count that returns to its old value one frame later
    // shows that the end of the buff removed the zone.
    buff->cancel();
    mWorld.frame();
    EXPECT_EQ(CBlockerZone::zoneCount(), before);
}

TEST_F(ArenaWorld, TheCircleBlockerHasRadiusThree)
{
    ASSERT_TRUE(mWorld.ready());
    CActor* wall = mWorld.spawn("Wall", {0.0f, 0.0f, 0.0f});
    Kiv::Gameplay::CBuff* buff = mWorld.apply(wall, "Arena_Blocker_Buff");
    ASSERT_NE(buff, nullptr);
    mWorld.frame();
    auto* zone = Kiv::Gameplay::findChild<CBlockerZone>(buff);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mShape, CBlockerZone::kShapeCircle);
    // The probe has a radius of 0.1, so the two positions bracket a zone radius of 3: the probe at
    // 2.8 reaches to 2.9 and overlaps, while the one at 3.3 comes no closer than 3.2.
    EXPECT_TRUE(zone->overlaps(2.8f, 0.0f, 0.1f));
    EXPECT_FALSE(zone->overlaps(3.3f, 0.0f, 0.1f));
}

TEST_F(ArenaWorld, RadarMarkersSetTheirBitsAndClearThemAtTheEnd)
{
    ASSERT_TRUE(mWorld.ready());
    CActor* station = mWorld.spawn("Wall", {0.0f, 0.0f, 0.0f});
    const struct {
        const char* buff;
        uint64_t icon;
    } cases[] = {{"Buff_Radar_DragonStation", F::RadarDragon}, {"Buff_Radar_Shop", F::RadarShop}};
    // Both markers run on the same station, one after the other. The second case relies on the
    // first having cleared OnRadar, since a leftover bit would hide a marker that fails to set it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buff);
        Kiv::Gameplay::CBuff* buff = mWorld.apply(station, c.buff);
        ASSERT_NE(buff, nullptr);
        mWorld.frame();
        // The masked flags are compared with the whole mask because a test for non-zero would also
        // pass with only one of the two bits set.
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(station) & (c.icon | F::OnRadar), c.icon | F::OnRadar);
        buff->cancel();
        mWorld.frame();
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(station) & (c.icon | F::OnRadar), 0u);
    }
}

TEST(Props, ScrapDrawPassesUpToTheSinglePrecisionTenth)
{
    // The largest draw whose single-precision product is still <= 0.1f.
    int32_t edge = 214748364;
    // The factor is 2 to the power -31, which maps a draw onto 0 to 1. Floats of this size are 16
    // apart and 0.1f corresponds to 214748368, so the draws up to 214748375 round to it and still
    // pass. The loop therefore climbs from 214748364 to 214748375.
    while (static_cast<float>(edge + 1) * 4.656612873077393e-10f <= 0.1f)
        ++edge;
    // This covers a starting value that is already too high, so the edge is right whichever side
    // the search starts from.
    while (static_cast<float>(edge) * 4.656612873077393e-10f > 0.1f)
        --edge;
    EXPECT_TRUE(Destructibles::scrapGrantPasses(edge));
    // Neighbouring integers can round to the same float and would then give the same answer as the
    // edge. The search takes the first draw with a different float, here 214748376, which rounds
    // up to 214748384.
    int32_t above = edge + 1;
    while (static_cast<float>(above) == static_cast<float>(edge))
        ++above;
    EXPECT_FALSE(Destructibles::scrapGrantPasses(above));
    EXPECT_TRUE(Destructibles::scrapGrantPasses(0));
    // The largest draw rounds to 2 to the power 31 as a float, so its product is 1.0, far above
    // the limit.
    EXPECT_FALSE(Destructibles::scrapGrantPasses(2147483647));
}

TEST(Props, ScrapAmountCoversTheTruncatedRangeAndSurvivesBadRanges)
{
    // The set shows that each amount really occurs. The range checks alone would also accept a
    // function that returned 2 for every draw.
    std::set<int32_t> seen;
    for (int32_t draw = 0; draw < 64; ++draw) {
        // The bounds are cut to 2 and 5 before the draw is used and both ends are included,
        // leaving four possible amounts. Bounds that were rounded instead would let 6 appear.
        const int32_t amount = Destructibles::scrapAmountFor(2.9f, 5.9f, draw);
        EXPECT_GE(amount, 2);
        EXPECT_LE(amount, 5);
        seen.insert(amount);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));
    // A range of one value must give that value for any draw. The crate tests below use this with
    // a record of 3 to 3 to get a known payment.
    for (int32_t draw : {0, 7, 2147483647})
        EXPECT_EQ(Destructibles::scrapAmountFor(4.0f, 4.0f, draw), 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A reversed range gives its low bound. A bound that is not a number, is infinite or lies
    // outside what int32_t holds gives 0, since converting such a float to an integer is
    // undefined.
    const struct {
        float low;
        float high;
        int32_t expected;
    } bad[] = {{3.0f, 2.0f, 3}, {5.0f, 1.0f, 5}, {nan, 4.0f, 0}, {1.0f, nan, 0},
               {1.0f, std::numeric_limits<float>::infinity(), 0}, {-1.0e10f, 1.0f, 0}, {1.0f, 3.0e9f, 0}};
    for (const auto& c : bad)
        EXPECT_EQ(Destructibles::scrapAmountFor(c.low, c.high, 12345), c.expected) << c.low << " " << c.high;
    // Single precision rounds the bounds to -2147483008 and 2147483008, so the span is about 4.29
    // billion, twice what int32_t can hold. A span computed in that type would overflow.
    EXPECT_GE(Destructibles::scrapAmountFor(-2147483000.0f, 2147483000.0f, 2147483647), -2147483000)
        << "a span above 32 bits does not overflow";
}

TEST(Guidance, ArrowAlphaFadesInWithTheDistance)
{
    // The arguments are the distance, the time since the arrow appeared and the pulse from 0 to 1.
    // A distance of 4 lies below the 4.8 where the fade begins, so the arrow is invisible.
    EXPECT_FLOAT_EQ(GuidanceBuffs::arrowAlpha(4.0f, 1.0f, 0.0f), 0.0f);
    // The fade runs over 6.6 units from 4.8 and is squared: at a distance of 8 it is 3.2 / 6.6 =
    // 0.485, squared 0.235, and then times 0.7 at the pulse's low point, about 0.165.
    const float v = (8.0f - 4.8f) / 6.6f;
    EXPECT_NEAR(GuidanceBuffs::arrowAlpha(8.0f, 1.0f, 0.0f), v * v * 0.7f, 1e-5f) << "pulse at its low";
    EXPECT_NEAR(v * v, 0.235f, 0.001f);
    // At 20 the distance term would be 2.3 and is held at 1, so only the pulse remains: 0.7 + 0.3
    // * 0.4 = 0.82.
    EXPECT_NEAR(GuidanceBuffs::arrowAlpha(20.0f, 1.0f, 0.4f), 1.0f * (0.7f + 0.3f * 0.4f), 1e-5f);
    // An age of 0.075 s counts as half faded in, and this factor is squared too: 0.25 * 0.7 =
    // 0.175. The distance of 20 keeps the other fade at its full value.
    EXPECT_NEAR(GuidanceBuffs::arrowAlpha(20.0f, 0.075f, 0.0f), 0.5f * 0.5f * 0.7f, 1e-4f) << "fading in";
    EXPECT_FLOAT_EQ(GuidanceBuffs::arrowAlpha(20.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(GuidanceBuffs::arrowAlpha(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f), 0.0f);
}

TEST(Guidance, ArrowAngleTurnsFromTheReferenceDirection)
{
    // (x, z) from the hero to the bestower, and the angle turned from the
    // reference direction (+z) towards it: a bestower at +x is a quarter
    // turn, at -x three quarters (not the mirror image).
    const struct {
        float dx;
        float dz;
        float degrees;
    } cases[] = {{0.0f, 5.0f, 0.0f},  {1.0f, 0.0f, 90.0f},  {3.0f, 3.0f, 45.0f}, {0.0f, -2.0f, 180.0f},
                 {-1.0f, 0.0f, 270.0f}, {-2.0f, 2.0f, 315.0f}, {0.001f, 0.0f, 0.0f}}; // too short: the default
    // The expected angles run from 0 up to 360 and are not signed: a plain arc tangent gives -90
    // for (-1, 0), where 270 is wanted. The offset of 0.001 would be 90 degrees by direction
    // alone, but gives 0 because it is too short.
    for (const auto& c : cases)
        EXPECT_NEAR(GuidanceBuffs::arrowDegrees(c.dx, c.dz), c.degrees, 1e-3f) << c.dx << ", " << c.dz;
}

TEST(Stations, SecondDragonAmountAndDreamerGift)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The amount falls from 10 to 0 as the input grows and is held at both ends; 3.7 leaves 7, not
    // 6. Not-a-number counts as no progress and gives 10, and 1.0e30 must be limited before it is
    // turned into an integer.
    const struct {
        float s;
        int32_t amount;
    } cases[] = {{0.0f, 10}, {3.7f, 7}, {10.0f, 0}, {25.0f, 0}, {-4.0f, 10}, {nan, 10}, {1.0e30f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StationMarkerBuffs::secondDragonAmount(c.s), c.amount) << c.s;
    // The gift needs a first value that is not above 0 and a second value of 3. The test of the
    // dreamer gift's payment further down feeds the same two conditions through the player's run
    // stats.
    EXPECT_TRUE(StationMarkerBuffs::dreamerGiftDue(0.0f, 3.0f));
    EXPECT_FALSE(StationMarkerBuffs::dreamerGiftDue(1.0f, 3.0f));
    EXPECT_FALSE(StationMarkerBuffs::dreamerGiftDue(0.0f, 2.0f));
}


TEST(Props, AMissingScrapRecordPaysNothingAndSaysWhichRecord)
{
    // The capture has to exist before the call, or the message that names the record would be
    // missed.
    Kiv::Testing::LogCapture log;
    Kiv::Gameplay::EvalContext context;
    EXPECT_EQ(Destructibles::destructibleScrapAmount(context), 0);
    EXPECT_TRUE(log.contains("9467744d"));
}

// A zero radius gives the actor no extent of its own, so the distances in the tests can be read
// straight from the spawn positions.
TestActor bodiless(const char* name)
{
    TestActor a;
    a.name = name;
    a.radius = 0.0f;
    return a;
}

// Sets the three state flags that ActorQuery names. The tests in which one actor has to find
// another call this on both of them right after spawning.
void live(CActor* actor)
{
    Kiv::Gameplay::changeWorldFlags(actor, Kiv::Gameplay::ActorQuery::kStateFlag0 |
                                               Kiv::Gameplay::ActorQuery::kStateFlag5 |
                                               Kiv::Gameplay::ActorQuery::kStateFlag17,
                                    true);
}

TEST(Props, TouchBreaksByMarkerDistanceAndTeam)
{
    // The prop is on team 3. A hero breaks it from 1.5 but not from 1.8, anyone else from 1.2 but
    // not from 1.5, and a visitor of team 3 does not break it even at 0.5. The two cases at 1.5
    // differ only in the hero flag.
    const struct Case {
        const char* what;
        bool hero;
        float distance;
        uint8_t team;
        bool breaks;
    } cases[] = {{"hero at 1.5", true, 1.5f, 1, true},      {"hero at 1.8", true, 1.8f, 1, false},
                 {"non-hero at 1.5", false, 1.5f, 1, false}, {"non-hero at 1.2", false, 1.2f, 1, true},
                 {"own team at 0.5", false, 0.5f, 3, false}, {"own-team hero at 0.5", true, 0.5f, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own world, because a prop broken in one case would leave its
        // destroyed marker and the visitor's buff behind for the next.
        LifeCycleWorld world({bodiless("Prop"), bodiless("Visitor")},
                             {"Buff_EnvironmentDestructible", "Buff_EnvironmentDestructible_Destroyed"});
        ASSERT_TRUE(world.ready());
        CActor* prop = world.spawn("Prop", {0.0f, 0.0f, 0.0f}, 3);
        CActor* visitor = world.spawn("Visitor", {c.distance, 0.0f, 0.0f}, c.team);
        ASSERT_TRUE(prop && visitor);
        live(prop);
        live(visitor);
        // In this test Buff_Vonnel is what makes the visitor a hero. It has to be on the visitor
        // before the prop's buff starts checking, or an early check would use the shorter reach.
        if (c.hero)
            world.apply(visitor, "Buff_Vonnel");
        ASSERT_NE(world.apply(prop, "Buff_EnvironmentDestructible"), nullptr);
        // The touch checks come about every 0.1 s, so 0.35 s leaves room for several of them
        // before the result is read.
        world.run(0.35f);
        EXPECT_EQ(world.stacks(prop, "Buff_EnvironmentDestructible_Destroyed") > 0, c.breaks);
        // The visitor's own buff needs both a break and a hero: the non-hero at 1.2 breaks the
        // prop but gets nothing.
        EXPECT_EQ(world.stacks(visitor, "Buff_Narrative_IJustBrokeACrate") > 0, c.breaks && c.hero);
    }
}

TEST(Props, TheClientDeathCheckRefusesMarkedDeadDisabledOrBusyProps)
{
    TestActor prop = bodiless("Prop");
    prop.abilities.push_back(Kiv::Testing::TestAbility("GenericDestructibleActor_Collision_Death"));
    LifeCycleWorld world({prop});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Prop");
    Kiv::Gameplay::CAbility* ability = LifeCycleWorld::ability(actor, "GenericDestructibleActor_Collision_Death");
    ASSERT_NE(ability, nullptr);
    // The check accepts only a ready ability, so this state is set first. The true result that
    // follows is the baseline which shows that each later refusal comes from the one thing
    // changed.
    ability->changeState(Kiv::Gameplay::CAbility::kStateReady);
    EXPECT_TRUE(Destructibles::destructibleDeathPlayCheck(ability, 0));

    Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::getOrAddScriptMemory(actor);
    ASSERT_NE(memory, nullptr);
    void* slot = memory->find(Destructibles::kDeathForbidden, true);
    ASSERT_NE(slot, nullptr);
    const int32_t one = 1;
    // The memory slot is an untyped pointer, so the integer is copied in byte by byte instead of
    // being written through a cast. A value of 1 forbids the death and 0 allows it again.
    std::memcpy(slot, &one, sizeof one);
    EXPECT_FALSE(Destructibles::destructibleDeathPlayCheck(ability, 0)) << "marked";
    const int32_t zero = 0;
    std::memcpy(slot, &zero, sizeof zero);
    EXPECT_TRUE(Destructibles::destructibleDeathPlayCheck(ability, 0));

    // Each flag is set alone and cleared again before the next, so that each is shown to refuse by
    // itself.
    for (uint64_t bit : {F::Dead, F::Inactive}) {
        Kiv::Gameplay::changeWorldFlags(actor, bit, true);
        EXPECT_FALSE(Destructibles::destructibleDeathPlayCheck(ability, 0)) << bit;
        Kiv::Gameplay::changeWorldFlags(actor, bit, false);
    }
    ability->changeState(Kiv::Gameplay::CAbility::kStateRunning);
    EXPECT_FALSE(Destructibles::destructibleDeathPlayCheck(ability, 0)) << "not ready";
    EXPECT_FALSE(Destructibles::destructibleDeathPlayCheck(nullptr, 0));
}

TEST(Guidance, TheGuideAppliesNothingWhileATutorialStepIsPending)
{
    LifeCycleWorld world({bodiless("Guide"), bodiless("Hero")}, {"Buff_Rogue_GuideToBestower", "Buff_PointToBestower"});
    ASSERT_TRUE(world.ready());
    CActor* guide = world.spawn("Guide", {0.0f, 0.0f, 0.0f}, 2);
    CActor* hero = world.spawn("Hero", {8.0f, 0.0f, 0.0f}, 1);
    live(guide);
    live(hero);
    // The hero buff goes on before the guide's buff, so the guide already has a hero to find at
    // its first look.
    world.apply(hero, "Buff_Vonnel");
    ASSERT_NE(world.apply(guide, "Buff_Rogue_GuideToBestower"), nullptr);
    world.run(1.1f);
    Kiv::Gameplay::CBuff* pointer = LifeCycleWorld::buffOf(hero, "Buff_PointToBestower");
    ASSERT_NE(pointer, nullptr) << "no step pending: the hero is pointed at the guide";
    // The instigator is how the pointer knows whom to point at, so it must be the guide and not
    // the hero who bears the buff.
    EXPECT_EQ(pointer->getInstigatorId(), Kiv::Gameplay::getWorldId(guide));
    // The guide goes: the arrow ends within 0.1 s (the next check).
    Kiv::Gameplay::ActionActorDestroy(Kiv::Gameplay::getWorldId(guide), false).execute(false);
    world.run(0.25f);
    EXPECT_EQ(world.stacks(hero, "Buff_PointToBestower"), 0);
}

TEST(Stations, TutorialStepsRemindTheHudOnApply)
{
    // The recorder is created before any buff is applied, since the reminders are sent on apply.
    Kiv::Testing::HudReminderRecorder hud;
    LifeCycleWorld world({bodiless("Hero")}, {"Buff_ExtraTutorial_SecondDragon", "Buff_ExtraTutorial_Artifact",
                                              "Buff_HasDialog"});
    ASSERT_TRUE(world.ready());
    CActor* hero = world.spawn("Hero");
    ASSERT_NE(world.apply(hero, "Buff_ExtraTutorial_SecondDragon"), nullptr);
    ASSERT_NE(world.apply(hero, "Buff_ExtraTutorial_Artifact"), nullptr);
    world.frame();
    // The vector checks content, order and count together: the second dragon step sends 0 and the
    // artifact step sends 2, once each.
    EXPECT_EQ(hud.reminders(), (std::vector<int32_t>{0, 2}));

    // No kept player on this device: the dialog marker shows no radar icon.
    ASSERT_NE(world.apply(hero, "Buff_HasDialog"), nullptr);
    world.frame();
    EXPECT_EQ(Kiv::Gameplay::getWorldFlags(hero) & (F::RadarInteract | F::OnRadar), 0u);
}

TEST(Props, AGasBarrelWithoutScrapExplodesHidesAndGoes)
{
    TestActor barrel = bodiless("Barrel");
    Kiv::Testing::TestAbility death("DestructibleActor_Collision_GasBarrel_Death");
    death.maxCharges = 1.0f;
    barrel.abilities.push_back(death);
    LifeCycleWorld world({barrel});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Barrel");
    ASSERT_NE(actor, nullptr);
    // The id is kept because the actor is destroyed later in the test. After that the pointer may
    // dangle, while a lookup by id simply returns null.
    const uint64_t id = Kiv::Gameplay::getWorldId(actor);
    ASSERT_EQ(Kiv::Gameplay::findActorByGuid(id), actor);
    // The list of shown effects is shared by the tests in this program, so entries from earlier
    // ones must go before the play.
    Testing::shown().clear();
    const float start = Kiv::Gameplay::getWorldTime();
    ASSERT_TRUE(LifeCycleWorld::play(actor, "DestructibleActor_Collision_GasBarrel_Death"));
    world.run(1.3f);
    // The death starts one frame of 0.05 s after the play, so a run of 1.3 s ends 1.25 s into the
    // death.
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), actor) << "still there at 1.25 s";
    // Times from the death's first frame (the frame after the play).
    std::vector<std::string> seen;
    // The fallback avoids calling front() on an empty list. The check below then fails with a
    // difference of 0 instead of the test crashing.
    const float first = Testing::shown().empty() ? start : Testing::shown().front().mTime;
    EXPECT_NEAR(first - start, 0.05f, 1e-4f);
    for (const Testing::Shown& s : Testing::shown()) {
        char line[200];
        // Two decimals hide the small drift from adding up frame times, so the lines can be
        // compared as exact text.
        std::snprintf(line, sizeof line, "%.2f %s %s", double(s.mTime - first), s.mKind.c_str(), s.mDetail.c_str());
        seen.push_back(line);
    }
    const std::vector<std::string> expected = {
        "0.00 AB_PlayPfx build://Effects/Environment/Destructibles/Crate_Explode_Omni/Crate_Explode_Omni.pfx",
        "0.10 AB_HideMesh hide",
        "0.10 AB_PlayPfx build://Effects/Prototyping/FromEmberwake/Impact_Explosion/Impact_Explosion.pfx",
    };
    // Comparing the whole list also catches an extra effect, a missing one or a changed order,
    // which single lookups would not.
    EXPECT_EQ(seen, expected);
    // This brings the time to 1.45 s after the death started, just past the 1.4 s at which the
    // barrel is removed.
    world.run(0.2f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr)
        << "destroyed 1.4 s after the death started";
}

} // namespace
} // namespace Kiv::Solvane

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// The tests break these props through buffs and do not play the death by name, so the ability is
// registered with "DeathAbility" in addition to its own name.
TestActor propWithDeath(const char* name, const char* death)
{
    TestActor a;
    a.name = name;
    a.radius = 0.0f;
    a.abilities.push_back(Kiv::Testing::TestAbility(death, "DeathAbility"));
    return a;
}

// Both unnamed namespace blocks in this source are one and the same namespace, so this helper
// needs a name different from bodiless above, or it would be a redefinition. The same goes for
// makeLive and live.
TestActor bodilessActor(const char* name)
{
    TestActor a;
    a.name = name;
    a.radius = 0.0f;
    return a;
}

void makeLive(CActor* actor)
{
    Kiv::Gameplay::changeWorldFlags(actor, Kiv::Gameplay::ActorQuery::kStateFlag0 |
                                               Kiv::Gameplay::ActorQuery::kStateFlag5 |
                                               Kiv::Gameplay::ActorQuery::kStateFlag17,
                                    true);
}

// Counts the death effects since the list was last cleared. The tests use the first one as the
// sign that a death has begun, and the count to show that it began only once.
size_t deathEffectsShown()
{
    return LifeCycleWorld::shownOf("AB_PlayPfx",
                                   "build://Effects/Prototyping/FromEmberwake/Hero_Death/Hero_Death.pfx")
        .size();
}

// The actors the tier deaths spawn, in order.
struct SpawnedTiers {
    // The bus keeps the raw address of this object, so the object must stay where it was created.
    // The destructor removes the subscription, without which a later spawn would call into a dead
    // object.
    SpawnedTiers() { Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ArchetypeSpawnedEvent, &onSpawned); }
    ~SpawnedTiers() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    static void onSpawned(void* self, uint32_t archetype, Kiv::Gameplay::Component* object)
    {
        // The event is raised for other archetypes too, so the filter keeps only the tier actors
        // and the count grows by one for each spawned tier.
        if (archetype == Kiv::Testing::kTierArchetype)
            static_cast<SpawnedTiers*>(self)->mGuids.push_back(Kiv::Gameplay::getWorldId(object));
    }
    // Ids are kept instead of pointers because each tier is destroyed in its turn. The newest
    // spawn is at the back.
    std::vector<uint64_t> mGuids;
};

// Breaks the prop and steps until it is gone: the seconds from its death's
// first effect to its removal, or -1 when it stays for 3 s.
float secondsFromDeathToRemoval(LifeCycleWorld& world, uint64_t prop)
{
    // Clearing first makes the effect count start at 0, so the death effect of the tier before is
    // not taken for this one's.
    Testing::shown().clear();
    LifeCycleWorld::apply(Kiv::Gameplay::findActorByGuid(prop), "Buff_BreakDestructible");
    float started = -1.0f;
    // Sixty frames of 0.05 s make the 3 s limit.
    for (int i = 0; i < 60; ++i) {
        world.frame();
        // The start is stored once and then left alone, so later effects cannot move it.
        if (started < 0.0f && deathEffectsShown() > 0)
            started = Testing::shown().front().mTime;
        // A prop that vanishes without having shown its death effect also gives -1, so the
        // caller's check on the time fails instead of passing by chance.
        if (!Kiv::Gameplay::findActorByGuid(prop))
            return started < 0.0f ? -1.0f : Kiv::Gameplay::getWorldTime() - started;
    }
    return -1.0f;
}

TEST(PropsWorld, ATierThreePropBreaksIntoTierTwoThenTierOneThenNothing)
{
    // The spawned tiers are the game's AI actors, made combatable by the
    // game's decorators, with the game's starting health.
    LifeCycleWorld world({propWithDeath("Tier3", "GenericDestructibleActor_Breakable_Tier3_Death")},
                         {"Buff_BreakDestructible"});
    ASSERT_TRUE(world.ready());
    ASSERT_NE(Kiv::Testing::addSessionLevel(), nullptr);
    ASSERT_TRUE(Kiv::Testing::loadTierActors());
    // The recorder must be subscribed before the first break. Its destructor runs before that of
    // the world, as it is declared later.
    SpawnedTiers spawned;
    CActor* top = world.spawn("Tier3", {2.0f, 0.0f, 3.0f}, 3);
    ASSERT_NE(top, nullptr);

    uint64_t current = Kiv::Gameplay::getWorldId(top);
    const char* below[] = {"*GenericDestructibleActor_Breakable_Tier2*", "*GenericDestructibleActor_Breakable_Tier1*"};
    // Each pass breaks the prop that the pass before left behind, so one loop follows the whole
    // chain down from tier 3.
    for (int tier = 3; tier >= 1; --tier) {
        SCOPED_TRACE(tier);
        // The count from before the break shows both outcomes: one more spawn for tiers 3 and 2,
        // none for tier 1.
        const size_t before = spawned.mGuids.size();
        // Frames of 0.05 s: the removal falls in the frame 1.0 s after the
        // first effect, within one frame.
        EXPECT_NEAR(secondsFromDeathToRemoval(world, current), 1.0f, 0.051f);
        if (tier == 1) {
            EXPECT_EQ(spawned.mGuids.size(), before) << "the last tier leaves nothing";
            break;
        }
        ASSERT_EQ(spawned.mGuids.size(), before + 1);
        current = spawned.mGuids.back();
        CActor* next = Kiv::Gameplay::findActorByGuid(current);
        ASSERT_NE(next, nullptr);
        // The index 3 - tier picks tier 2 after breaking tier 3, and tier 1 after breaking tier 2.
        // The last pass leaves the loop earlier, so index 2 is not read. The asterisks are part of
        // the hashed name.
        EXPECT_EQ(next->mDefinitionId, Kiv::Base::hashFnv1a(below[3 - tier]));
        EXPECT_EQ(Kiv::Gameplay::getWorldFlags(next) & Kiv::Gameplay::CAbility::kActorDead, 0u)
            << "the spawned tier comes alive";
        // It takes the broken prop's place and side.
        EXPECT_EQ(next->mTeam, 3);
        // The place is checked on each tier, so a drift in one step would show up and not be
        // carried along unseen.
        const Kiv::Math::Vector3 at = next->getPosition();
        EXPECT_NEAR(at.x, 2.0f, 1e-4f);
        EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    }
}

// Gives the prop tests a world with a session level and the crate, vase and visitor definitions,
// plus a helper that makes spawned actors ready for combat and for queries.
class PropsHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // mWorld and mpLevel without asserting them again.
        ASSERT_TRUE(mWorld.ready());
        mpLevel = Kiv::Testing::addSessionLevel();
        ASSERT_NE(mpLevel, nullptr);
    }

    // Returns null when the spawn fails and leaves the report to the caller, because ASSERT macros
    // cannot be used in a function that returns a value.
    CActor* spawnLive(const char* definition, const Kiv::Math::Vector3& at, uint8_t team)
    {
        CActor* actor = mWorld.spawn(definition, at, team);
        if (actor) {
            Kiv::Testing::equipFighter(actor);
            makeLive(actor);
        }
        return actor;
    }

    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    LifeCycleWorld mWorld{{propWithDeath("Crate", "DestructibleActor_Collision_WoodenCrate_Death"),
                           propWithDeath("Vase", "GenericDestructibleActor_Breakable_Tier1_Death"),
                           bodilessActor("Visitor")},
                          {"Buff_EnvironmentDestructible", "Buff_EnvironmentDestructible_Destroyed",
                           "Buff_BreakDestructible", "Buff_ScrapGrantOnDestruction",
                           "Buff_Currency_Gained_FromDestructible", "Buff_ScrapGrant"}};
};

// The level events the level logics heard, with how many presentation runs
// came before each.
std::vector<std::pair<uint32_t, size_t>> gHeard;

// The handler takes a plain function, which cannot capture the test's locals, so the result goes
// into a global that a test must clear before use. The number of effects shown so far is stored
// with the event, so 0 means that it came before the first effect.
void hear(Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*, uint32_t* eventHash, void*)
{
    gHeard.emplace_back(*eventHash, Testing::shown().size());
}

TEST_F(PropsHost, ACrateWithScrapRaisesItsEventFirstAndPaysEveryRecipientAtFourTenthsOfASecond)
{
    // Equal bounds fix the amount at 3 whatever the random draw gives.
    ASSERT_TRUE(Kiv::Testing::addScrapRecord(3.0f, 3.0f));
    constexpr uint32_t kSmallCrateEvent = 0xa5f4d2bc;
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(mpLevel, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    // The subscription must be in place before the crate breaks, since the level event is raised
    // at the very start of the death.
    logic->mEvents.subscribe(kSmallCrateEvent, Kiv::Gameplay::LocalEventHandler::make(nullptr, 0, &hear));
    gHeard.clear();
    CActor* crate = spawnLive("Crate", {0.0f, 0.0f, 0.0f}, 3);
    // The two players stand at different distances, 5 and 9, and both must be paid in full: the
    // scrap is neither shared out nor given only to the nearest.
    CActor* first = spawnLive("Visitor", {5.0f, 0.0f, 0.0f}, 1);
    CActor* second = spawnLive("Visitor", {0.0f, 0.0f, 9.0f}, 1);
    ASSERT_TRUE(crate && first && second);
    std::vector<CPlayerInfo*> infos;
    for (CActor* player : {first, second})
        infos.push_back(Kiv::Gameplay::componentAs<CPlayerInfo>(
            Kiv::Gameplay::createComponent(player, CPlayerInfo::sTypeIndex)));
    ASSERT_TRUE(infos[0] && infos[1]);
    const auto scrap = [&](int i) { return infos[i]->mRunStats.getValue(Currency::Stat::kCoins, 0); };

    // This buff is what makes the crate pay, so it must be on the crate before the break. The next
    // test leaves it out and expects nothing.
    LifeCycleWorld::apply(crate, "Buff_ScrapGrantOnDestruction");
    Testing::shown().clear();
    LifeCycleWorld::apply(crate, "Buff_BreakDestructible");
    mWorld.frame();
    ASSERT_FALSE(Testing::shown().empty());
    const float start = Testing::shown().front().mTime;
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].second, 0u) << "the crate's level event comes before its effects";
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx", "build://Effects/UI/Scrap_Dropped/Scrap_Dropped.pfx").size(), 1u)
        << "the scrap effect at the start";
    // The time is counted from the first effect and not from the apply, because the payment is due
    // 0.4 s into the death. Checking shortly before and shortly after pins down that moment.
    while (Kiv::Gameplay::getWorldTime() - start < 0.35f)
        mWorld.frame();
    EXPECT_EQ(scrap(0), 0.0f);
    EXPECT_EQ(scrap(1), 0.0f);
    mWorld.run(0.1f);
    EXPECT_EQ(scrap(0), 3.0f) << "each recipient gets the record's amount";
    EXPECT_EQ(scrap(1), 3.0f);
}

TEST_F(PropsHost, ACrateWithoutScrapPaysNothing)
{
    // The record is there on purpose: the missing payment must come from the crate lacking its
    // grant buff and not from a missing amount.
    ASSERT_TRUE(Kiv::Testing::addScrapRecord(3.0f, 3.0f));
    CActor* crate = spawnLive("Crate", {0.0f, 0.0f, 0.0f}, 3);
    CActor* player = spawnLive("Visitor", {5.0f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(crate && player);
    auto* info =
        Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(player, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    LifeCycleWorld::apply(crate, "Buff_BreakDestructible");
    // One second is well past the 0.4 s at which a paying crate would have paid.
    mWorld.run(1.0f);
    EXPECT_EQ(info->mRunStats.getValue(Currency::Stat::kCoins, 0), 0.0f);
    EXPECT_TRUE(LifeCycleWorld::shownOf("AB_PlayPfx", "build://Effects/UI/Scrap_Dropped/Scrap_Dropped.pfx").empty());
}

TEST_F(PropsHost, AHitOnAnEnvironmentPropDealsNothingBreaksItAndNamesTheHitter)
{
    CActor* vase = spawnLive("Vase", {0.0f, 0.0f, 0.0f}, 3);
    // The hitter stands 30 away, far beyond the reach of the touch check, so only the hit itself
    // can break the vase.
    CActor* hitter = spawnLive("Visitor", {30.0f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(vase && hitter);
    auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(vase);
    ASSERT_NE(attributes, nullptr);
    // With health set to 100, a hit of 40 that got through would leave 60 and be plain to see.
    attributes->setBase(kAttributeHealthMax, 100.0f);
    attributes->setBase(kAttributeHealth, 100.0f);
    ASSERT_NE(LifeCycleWorld::apply(vase, "Buff_EnvironmentDestructible"), nullptr);
    // The frame lets the prop's buff start before the hit, as it is this buff that turns the
    // damage into a break.
    mWorld.frame();

    DealDamageParams record;
    record.initClearingBothChoices().setAmount(Kiv::Gameplay::makeFloatValue(40.0f));
    auto run = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();
    const DamageBlocks::DamageSource source{hitter, nullptr, 0, 1.0f, false};
    DamageBlocks::dealDamage(record, *run, source, vase, {0, -1, 0});
    EXPECT_FLOAT_EQ(attributes->getValue(kAttributeHealth), 100.0f) << "the hit deals 0";
    EXPECT_GT(LifeCycleWorld::stacks(vase, "Buff_EnvironmentDestructible_Destroyed"), 0);
    // This hitter has no Buff_Vonnel and still gets the buff, unlike the non-hero who breaks a
    // prop by touch in the earlier test.
    Kiv::Gameplay::CBuff* narrative = LifeCycleWorld::buffOf(hitter, "Buff_Narrative_IJustBrokeACrate");
    ASSERT_NE(narrative, nullptr) << "the hitter, the actor of interest";
    // The two runs look at 0.45 s and 0.55 s, on either side of the buff's 0.5 s.
    mWorld.run(0.45f);
    EXPECT_GT(LifeCycleWorld::stacks(hitter, "Buff_Narrative_IJustBrokeACrate"), 0);
    mWorld.run(0.1f);
    EXPECT_EQ(LifeCycleWorld::stacks(hitter, "Buff_Narrative_IJustBrokeACrate"), 0) << "for 0.5 s";
}

TEST_F(PropsHost, AHeroStayingByAPropQueuesItsDeathOnce)
{
    CActor* vase = spawnLive("Vase", {0.0f, 0.0f, 0.0f}, 3);
    // The distance of 1.5 is within a hero's reach, and the hero does not move, so each further
    // touch check finds him again while the death is already running.
    CActor* hero = spawnLive("Visitor", {1.5f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(vase && hero);
    LifeCycleWorld::apply(hero, "Buff_Vonnel");
    Testing::shown().clear();
    ASSERT_NE(LifeCycleWorld::apply(vase, "Buff_EnvironmentDestructible"), nullptr);
    // Ten touch checks while the death's 1.0 s runs.
    mWorld.run(0.9f);
    EXPECT_GT(LifeCycleWorld::stacks(vase, "Buff_EnvironmentDestructible_Destroyed"), 0);
    // Exactly one effect shows that the repeated checks neither restart the death nor queue a
    // second one.
    EXPECT_EQ(deathEffectsShown(), 1u);
    // The id has to be read while the vase still exists; the pointer must not be used after the
    // next run.
    const uint64_t id = Kiv::Gameplay::getWorldId(vase);
    // The total of 1.4 s goes past the removal, so a second death waiting behind the first would
    // have shown its effect or kept the vase in the world.
    mWorld.run(0.5f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
    EXPECT_EQ(deathEffectsShown(), 1u);
}

TEST(Stations, TheDreamerGiftPaysTheHostsPlayerOnlyForItsRecord)
{
    // The gift is paid only when stat 4 is not above 0 and stat 10 is exactly 3: both 2 and 4 give
    // nothing.
    const struct {
        float attribute4;
        float attribute10;
        float coins;
    } cases[] = {{0.0f, 3.0f, 200.0f}, {-2.0f, 3.0f, 200.0f}, {1.0f, 3.0f, 0.0f}, {0.0f, 2.0f, 0.0f},
                 {0.0f, 4.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute4 << " " << c.attribute10);
        LifeCycleWorld world({bodilessActor("Player")},
                             {"Buff_Attempt_DreamerGift", "Buff_Currency_Gained_LightCoins_FromMisc",
                              "Buff_LightGrant"});
        ASSERT_TRUE(world.ready());
        CActor* player = world.spawn("Player");
        ASSERT_NE(player, nullptr);
        auto* info =
            Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(player, CPlayerInfo::sTypeIndex));
        ASSERT_NE(info, nullptr);
        // The gift goes to the host's own player, so the actor must be registered as such before
        // the buff is applied.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(player, 0, 0);
        info->mRunStats.setValue(4, 0, c.attribute4);
        info->mRunStats.setValue(10, 0, c.attribute10);
        Kiv::Testing::LogCapture quiet;
        LifeCycleWorld::apply(player, "Buff_Attempt_DreamerGift");
        world.run(0.3f);
        // Stat 4 is both the condition and the place the coins are paid into, so the expected
        // value adds to the old one: -2 becomes 198.
        EXPECT_FLOAT_EQ(info->mRunStats.getValue(4, 0), c.attribute4 + c.coins);
        // The buff removes itself whether or not it paid, as this also runs for the cases that
        // give nothing.
        EXPECT_EQ(LifeCycleWorld::stacks(player, "Buff_Attempt_DreamerGift"), 0) << "a one-shot";
    }
}

TEST(Guidance, ArrowsTakeTheHeroColourWithTheRemoteAlphaByte)
{
    // The colours are written as red, green, blue. The last hero has a remote alpha of 12 where
    // the others have 25, so one shared constant would fail.
    const struct {
        const char* lifetime;
        uint32_t rgb;
        uint8_t remoteAlpha;
    } heroes[] = {{"Buff_Praxton_LifetimeBuff", 0xbf2125, 25},   {"Buff_Jexamunde_LifetimeBuff", 0x8e00d1, 25},
                  {"Buff_Yuskavarin_LifetimeBuff", 0xff9919, 25}, {"Buff_Zevrakin_LifetimeBuff", 0x1a9bea, 25},
                  {"Buff_UlveyDorsk_LifetimeBuff", 0x289d9f, 25}, {"Buff_Kettlejaw_LifetimeBuff", 0xffd300, 12}};
    for (const auto& hero : heroes) {
        for (bool local : {true, false}) {
            SCOPED_TRACE(testing::Message() << hero.lifetime << (local ? " local" : " remote"));
            LifeCycleWorld world({bodilessActor("Guide"), bodilessActor("Hero")}, {"Buff_PointToBestower"});
            ASSERT_TRUE(world.ready());
            Kiv::Testing::registerArrowProbe();
            // The probe's readings outlive the world, so they are cleared before each case, and
            // again at the end so that none reach another test.
            Kiv::Testing::arrowReadings().clear();
            CActor* guide = world.spawn("Guide", {0.0f, 0.0f, 0.0f}, 2);
            // At a distance of 20 the distance fade is complete, which leaves only the pulse and
            // the fade-in to affect the alpha.
            CActor* bearer = world.spawn("Hero", {20.0f, 0.0f, 0.0f}, 1);
            ASSERT_TRUE(guide && bearer);
            if (local)
                Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(bearer, 0, 0);
            // The lifetime buff tells which hero the bearer is, so it goes on before the pointer
            // that takes its colour from it.
            LifeCycleWorld::apply(bearer, hero.lifetime);
            // The action is built by hand because the guide must be named as the source of the
            // buff, and the apply helper takes only the bearer.
            Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference{guide}, Kiv::Gameplay::ActorReference{bearer},
                                           Kiv::Base::hashFnv1a("Buff_PointToBestower"), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                                           0.0f, 0.0f, 0, 0)
                .execute(false);
            world.run(0.3f);
            const auto found = Kiv::Testing::arrowReadings().find(Kiv::Gameplay::getWorldId(bearer));
            ASSERT_NE(found, Kiv::Testing::arrowReadings().end()) << "the hero's arrow ran";
            // Here the alpha sits in the lowest byte, unlike in rgba above. The first hero gives
            // 0xbf2125ff when local and 0xbf212519 when remote, so the shift by 8 leaves the plain
            // colour.
            EXPECT_EQ(found->second.mColour >> 8, hero.rgb);
            EXPECT_EQ(found->second.mColour & 0xff, local ? 255u : hero.remoteAlpha);
            EXPECT_TRUE(found->second.mbRefreshedInPlace) << "made once, its angle and fade refreshed each frame";
            // After 0.3 s the fade-in is over, so the alpha is 0.7 plus the pulse's share and
            // cannot fall below 0.7. A remote bearer's arrow still runs and has its colour, but
            // its alpha stays 0.
            if (local)
                EXPECT_GE(found->second.mAlpha, 0.7f) << "far from the guide, faded in";
            else
                EXPECT_EQ(found->second.mAlpha, 0.0f) << "no arrow for a remote bearer";
            Kiv::Testing::arrowReadings().clear();
        }
    }
}

TEST(Guidance, AHeroWithoutALifetimeBuffGetsThePointerButNoArrow)
{
    LifeCycleWorld world({bodilessActor("Guide"), bodilessActor("Hero")}, {"Buff_PointToBestower"});
    ASSERT_TRUE(world.ready());
    Kiv::Testing::registerArrowProbe();
    Kiv::Testing::arrowReadings().clear();
    CActor* guide = world.spawn("Guide", {0.0f, 0.0f, 0.0f}, 2);
    CActor* bearer = world.spawn("Hero", {20.0f, 0.0f, 0.0f}, 1);
    ASSERT_TRUE(guide && bearer);
    // The bearer is made the local player so that a missing arrow cannot be put down to his being
    // remote.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(bearer, 0, 0);
    Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference{guide}, Kiv::Gameplay::ActorReference{bearer},
                                   Kiv::Base::hashFnv1a("Buff_PointToBestower"), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f,
                                   0.0f, 0, 0)
        .execute(false);
    world.run(0.3f);
    // The pointer buff must be there, or the empty readings below would prove only that nothing
    // had been applied.
    EXPECT_GT(LifeCycleWorld::stacks(bearer, "Buff_PointToBestower"), 0);
    EXPECT_TRUE(Kiv::Testing::arrowReadings().empty());
}

} // namespace
} // namespace Kiv::Solvane
