// The locator set's queries: names and aliases, hiding, the aim-following
// locators, nearest and random group members, angles and world space.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

// The set is asked by the hash of a name, not by its text, and aliases are hashed the same way.
uint32_t hash(const char* text) { return Kiv::Base::hashFnv1a(text); }

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Rows 0 to 2 of a transform are its axes and row 3 is its position; the fourth column is left
// out.
Vector3 row(const Matrix4& m, int index) { return {m.m[index * 4], m.m[index * 4 + 1], m.m[index * 4 + 2]}; }

// In a 4 by 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5. The comparison is
// exact, so a matrix that is merely close to the identity fails.
bool isIdentity(const Matrix4& m)
{
    for (int i = 0; i < 16; ++i) {
        if (m.m[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    }
    return true;
}

Vector3 gAim{0.0f, 0.0f, 1.0f};
bool gAiming = false;
// The set takes a plain function as its aim source, so direction and state come from globals. The
// direction is written even when the answer is false, and the return value says whether it counts.
bool testAim(const Component*, Vector3& direction)
{
    direction = gAim;
    return gAiming;
}

std::vector<int> gDraws;
// Hands out gDraws from the front, one number per call, and 0 once they are used up.
int scriptedDraw()
{
    const int draw = gDraws.empty() ? 0 : gDraws.front();
    if (!gDraws.empty())
        gDraws.erase(gDraws.begin());
    return draw;
}

// The actor stands at x 10 and faces +z, so a local answer and a world answer for the same locator
// differ by 10 in x.
class LocatorSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpActor = mScene.spawnStandard("Walker", {10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpActor, nullptr);
        mpSet = static_cast<CLocatorSet*>(createComponent(mpActor, CLocatorSet::sTypeIndex));
        ASSERT_NE(mpSet, nullptr);
    }
    // The aim and random sources belong to the class, not to one set, so a source left in place
    // would also act in later tests. Null brings back the default.
    void TearDown() override
    {
        CLocatorSet::setAimSource(nullptr);
        CLocatorSet::setRandomSource(nullptr);
        gAiming = false;
    }

    void add(const char* name, std::vector<const char*> aliases, Vector3 position, Vector3 degrees = {},
             uint8_t followAim = 0)
    {
        // Zeroed first, so alias places that are not filled stay null. The definition has room for
        // five aliases, and the loop drops names beyond that.
        LocatorDefinition definition{};
        definition.mpName = name;
        for (size_t i = 0; i < aliases.size() && i < 5; ++i)
            definition.mpAliases[i] = aliases[i];
        definition.mPosition[0] = position.x;
        definition.mPosition[1] = position.y;
        definition.mPosition[2] = position.z;
        definition.mRotation[0] = degrees.x;
        definition.mRotation[1] = degrees.y;
        definition.mRotation[2] = degrees.z;
        definition.mbFollowAim = followAim;
        mpSet->addLocator(&definition, true);
    }

    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    CActor* mpActor = nullptr;
    CLocatorSet* mpSet = nullptr;
};

TEST_F(LocatorSetTest, UnnamedLocatorsAreNumberedInOrder)
{
    // A null name and an empty one both count as unnamed and share one counter, which starts at 0.
    add(nullptr, {}, {1, 0, 0});
    add("", {}, {2, 0, 0});
    Vector3 position;
    ASSERT_TRUE(mpSet->getPosition(hash("UnnamedLocator_0"), position, true));
    expectNear(position, {1, 0, 0});
    ASSERT_TRUE(mpSet->getPosition(hash("UnnamedLocator_1"), position, true));
    expectNear(position, {2, 0, 0});
    EXPECT_EQ(mpSet->mUnnamedCount, 2u);
}

TEST_F(LocatorSetTest, ASecondLocatorOfANameHidesTheFirstEverywhere)
{
    // Only the first "Muzzle" carries the alias "Guns". The group query still answers with the
    // second one at x 5, because a group leads to a name and the name leads to its latest locator.
    add("Muzzle", {"Guns"}, {1, 0, 0});
    add("Muzzle", {}, {5, 0, 0});
    Vector3 position;
    ASSERT_TRUE(mpSet->getPosition(hash("Muzzle"), position, true));
    expectNear(position, {5, 0, 0});
    ASSERT_TRUE(mpSet->getNearestPositionByAlias(hash("Guns"), {0, 0, 0}, position, true));
    expectNear(position, {5, 0, 0}); // the group resolves the name too
    // Overwriting in place keeps the record count.
    const size_t records = mpSet->mLocators.size();
    // The position is in the last row, here x 7.
    Matrix4 moved{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1}};
    mpSet->setLocator(hash("Muzzle"), moved, 0, false);
    EXPECT_EQ(mpSet->mLocators.size(), records);
    ASSERT_TRUE(mpSet->getPosition(hash("Muzzle"), position, true));
    expectNear(position, {7, 0, 0});
}

TEST_F(LocatorSetTest, ManyNamesAndGroupsStayFoundAcrossTableGrowth)
{
    char name[16];
    char alias[16];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof(name), "L%d", i);
        std::snprintf(alias, sizeof(alias), "G%d", i % 7);
        // Names L0 to L299 are spread over seven groups, so group 3 holds the x positions 3, 10,
        // 17 and so on.
        add(name, {alias}, {float(i), 0, 0});
    }
    // Every fifth name is added again further away; it hides the first.
    for (int i = 0; i < 300; i += 5) {
        std::snprintf(name, sizeof(name), "L%d", i);
        // The y of 1 tells the later locator from the one it hides. It is added without an alias,
        // so the group can reach it just through the name.
        add(name, {}, {float(i), 1, 0});
    }
    Vector3 position;
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof(name), "L%d", i);
        ASSERT_TRUE(mpSet->getPosition(hash(name), position, true)) << name;
        expectNear(position, {float(i), i % 5 == 0 ? 1.0f : 0.0f, 0});
    }
    // From the origin the nearest member of group g is the one at x g. Groups 0 and 5 begin with a
    // name that was added again, so they answer with y 1; that small shift does not make another
    // member nearer, as the next in group 5 is at x 12.
    for (int g = 0; g < 7; ++g) {
        std::snprintf(alias, sizeof(alias), "G%d", g);
        ASSERT_TRUE(mpSet->getNearestPositionByAlias(hash(alias), {0, 0, 0}, position, true)) << alias;
        expectNear(position, {float(g), g % 5 == 0 ? 1.0f : 0.0f, 0}); // the first member of each group
    }
    // One past the last name and the last group that were added.
    EXPECT_FALSE(mpSet->hasLocator(hash("L300")));
    EXPECT_FALSE(mpSet->hasAlias(hash("G7")));
}

TEST_F(LocatorSetTest, AliasesAndTheirLimits)
{
    add("A", {"g1", "g2", "g3", "g4", "g5"}, {0, 0, 0});
    mpSet->addAlias(hash("A"), hash("g6"));
    // No locator has this name. The count of 2 for g1 further down comes from "A" alone, so an
    // alias for a missing name adds nothing to a query.
    mpSet->addAlias(hash("Missing"), hash("g1"));
    const LocatorRecord* record = mpSet->findRecord(hash("A"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->hasAlias(hash("g5")));
    EXPECT_FALSE(record->hasAlias(hash("g6"))) << "five aliases are recorded at most";
    EXPECT_TRUE(mpSet->hasAlias(hash("g6"))) << "but the group still lists it";
    mpSet->addAlias(hash("A"), hash("g1"));
    const Matrix4* transforms[4];
    EXPECT_EQ(mpSet->getAliasTransforms(hash("g1"), transforms, 4), 2u) << "added twice, listed twice";
    // The last argument is the room in the array: g1 lists two entries, but one is written and the
    // answer is 1.
    EXPECT_EQ(mpSet->getAliasTransforms(hash("g1"), transforms, 1), 1u);
    const LocatorRecord* records[4];
    EXPECT_EQ(mpSet->getAliasLocators(hash("g6"), transforms, records, 4), 1u);
    EXPECT_EQ(records[0], record);
}

TEST_F(LocatorSetTest, MissingNamesAndEmptyGroupsAnswerFalseAndTheIdentity)
{
    Matrix4 transform{};
    LocatorRecord record{};
    Vector3 position, angles;
    // A miss leaves the identity in the output, so the transform is defined even if the caller
    // does not look at the result.
    EXPECT_FALSE(mpSet->getTransform(hash("None"), transform, true));
    EXPECT_TRUE(isIdentity(transform));
    transform = Matrix4{};
    EXPECT_FALSE(mpSet->findNearestByAlias(hash("Empty"), {0, 0, 0}, transform, false));
    EXPECT_TRUE(isIdentity(transform));
    transform = Matrix4{};
    EXPECT_FALSE(mpSet->findNearestByAliasWithRecord(hash("Empty"), {0, 0, 0}, transform, record, true));
    EXPECT_TRUE(isIdentity(transform));
    EXPECT_FALSE(mpSet->getRandomPositionByAlias(hash("Empty"), position, true));
    EXPECT_FALSE(mpSet->getRandomPositionAndRotationByAlias(hash("Empty"), position, angles, true));
    EXPECT_FALSE(mpSet->getNearestPositionAndRotationByAlias(hash("Empty"), {}, position, angles, true));
    // A null array is accepted here because an empty group has nothing to write.
    EXPECT_EQ(mpSet->getAliasTransforms(hash("Empty"), nullptr, 8), 0u);
}

TEST_F(LocatorSetTest, NearestMemberByDistanceWithTiesToTheFirstAdded)
{
    add("Left", {"Spawn"}, {-1, 0, 0});
    add("Right", {"Spawn"}, {1, 0, 0});
    add("Far", {"Spawn"}, {0, 0, 9});
    struct Case {
        Vector3 point;
        bool local;
        Vector3 expected;
        uint32_t name;
    };
    // The flag decides the space of the answer, not of the point. In the last case 0.9 is compared
    // with the local positions, so "Right" at 1 wins and comes back as 10 + 1 = 11. Taken as a
    // world point, it would be nearer to "Left" at 9.
    const Case cases[] = {
        {{0, 0, 0}, true, {-1, 0, 0}, hash("Left")},  // a tie: the first added
        {{0.9f, 0, 0}, true, {1, 0, 0}, hash("Right")},
        {{0, 0, 8}, true, {0, 0, 9}, hash("Far")},
        {{0.9f, 0, 0}, false, {11, 0, 0}, hash("Right")}, // the actor stands at x 10
    };
    for (const Case& c : cases) {
        Vector3 position;
        LocatorRecord record{};
        ASSERT_TRUE(mpSet->getNearestPositionByAliasWithRecord(hash("Spawn"), c.point, position, record, c.local));
        expectNear(position, c.expected);
        EXPECT_EQ(record.mName, c.name);
    }
}

TEST_F(LocatorSetTest, RandomMembersComeFromTheSource)
{
    add("A", {"Pick"}, {1, 0, 0});
    add("B", {"Pick"}, {2, 0, 0});
    add("C", {"Pick"}, {3, 0, 0});
    CLocatorSet::setRandomSource(&scriptedDraw);
    // The draw is reduced by the number of members: with three of them 0, 4, 8 and 3 give members
    // 0, 1, 2 and 0, thus x 1, 2, 3 and 1.
    gDraws = {0, 4, 8, 3};
    const float expected[] = {1, 2, 3, 1};
    for (float x : expected) {
        Vector3 position;
        ASSERT_TRUE(mpSet->getRandomPositionByAlias(hash("Pick"), position, true));
        EXPECT_FLOAT_EQ(position.x, x);
    }
    // The default source is the C library's, seeded the usual way.
    CLocatorSet::setRandomSource(nullptr);
    std::srand(12345);
    Vector3 first, again;
    mpSet->getRandomPositionByAlias(hash("Pick"), first, true);
    // The same seed must give the same member. Which one it is depends on the C library, so the
    // two picks are compared with each other.
    std::srand(12345);
    mpSet->getRandomPositionByAlias(hash("Pick"), again, true);
    EXPECT_FLOAT_EQ(first.x, again.x);
}

TEST_F(LocatorSetTest, AnglesRoundTrip)
{
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {-40, 15, 170}};
    // Definitions take degrees and the query answers in radians, so 45 degrees is expected back as
    // about 0.785. The sines and cosines in between cost some precision, hence the wider
    // tolerance.
    const float radians = 0.017453294f;
    uint32_t index = 0;
    for (const Vector3& degrees : cases) {
        char name[16];
        // A new name for each case, so that no locator hides the one before it.
        std::snprintf(name, sizeof(name), "L%u", index++);
        add(name, {}, {1, 2, 3}, degrees);
        Vector3 position, angles;
        ASSERT_TRUE(mpSet->getPositionAndRotation(hash(name), position, angles, true));
        expectNear(position, {1, 2, 3});
        expectNear(angles, {degrees.x * radians, degrees.y * radians, degrees.z * radians}, 1e-3f);
    }
}

TEST_F(LocatorSetTest, FollowAimTurnsTowardTheAimOnlyWhileAiming)
{
    // The 30 degrees about z are there to be lost: while aiming, the rows expected below hold no
    // trace of them, so the turn toward the aim replaces the locator's own rotation instead of
    // adding to it.
    add("Hand", {}, {0, 0, 2}, {0, 0, 30}, 1);
    CLocatorSet::setAimSource(&testAim);
    Matrix4 stored;
    ASSERT_TRUE(mpSet->getTransform(hash("Hand"), stored, true));
    const LocatorRecord* record = mpSet->findRecord(hash("Hand"));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored.m[i], record->mTransform.m[i]) << "not aiming: the stored transform";

    // The actor faces +z; aiming along +x turns a quarter about y.
    gAiming = true;
    // Not of unit length on purpose; the axes must still come out with length 1.
    gAim = {3, 0, 0};
    Matrix4 turned;
    ASSERT_TRUE(mpSet->getTransform(hash("Hand"), turned, true));
    expectNear(row(turned, 0), {0, 0, -1});
    expectNear(row(turned, 1), {0, 1, 0});
    expectNear(row(turned, 2), {1, 0, 0});
    // The position turns with the aim, about the actor's origin: 2 ahead along +z becomes 2 along
    // +x.
    expectNear(row(turned, 3), {2, 0, 0});
    Vector3 position, axis;
    // The axis is row 2 of the turned transform, the forward direction.
    ASSERT_TRUE(mpSet->getLocalPositionAndAxis(hash("Hand"), position, axis));
    expectNear(axis, {1, 0, 0});
    // In world space the actor's x is added: 10 + 2 = 12.
    ASSERT_TRUE(mpSet->getPosition(hash("Hand"), position, false));
    expectNear(position, {12, 0, 0});

    // Aiming straight back: a half turn.
    gAim = {0, 0, -1};
    // The aim is exactly opposite to the facing, where a cross product of the two vanishes and
    // gives no turning axis.
    ASSERT_TRUE(mpSet->getTransform(hash("Hand"), turned, true));
    expectNear(row(turned, 2), {0, 0, -1});
    expectNear(row(turned, 3), {0, 0, -2});
}

} // namespace
