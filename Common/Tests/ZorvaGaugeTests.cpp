// Zorva's gauge: one table per rule (the periodic step, the shown
// projection, the four hit results, the damage taken, the enrage's start
// and end, the narrative threshold and the hard-mode window), then the
// reading of a persistent buff on a fixture bearer with and without
// attributes, with a maximum health of 0; and the blink in a world
// without a level.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using namespace Zorva;

// A normal reading: R 0.5 written at 10 s, no hold, full health.
GaugeReading base()
{
    // The base is 10 s past the last change of R (20 - 10), and the hold ended at 10, before now.
    // A row's projection is therefore 0.5 plus ten seconds of its rate. Fields left unset keep
    // their defaults: the tables count on a shown value of 0 and on the latch, hard mode and
    // requirement being off.
    GaugeReading g;
    g.mNow = 20.0f;
    g.mResource = 0.5f;
    g.mbHasResource = true;
    g.mChanged = 10.0f;
    g.mHoldUntil = 10.0f;
    g.mHealthFraction = 1.0f;
    g.mMaximumHealth = 100.0f;
    g.mWindowEnd = -1.0f;
    // The presence flag is separate from the value, so a window end of -1 counts as written and
    // still means that no window was opened.
    g.mbHasWindowEnd = true;
    return g;
}

// A row changes a fresh base() reading through a captureless lambda, so it names just what differs
// and nothing carries over to the next row.
struct Case {
    const char* name;
    void (*change)(GaugeReading&);
    float tick;  // after a 1-second step
    float shown; // the projection (the shown attribute is 0)
};

const Case kSteps[] = {
    {"held: now before H", [](GaugeReading& g) { g.mHoldUntil = 25.0f; }, 0.5f, 0.0f},
    // Outside the enrage the projection does not hold hard mode full: the
    // step does, and the next change of R shows it.
    {"hard mode", [](GaugeReading& g) { g.mbHardMode = true; }, 1.0f, 0.45f},
    {"below a third of health", [](GaugeReading& g) { g.mHealthFraction = 0.32f; }, 1.0f,
     0.5f + (0.02f * 0.32f - 0.025f) * 10.0f},
    {"latched", [](GaugeReading& g) { g.mbLatched = true; }, 0.4f, 0.0f},
    {"latched in hard mode", [](GaugeReading& g) { g.mbLatched = g.mbHardMode = true; }, 1.0f, 1.0f},
    {"latched below a third", [](GaugeReading& g) { g.mbLatched = true, g.mHealthFraction = 0.2f; }, 1.0f, 1.0f},
    {"health above its maximum", [](GaugeReading& g) { g.mHealthFraction = 1.2f; }, 0.0f, 0.0f},
    {"plain, full health", [](GaugeReading&) {}, 0.495f, 0.45f},
    {"plain, a third of health", [](GaugeReading& g) { g.mHealthFraction = 0.33f; }, 0.5f - 0.0184f,
     0.5f - 0.184f},
    {"empty stays empty", [](GaugeReading& g) { g.mResource = 0.0f; }, 0.0f, 0.0f},
};

// Each row is checked through two functions that must agree on the state but not always on the
// result: the step returns a new R, the display function returns a difference to add to the shown
// value.
TEST(ZorvaGauge, TheStepAndTheShownProjectionFollowTheFightState)
{
    for (const Case& c : kSteps) {
        SCOPED_TRACE(c.name);
        GaugeReading g = base();
        c.change(g);
        EXPECT_NEAR(resourceTickValue(g, 1.0f), c.tick, 1e-5f);
        EXPECT_NEAR(resourceDisplayDelta(g), std::clamp(c.shown, 0.0f, 1.0f), 1e-5f);
        // The delta is against what the bearer shows now (none while held).
        const bool held = g.mNow < g.mHoldUntil;
        // A shown value other than 0 tells a delta from an absolute value. The plain row must now
        // give 0.45 - 0.25 = 0.2, and the latched row 0 - 0.25 = -0.25, so the delta may be
        // negative. The held row must stay at 0 and not pull the display down.
        g.mShown = 0.25f;
        EXPECT_NEAR(resourceDisplayDelta(g), held ? 0.0f : std::clamp(c.shown, 0.0f, 1.0f) - 0.25f, 1e-5f);
    }
    // The drain per second at full health and at a third.
    GaugeReading g = base();
    EXPECT_NEAR(g.mResource - resourceTickValue(g, 1.0f), 0.005f, 1e-6f);
    // 0.02 * 0.33 - 0.025 = -0.0184, so the drain grows as health falls, until the limit where the
    // gauge fills instead.
    g.mHealthFraction = 0.33f;
    EXPECT_NEAR(g.mResource - resourceTickValue(g, 1.0f), 0.0184f, 1e-6f);
    // The step period's share.
    g = base();
    // The drain scales with the step's length: 0.0005 out of 0.005 per second is a period of 0.1
    // s. Changing kStepPeriod breaks this line even if the rates stay the same.
    EXPECT_NEAR(resourceTickValue(g, kStepPeriod), 0.5f - 0.0005f, 1e-6f);
}

// All four results come from the same unlatched reading. The plain and the enraged functions do
// not look at the latch to tell which applies, so the caller has to pick the right pair.
TEST(ZorvaGauge, HitsFillOutsideTheEnrageAndDrainInsideIt)
{
    struct Hit {
        const char* name;
        void (*change)(GaugeReading&);
        float attack, ability, attackEnraged, abilityEnraged;
    };
    // Outside the enrage an attack adds 0.04 and an ability 0.08; inside it an attack takes 0.1
    // and an ability 0.05, so the order of the two is reversed. Hard mode and health below the
    // limit stop the drain and leave R at 0.5, but do not change the fill. The last two rows check
    // the clamps: 0.97 + 0.04 ends at 1, 0.03 - 0.05 at 0.
    const Hit hits[] = {
        {"normal", [](GaugeReading&) {}, 0.54f, 0.58f, 0.4f, 0.45f},
        {"hard mode", [](GaugeReading& g) { g.mbHardMode = true; }, 0.54f, 0.58f, 0.5f, 0.5f},
        {"below a third", [](GaugeReading& g) { g.mHealthFraction = 0.3f; }, 0.54f, 0.58f, 0.5f, 0.5f},
        {"near full", [](GaugeReading& g) { g.mResource = 0.97f; }, 1.0f, 1.0f, 0.87f, 0.92f},
        {"near empty", [](GaugeReading& g) { g.mResource = 0.03f; }, 0.07f, 0.11f, 0.0f, 0.0f},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.name);
        GaugeReading g = base();
        h.change(g);
        EXPECT_NEAR(resourceAfterAttackHit(g), h.attack, 1e-6f);
        EXPECT_NEAR(resourceAfterAbilityHit(g), h.ability, 1e-6f);
        EXPECT_NEAR(resourceAfterAttackHitEnraged(g), h.attackEnraged, 1e-6f);
        EXPECT_NEAR(resourceAfterAbilityHitEnraged(g), h.abilityEnraged, 1e-6f);
    }
}

// The gain is the damage divided by 40 % of the maximum health: with a maximum of 100, 10 damage
// adds 10 / 40 = 0.25. While latched, damage leaves R as it was.
TEST(ZorvaGauge, DamageFillsTheGaugeUnlessLatched)
{
    GaugeReading g = base();
    g.mResource = 0.0f;
    EXPECT_FLOAT_EQ(resourceAfterDamageTaken(g, 40.0f), 1.0f) << "40 % of the maximum fills it";
    EXPECT_NEAR(resourceAfterDamageTaken(g, 10.0f), 0.25f, 1e-6f);
    g.mbLatched = true;
    g.mResource = 0.6f;
    EXPECT_FLOAT_EQ(resourceAfterDamageTaken(g, 40.0f), 0.6f);
}

// The three tests are asked of the same reading, since their ranges overlap: at 0.99 both the
// start and the narrative hold, and the latch turns both off.
TEST(ZorvaGauge, EnrageStartsFullEndsEmptyAndTheNarrativeAtThreeQuarters)
{
    struct Threshold {
        const char* name;
        void (*change)(GaugeReading&);
        bool start, end, narrative;
    };
    // The start holds at 0.99 but not at 0.98, the end at 0.01 but not at 0.02. A missing R ends
    // the enrage even though the value beside it says 0.5, so the presence flag is tested and not
    // just the number. Hard mode and low health block the end; 0.33 counts as not below the limit.
    const Threshold cases[] = {
        {"0.99", [](GaugeReading& g) { g.mResource = 0.99f; }, true, false, true},
        {"0.98", [](GaugeReading& g) { g.mResource = 0.98f; }, false, false, true},
        {"0.99 latched", [](GaugeReading& g) { g.mResource = 0.99f, g.mbLatched = true; }, false, false, false},
        {"0.75", [](GaugeReading& g) { g.mResource = 0.75f; }, false, false, true},
        {"0.74", [](GaugeReading& g) { g.mResource = 0.74f; }, false, false, false},
        {"0.01", [](GaugeReading& g) { g.mResource = 0.01f; }, false, true, false},
        {"0.02", [](GaugeReading& g) { g.mResource = 0.02f; }, false, false, false},
        {"never written", [](GaugeReading& g) { g.mResource = 0.5f, g.mbHasResource = false; }, false, true, false},
        {"0.01 in hard mode", [](GaugeReading& g) { g.mResource = 0.01f, g.mbHardMode = true; }, false, false,
         false},
        {"0.01 below a third", [](GaugeReading& g) { g.mResource = 0.01f, g.mHealthFraction = 0.3f; }, false, false,
         false},
        {"0.01 at a third", [](GaugeReading& g) { g.mResource = 0.01f, g.mHealthFraction = 0.33f; }, false, true,
         false},
    };
    for (const Threshold& c : cases) {
        SCOPED_TRACE(c.name);
        GaugeReading g = base();
        c.change(g);
        EXPECT_EQ(enrageShouldStart(g), c.start);
        EXPECT_EQ(enrageShouldEnd(g), c.end);
        EXPECT_EQ(narrativeThresholdReached(g), c.narrative);
    }
}

// The requirement matters when the window's end is computed. The start test does not ask for it:
// the table below expects true with the flag at its default.
TEST(ZorvaGauge, TheHardModeWindowOpensForFifteenSecondsWithTheRequirement)
{
    GaugeReading g = base();
    // Without the requirement the end equals now (20), which leaves a window of no length; with it
    // the end is 20 + 15 = 35.
    EXPECT_FLOAT_EQ(hardModeWindowEnd(g), 20.0f) << "refused without the requirement";
    g.mbRequirements = true;
    EXPECT_FLOAT_EQ(hardModeWindowEnd(g), 35.0f);

    struct Window {
        const char* name;
        float end;    // W
        float now;
        float progress;
        int32_t shown;
        bool start;   // with a full gauge
    };
    // Progress is 1 - (end - now) / 15, so 35 at 25 s gives 1 - 10 / 15 = 1/3. An end of 0 or
    // below reads as progress 0. The window is shown strictly between 0 and 1, hence 0 both when
    // just opened and when over. The start closes at 0.99: 0.16 s left is 0.9893 and still
    // allowed, 0.12 s left is 0.992 and refused.
    const Window cases[] = {
        {"before any window", -1.0f, 20.0f, 0.0f, 0, true},
        {"a refused window", 0.0f, 20.0f, 0.0f, 0, true},
        {"just opened", 35.0f, 20.0f, 0.0f, 0, true},
        {"a third through", 35.0f, 25.0f, 1.0f / 3.0f, 1, true},
        {"almost over", 35.0f, 34.84f, 1.0f - 0.16f / 15.0f, 1, true},
        {"past 0.99", 35.0f, 34.88f, 1.0f - 0.12f / 15.0f, 1, false},
        {"over", 35.0f, 40.0f, 1.0f, 0, false},
    };
    for (const Window& c : cases) {
        SCOPED_TRACE(c.name);
        // base() is taken again for each row and also clears the requirement set above. The full
        // gauge keeps R from being the reason for a refused start.
        g = base();
        g.mWindowEnd = c.end;
        g.mNow = c.now;
        g.mResource = 1.0f;
        EXPECT_NEAR(hardModeWindowProgress(g), c.progress, 1e-5f);
        EXPECT_EQ(hardModeWindowShown(g), c.shown);
        EXPECT_EQ(hardModeShouldStart(g), c.start);
    }
    // Not with a gauge short of full, nor latched, nor in hard mode.
    g = base();
    // The blockers are tried one at a time: R goes back to full before the latch is set, and the
    // latch is cleared before hard mode, so each refusal has a single cause.
    g.mResource = 0.98f;
    EXPECT_FALSE(hardModeShouldStart(g));
    g.mResource = 1.0f;
    g.mbLatched = true;
    EXPECT_FALSE(hardModeShouldStart(g));
    g.mbLatched = false;
    g.mbHardMode = true;
    EXPECT_FALSE(hardModeShouldStart(g));
}

// ---- the reading ---------------------------------------------------------------------------

template <class T>
void write(G::CBuff* buff, uint32_t key, T value)
{
    // The reading test removes kResource and then writes it again through here, so the lookup must
    // give a slot for a key that is absent.
    void* slot = buff->mVariables.find(key, true);
    // A fatal assertion returns from this helper alone; the calling test is marked as failed but
    // goes on with its next line.
    ASSERT_NE(slot, nullptr);
    // The bytes are copied without conversion, so T must be the type the reader expects: int32_t
    // for the flags, float for times and amounts. Passing 1.0f for a flag would store another bit
    // pattern than the integer 1.
    std::memcpy(slot, &value, sizeof value);
}

TEST(ZorvaGauge, TheReadingTakesTheBuffsVariablesAndTheBearersState)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* zorva = world.addActor(0, {}, 2);
    ASSERT_NE(zorva, nullptr);
    // Granting the buff runs its application, which writes the first gauge values; the reading
    // below depends on that.
    G::CBuff* persistent = world.grant(zorva, kPersistent);
    ASSERT_NE(persistent, nullptr);
    G::EvalContext context;
    context.init(persistent);

    // The buff's application wrote a fresh gauge: R 0 and W -1.
    GaugeReading g = readGauge(context);
    EXPECT_TRUE(g.mbHasResource);
    EXPECT_FLOAT_EQ(g.mResource, 0.0f);
    EXPECT_TRUE(g.mbHasWindowEnd);
    EXPECT_FLOAT_EQ(g.mWindowEnd, -1.0f);

    // Nothing written and no attributes: R missing, h 0 and M 1.
    persistent->mVariables.remove(kResource);
    persistent->mVariables.remove(kWindowEnd);
    g = readGauge(context);
    EXPECT_FALSE(g.mbHasResource);
    EXPECT_FALSE(g.mbHasWindowEnd);
    // Missing attributes give a fraction of 0 and a maximum of 1. The 1 keeps later divisions by
    // the maximum finite.
    EXPECT_FLOAT_EQ(g.mHealthFraction, 0.0f);
    EXPECT_FLOAT_EQ(g.mMaximumHealth, 1.0f);
    // R is missing here too, which ends the enrage at full health in the threshold table. Low
    // health is the stronger rule and blocks that end.
    EXPECT_TRUE(enrageShouldEnd(g) == false) << "h 0 is below a third: the enrage never ends";
    EXPECT_FLOAT_EQ(resourceTickValue(g, kStepPeriod), 1.0f);

    // R, its time and the hold get different values, so a reading that mixes up two keys fails.
    write(persistent, kResource, 0.3f);
    write(persistent, kResourceTime, 4.0f);
    write(persistent, kHoldUntil, 5.0f);
    write(persistent, kIsEnraged, int32_t(1));
    write(persistent, kNarrativeFlag, int32_t(1));
    write(persistent, kWindowEnd, 0.0f);
    // Hard mode and the requirement are buffs on the bearer, not variables of the persistent buff,
    // so they are granted instead of written.
    world.grant(zorva, kHardModeMarker);
    world.grant(zorva, kRequirementsMet);
    g = readGauge(context);
    EXPECT_TRUE(g.mbHasResource);
    EXPECT_FLOAT_EQ(g.mResource, 0.3f);
    EXPECT_FLOAT_EQ(g.mChanged, 4.0f);
    EXPECT_FLOAT_EQ(g.mHoldUntil, 5.0f);
    EXPECT_TRUE(g.mbLatched);
    EXPECT_TRUE(g.mbNarrativeFired);
    EXPECT_TRUE(g.mbHasWindowEnd);
    EXPECT_FLOAT_EQ(g.mWindowEnd, 0.0f);
    EXPECT_TRUE(g.mbHardMode);
    EXPECT_TRUE(g.mbRequirements);
    // An exact comparison works because no frame is run between the reading and this line.
    EXPECT_FLOAT_EQ(g.mNow, G::getWorldTime());

    // With attributes: 40 of 100 health, 0.2 shown.
    G::CActor* fighter = world.addActor(0, {}, 2);
    ASSERT_NE(fighter, nullptr);
    // Attribute 0 is the current health, 1 the maximum and 3 the shown gauge, as the checks below
    // show: 40 / 100 = 0.4 and 0.2.
    ASSERT_NE(Kiv::Testing::giveAttributes(fighter, {{0, 40.0f}, {1, 100.0f}, {3, 0.2f}, {4, 1.0f}}), nullptr);
    G::CBuff* second = world.grant(fighter, kPersistent);
    ASSERT_NE(second, nullptr);
    G::EvalContext own;
    own.init(second);
    write(second, kResource, 0.0f);
    g = readGauge(own);
    EXPECT_NEAR(g.mHealthFraction, 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(g.mMaximumHealth, 100.0f);
    EXPECT_NEAR(g.mShown, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(resourceAfterDamageTaken(g, 40.0f), 1.0f);

    // A maximum of 0: read as no attributes, never a NaN.
    Kiv::Testing::giveAttributes(fighter, {{0, 10.0f}, {1, 0.0f}});
    g = readGauge(own);
    // Dividing 10 by 0 would give infinity; the reading falls back to the same pair as for a
    // bearer without attributes.
    EXPECT_FLOAT_EQ(g.mHealthFraction, 0.0f);
    EXPECT_FLOAT_EQ(g.mMaximumHealth, 1.0f);
    // R is still 0 from the write above, so the result is 0.1 / (0.4 * 1) = 0.25.
    const float filled = resourceAfterDamageTaken(g, 0.1f);
    EXPECT_FALSE(std::isnan(filled));
    EXPECT_NEAR(filled, 0.25f, 1e-6f);
}

// The owner tests start from an ability's timeline context, the bearer tests from a buff's
// context. Both must give the same answer for the same actor.
TEST(ZorvaGauge, TheMarkerTestsReadTheOwnerTheBearerAndTheBuffsFlags)
{
    struct Case {
        const char* name;
        std::vector<const char*> markers;
        bool hardMode, flame, either, requirements;
    };
    // The kunai row grants a variant marker that none of these tests may take for another. The
    // requirement alone does not count as hard mode.
    const Case cases[] = {
        {"no marker", {}, false, false, false, false},
        {"hard mode", {kHardModeMarker}, true, false, true, false},
        {"flame", {kFlameVariant}, false, true, true, false},
        {"kunai", {"Buff_Zorva_Variant_Kunai"}, false, false, false, false},
        {"both", {kHardModeMarker, kFlameVariant}, true, true, true, false},
        {"requirements", {kRequirementsMet}, false, false, false, true},
    };
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared, but each row gets its own actor, so markers granted for an earlier
        // row cannot answer for a later one.
        G::CActor* zorva = world.addActor(0, {}, 2);
        ASSERT_NE(zorva, nullptr);
        for (const char* marker : c.markers)
            world.grant(zorva, marker);
        G::CBuff* persistent = world.grant(zorva, kPersistent);
        ASSERT_NE(persistent, nullptr);
        G::EvalContext buff;
        buff.init(persistent);
        G::CAbility* ability = world.addAbility(zorva, 7);
        ASSERT_NE(ability, nullptr);
        G::TimelineContext timeline;
        timeline.init(ability, 0.0f);
        EXPECT_EQ(ownerIsHardMode(timeline), c.hardMode);
        EXPECT_EQ(bearerIsHardMode(buff), c.hardMode);
        EXPECT_EQ(ownerIsFlameVariant(timeline), c.flame);
        EXPECT_EQ(bearerIsFlameVariant(buff), c.flame);
        EXPECT_EQ(ownerIsFlameVariantOrHardMode(timeline), c.either);
        EXPECT_EQ(bearerHasHardModeRequirements(buff), c.requirements);
    }
    // Without an owner or a bearer: nothing carried.
    G::TimelineContext none;
    // Contexts that were not initialised must answer false or 0 and not fail, since there is no
    // actor to look at.
    EXPECT_FALSE(ownerIsFlameVariantOrHardMode(none));
    G::EvalContext empty;
    EXPECT_FALSE(bearerIsHardMode(empty));
    EXPECT_FALSE(isEnragedLatched(empty));
    EXPECT_FLOAT_EQ(bladeVisibleValue(empty).asFloat(), 0.0f);
}

TEST(ZorvaGauge, TheLatchTheNarrativeFlagAndTheValuesReadTheBuff)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    G::CActor* zorva = world.addActor(0, {}, 2);
    G::CBuff* persistent = world.grant(zorva, kPersistent);
    ASSERT_NE(persistent, nullptr);
    G::EvalContext context;
    context.init(persistent);
    EXPECT_FALSE(isEnragedLatched(context)) << "a missing variable reads 0";
    EXPECT_FALSE(narrativeFired(context));
    // The two flags are stored as integers and the blade value as a float, matching how they are
    // read back.
    write(persistent, kIsEnraged, int32_t(1));
    write(persistent, kNarrativeFlag, int32_t(1));
    write(persistent, kBladeVisible, 1.0f);
    EXPECT_TRUE(isEnragedLatched(context));
    EXPECT_TRUE(narrativeFired(context));
    EXPECT_FLOAT_EQ(bladeVisibleValue(context).asFloat(), 1.0f);
    // The latch is an exact comparison with 1 and not a test for non-zero.
    write(persistent, kIsEnraged, int32_t(2));
    EXPECT_FALSE(isEnragedLatched(context)) << "only 1 latches";
    // The time is read once and the world does not advance, so the offsets of 1 and 3 seconds can
    // be compared exactly.
    const float now = G::getWorldTime();
    EXPECT_FLOAT_EQ(nowPlusOne(context).asFloat(), now + 1.0f);
    EXPECT_FLOAT_EQ(nowPlusThree(context).asFloat(), now + 3.0f);
    EXPECT_FLOAT_EQ(effectValueOne(context).asFloat(), 1.0f);
}

// A world without a level (no CLevel, so no centre locator): the blink
// lands within 10 of Zorva in x and z, and the facing and destination
// callbacks answer without a level too.
TEST(ZorvaBlink, WithoutALevelTheBlinkStaysNearZorva)
{
    Testing::ContentWorld world;
    ASSERT_TRUE(world.ready());
    // With a live level the blink could use its centre locator, and the bounds below would no
    // longer describe the case tested here.
    ASSERT_EQ(G::CLevel::findLive(), nullptr);
    G::CActor* zorva = world.addActor(0, {3.0f, 0.0f, -4.0f}, 2, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(zorva, nullptr);
    G::CAbility* blink = world.addAbility(zorva, Kiv::Base::hashFnv1a("Zorva_Blink_ToKunaiFan"));
    ASSERT_NE(blink, nullptr);
    G::TimelineContext context;
    context.init(blink, 0.0f);
    // The point may differ from call to call, so the bounds are checked over many calls. x and z
    // are limited separately: the allowed area is a square around (3, -4), not a circle.
    for (int i = 0; i < 200; ++i) {
        const Kiv::Math::Vector3 p = blinkPoint(context, zorva);
        EXPECT_LE(std::fabs(p.x - 3.0f), 10.0f);
        EXPECT_LE(std::fabs(p.z + 4.0f), 10.0f);
    }
    // The start value lies far outside the bounds (99 - 3 = 96), so a callback that writes nothing
    // fails the checks.
    Kiv::Math::Vector2 point{99.0f, 99.0f};
    blinkDestination(context, zorva, nullptr, &point);
    EXPECT_LE(std::fabs(point.x - 3.0f), 10.0f);
    // The y of the two-dimensional result holds the world's z, so it is compared with -4.
    EXPECT_LE(std::fabs(point.y + 4.0f), 10.0f);
    Kiv::Math::Vector2 facing{};
    blinkFacing(context, zorva, nullptr, &facing);
    // The facing starts as zero, so the 1 must come from the callback; it matches the actor's
    // forward direction along z.
    EXPECT_NEAR(facing.y, 1.0f, 1e-5f);
    // No actor at all: the origin, and nothing written through a null.
    EXPECT_FLOAT_EQ(blinkPoint(context, nullptr).x, 0.0f);
    // This line has no result to compare; the test passes if the call returns with the actor, the
    // third argument and the output all null.
    blinkDestination(context, nullptr, nullptr, nullptr);
}

} // namespace
} // namespace Kiv::Solvane
