// The spear fighter's unit: its registration, the element orders its melee
// attacks are built in (against a golden file), the shapes the magic half
// will fill, the zone salvos, the scattered locators, the attack-time
// scale and the strike marker.
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_ThornKeep_Spear.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyAbilities.h"
#include "Common/Behaviors/MonsterBehaviors/EnemyTimeline.h"
#include "Common/Behaviors/MonsterBehaviors/SpearBlink.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Blocks/WarningIndicators.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/Component.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector3;
namespace G = Kiv::Gameplay;

using namespace Kiv::Testing::TimelineKinds;

// Builds ability timelines on a caster in a small content world and compares the kinds, number and
// order of their elements with golden rows and literal tables; other tests check plain arithmetic
// without a world. The recorders have to be registered before a definition's builder runs, since
// the kinds are read back through them. Tests that append elements by hand open a scratch arena
// over an ability's arena first and close it once the elements are made or read. Buffs granted to
// the caster add up within a test, while each test gets a new world and caster.
class SpearFighterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body but still call TearDown, so TearDown
        // must not rely on mpCaster being set.
        ASSERT_TRUE(mWorld.ready());
        registerRecorders();
        mpCaster = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpCaster, nullptr);
    }
    void TearDown() override
    {
        // Neither call takes anything from the fixture: what they clear lives outside it and would
        // otherwise carry over into the next test.
        Testing::clearRegistries();
        forget();
    }

    // The top-level kinds of the definition's timeline built on the caster.
    std::vector<std::string> built(const G::AbilityDefinitionRecord& record)
    {
        // The ability is keyed by the hash of the record's name, and the builder then fills its
        // mTimeline. If no ability can be added the result is an empty list, which fails the
        // caller's size check instead of crashing.
        G::CAbility* ability = mWorld.addAbility(mpCaster, hashFnv1a(record.mpName));
        if (!ability)
            return {};
        record.mpBuilder(ability);
        return Kiv::Testing::TimelineKinds::kinds(ability->mTimeline);
    }

    Testing::ContentWorld mWorld;
    // Points at an actor added through mWorld; the fixture never deletes it.
    G::CActor* mpCaster = nullptr;
};

// Reads rows of the form "name: Kind Kind" into a map from name to the ordered kinds. A file that
// can't be opened gives an empty map, because the first getline fails; the caller asserts on that.
std::map<std::string, std::vector<std::string>> readSkeletons()
{
    std::ifstream in(Kiv::Testing::sourcePath("Common/Tests/SpearSkeletons.golden"));
    std::map<std::string, std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
        // The empty test has to come first, as it guards the look at line[0].
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first colon splits the row, so a later one would stay part of a kind.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // A name that occurs twice gets the kinds of both rows joined in one list, and a row with
        // nothing after its colon still makes an entry.
        std::vector<std::string>& kinds = out[line.substr(0, colon)];
        size_t at = colon + 1;
        // Traced for "S: A  B ": the colon is at 1, so the scan starts at 2, skips to 3 and takes
        // A, skips two spaces to 6 and takes B, then skips the last space to 8 and stops.
        while (at < line.size()) {
            while (at < line.size() && line[at] == ' ')
                ++at;
            const size_t end = line.find(' ', at);
            // After trailing spaces the position equals the line's size; without this check an
            // empty kind would be added, or substr asked for nothing.
            if (at < line.size())
                kinds.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            // Stops on the space itself, which the skip loop eats next; at the last word it jumps
            // to the line's end so that the outer loop finishes.
            at = end == std::string::npos ? line.size() : end;
        }
    }
    return out;
}

TEST(SpearFighterUnit, LinksItsTablesWithTheLastOfEachKindAtTheHead)
{
    const Spear::UnitLinks unit = Spear::links();
    // Both sizes are asserted rather than expected, because back() on an empty table would be
    // undefined.
    ASSERT_EQ(unit.mAbilities.size(), 27u);
    ASSERT_EQ(unit.mShots.size(), 9u);
    EXPECT_STREQ(unit.mAbilities.back().mpName, "Spear_BlinkToRainOfFire");
    EXPECT_STREQ(unit.mShots.back().mpName, "Spear_FlameWall_Shot_Champion");
    // The keys other content queues and launches by.
    EXPECT_EQ(hashFnv1a(Spear::kBackDash), 0x09a06900u);
    // The literal pins the hash, so a changed spelling of the name fails here even if code that
    // uses the constant still agrees with itself.
    EXPECT_EQ(hashFnv1a(Spear::kSelfProjectile), 0xe1d9267du);
    EXPECT_EQ(hashFnv1a("Shot_Default"), 0xb352f3a3u);
    // Each name is on its list (a unit linked before may stand in front).
    for (const auto& record : unit.mAbilities) {
        // Records are matched by address, not by name: a copy on the list would not count. The
        // loop variable must stay a reference, since the address of a copy would never be found.
        bool found = false;
        for (const G::AbilityDefinitionRecord* r = G::getAbilityDefinitionList(); r && !found; r = r->mpNext)
            found = r == &record;
        EXPECT_TRUE(found) << record.mpName;
    }
    for (const auto& record : unit.mShots) {
        bool found = false;
        for (const G::ShotDefinitionRecord* r = G::getShotDefinitionList(); r && !found; r = r->mpNext)
            found = r == &record;
        EXPECT_TRUE(found) << record.mpName;
    }
}

// Each build is checked twice: its length against the table below, then the full sequence against
// the golden row, so a golden file written anew from a wrong build still trips over the length.
TEST_F(SpearFighterTest, AttacksBuildTheGoldenElementOrders)
{
    const auto golden = readSkeletons();
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    const std::map<std::string, size_t> counts = {{"Spear_Jab_Attack_Ninja", 27},   {"Spear_Jab_Attack_Flame", 27},
                                                  {"Spear_Jab_Attack_Shadow", 27},  {"Spear_Jump_Attack_Ninja", 28},
                                                  {"Spear_Jump_Attack_Flame", 28},  {"Spear_Jump_Attack_Shadow", 28},
                                                  {"Spear_Maneuver", 11},           {"Spear_BackDash", 10},
                                                  {"Spear_Swipe_Attack_Ninja", 21}, {"Spear_Swipe_Attack_Flame", 21},
                                                  {"Spear_Swipe_Attack_Shadow", 21}, {"Spear_Lunge_Attack_Ninja", 33},
                                                  {"Spear_Lunge_Attack_Flame", 33}, {"Spear_Lunge_Attack_Shadow", 33},
                                                  {"Spear_FireBomb", 18},           {"Spear_ShadowBomb", 18},
                                                  {"Spear_RainOfFire", 19},         {"Spear_Searing_Shots", 21},
                                                  {"Spear_BlinkToFireBomb", 22},    {"Spear_BlinkToShadowFracture", 22},
                                                  {"Spear_BlinkToSwipe_Ninja", 22}, {"Spear_BlinkToSwipe_Flame", 22},
                                                  {"Spear_BlinkToSwipe_Shadow", 22}, {"Spear_BlinkToFlameWall", 22},
                                                  {"Spear_BlinkToRainOfFire", 22}};
    // Counts the records that found their table entry; a renamed record would be passed over by
    // the continue below and go unnoticed without it.
    uint32_t checked = 0;
    for (const auto& record : Spear::links().mAbilities) {
        const auto expected = counts.find(record.mpName);
        if (expected == counts.end())
            continue;
        SCOPED_TRACE(record.mpName);
        // Every pass adds one more ability to the same caster; only the new ability's timeline is
        // read.
        const std::vector<std::string> kinds = built(record);
        EXPECT_EQ(kinds.size(), expected->second);
        ++checked;
        // Cuts the variant off: "Spear_Jab_Attack_Ninja" becomes "Spear_Jab", so the three
        // variants share one row. Without "_Attack" rfind gives npos and the whole name stays, as
        // for "Spear_FireBomb".
        std::string shape = std::string(record.mpName).substr(0, std::string(record.mpName).rfind("_Attack"));
        // rfind with position 0 is a prefix test. The seven blink attacks in the table all share
        // the row "Spear_BlinkTo", whatever attack they lead into.
        if (shape.rfind("Spear_BlinkTo", 0) == 0)
            shape = "Spear_BlinkTo";
        const auto row = golden.find(shape);
        // Must be fatal, because the next line dereferences the row.
        ASSERT_NE(row, golden.end()) << shape;
        EXPECT_EQ(kinds, row->second);
    }
    // All 27 rows but the two trail attacks (their golden lines stand with
    // the shuriken fighter's).
    EXPECT_EQ(checked, 25u);
}

TEST(SpearBlink, PointsLieAtTheirDistanceFromTheTargetWithinTheirTurn)
{
    // The angle functions return radians, the unit blinkPoint takes; degrees are used here only to
    // make the bounds readable.
    constexpr float kDegrees = 180.0f / 3.14159265f;
    // The turn's ends, for the first and the last draw of the generator.
    EXPECT_NEAR(SpearBlink::farAngle(0) * kDegrees, -90.0f, 1e-3f);
    EXPECT_NEAR(SpearBlink::farAngle(0x7fffffff) * kDegrees, 90.0f, 1e-3f);
    EXPECT_NEAR(SpearBlink::closeAngle(0) * kDegrees, -3.0f, 1e-3f);
    EXPECT_NEAR(SpearBlink::closeAngle(0x7fffffff) * kDegrees, 30.0f, 1e-3f);

    const Vector3 target{0.0f, 0.0f, 5.0f};
    // The point lies past the target on the line from the caster, turned by the angle. From the
    // origin to z = 5 the direction is +z, so distance 8 gives z = 5 + 8 = 13; a positive quarter
    // turn swings it to -x, giving x = -8 at z = 5. A caster at x = -4 looks along +x and gets x =
    // 2.5.
    const struct {
        const char* what;
        Vector3 caster;
        float angle;
        float distance;
        Vector3 expected;
    } cases[] = {
        {"far, straight on", {0.0f, 0.0f, 0.0f}, 0.0f, 8.0f, {0.0f, 0.0f, 13.0f}},
        {"far, turned a quarter", {0.0f, 0.0f, 0.0f}, 3.14159265f / 2.0f, 8.0f, {-8.0f, 0.0f, 5.0f}},
        {"close, straight on", {0.0f, 0.0f, 0.0f}, 0.0f, 2.5f, {0.0f, 0.0f, 7.5f}},
        {"from the side", {-4.0f, 0.0f, 5.0f}, 0.0f, 2.5f, {2.5f, 0.0f, 5.0f}},
        // On the target (and just beside it): the world's +z.
        {"caster on its target", target, 0.0f, 8.0f, {0.0f, 0.0f, 13.0f}},
        {"caster 0.005 beside", {0.005f, 0.0f, 5.0f}, 0.0f, 2.5f, {0.0f, 0.0f, 7.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 point = SpearBlink::blinkPoint(c.caster, target, c.angle, c.distance);
        EXPECT_NEAR(point.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(point.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(point.z, c.expected.z, 1e-4f);
        // Measured in the ground plane only; the height is compared on its own above.
        EXPECT_NEAR(std::hypot(point.x - target.x, point.z - target.z), c.distance, 1e-4f);
    }
    // Every turn keeps the distance.
    for (int draw : {0, 1 << 20, 1 << 30, 0x7fffffff}) {
        // The caster stands off both axes, so the direction has an x and a z part and an error in
        // either half of the rotation would change the length.
        const Vector3 far = SpearBlink::blinkPoint({3.0f, 0.0f, -2.0f}, target, SpearBlink::farAngle(draw), 8.0f);
        EXPECT_NEAR(std::hypot(far.x - target.x, far.z - target.z), 8.0f, 1e-4f) << draw;
    }
}

TEST_F(SpearFighterTest, BlinkDestinationsWithoutANavigationMeshKeepTheCasterInPlace)
{
    // No mesh in this world: the whole line back to the caster is off it.
    G::CAbility* ability = mWorld.addAbility(mpCaster, hashFnv1a("Spear_BlinkToFireBomb"));
    ASSERT_NE(ability, nullptr);
    // The target lies well away from the caster, so a destination near it could not be mistaken
    // for staying in place.
    ability->setTargetPosition({0.0f, 0.0f, 6.0f});
    G::TimelineContext context{};
    context.mpAbility = ability;
    // Starts at -1 so that the zeros expected below prove the call wrote its output. The caster
    // stands at the origin, where SetUp put it, so staying in place reads as 0, 0.
    Kiv::Math::Vector2 out{-1.0f, -1.0f};
    SpearBlink::farDestination(context, mpCaster, mpCaster, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    // Reset, or the zeros of the first call would let the second pass without writing.
    out = {-1.0f, -1.0f};
    SpearBlink::closeDestination(context, mpCaster, mpCaster, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    // Bad input: no caster, no output.
    SpearBlink::farDestination(context, nullptr, nullptr, nullptr);
    // Nothing is compared for these calls; the check is that they return when given null pointers.
    SpearBlink::keepFacing(context, nullptr, nullptr, nullptr);
    SpearBlink::build(nullptr, 0, true);
}

TEST_F(SpearFighterTest, AssemblersTakeOneRecordPerElementOfTheirShape)
{
    using ThornKeep::Skeleton;
    // Where a skeleton matches an attack of the golden test, the counts must agree, such as 18 for
    // the bombs and 27 for the jab. Change both tables together when a shape gains an element.
    const struct {
        Skeleton skeleton;
        size_t count;
    } cases[] = {{Skeleton::kBomb, 18},         {Skeleton::kRainOfFire, 19}, {Skeleton::kShadowFracture, 19},
                 {Skeleton::kFlameWall, 18},    {Skeleton::kSearingShots, 21}, {Skeleton::kBlinkTo, 22},
                 {Skeleton::kJab, 27},          {Skeleton::kLunge, 33}};
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    // The scope stays open while the elements are made and read, and is closed after the last
    // shape.
    G::ScratchArena::open(&scope, &ability->mArena);
    for (const auto& c : cases) {
        SCOPED_TRACE(ThornKeep::skeletonName(c.skeleton));
        // Fatal, because the walk below indexes the kinds by element position.
        ASSERT_EQ(ThornKeep::skeletonKinds(c.skeleton).size(), c.count);
        // Fixture records: each element's defaults.
        const std::vector<const void*> records(c.count, nullptr);
        G::Timeline list;
        EXPECT_EQ(ThornKeep::assemble(list, c.skeleton, records), c.count);
        uint32_t n = 0;
        size_t i = 0;
        for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext, ++i) {
            ++n;
            // Compares kinds position by position, so two swapped elements fail even though the
            // count is right.
            EXPECT_EQ(keyOf(e), ThornKeep::skeletonKinds(c.skeleton)[i]);
        }
        EXPECT_EQ(n, c.count);
        // A record short: nothing is appended.
        G::Timeline refused;
        // For the 18 elements of kBomb this passes 17 records: the result must be 0 and the list
        // untouched, not a timeline cut short.
        const std::vector<const void*> fewer(c.count - 1, nullptr);
        EXPECT_EQ(ThornKeep::assemble(refused, c.skeleton, fewer), 0u);
        EXPECT_EQ(refused.mpFirst, nullptr);
    }
    G::ScratchArena::close(&scope);
}

TEST_F(SpearFighterTest, ZoneSalvosAppendASoundAndFourElementsPerZone)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    const G::SoundParams sound = ThornKeep::sound("event:/DEBUG/BEEPS/DEBUG_EVENT");
    // Two lists per zone: zone 2 takes lists 4 and 5. The zones hold pointers to them, so the
    // lists are declared first and outlive the timelines.
    G::TimelineElementList lists[10];
    ZoneSalvo::Zone zones[5];
    for (uint32_t i = 0; i < 5; ++i)
        zones[i] = {&lists[2 * i], &lists[2 * i + 1], nullptr};
    // Walks the chain itself, so the returned number is checked against what was really linked.
    const auto count = [](const G::Timeline& list) {
        uint32_t n = 0;
        for (G::TimelineElement* e = list.mpFirst; e; e = e->mpNext)
            ++n;
        return n;
    };
    G::Timeline three;
    // One sound plus four elements per zone: 1 + 4 * 3 = 13 for three zones, then 17 and 21.
    EXPECT_EQ(ZoneSalvo::appendThree(three, sound, {zones[0], zones[1], zones[2]}), 13u);
    EXPECT_EQ(count(three), 13u);
    G::Timeline four;
    EXPECT_EQ(ZoneSalvo::appendFour(four, sound, {zones[0], zones[1], zones[2], zones[3]}), 17u);
    G::Timeline five;
    EXPECT_EQ(ZoneSalvo::appendFive(five, sound, {zones[0], zones[1], zones[2], zones[3], zones[4]}), 21u);
    EXPECT_EQ(count(five), 21u);
    // The order: sound, then locator, warning, shot and clear per zone.
    const std::vector<std::string> head = {"Sound3D", "BehaviorList", "BehaviorList", "ShootProjectile",
                                           "ClearSelection"};
    // Stops after five elements, the sound and the first zone. A shorter timeline ends the loop
    // early and fails the comparison.
    std::vector<std::string> seen;
    for (G::TimelineElement* e = three.mpFirst; e && seen.size() < head.size(); e = e->mpNext)
        seen.push_back(kindOf(e));
    EXPECT_EQ(seen, head);
    G::ScratchArena::close(&scope);
}

TEST_F(SpearFighterTest, AttackTimeScaleAndRateFollowTheCastersAttackSpeedStacks)
{
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    G::TimelineContext context;
    // Made once, before any buff is granted, and used for all rows, so the scale has to follow the
    // stacks at the time it is evaluated.
    context.init(ability, 0.0f);
    const G::ValueSource jabWait = ThornKeep::scaledWait(0.6f);
    // The scale is 1 - 0.1 * stacks and the rate its inverse: two stacks give 0.8 and 1 / 0.8 =
    // 1.25, and the 0.6 s wait becomes 0.48 s.
    const struct {
        int stacks;
        float scale;
        float rate;
    } cases[] = {{0, 1.0f, 1.0f}, {2, 0.8f, 1.25f}, {9, 0.1f, 10.0f}};
    int granted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stacks);
        // Grants add to the stacks already held, so only the difference is given: 0, then 2, then
        // 7. The rows must therefore stay in rising order.
        if (c.stacks > granted) {
            mWorld.grant(mpCaster, "Buff_Increase_AttackSpeed", c.stacks - granted);
            granted = c.stacks;
        }
        EXPECT_NEAR(WarningIndicators::timeScale(context).asFloat(), c.scale, 1e-5f);
        // Looser than the scale's tolerance because the inverse magnifies errors: near 0.1 an
        // error of 1e-5 in the scale becomes about 1e-3 in the rate.
        EXPECT_NEAR(WarningIndicators::speedScale(context).asFloat(), c.rate, 1e-3f);
        EXPECT_NEAR(jabWait.evaluate(context), 0.6f * c.scale, 1e-5f);
    }
    // From ten stacks on the scale is 0 or less: the rate stays 10 and a
    // scaled wait ends at once.
    EXPECT_EQ(WarningIndicators::speedFor(0.0f), 10.0f);
    EXPECT_EQ(WarningIndicators::speedFor(-0.2f), 10.0f);
    G::ValueSource spent = ThornKeep::scaledWait(0.6f);
    // Sets the factor directly instead of granting twelve stacks. The product is 0.6 * -0.2 =
    // -0.12, which must come out as a time of 0 and not as a negative one.
    spent.setFactor(G::makeFloatValue(-0.2f));
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &ability->mArena);
    G::TimelineElement* wait = G::createTimeElement(&spent);
    G::ScratchArena::close(&scope);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->timeToConsume(context), 0.0f);
    wait->update(context);
    EXPECT_TRUE(wait->isFinished(context));
}

TEST(SpearFighterHelpers, ScatteredPointsStayInRange)
{
    // Scattered points: within 4 + range of the target, on it for u = -1.
    const Vector3 target{3.0f, 1.5f, -2.0f};
    const struct {
        float range;
        float widest;
    } ranges[] = {{16.0f, 20.0f}, {10.0f, 14.0f}, {8.0f, 12.0f}};
    // A fixed seed makes every run draw the same points, so a failure can be repeated. The
    // sequence runs on from one range to the next.
    uint32_t state = 0x5eed;
    const auto draw = [&state] {
        // The multiplication wraps in unsigned arithmetic, which is defined. The upper 31 bits are
        // scaled to 0..1; 1 itself can occur, as the largest values round up when turned into
        // float.
        state = state * 1103515245u + 12345u;
        return float((state >> 1) & 0x7fffffff) / 2147483648.0f;
    };
    for (const auto& r : ranges) {
        float farthest = 0.0f;
        for (int i = 0; i < 10000; ++i) {
            // Three separate statements, because the order in which function arguments are
            // evaluated is unspecified and draws inside the call could differ between compilers.
            const float a = draw();
            const float u = draw();
            const float d = draw();
            const Vector3 p = EffectsLocator::scatteredPoint(target, r.range, a, u, d);
            // Exact on purpose: the height has to pass through unchanged.
            EXPECT_EQ(p.y, target.y);
            farthest = std::fmax(farthest, std::hypot(p.x - target.x, p.z - target.z));
        }
        EXPECT_LE(farthest, r.widest + 1e-4f) << r.range;
        // The lower bound keeps points bunched near the target from passing: for range 16 at least
        // one of the 10000 must lie beyond 18.
        EXPECT_GT(farthest, r.widest * 0.9f) << r.range;
        // A second draw of 0 means no distance, here with the other two draws at 0.3 and 0.9.
        const Vector3 on = EffectsLocator::scatteredPoint(target, r.range, 0.3f, 0.0f, 0.9f);
        EXPECT_NEAR(on.x, target.x, 1e-5f);
        EXPECT_NEAR(on.z, target.z, 1e-5f);
    }
}

TEST_F(SpearFighterTest, TheStrikeMarkerSetsBit33AndNoOther)
{
    // Kept so that the XOR below shows exactly the bits that changed. The bit must be clear at
    // this point: were it set already, the XOR would be 0 and the check would fail.
    const uint64_t before = G::getWorldFlags(mpCaster);
    G::TimelineContext context;
    EnemyAbilities::setActorStateBit33(context); // no caster: nothing
    G::CAbility* ability = mWorld.addAbility(mpCaster, 1);
    ASSERT_NE(ability, nullptr);
    context.init(ability, 0.0f);
    setOwnerStateBit(context);
    EXPECT_EQ(G::getWorldFlags(mpCaster) ^ before, 0x200000000ull);
    EXPECT_EQ(EnemyAbilities::kStateBit33, 0x200000000ull);
}

} // namespace
} // namespace Kiv::Solvane
