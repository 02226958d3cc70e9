// The hero powers' shared shapes and the astral powers on actors of a
// content world with the game's blocks: the has-buff conditions by the
// actor they test, the guarded quotient, the event keys, the trackers and
// second picks, and the astral value callbacks over their design records.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Powers/Powers_AstralDark.h"
#include "Common/Behaviors/Powers/Powers_AstralLight.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Helpers/PowerSelections.h"
#include "Common/Helpers/PowerValues.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

// These indexes are shared by withAttributes(), which seeds them, and attribute(), which reads
// them back. Tests that expect 200 plus a bonus or a changed speed depend on both sides naming the
// same slot.
constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
constexpr uint32_t kMoveSpeed = 2;

// A buff only carried and counted, for the condition tests.
void buildNothing(CBuff*) {}
// The name is spelled in three places that must agree: this link, the descriptor pushed in the
// fixture's constructor, and the hash that the has-buff conditions are given.
Kiv::Gameplay::BuffDefinitionLink gMark("Test_PowerMark", &buildNothing);

// The records' words: floats at 4i, integers where given.
struct Word {
    // Counted in four-byte words, not bytes: index 9 lands at bytes 36 to 39.
    uint32_t index;
    float value;
    // Chooses the bit pattern that is stored. The float 1.0 and the integer 1 have different
    // bytes, so a word read as an integer must be marked here.
    bool integer = false;
};
// Builds the raw bytes of one design record. Words that are not named stay zero, so a row states
// only what its test depends on.
std::string row(std::initializer_list<Word> words)
{
    // 112 bytes hold 28 words, so an index has to lie between 0 and 27.
    std::string bytes(112, '\0');
    for (const Word& w : words) {
        if (w.integer) {
            // The integer travels through the float member and is converted back here, which is
            // exact for the small counts used in the rows.
            const int32_t i = int32_t(w.value);
            std::memcpy(&bytes[w.index * 4], &i, sizeof i);
        } else {
            // Copied bytewise because the string is a plain character buffer; a float pointer into
            // it would break the aliasing rules.
            std::memcpy(&bytes[w.index * 4], &w.value, sizeof w.value);
        }
    }
    return bytes;
}
// For example, integer(21, 1) stores the integer 1 in word 21, where {21, 1.0f} would store the
// bits of a float.
Word integer(uint32_t index, int32_t value) { return {index, float(value), true}; }

const char* const kPowers[] = {
    "Buff_Astral_001_LightAttacks",    "Buff_Astral_002_LightStrike",       "Buff_Astral_003_LightDash",
    "Buff_Astral_004_LightAbilities",  "Buff_Astral_005_AstralInsight",     "Buff_Astral_006_Daydreamer",
    "Buff_Astral_007_GiftOfTheDreamer", "Buff_Astral_008_LightEmbrace",     "Buff_Astral_009_EternalLight",
    "Buff_Astral_010_Revival",         "Buff_Astral_011_AncestralGuardian", "Buff_Astral_012_Illumination",
    "Buff_Astral_026_Flashbang",       "Buff_Astral_013_DarkAttacks",       "Buff_Astral_014_DarkStrike",
    "Buff_Astral_015_DarkDash",        "Buff_Astral_016_DarkAbilities",     "Buff_Astral_017_DragonsClaw",
    "Buff_Astral_018_GiftOfTheDragon", "Buff_Astral_019_DarkEmbrace",       "Buff_Astral_020_DarkStar",
    "Buff_Astral_021_EternalDarkness", "Buff_Astral_022_CoreCollapse",      "Buff_Astral_023_LingeringDarkness",
    "Buff_Astral_024_CallOfTheVoid",   "Buff_Astral_025_Eclipse",
};
// Buffs that come along with a power. No test applies them itself; they are looked up after a
// power has been applied or cancelled, to see what it brought or took away.
const char* const kHeld[] = {
    "Buff_PowerCountTracker_Astral", "Buff_PowerCountTracker_Dark", "Buff_PowerCountTracker_Light",
    "Buff_Effect_Primary",           "Buff_Effect_Strike",          "Buff_Effect_Dash",
    "Buff_Effect_Special",           "Buff_Effect_Tool",
};

class AstralPowersTest : public ::testing::Test {
protected:
    // Descriptors go in first, the status definitions are linked and folded next, and the actors
    // arrive last. apply() relies on this being finished, because it finds a descriptor by the
    // hash of its name.
    AstralPowersTest()
    {
        std::vector<Kiv::Testing::TestBuff> descriptors;
        for (const char* name : kPowers)
            descriptors.push_back({name, 0, 3, true, true});
        for (const char* name : kHeld)
            descriptors.push_back({name, 0, 13, true, true});
        // The names come from the status code itself, so a status added there gets its descriptor
        // here without an edit.
        for (const char* name : StatusEffects::definitionNames())
            descriptors.push_back({name, 0, 9, true});
        // The markers need descriptors of their own because they are applied by name to an actor
        // that does not hold the power.
        descriptors.push_back({"Buff_Astral_022_CoreCollapse_Marker", 0, 3, true});
        descriptors.push_back({"Buff_Astral_024_CallOfTheVoid_Marker", 0, 3, true});
        descriptors.push_back({"Test_PowerMark", 0, 3, true});
        // A constructor cannot use the fatal ASSERT macros, since they return from the function. A
        // failed load is therefore recorded and construction goes on.
        EXPECT_TRUE(Kiv::Testing::loadBuffDescriptors(descriptors));
        StatusEffects::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        // The last argument is the team: the hero is on 1 and the enemy on 2, two units apart on
        // x. The selection and radius tests count on both facts.
        mpHero = withAttributes(mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 1));
        mpEnemy = withAttributes(mWorld.addActor(0, {2.0f, 0.0f, 0.0f}, 2));
    }
    // A live actor the selections may find.
    CActor* withAttributes(CActor* actor)
    {
        // Health starts far below its maximum so that a heal shows in full: 50 can take two heals
        // of 25 and still be under 200.
        Kiv::Testing::giveAttributes(actor, {{kHealth, 50.0f}, {kHealthMax, 200.0f}, {kMoveSpeed, 10.0f}});
        Kiv::Gameplay::changeWorldFlags(
            actor, Kiv::Gameplay::ActorQuery::kStateFlag5 | Kiv::Gameplay::ActorQuery::kStateFlag17, true);
        // Handing the actor back lets the call wrap addActor() in a single expression.
        return actor;
    }

    // Applies a buff through the target's buff set and returns the instance now held. Applying a
    // name that is already held adds to it, so tests that need an exact level cancel the old
    // instance first. Without a source the target is its own bestower.
    CBuff* apply(CActor* target, const char* name, int32_t stacks = 1, CActor* source = nullptr)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        // Non-fatal, because a function that returns a pointer cannot use ASSERT. The check below
        // then returns null, and callers assert on that.
        EXPECT_NE(descriptor, nullptr) << name;
        auto* set = Kiv::Gameplay::findBuffSet(target);
        if (!descriptor || !set)
            return nullptr;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = stacks;
        // The hero bestows its own powers.
        args.mInstigatorId = Kiv::Gameplay::getWorldId(source ? source : target);
        bool created = false;
        set->applyBuff(created, args);
        // Looked up afresh by name, so the result is what the set really holds after the
        // application, or null if nothing by that name stayed.
        return present(target, name);
    }
    // Goes from the name's hash to a net id and from there to the instance. An id of 0 stands for
    // not held, and an actor without a buff set gives null as well.
    static CBuff* present(CActor* actor, const char* name)
    {
        auto* set = Kiv::Gameplay::findBuffSet(actor);
        const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    // An absent buff counts as 0, which lets the tests expect 0 without first asking whether the
    // buff is there.
    static int32_t stacks(CActor* actor, const char* name)
    {
        CBuff* buff = present(actor, name);
        return buff ? int32_t(buff->getStackCount()) : 0;
    }
    // A scalar attribute sits in the x component of the vector.
    static float attribute(CActor* actor, uint32_t index) { return Kiv::Gameplay::getAttributeVector(actor, index).x; }
    // Writes the variable that PowerShapes::powerCounter() reads, straight into the buff's own
    // table. This puts a power at a chosen count without raising the events that would lead there.
    static void setCounter(CBuff* buff, int32_t value)
    {
        Kiv::Gameplay::ScriptVariables::applyToTable(&buff->mVariables, 1, kBuffVar_Aux, value);
    }

    // Must run before a power is applied, because some powers read their row as they begin. Where
    // a value depends on the level, neighbouring words hold levels 1 to 3: Dark Strike at level 2
    // takes word 22 (2 stacks) and word 14 (4 seconds' worth of duration), while level 3 takes
    // words 23 and 15.
    bool loadRecords()
    {
        return mWorld.loadRecords({
            {"*Buff_Astral_014_DarkStrike*", "PowerStats",
             row({{9, 20.0f}, {10, 35.0f}, {11, 50.0f}, {13, 3.0f}, {14, 4.0f}, {15, 5.0f}, integer(21, 1),
                  integer(22, 2), integer(23, 3)})},
            {"*Buff_Astral_015_DarkDash*", "PowerStats",
             row({{5, 20.0f}, {6, 22.0f}, {7, 24.0f}, {9, 25.0f}, {10, 40.0f}, {11, 60.0f}, {16, 0.5f}})},
            {"*Buff_Astral_016_DarkAbilities*", "PowerStats",
             row({{13, 3.0f}, {14, 4.0f}, {15, 5.0f}, integer(21, 1), integer(22, 1), integer(23, 2)})},
            {"*Buff_Astral_017_DragonsClaw*", "PowerStats", row({{9, 0.02f}, {10, 0.03f}, {11, 0.04f}})},
            {"*Buff_Astral_019_DarkEmbrace*", "PowerStats",
             row({{9, 0.05f}, {10, 0.08f}, {11, 0.1f}, {17, 0.5f}, {18, 0.6f}, {19, 0.7f}})},
            {"*Buff_Astral_020_DarkStar*", "PowerStats", row({{16, 0.1f}, {17, 0.15f}})},
            {"*Buff_Astral_021_EternalDarkness*", "PowerStats", row({{17, 0.25f}, {18, 0.5f}, {19, 0.75f}})},
            {"*Buff_Astral_025_Eclipse*", "PowerStats", row({integer(21, 1), integer(22, 2), integer(23, 3)})},
            {"*Buff_Astral_009_EternalLight*", "PowerStats", row({{17, 0.25f}, {18, 0.5f}, {19, 0.75f}})},
            {"*PermaUpgrade_Combat_015_StickySubstances*", "PowerStats", row({{18, 0.1f}})},
            {"*Buff_Astral_006_Daydreamer*", "PowerStats", row({{16, 2.9f}, {17, 0.5f}, {18, 0.75f}, {19, 1.0f}})},
            {"*Buff_Astral_010_Revival*", "PowerStats", row({{17, 25.0f}, {18, 40.0f}, {19, 60.0f}, integer(20, 2)})},
            {"*Buff_Astral_013_DarkAttacks*", "PowerStats", row({{9, 0.1f}, {10, 0.2f}, {11, 0.3f}})},
            {"*Buff_Astral_022_CoreCollapse*", "PowerStats", row({{4, 3.0f}, {13, 0.5f}, {14, 0.75f}, {15, 1.0f}})},
            {"*Buff_Astral_024_CallOfTheVoid*", "PowerStats", row({{9, 3.0f}, {10, 5.0f}, {11, 7.0f}, {16, 12.0f}})},
            {"*Buff_Astral_001_LightAttacks*", "PowerStats", row({{9, 0.01f}, {10, 0.02f}, {11, 0.03f}})},
            {"*Buff_Astral_002_LightStrike*", "PowerStats",
             row({{13, 2.0f}, {14, 2.5f}, {15, 3.0f}, integer(21, 1), integer(22, 1), integer(23, 2)})},
            {"*Buff_Astral_008_LightEmbrace*", "PowerStats", row({{17, 0.03f}, {18, 0.04f}, {19, 0.05f}})},
            {"*Buff_Astral_003_LightDash*", "PowerStats", row({{13, 2.0f}, {14, 2.5f}, {15, 3.0f}})},
        });
    }

    // gtest constructs the fixture anew for each TEST_F, so actors, their buffs and their
    // attributes do not carry over from one test to the next.
    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CActor* mpEnemy = nullptr;
};

} // namespace

// Pins the hash to literal keys. A changed hash function or a changed spelling of an event name
// fails here by name, instead of showing up as a handler that is silently not reached.
TEST(PowerShapes, TheLocalEventKeysAreTheHashesOfTheirNames)
{
    const struct {
        const char* name;
        uint32_t key;
    } cases[] = {
        {"onApply", 0xff9e0ae4},         {"onEnd", 0x1e388df5},
        {"onReapply", 0x2823548f},       {"onStacksChanged", 0x1994b79f},
        {"onTimeOut", 0x9aa32023},       {"onPreCalculateDamage", 0xb9dd3a82},
        {"onPostCalculateDamage", 0xb500aa8f}, {"onDealDamage", 0x5cc9fe83},
        {"onReceiveDamage", 0xfbc6e518}, {"onPostReceiveDamage", 0x661c253e},
        {"onReceiveHeal", 0x6aece3c3},   {"onAbilityActivate", 0x71597ed7},
        {"onActorDeath", 0x88534639},    {"onPurchased", 0xf3efb1fd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hashFnv1a(c.name), c.key) << c.name;
}

// The quotient is passed on only if the divisor is above zero and the result is finite. Otherwise
// the caller gets 0 and one error that names the row.
TEST(PowerValues, GuardedQuotientIsZeroWithOneErrorForABadDivisor)
{
    // Not-a-number needs its own case: it is neither above zero nor at or below it, so a guard
    // written as a test for "zero or less" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float numerator;
        float divisor;
        float expected;
        size_t errors;
    } cases[] = {
        {"a positive divisor", 3.0f, 2.0f, 1.5f, 0},
        {"zero", 3.0f, 0.0f, 0.0f, 1},
        {"negative", 3.0f, -2.0f, 0.0f, 1},
        {"not a number", 3.0f, nan, 0.0f, 1},
        {"an infinite quotient", infinity, 2.0f, 0.0f, 1},
        {"an overflowing quotient", 3.0e38f, 1.0e-3f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case starts the count at zero, so an error of an earlier case
        // cannot satisfy a later one.
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(PowerValues::guardedQuotient(c.numerator, c.divisor, "*Row*"), c.expected);
        EXPECT_EQ(log.count(), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.contains("*Row*"));
        }
    }
}

TEST_F(AstralPowersTest, HasBuffConditionsTestTheirOwnActorAndAMissingOneIsFalse)
{
    // Borne by the hero but bestowed by the enemy. With two different actors, a condition that
    // tests the wrong one gives a wrong answer instead of passing by chance.
    CBuff* carrier = apply(mpHero, "Buff_PlayerFacing_OffensiveBuff", 1, mpEnemy);
    ASSERT_NE(carrier, nullptr);
    // Applied by an actor that no longer exists: the bestower tests nobody.
    CBuff* unsourced = nullptr;
    {
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a("Buff_PlayerFacing_DefensiveDebuff"), "*AllBuffs*"));
        args.mInstigatorId = 0x7fff0001;
        bool created = false;
        ASSERT_NE(args.mpDescriptor, nullptr);
        // Calls the buff set directly because apply() fills in the id of a real actor, and this
        // case needs an id that belongs to none.
        unsourced = Kiv::Gameplay::findBuffSet(mpHero)->applyBuff(created, args);
    }
    ASSERT_NE(unsourced, nullptr);
    // One shot serves all the cases. It is created without an actor, and the shot-owner case sets
    // its owner on each call.
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    const uint32_t mark = hashFnv1a("Test_PowerMark");

    // Which actor each class tests, set to the actor under test or to none.
    enum Kind { kBearer, kBestower, kOther, kShotOwner, kTouched };
    // Runs one condition class against one actor. A null actor asks for the case where the tested
    // actor is missing, which each class reaches in a different way.
    auto evaluate = [&](Kind kind, CActor* actor, int32_t minimum, uint8_t negate) {
        Kiv::Gameplay::EvalContext context;
        context.init(carrier);
        Kiv::Gameplay::ShotContext shotContext;
        shotContext.init(shot, 0.0f);
        switch (kind) {
        case kBearer: {
            BearerHasBuffCondition condition(mark, minimum, negate);
            // The carrier's context does have a bearer, so the missing one cannot be set up
            // through it; testActor() is handed null instead.
            return actor ? condition.evaluate(context) : condition.testActor(nullptr);
        }
        case kBestower: {
            BestowerHasBuffCondition condition(mark, minimum, negate);
            if (actor)
                return condition.evaluate(context);
            // A second context on the buff with the unknown instigator replaces the carrier's,
            // whose bestower is the enemy.
            Kiv::Gameplay::EvalContext alone;
            alone.init(unsourced);
            return condition.evaluate(alone);
        }
        case kOther: {
            OtherActorHasBuffCondition condition(mark, minimum, negate);
            context.mpFirstActor = actor;
            return condition.evaluate(context);
        }
        case kShotOwner: {
            ShotOwnerHasBuffCondition condition(mark, minimum, negate);
            // The owner stays on the shared shot after the call, so it has to be set every time,
            // to null as well.
            shot->mOwner.set(actor);
            return condition.evaluate(shotContext);
        }
        case kTouched: {
            TouchedActorHasBuffCondition condition(mark, minimum, negate);
            shotContext.mpContextActor = actor;
            return condition.evaluate(shotContext);
        }
        }
        // Reached by none of the five kinds; it gives the lambda a result on every path.
        return false;
    };
    const struct {
        const char* name;
        Kind kind;
        CActor* tested;
    } classes[] = {
        {"bearer", kBearer, mpHero},          {"bestower", kBestower, mpEnemy},
        {"other actor", kOther, mpEnemy},     {"shot owner", kShotOwner, mpHero},
        {"touched actor", kTouched, mpEnemy},
    };
    // A minimum of 0 passes with any stack held but not with none, and a positive minimum passes
    // from that count upwards. A minimum of -1 fails at 2 stacks and passes at 3, the figure in
    // the mark's descriptor.
    const struct {
        int32_t held;
        int32_t minimum;
        bool carries;
    } levels[] = {
        {0, 0, false}, {1, 0, true}, {1, 2, false}, {2, 2, true},
        {3, 2, true},  {2, -1, false}, {3, -1, true},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        for (const auto& level : levels) {
            SCOPED_TRACE("held " + std::to_string(level.held) + ", minimum " + std::to_string(level.minimum));
            // The marks have to go before each level, since applying adds stacks: 1 left over from
            // the row before plus 2 would make 3.
            Kiv::Gameplay::findBuffSet(c.tested)->cancelByTag(mark);
            if (level.held > 0) {
                ASSERT_NE(apply(c.tested, "Test_PowerMark", level.held), nullptr);
            }
            EXPECT_EQ(evaluate(c.kind, c.tested, level.minimum, 0), level.carries);
            // Negation turns the answer round only while there is an actor to test.
            EXPECT_EQ(evaluate(c.kind, c.tested, level.minimum, 1), !level.carries);
            // With nobody to test, both forms are false. The negated form is therefore not simply
            // the opposite of the plain one, and a caller cannot read it as "the actor lacks the
            // buff" unless an actor exists.
            EXPECT_FALSE(evaluate(c.kind, nullptr, level.minimum, 0));
            EXPECT_FALSE(evaluate(c.kind, nullptr, level.minimum, 1));
        }
        // Marks left behind would hide errors in the next class. The hero would still carry 3
        // after the bearer's turn, and a bestower condition that wrongly looked at the bearer
        // could then pass.
        Kiv::Gameplay::findBuffSet(c.tested)->cancelByTag(mark);
    }
}

// A name with no definition yields null rather than an empty buff, so a caller has to check the
// result.
TEST_F(AstralPowersTest, AnUnregisteredNameBuildsNothing)
{
    Kiv::Gameplay::BuffApplication application;
    EXPECT_EQ(Kiv::Gameplay::applyBuffByName(mpHero, "Buff_Astral_999_Unknown", application), nullptr);
}

TEST_F(AstralPowersTest, TrackersCountTheHeldPowersOfTheirGroup)
{
    ASSERT_TRUE(loadRecords());
    // Three different powers at one stack each: the trackers count powers, and each of these
    // belongs to both the dark and the astral group.
    for (const char* power : {"Buff_Astral_013_DarkAttacks", "Buff_Astral_014_DarkStrike", "Buff_Astral_015_DarkDash"})
        ASSERT_NE(apply(mpHero, power), nullptr) << power;
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Dark"), 3);
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Astral"), 3);
    // The dark abilities count among the astral powers only.
    ASSERT_NE(apply(mpHero, "Buff_Astral_016_DarkAbilities"), nullptr);
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Dark"), 3);
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Astral"), 4);
    // The slot effects carry the element tag as their first id.
    CBuff* strike = present(mpHero, "Buff_Effect_Strike");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(uint32_t(strike->getIntParam3()), PowerShapes::ElementTag::kAstralDark);

    // Cancelling a power takes back what it brought. Both trackers drop by one, and the strike
    // effect disappears because this was the only strike power held.
    present(mpHero, "Buff_Astral_014_DarkStrike")->cancel();
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Dark"), 2);
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Astral"), 3);
    EXPECT_EQ(present(mpHero, "Buff_Effect_Strike"), nullptr);
}

TEST_F(AstralPowersTest, ASecondPickKeepsTheInstanceAndOnlyARestartSetOperationBeginsAgain)
{
    ASSERT_TRUE(loadRecords());
    // Dark Embrace keeps what it computed at its begin: one dark power.
    CBuff* embrace = apply(mpHero, "Buff_Astral_019_DarkEmbrace");
    ASSERT_NE(embrace, nullptr);
    // Measured while Dark Embrace itself is the only dark power. The second dark power below would
    // change the result if the speed were computed again.
    const float speedAtOne = attribute(mpHero, kMoveSpeed);
    ASSERT_NE(apply(mpHero, "Buff_Astral_013_DarkAttacks"), nullptr);
    // The second pick must return the same instance with its level raised. Beginning again would
    // read two dark powers and the row's second word, 0.08 instead of 0.05, and the speed would
    // move.
    EXPECT_EQ(apply(mpHero, "Buff_Astral_019_DarkEmbrace"), embrace);
    EXPECT_EQ(embrace->getStackCount(), 2u);
    EXPECT_FLOAT_EQ(attribute(mpHero, kMoveSpeed), speedAtOne);
    // Dark Embrace and Dark Attacks make 2. Had the second pick applied the tracker once more, it
    // would stand at 3.
    EXPECT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Dark"), 2) << "the tracker application is not begun again";

    // Revival (restart set) begins again at the re-application with the row
    // of its new level: 200 + 40 instead of 200 + 25.
    CBuff* revival = apply(mpHero, "Buff_Astral_010_Revival");
    ASSERT_NE(revival, nullptr);
    const float withRevival = attribute(mpHero, kHealthMax);
    EXPECT_EQ(apply(mpHero, "Buff_Astral_010_Revival"), revival);
    EXPECT_EQ(revival->getStackCount(), 2u);
    // The old modifier is replaced, not added to: the maximum goes from 225 to 240, a rise of 15.
    // Stacking both would have raised it by 40.
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealthMax) - withRevival, 40.0f - 25.0f);
}

// Stacks and duration are built separately. Eclipse adds its integer word to the strike's stacks,
// while Eternal Darkness and the sticky upgrade lengthen the duration. The lengthening parts are
// summed before multiplying: the last case gives 4 x (1 + 0.1 + 0.75) = 7.4, where multiplying
// them one after another would give 7.7.
TEST_F(AstralPowersTest, DarknessOfTheStrikeFollowsEclipseEternalDarknessAndTheStickyUpgrade)
{
    ASSERT_TRUE(loadRecords());
    CBuff* strike = apply(mpHero, "Buff_Astral_014_DarkStrike", 2);
    ASSERT_NE(strike, nullptr);
    Kiv::Gameplay::EvalContext context;
    // The context is set up once for all cases. The callbacks look up the other powers when they
    // are called, so they see each change made in the loop.
    context.init(strike);
    const struct {
        int32_t eclipse;
        int32_t eternal;
        int32_t sticky;
        int32_t stacks;
        float duration;
    } cases[] = {
        {0, 0, 0, 2, 4.0f},
        {1, 0, 0, 3, 4.0f},
        {3, 0, 0, 5, 4.0f},
        {0, 2, 0, 2, 4.0f * (1.0f + 0.5f)},
        {0, 0, 3, 2, 4.0f * (1.0f + 0.1f * 3)},
        {2, 3, 1, 4, 4.0f * (1.0f + 0.1f + 0.75f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("eclipse " + std::to_string(c.eclipse) + " eternal " + std::to_string(c.eternal) + " sticky "
                     + std::to_string(c.sticky));
        // Levels would otherwise pile up from case to case, because applying a held power adds to
        // it.
        for (const char* power : {"Buff_Astral_025_Eclipse", "Buff_Astral_021_EternalDarkness",
                                  "Buff_PermaUpgrade_Combat_015_StickySubstances"})
            Kiv::Gameplay::findBuffSet(mpHero)->cancelByTag(hashFnv1a(power));
        if (c.eclipse)
            apply(mpHero, "Buff_Astral_025_Eclipse", c.eclipse);
        if (c.eternal)
            apply(mpHero, "Buff_Astral_021_EternalDarkness", c.eternal);
        // Granted through the world because this upgrade is not in the fixture's lists of powers.
        // Its share grows with the stacks: 3 stacks of 0.1 give 0.3.
        if (c.sticky)
            mWorld.grant(mpHero, "Buff_PermaUpgrade_Combat_015_StickySubstances", c.sticky);
        EXPECT_EQ(AstralDark::darknessStacks(context).asInt(), c.stacks);
        EXPECT_FLOAT_EQ(AstralDark::darknessDuration(context).asFloat(), c.duration);
    }
}

TEST_F(AstralPowersTest, TheDarkShellFollowsEternalLightAndEclipse)
{
    ASSERT_TRUE(loadRecords());
    // Level 3 selects word 15 for the duration (5) and word 23 for the stacks (2).
    CBuff* abilities = apply(mpHero, "Buff_Astral_016_DarkAbilities", 3);
    ASSERT_NE(abilities, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(abilities);
    EXPECT_FLOAT_EQ(AstralDark::shellDuration(context).asFloat(), 5.0f);
    EXPECT_EQ(AstralDark::shellStacks(context).asInt(), 2);
    // Eternal Light at level 2 brings word 18, so the duration becomes 5 x 1.5 = 7.5, and Eclipse
    // at level 1 adds one stack. The same context reports both, as the values are computed at each
    // call.
    apply(mpHero, "Buff_Astral_009_EternalLight", 2);
    apply(mpHero, "Buff_Astral_025_Eclipse", 1);
    EXPECT_FLOAT_EQ(AstralDark::shellDuration(context).asFloat(), 5.0f * 1.5f);
    EXPECT_EQ(AstralDark::shellStacks(context).asInt(), 3);
}

// A dash start under Light Dash puts the light shell on the hero for the
// dash row's time, lengthened by Eternal Light's word of its own level.
TEST_F(AstralPowersTest, LightDashsShellFollowsEternalLight)
{
    ASSERT_TRUE(loadRecords());
    ASSERT_NE(apply(mpHero, "Buff_Astral_003_LightDash"), nullptr);
    const struct {
        const char* name;
        int32_t eternalLight;
        float shell;
    } cases[] = {
        {"without Eternal Light", 0, 2.0f},
        {"Eternal Light at level 2: row 13 x (1 + word 18)", 2, 2.0f * 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.eternalLight) {
            ASSERT_NE(apply(mpHero, "Buff_Astral_009_EternalLight", c.eternalLight), nullptr);
        }
        // The event is executed on the spot instead of being queued, so the shell can be looked up
        // in the next statement.
        Kiv::Gameplay::ActionSignalBuffEvent(Kiv::Gameplay::ActorReference(mpHero), hashFnv1a("OnDashStart"), 0, 0,
                                             0, 0)
            .execute(false);
        CBuff* shell = present(mpHero, "Buff_PlayerFacing_LightShell");
        ASSERT_NE(shell, nullptr);
        EXPECT_FLOAT_EQ(shell->getDuration(), c.shell);
        // Taken off so that the next dash creates a new shell with its own duration instead of
        // applying onto this one.
        shell->cancel();
    }
}

TEST_F(AstralPowersTest, TheBoltsDamageFollowsItsOwnersLevelAndWithoutAnOwnerIsWordNine)
{
    ASSERT_TRUE(loadRecords());
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    Kiv::Gameplay::ShotContext context;
    context.init(shot, 0.0f);
    // A shot without an owner has no level to read and falls back to word 9. That differs from an
    // owner who lacks the power: level 0 gives no damage at all, as the first case below shows.
    EXPECT_FLOAT_EQ(AstralDark::boltDamage(context).asFloat(), 25.0f); // no owner
    // One plus word 16, so 0.5 in the row means half as much again.
    EXPECT_FLOAT_EQ(AstralDark::boltDarknessMultiplier(context).asFloat(), 1.5f);
    shot->mOwner.set(mpHero);
    const struct {
        int32_t level;
        float damage;
    } cases[] = {{0, 0.0f}, {1, 25.0f}, {2, 40.0f}, {3, 60.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Kiv::Gameplay::findBuffSet(mpHero)->cancelByTag(hashFnv1a("Buff_Astral_015_DarkDash"));
        if (c.level)
            apply(mpHero, "Buff_Astral_015_DarkDash", c.level);
        EXPECT_FLOAT_EQ(AstralDark::boltDamage(context).asFloat(), c.damage);
    }
}

TEST_F(AstralPowersTest, DragonsClawAndDarkStarReadTheirCounter)
{
    ASSERT_TRUE(loadRecords());
    // Level 2 selects word 10, the 0.03 that the loop below multiplies.
    CBuff* claw = apply(mpHero, "Buff_Astral_017_DragonsClaw", 2);
    ASSERT_NE(claw, nullptr);
    // The first application starts the counter at 0.
    ASSERT_TRUE(PowerShapes::powerCounter(claw).has_value());
    EXPECT_EQ(*PowerShapes::powerCounter(claw), 0);
    Kiv::Gameplay::EvalContext context;
    context.init(claw);
    // The bonus counts one more than the counter, so a new power already has an effect: 0.03 at 0,
    // 0.06 at 1 and 0.15 at 4. The last value stays in place, and the event after the loop raises
    // it to 5.
    for (int32_t n : {0, 1, 4}) {
        SCOPED_TRACE(n);
        setCounter(claw, n);
        EXPECT_FLOAT_EQ(AstralDark::dragonsClawBonus(context).asFloat(), 0.03f * float(n + 1));
    }
    // A dark-coin event raises it by one.
    claw->raiseEvent(hashFnv1a("Buff_Currency_Gained_DarkCoins_FromRewards"), 0, false);
    EXPECT_EQ(*PowerShapes::powerCounter(claw), 5);

    // Without revive tokens the star stores trunc(word 16 x 100) and its
    // bonus is that counter x 0.01.
    CBuff* star = apply(mpHero, "Buff_Astral_020_DarkStar");
    ASSERT_NE(star, nullptr);
    ASSERT_TRUE(PowerShapes::powerCounter(star).has_value());
    EXPECT_EQ(*PowerShapes::powerCounter(star), 10);
    Kiv::Gameplay::EvalContext starContext;
    starContext.init(star);
    EXPECT_FLOAT_EQ(AstralDark::darkStarBonus(starContext).asFloat(), 0.1f);
}

TEST_F(AstralPowersTest, DarkStarConvertsTheWholeReviveTokensAndGivesThemUp)
{
    ASSERT_TRUE(loadRecords());
    // Has to exist, with its tokens filled in, before the star is applied, because the conversion
    // happens as the star begins.
    auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(
        Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    constexpr uint32_t kReviveTokens = 229;
    info->mRunStats.setValue(kReviveTokens, 0, 7.9f);
    CBuff* star = apply(mpHero, "Buff_Astral_020_DarkStar");
    ASSERT_NE(star, nullptr);
    // Runs the queued actions before the run statistics are read.
    Kiv::Gameplay::ActionQueue::flush();
    // 7.9 tokens count as 7: trunc((word 16 + word 17 x 7) x 100).
    ASSERT_TRUE(PowerShapes::powerCounter(star).has_value());
    // The expected value repeats the float arithmetic instead of stating 115. Truncation turns a
    // product just under 115 into 114, so a rounded literal could miss by one.
    EXPECT_EQ(*PowerShapes::powerCounter(star), int32_t(std::trunc((0.1f + 0.15f * 7.0f) * 100.0f)));
    EXPECT_EQ(info->mRunStats.getValue(kReviveTokens, 0), 0.0f);
    Kiv::Gameplay::EvalContext context;
    context.init(star);
    EXPECT_FLOAT_EQ(AstralDark::darkStarBonus(context).asFloat(),
                    float(*PowerShapes::powerCounter(star)) * 0.01f);
    // A second pick keeps the stored conversion (the tokens are gone).
    apply(mpHero, "Buff_Astral_020_DarkStar");
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(*PowerShapes::powerCounter(star), int32_t(std::trunc((0.1f + 0.15f * 7.0f) * 100.0f)));
}

TEST_F(AstralPowersTest, RevivalsPurchaseGrantsItsTokensAndHealsUnlessItsCounterIsSet)
{
    ASSERT_TRUE(loadRecords());
    auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(
        Kiv::Gameplay::createComponent(mpHero, CPlayerInfo::sTypeIndex));
    ASSERT_NE(info, nullptr);
    constexpr uint32_t kReviveTokens = 229;
    CBuff* revival = apply(mpHero, "Buff_Astral_010_Revival");
    ASSERT_NE(revival, nullptr);
    Kiv::Gameplay::ActionQueue::flush();
    // Held at level 1: maximum health 200 + word 17; nothing granted before
    // the purchase.
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealthMax), 225.0f);
    // A higher maximum does not raise the current health with it; only the purchase heals.
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealth), 50.0f);
    EXPECT_EQ(info->mRunStats.getValue(kReviveTokens, 0), 0.0f);

    // The cases build on each other and must stay in this order. Tokens go from 0 to 2 to 4 and
    // health from 50 to 75 to 100. The third purchase is refused, so its row repeats the figures
    // of the second.
    const struct {
        const char* name;
        std::optional<int32_t> counter;
        float tokens;
        float health;
    } cases[] = {
        // Word 20 (2) tokens, word 17 (25) healed at the default multiplier 1.
        {"the first purchase", std::nullopt, 2.0f, 75.0f},
        {"a counter at 0 (the run reset's)", 0, 4.0f, 100.0f},
        {"a counter at 1", 1, 4.0f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a value the counter is left as the application made it. A counter at 0 and one
        // that was not touched both let the purchase through; 1 blocks it.
        if (c.counter)
            setCounter(revival, *c.counter);
        revival->raiseEvent(hashFnv1a("onPurchased"), 0, false);
        Kiv::Gameplay::ActionQueue::flush();
        EXPECT_EQ(info->mRunStats.getValue(kReviveTokens, 0), c.tokens);
        EXPECT_FLOAT_EQ(attribute(mpHero, kHealth), c.health);
    }
}

// The base is truncated but the share per gain is not. At level 2 the base 2.9 counts as 2 and
// each gain adds word 18: one gain gives 2.75 and four give 5.
TEST_F(AstralPowersTest, DaydreamerAddsTheTruncatedBaseAndItsRowPerCoinGain)
{
    ASSERT_TRUE(loadRecords());
    CBuff* dreamer = apply(mpHero, "Buff_Astral_006_Daydreamer", 2);
    ASSERT_NE(dreamer, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(dreamer);
    const struct {
        std::optional<int32_t> counter;
        float bonus;
    } cases[] = {{std::nullopt, 2.0f}, {0, 2.0f}, {1, 2.75f}, {4, 2.0f + 0.75f * 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter ? std::to_string(*c.counter) : "missing");
        if (c.counter)
            setCounter(dreamer, *c.counter);
        EXPECT_FLOAT_EQ(AstralLight::daydreamerBonus(context).asFloat(), c.bonus);
    }
}

TEST_F(AstralPowersTest, DaydreamersGainHealsTheBonusAsItStoodAndKeepsTheLevel)
{
    ASSERT_TRUE(loadRecords());
    // Level 3 takes word 19, so each gain is worth exactly 1.
    CBuff* dreamer = apply(mpHero, "Buff_Astral_006_Daydreamer", 3);
    ASSERT_NE(dreamer, nullptr);
    ASSERT_EQ(dreamer->getStackCount(), 3u);
    // Maximum health 200 + trunc(2.9).
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealthMax), 202.0f);
    const float before = attribute(mpHero, kHealth);
    dreamer->raiseEvent(hashFnv1a("Buff_Currency_Gained_LightCoins_FromRewards"), 0, false);
    // The heal comes before the counter goes up. The other way round, the bonus would already be 3
    // and the hero would be healed by 3.
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealth) - before, 2.0f) << "healed by the bonus before the gain";
    EXPECT_EQ(*PowerShapes::powerCounter(dreamer), 1);
    EXPECT_FLOAT_EQ(attribute(mpHero, kHealthMax), 203.0f) << "the modifier began again with the new bonus";
    EXPECT_EQ(dreamer->getStackCount(), 3u) << "the refresh keeps the level";
    EXPECT_EQ(present(mpHero, "Buff_Astral_006_Daydreamer"), dreamer);
}

namespace {

// A hit of the attacker on the victim as the damage events carry it.
Kiv::Gameplay::DamageRecord hit(CActor* attacker, CActor* victim, uint64_t flags, float amount = 100.0f)
{
    // Base and result get the same amount in both of their entries, so a filter on the dealt
    // amount can be driven by this single argument. The adjustments a power makes are left at
    // their defaults for the test to read afterwards.
    Kiv::Gameplay::DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = amount;
    damage.mResult[0] = damage.mResult[1] = amount;
    damage.mFlags = flags;
    // The attacker is given twice, as a reference and as a world id, and the two have to name the
    // same actor.
    damage.mSourceGuid = Kiv::Gameplay::getWorldId(attacker);
    return damage;
}

void raise(CBuff* buff, uint32_t event, Kiv::Gameplay::DamageRecord& damage)
{
    // The event carries the record's address, not a copy. The handlers write into the caller's
    // record, which must stay alive during the call and can be read right after it.
    buff->raiseEvent(event, reinterpret_cast<uint64_t>(&damage), true);
}

} // namespace

// The two powers write different fields of one record. Dark Attacks at level 1 puts 0.1 into the
// power, and only against an enemy with darkness. Light Attacks at level 2 puts 0.02 x 200 = 4
// into the bonus, where 200 is the maximum health that the hero and both enemies share.
TEST_F(AstralPowersTest, TheAttackPowersChangeOnlyTheDamageTheirFiltersPass)
{
    ASSERT_TRUE(loadRecords());
    CBuff* dark = apply(mpHero, "Buff_Astral_013_DarkAttacks");
    CBuff* light = apply(mpHero, "Buff_Astral_001_LightAttacks", 2);
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(light, nullptr);
    // A second enemy without darkness, so that the darkness filter can fail while the primary-hit
    // filter still passes.
    CActor* dim = withAttributes(mWorld.addActor(0, {9.0f, 0.0f, 0.0f}, 2));
    // Given by the hero to one enemy only. In the last case this enemy attacks, which shows that
    // darkness on the attacker does not count.
    ASSERT_NE(apply(mpEnemy, "Buff_PlayerFacing_Darkness", 1, mpHero), nullptr);
    const struct {
        const char* name;
        bool heroAttacks;
        CActor* other;
        uint64_t flags;
        float power;
        float bonus;
    } cases[] = {
        {"a primary hit on a darkened enemy", true, mpEnemy, 0x1, 0.1f, 0.02f * 200.0f},
        {"a primary hit on an enemy without darkness", true, dim, 0x1, 0.0f, 0.02f * 200.0f},
        {"a primary hit with 0x800", true, mpEnemy, 0x801, 0.0f, 0.0f},
        {"not a primary hit", true, mpEnemy, 0x8, 0.0f, 0.0f},
        {"the hero hit by the darkened enemy", false, mpEnemy, 0x1, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, because the powers leave their changes in it.
        Kiv::Gameplay::DamageRecord damage =
            c.heroAttacks ? hit(mpHero, c.other, c.flags) : hit(c.other, mpHero, c.flags);
        raise(dark, Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, damage);
        raise(light, Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, damage);
        EXPECT_FLOAT_EQ(damage.mPower, c.power);
        EXPECT_FLOAT_EQ(damage.mBonus, c.bonus);
    }
}

TEST_F(AstralPowersTest, LightEmbraceReducesTheHerosDamageByTheLightPowersHeld)
{
    ASSERT_TRUE(loadRecords());
    CBuff* embrace = apply(mpHero, "Buff_Astral_008_LightEmbrace");
    ASSERT_NE(embrace, nullptr);
    for (const char* power : {"Buff_Astral_011_AncestralGuardian", "Buff_Astral_012_Illumination"})
        ASSERT_NE(apply(mpHero, power), nullptr);
    // Light Embrace counts itself, which makes three with the two powers above. Checking the
    // tracker first separates a wrong count from a wrong reduction.
    ASSERT_EQ(stacks(mpHero, "Buff_PowerCountTracker_Light"), 3);
    Kiv::Gameplay::DamageRecord taken = hit(mpEnemy, mpHero, 0x1);
    raise(embrace, Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, taken);
    // The count is read when the hit arrives: two of the three powers came after Light Embrace and
    // still count, 3 x 0.03 = 0.09. Dark Embrace, in contrast, fixes its speed when it begins.
    EXPECT_FLOAT_EQ(taken.mReduction, 3 * 0.03f);
    // The same hit the other way round. The reduction applies to what the hero takes, not to what
    // the hero deals.
    Kiv::Gameplay::DamageRecord dealt = hit(mpHero, mpEnemy, 0x1);
    raise(embrace, Kiv::Gameplay::BuffEvents::kOnPreCalculateDamage, dealt);
    EXPECT_FLOAT_EQ(dealt.mReduction, 0.0f);
}

// The two filters differ. Dark Strike needs 0x80 and is stopped by 0x800; Light Strike takes any
// primary hit, with or without 0x800. Both ignore power damage, chain links and hits that dealt
// nothing. At levels 2 and 3 their rows give 2 stacks each, from words 22 and 23.
TEST_F(AstralPowersTest, TheStrikesMarkOnlyTheHitsTheirFiltersPass)
{
    ASSERT_TRUE(loadRecords());
    CBuff* dark = apply(mpHero, "Buff_Astral_014_DarkStrike", 2);
    CBuff* light = apply(mpHero, "Buff_Astral_002_LightStrike", 3);
    ASSERT_NE(dark, nullptr);
    ASSERT_NE(light, nullptr);
    // Nine units from the hero, who stands at the origin, while the other enemy is two units away.
    CActor* far = withAttributes(mWorld.addActor(0, {9.0f, 0.0f, 0.0f}, 2));
    const struct {
        const char* name;
        uint64_t flags;
        float amount;
        int32_t darkness; // on the enemy within 4 of the hero
        int32_t blinded;  // on the enemy hit
    } cases[] = {
        {"a strike hit", 0x81, 10.0f, 2, 2},
        {"a primary hit", 0x1, 10.0f, 0, 2},
        {"a strike hit with 0x800", 0x881, 10.0f, 0, 2},
        {"power damage", 0x40000081, 10.0f, 0, 0},
        {"a chain link", 0x10000001, 10.0f, 0, 0},
        {"nothing dealt", 0x81, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both statuses come off both enemies before every case, or the expected zeros would show
        // stacks of an earlier hit.
        for (CActor* enemy : {mpEnemy, far})
            for (const char* status : {"Buff_PlayerFacing_Darkness", "Buff_PlayerFacing_BlindingLight"})
                Kiv::Gameplay::findBuffSet(enemy)->cancelByTag(hashFnv1a(status));
        Kiv::Gameplay::DamageRecord damage = hit(mpHero, mpEnemy, c.flags, c.amount);
        raise(dark, Kiv::Gameplay::BuffEvents::kOnDealDamage, damage);
        raise(light, Kiv::Gameplay::BuffEvents::kOnDealDamage, damage);
        EXPECT_EQ(stacks(mpEnemy, "Buff_PlayerFacing_Darkness"), c.darkness);
        EXPECT_EQ(stacks(far, "Buff_PlayerFacing_Darkness"), 0) << "beyond the strike's radius";
        EXPECT_EQ(stacks(mpEnemy, "Buff_PlayerFacing_BlindingLight"), c.blinded);
    }
}

TEST_F(AstralPowersTest, TheSharedSelectionShapesAndTheKnockBackDirection)
{
    ASSERT_TRUE(loadRecords());
    // Three different coordinates, none of them zero, so that a swapped, dropped or wrongly signed
    // one shows up.
    mpHero->setTransformFromFacing({1.0f, 0.5f, 2.0f}, {0.0f, 0.0f, 1.0f});
    CBuff* held = apply(mpHero, "Buff_Astral_005_AstralInsight");
    ASSERT_NE(held, nullptr);
    Kiv::Gameplay::EvalContext context;
    context.init(held);

    Kiv::Math::Vector3 point{};
    negatedBearerPosition(context, point);
    EXPECT_FLOAT_EQ(point.x, -1.0f);
    EXPECT_FLOAT_EQ(point.y, -0.5f);
    EXPECT_FLOAT_EQ(point.z, -2.0f);
    bearerPosition(context, point);
    EXPECT_FLOAT_EQ(point.z, 2.0f);

    // Other teams only, never the bearer, bodies reaching in by 0.35.
    CActor* ally = withAttributes(mWorld.addActor(0, {2.0f, 0.0f, 2.0f}, 1));
    // Moved to the very spot where the ally stands. Distance cannot tell the two apart then, only
    // their team can.
    mpEnemy->setTransformFromFacing({2.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f});
    Kiv::Gameplay::ActorQuery query;
    enemiesAroundBearer(context, query);
    // The shared shape leaves the radius to its user, who sets it after the shape has filled the
    // query.
    query.setRadius(3.0f);
    EXPECT_TRUE(query.matches(mpEnemy));
    EXPECT_FALSE(query.matches(ally));
    EXPECT_FALSE(query.matches(mpHero));

    // Worked from the hero at (1, 0.5, 2). The first target is 3 away on x and 4 on z, a distance
    // of 5, which gives 0.6 and 0.8; its height of 7 plays no part. The last target is only 0.005
    // away, too near to give a direction, so the default is used.
    const struct {
        const char* name;
        Kiv::Math::Vector3 target;
        float x;
        float z;
    } cases[] = {
        {"ahead and to the side", {4.0f, 7.0f, 6.0f}, 0.6f, 0.8f},
        {"behind", {1.0f, 0.0f, -3.0f}, 0.0f, -1.0f},
        {"on the owner", {1.005f, 3.0f, 2.0f}, Knockback::kDefaultDirectionX, Knockback::kDefaultDirectionZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mpEnemy->setTransformFromFacing(c.target, {1.0f, 0.0f, 0.0f});
        // The nines show what gets written: the first two floats take x and z, and the third has
        // to keep its 9.
        float floats[3] = {9.0f, 9.0f, 9.0f};
        int32_t integers[2] = {};
        uint32_t words[2] = {};
        Knockback::directionFromOwner(context, mpEnemy, floats, integers, words);
        EXPECT_NEAR(floats[0], c.x, 1e-6f);
        EXPECT_NEAR(floats[1], c.z, 1e-6f);
        EXPECT_EQ(floats[2], 9.0f);
    }
    float floats[3] = {};
    int32_t integers[2] = {};
    uint32_t words[2] = {};
    // Without a target there is no direction to compute, and the default is used as it is for a
    // target on the owner.
    Knockback::directionFromOwner(context, nullptr, floats, integers, words);
    EXPECT_EQ(floats[1], Knockback::kDefaultDirectionZ);
}

namespace {
bool shotHasOwner(Kiv::Gameplay::ShotContext& context) { return context.mpShot && context.mpShot->getOwner(); }
bool buffHasBearer(Kiv::Gameplay::EvalContext& context) { return context.getBearer() != nullptr; }
} // namespace

// A function condition holds a function for one kind of context, and in the other kind it answers
// false without an error. Put into the wrong sort of list, it therefore never passes.
TEST_F(AstralPowersTest, TheFunctionConditionAnswersOnlyInTheFormsItHas)
{
    auto* shot = Kiv::Gameplay::componentAs<Kiv::Gameplay::CShot>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->mOwner.set(mpHero);
    Kiv::Gameplay::ShotContext shotContext;
    shotContext.init(shot, 0.0f);
    CBuff* held = apply(mpHero, "Buff_Astral_005_AstralInsight");
    ASSERT_NE(held, nullptr);
    Kiv::Gameplay::EvalContext buffContext;
    buffContext.init(held);

    FunctionCondition shotForm(&shotHasOwner);
    FunctionCondition buffForm(&buffHasBearer);
    // Each function is true in its own context here, so the two false answers come from the
    // mismatched form and not from what the function found.
    EXPECT_TRUE(shotForm.evaluate(shotContext));
    EXPECT_FALSE(shotForm.evaluate(buffContext));
    EXPECT_TRUE(buffForm.evaluate(buffContext));
    EXPECT_FALSE(buffForm.evaluate(shotContext));
    // Now the form fits and the function itself says no, the other way to a false answer.
    shot->mOwner.set(nullptr);
    EXPECT_FALSE(shotForm.evaluate(shotContext));
}

TEST_F(AstralPowersTest, TheCoreCollapseMarkStunsByTheLevelOfItsBestower)
{
    ASSERT_TRUE(loadRecords());
    const struct {
        int32_t level;
        float stun; // 0: none
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 0.75f}, {3, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Both powers are brought to the level under test, but the expected stuns are words 13 to
        // 15 of Core Collapse's row.
        for (const char* power : {"Buff_Astral_022_CoreCollapse", "Buff_Astral_024_CallOfTheVoid"}) {
            Kiv::Gameplay::findBuffSet(mpHero)->cancelByTag(hashFnv1a(power));
            if (c.level) {
                ASSERT_NE(apply(mpHero, power, c.level), nullptr);
            }
        }
        // A stun from the case before would otherwise still be found, and its remaining time
        // compared.
        Kiv::Gameplay::findBuffSet(mpEnemy)->cancelByTag(hashFnv1a("Buff_PlayerFacing_Stun"));
        // The darkness left on the hero's side, 1 from the enemy.
        CActor* darkness = withAttributes(mWorld.addActor(0, {3.0f, 0.0f, 0.0f}, 1));
        // Borne by the darkness but bestowed by the hero. The level has to come from the bestower,
        // since the bearer holds neither power.
        ASSERT_NE(apply(darkness, "Buff_Astral_022_CoreCollapse_Marker", 1, mpHero), nullptr);
        CBuff* stun = present(mpEnemy, "Buff_PlayerFacing_Stun");
        if (c.stun > 0.0f) {
            ASSERT_NE(stun, nullptr);
            EXPECT_FLOAT_EQ(stun->getRemaining(), c.stun);
        } else {
            EXPECT_EQ(stun, nullptr);
        }
        EXPECT_EQ(present(mpHero, "Buff_PlayerFacing_Stun"), nullptr) << "the hero is on the darkness's side";
    }
}

// The reset reaches counters on different actors, here one on the hero and one on the enemy. It
// sets them to 0 rather than removing them.
TEST_F(AstralPowersTest, TheRunResetZeroesEveryKeptPowerCounterAndCreatesNone)
{
    ASSERT_TRUE(loadRecords());
    CBuff* claw = apply(mpHero, "Buff_Astral_017_DragonsClaw");
    CBuff* insight = apply(mpHero, "Buff_Astral_005_AstralInsight");
    CBuff* dreamer = apply(mpEnemy, "Buff_Astral_006_Daydreamer");
    ASSERT_NE(claw, nullptr);
    ASSERT_NE(insight, nullptr);
    ASSERT_NE(dreamer, nullptr);
    setCounter(claw, 4);
    setCounter(dreamer, 7);
    // Checked beforehand, so that the last expectation shows the reset did not create a counter,
    // and not that one was there and got lost.
    ASSERT_FALSE(PowerShapes::powerCounter(insight).has_value());
    Kiv::Gameplay::LevelLogicRunContext run;
    // The returned 1 is not the number of counters, as two of them are zeroed by this call.
    EXPECT_EQ(PowerValues::resetPowerCounters(run), 1u);
    EXPECT_EQ(PowerShapes::powerCounter(claw), std::optional<int32_t>(0));
    EXPECT_EQ(PowerShapes::powerCounter(dreamer), std::optional<int32_t>(0));
    EXPECT_FALSE(PowerShapes::powerCounter(insight).has_value()) << "a missing counter stays missing";
}
