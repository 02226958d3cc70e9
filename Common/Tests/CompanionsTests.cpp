// The components that hang off a player's actor (pet, accessory, loadout)
// and the outposts whose members share one team.
#include "Common/Components/CHeroAccessory.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/COutpost.h"
#include "Common/Components/COutpostLink.h"
#include "Common/Components/CPet.h"
#include "Common/Tests/MatchKeeperWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using Testing::MatchKeeperWorld;

// Gives null when the spawn fails, so callers assert on the result before using it.
CActor* newActor(Component* parent, const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& forward)
{
    auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, parent));
    if (actor)
        actor->setTransformFromFacing(position, forward);
    return actor;
}

// Where the pet settles: 1.0 behind, 0.3 to the side, 0.5 above.
Kiv::Math::Vector3 restingPlace(const CActor& owner)
{
    // Elements 12 to 14 hold the position, 8 to 10 the forward axis and 0 to 2 the side axis. An
    // owner at (2, 0, 3) facing +x has its pet settle at x = 2 - 1 = 1 and y = 0.5.
    const float* m = owner.mTransform.m;
    return {m[12] - m[8] + 0.3f * m[0], m[13] - m[9] + 0.3f * m[1] + 0.5f, m[14] - m[10] + 0.3f * m[2]};
}

TEST(Companions, PetClosesTheGapSmoothlyAndSettlesBesideItsPlayer)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CActor* owner = newActor(world.mpLevel, {2.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f});
    CActor* follower = newActor(world.mpLevel, {40.0f, 0.0f, -20.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(owner && follower);
    auto* pet = componentAs<CPet>(createComponent(owner, CPet::sTypeIndex));
    ASSERT_NE(pet, nullptr);
    pet->mPet.set(follower);
    // Both points are read before the first update, since that update moves the follower.
    const Kiv::Math::Vector3 place = restingPlace(*owner);
    const Kiv::Math::Vector3 start = follower->getPosition();
    // One frame of a fifth of a second closes 1 - e^-1 of the gap.
    MatchKeeperWorld::advance(0.2f);
    // The update takes no time step, so the clock has to be advanced before each call.
    CPet::update(pet);
    // The gap shrinks by e^(-5t), and 5 * 0.2 gives the exponent 1. With k about 0.632, x goes
    // from 40 towards 1 and lands near 40 - 0.632 * 39 = 15.35.
    const float k = 1.0f - std::exp(-1.0f);
    const Kiv::Math::Vector3 after = follower->getPosition();
    EXPECT_NEAR(after.x, start.x + k * (place.x - start.x), 1e-3f);
    EXPECT_NEAR(after.y, start.y + k * (place.y - start.y), 1e-3f);
    EXPECT_NEAR(after.z, start.z + k * (place.z - start.z), 1e-3f);
    // Six more seconds leave e^-30 of the remaining gap, far below the tolerance.
    for (int frame = 0; frame < 120; ++frame) {
        MatchKeeperWorld::advance(0.05f);
        CPet::update(pet);
    }
    EXPECT_NEAR(follower->getPosition().x, place.x, 1e-3f);
    EXPECT_NEAR(follower->getPosition().y, place.y, 1e-3f);
    EXPECT_NEAR(follower->getPosition().z, place.z, 1e-3f);
    // The pet turns to its player's facing.
    EXPECT_NEAR(follower->getForward().x, owner->getForward().x, 1e-3f);

    // A destroyed pet is forgotten, not followed.
    freeComponentNow(follower);
    CPet::update(pet);
    EXPECT_FALSE(pet->hasPet());
    EXPECT_EQ(pet->mPet.target(), nullptr);
}

TEST(Companions, AccessoryKeepsItsColourAndLeavesWithItsHero)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CActor* hero = newActor(world.mpLevel, {0, 0, 0}, {0, 0, 1});
    CActor* worn = newActor(world.mpLevel, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hero && worn);
    // The component sits on the worn actor and points back at the hero, so freeing the hero does
    // not remove it; its own update has to notice the loss.
    auto* accessory = componentAs<CHeroAccessory>(createComponent(worn, CHeroAccessory::sTypeIndex));
    ASSERT_NE(accessory, nullptr);
    accessory->mHero.set(hero);
    ActionSetUniformColor(worn, 0.25f, 0.5f, 1.0f).execute(true);
    // The colour set on the actor reaches the component before any update has run. All three
    // values are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(std::vector<float>(accessory->mColour, accessory->mColour + 3), std::vector<float>({0.25f, 0.5f, 1.0f}));
    // With the hero alive an update must leave the actor alone; this is the counterpart of the
    // check after the hero is freed.
    CHeroAccessory::update(accessory);
    EXPECT_FALSE(worn->isPendingDestroy());
    freeComponentNow(hero);
    CHeroAccessory::update(accessory);
    // The actor is marked for destruction but not yet freed, so it and its component can still be
    // read here.
    EXPECT_TRUE(worn->isPendingDestroy());
    EXPECT_EQ(accessory->mHero.target(), nullptr);
}

TEST(Companions, LoadoutTakesItsAttachedActorsAlong)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    CActor* player = newActor(world.mpLevel, {0, 0, 0}, {0, 0, 1});
    CActor* attached = newActor(world.mpLevel, {0, 0, 0}, {0, 0, 1});
    CActor* gone = newActor(world.mpLevel, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(player && attached && gone);
    auto* loadout = componentAs<CLoadout>(createComponent(player, CLoadout::sTypeIndex));
    ASSERT_NE(loadout, nullptr);
    // Slot 1 stays empty and slot 2 will refer to a freed actor, so the loadout's teardown meets a
    // live, an empty and a stale handle.
    loadout->mAttachedActors[0].set(attached);
    loadout->mAttachedActors[2].set(gone);
    freeComponentNow(gone);
    freeComponentNow(loadout);
    // The attached actor was spawned under the level, not under the player, so it is the loadout's
    // teardown that marks it.
    EXPECT_TRUE(attached->isPendingDestroy());
    EXPECT_FALSE(player->isPendingDestroy());
}

TEST(Outposts, CapturingOneMemberTurnsEveryMemberAndStops)
{
    MatchKeeperWorld world;
    ASSERT_TRUE(world.ready());
    auto* outpost = componentAs<COutpost>(createComponent(world.mpLevel, COutpost::sTypeIndex));
    ASSERT_NE(outpost, nullptr);
    std::vector<CActor*> members;
    for (int i = 0; i < 4; ++i) {
        CActor* member = newActor(world.mpLevel, {float(i), 0, 0}, {0, 0, 1});
        ASSERT_NE(member, nullptr);
        // Written directly instead of through the action, so the setup raises no team event.
        member->mTeam = 1;
        auto* link = componentAs<COutpostLink>(createComponent(member, COutpostLink::sTypeIndex));
        ASSERT_NE(link, nullptr);
        // Both directions are needed: the link leads from a captured member to its outpost, and
        // the outpost's list leads to the other members.
        link->mpOutpost = outpost;
        outpost->addCapturePoint(member);
        members.push_back(member);
    }
    // A member that is gone is skipped and its handle cleared.
    freeComponentNow(members[2]);
    int teamSets = 0;
    // The counter's address serves as both the subscriber's identity and the context passed to the
    // callback. The unary plus turns the lambda into a plain function pointer, which works because
    // it captures nothing.
    Kiv::Base::gGameEventBus.subscribe(&teamSets, ActionSetTeam::kEventOnTeamSet,
                                       +[](void* count, CActor*, int32_t) { ++*static_cast<int*>(count); });
    ActionSetTeam(members[1], 2).execute(false);
    // The bus is global and holds the address of a local, so the subscription has to end before
    // the test returns.
    Kiv::Base::gGameEventBus.unsubscribeAll(&teamSets);
    for (int i : {0, 1, 3})
        EXPECT_EQ(members[size_t(i)]->getTeam(), 2) << i;
    // The captured member's own action and one for each other live member.
    EXPECT_EQ(teamSets, 3);
    EXPECT_EQ(outpost->mCapturePoints[2].target(), nullptr);
}

} // namespace
} // namespace Kiv::Solvane
