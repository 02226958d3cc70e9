/*
 * Checks who may see whom, the arena challenge selection and the level logic started for sub-lair
 * portals. Visibility depends on three inputs that the helpers set separately: the actor's team,
 * the viewer's ally-sharing flag and the target's mask of viewer groups. A fourth, the transformed
 * flag, lives in the world's per-slot flag masks and switches which rule applies. The portal test
 * compares component counts with a baseline taken at its start.
 */
#include "Common/Components/CTransformation.h"
#include "Common/Helpers/ArenaPortals.h"
#include "Common/Helpers/VisibilityRules.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentType.h"

#include <gtest/gtest.h>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

class VisibilityRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }

    // A negative group leaves out the CVisibility component, and such an actor must not be passed
    // to see(), which dereferences it unchecked. The checks are EXPECT because a function that
    // returns a value cannot use ASSERT.
    CActor* actor(uint8_t team, int32_t group, bool seesAllies)
    {
        auto* made = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        EXPECT_NE(made, nullptr);
        made->mTeam = team;
        if (group >= 0) {
            auto* visibility = static_cast<CVisibility*>(createComponent(made, CVisibility::sTypeIndex));
            EXPECT_NE(visibility, nullptr);
            visibility->mGroupIndex = group;
            visibility->setSeesAllies(seesAllies ? 1 : 0);
        }
        return made;
    }
    // The mark is kept on the target: its mask gains the bit of the viewer's group. With groups 3
    // and 2, actor 3 then records that group 2 sees it.
    static void see(CActor* target, CActor* viewer)
    {
        findChild<CVisibility>(target)->setVisibleToGroup(findChild<CVisibility>(viewer)->mGroupIndex, true);
    }
    static void setTransformedFlag(CActor* target, bool on)
    {
        GameplayWorld* world = getGameplayWorld();
        // Flags are indexed by world slot, not by component, and a negative slot would index
        // before the array. Only the one bit is changed, so other flags of the slot survive.
        const int32_t slot = world->worldSlotOf(target);
        ASSERT_GE(slot, 0);
        if (on)
            world->mpFlagMasks[slot] |= VisibilityRules::kTransformedFlag;
        else
            world->mpFlagMasks[slot] &= ~VisibilityRules::kTransformedFlag;
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
};

uint32_t countOf(uint32_t typeIndex)
{
    Component* found[8] = {};
    return enumerateComponents(found, 8, typeIndex, true);
}

} // namespace

TEST_F(VisibilityRulesTest, TeamOrMask)
{
    // Each actor has its own group, so no mask bit is shared by accident. The enemy has the
    // sharing flag as well, which shows that the flag without a common team is not enough.
    CActor* sharing = actor(1, 1, true);
    CActor* loner = actor(1, 2, false);
    CActor* ally = actor(1, 3, false);
    CActor* enemy = actor(2, 4, true);
    EXPECT_TRUE(VisibilityRules::teamOrMask(sharing, ally));
    // Without the sharing flag one team is not enough.
    EXPECT_FALSE(VisibilityRules::teamOrMask(loner, ally));
    EXPECT_FALSE(VisibilityRules::teamOrMask(enemy, ally));
    // Once groups 2 and 4 are in the ally's mask both viewers succeed: the mask alone suffices,
    // whatever the team or flag.
    see(ally, loner);
    see(ally, enemy);
    EXPECT_TRUE(VisibilityRules::teamOrMask(loner, ally));
    EXPECT_TRUE(VisibilityRules::teamOrMask(enemy, ally));
    EXPECT_TRUE(VisibilityRules::alwaysVisible(enemy, sharing));
    EXPECT_TRUE(VisibilityRules::alwaysVisible(nullptr, nullptr));
}

TEST_F(VisibilityRulesTest, TransformedTargetsOnlyFollowTeamOrMask)
{
    CActor* viewer = actor(1, 1, true);
    CActor* target = actor(1, 2, false);
    CActor* hidden = actor(2, 3, false);
    // Compares the rule with the default test for one target, so the checks hold whatever that
    // default answers.
    const auto same = [&](CActor* t) {
        return VisibilityRules::teamOrMaskWhileTransformed(viewer, t) == CVisibility::isActorVisibleTo(t, viewer);
    };
    // No transformation: exactly the default test.
    EXPECT_TRUE(same(target));
    EXPECT_TRUE(same(hidden));
    // Team and sharing flag would satisfy teamOrMask here, so this false shows that the default
    // test is in force until the target is transformed.
    EXPECT_FALSE(VisibilityRules::teamOrMaskWhileTransformed(viewer, target));

    // The component alone changes nothing; the rule switches only once the flag is set as well.
    ASSERT_NE(createComponent(target, CTransformation::sTypeIndex), nullptr);
    EXPECT_TRUE(same(target)); // flag clear
    setTransformedFlag(target, true);
    EXPECT_TRUE(VisibilityRules::teamOrMaskWhileTransformed(viewer, target));
    setTransformedFlag(target, false);
}

TEST_F(VisibilityRulesTest, ArenaChallengeSelectionIsNoneUntilAChallengeIsFound)
{
    EXPECT_FALSE(ArenaChallengeSelection::exists());
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr);
    ArenaChallengeSelection::create();
    EXPECT_TRUE(ArenaChallengeSelection::exists());
    // An existing holder and a chosen challenge are separate states: current() stays null after
    // create, and also after selecting a hash that matches no challenge.
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr);
    ArenaChallengeSelection::select(Kiv::Base::hashFnv1a("NoSuchChallenge"));
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr);
    ArenaChallengeSelection::destroy();
    EXPECT_FALSE(ArenaChallengeSelection::exists());
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr);
    ArenaChallengeSelection::select(7); // no holder: nothing
    EXPECT_EQ(ArenaChallengeSelection::current(), nullptr);
}

TEST_F(VisibilityRulesTest, SubLairPortalsStartTheirLogicUnderTheLevel)
{
    const uint32_t before = countOf(CLevelLogic::sTypeIndex);
    // Without a level nothing is made.
    startArenaSubLairPortal(1);
    EXPECT_EQ(countOf(CLevelLogic::sTypeIndex), before);

    Component* level = spawnComponent(CLevel::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    // The values just outside the valid range of 1 to 3, plus a negative one; none may start a
    // logic even though a level now exists.
    for (int32_t kind : {0, 4, -1}) {
        startArenaSubLairPortal(kind);
        EXPECT_EQ(countOf(CLevelLogic::sTypeIndex), before) << kind;
    }
    const char* names[] = {"Arena_SubLair_Portal_Docks_To_Run", "Arena_SubLair_Portal_City_To_Run",
                           "Arena_SubLair_Portal_Sewers_To_Run"};
    GameplayWorld* world = getGameplayWorld();
    for (int32_t kind = 1; kind <= 3; ++kind) {
        EXPECT_STREQ(arenaSubLairPortalLogic(kind), names[kind - 1]);
        startArenaSubLairPortal(kind);
        // Each new logic is expected as the level's first child, so on the second pass this finds
        // the second portal's logic and not the one from the first.
        auto* logic = static_cast<CLevelLogic*>(level->firstChild());
        ASSERT_NE(logic, nullptr);
        ASSERT_EQ(Component::typeOf(logic)->mTypeIndex, CLevelLogic::sTypeIndex);
        // The tag stored for the logic's world slot is the hash of its name, which ties the
        // started component to the requested kind.
        EXPECT_EQ(world->mpTags[world->worldSlotOf(logic)], Kiv::Base::hashFnv1a(names[kind - 1])) << kind;
    }
    // One logic per valid kind: starting another portal does not replace the earlier ones.
    EXPECT_EQ(countOf(CLevelLogic::sTypeIndex), before + 3);
}
