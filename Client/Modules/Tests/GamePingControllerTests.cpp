// The ping controller on a host world with a local hero: the rate limit of
// placements, the armed kind, the missing actor, the ground height of the
// placed point, and the effect a heard ping shows under the level's
// representation.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Modules/GamePingController.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Tests/RoleScene.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;

// One ping as the bus delivered it. The point is copied, because the event hands over just a
// pointer to it.
struct Heard {
    CActor* mpActor;
    uint8_t mKind;
    Kiv::Math::Vector3 mPoint;
    float mLifetime;
};
// A global, since onPing is a plain function without a fixture. Its address also serves as the
// subscriber's key, by which TearDown removes the subscription.
std::vector<Heard> gHeard;
// The parameters after the first must match in order and type what is published under kOnPing; the
// last test publishes such an event by hand with typed casts for the uint8_t values.
void onPing(void*, CActor* actor, uint8_t kind, uint8_t, const Kiv::Math::Vector3* point, float lifetime, uint8_t)
{
    gHeard.push_back({actor, kind, *point, lifetime});
}

// The three values are exact in binary floating point, so the transform at the end can be compared
// without a tolerance.
const Kiv::Math::Vector3 kPoint{1.5f, 0.25f, -3.0f};

uint32_t countOf(uint32_t typeIndex)
{
    Component* found[64] = {};
    return enumerateComponents(found, 64, typeIndex, false);
}

// A host world with one actor, the hero, who is the local player of slot 0 in team 2. The
// controller is created last, when the world, the player and the host role are in place.
class GamePings : public ::testing::Test {
protected:
    GamePings() : mScene({hero()}) {}
    static Kiv::Testing::TestActor hero()
    {
        Kiv::Testing::TestActor actor;
        actor.name = "Hero";
        return actor;
    }
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        gHeard.clear();
        Kiv::Base::gGameEventBus.subscribe(&gHeard, kOnPing, &onPing);
        mpHero = mScene.spawnStandard("Hero");
        ASSERT_NE(mpHero, nullptr);
        mpHero->mTeam = 2;
        ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        ActorHelpers::setLocalPlayerTeam(0, 2);
        ASSERT_TRUE(networkStart(5, -1));
        // As the host, the world turns an admitted request into a ping at once, so gHeard is
        // filled by the time requestPing returns.
        setServer(true);
        mpPings = GamePingController::create();
        ASSERT_NE(mpPings, nullptr);
    }
    void TearDown() override
    {
        // The controller goes first, while the network and the players it works with still exist;
        // then the session, the subscription and the global roles are undone.
        GamePingController::destroy();
        networkStop();
        Kiv::Base::gGameEventBus.unsubscribeAll(&gHeard);
        ActorHelpers::clearLocalPlayers();
        setServer(false);
    }
    // Takes a time on the world's clock and advances by the difference, so a test can name
    // absolute times. They must not go backwards.
    void at(float worldTime) { mScene.advance(worldTime - getWorldTime()); }

    Kiv::Solvane::Testing::RoleScene mScene;
    CActor* mpHero = nullptr;
    GamePingController* mpPings = nullptr;
};

// An admitted ping moves the next free time on by ten seconds. At 30 s the first moves it to 20,
// the second to 30 and the third to 40, so the fourth is refused until the clock reads 40.
TEST_F(GamePings, ThreePingsOfCreditThenOneEveryTenSeconds)
{
    EXPECT_EQ(GamePingController::create(), mpPings) << "a second create keeps the first";
    at(30.0f);
    std::vector<bool> admitted;
    for (int i = 0; i < 5; ++i)
        admitted.push_back(mpPings->requestPing(2, {float(i), 0.0f, 0.0f}));
    EXPECT_EQ(admitted, (std::vector<bool>{true, true, true, false, false}));
    ASSERT_EQ(gHeard.size(), 3u) << "each admitted request became a ping on the host";
    EXPECT_EQ(gHeard[0].mpActor, mpHero);
    EXPECT_EQ(gHeard[2].mPoint.x, 2.0f);
    EXPECT_EQ(gHeard[0].mLifetime, 8.0f);
    at(39.5f);
    EXPECT_FALSE(mpPings->requestPing(2, {}));
    at(40.0f);
    // The clock has just reached the free time, which is enough. This ping moves it to 50, so the
    // next one in the same moment fails.
    EXPECT_TRUE(mpPings->requestPing(2, {}));
    EXPECT_FALSE(mpPings->requestPing(2, {}));
    EXPECT_EQ(gHeard.size(), 4u);
}

// At 5 s the free time still stands at 0, so the first ping is admitted and moves it to 10. That
// is ahead of the clock, and the second is refused.
TEST_F(GamePings, EarlyInTheWorldLessCredit)
{
    at(5.0f);
    EXPECT_TRUE(mpPings->requestPing(1, {}));
    EXPECT_FALSE(mpPings->requestPing(1, {}));
    EXPECT_FLOAT_EQ(mpPings->nextFreeTime(), 10.0f);
}

TEST_F(GamePings, APlacementDisarmsRefusedOrNot)
{
    at(30.0f);
    mpPings->setPendingKind(9);
    EXPECT_FALSE(mpPings->hasPendingPing()) << "only kinds 1 to 4 arm";
    // Four rounds at 30 s against a credit of three, so the last placement runs into the rate
    // limit and still has to clear the armed kind.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        mpPings->setPendingKind(3);
        ASSERT_TRUE(mpPings->hasPendingPing());
        mpPings->placePendingPing({1.0f, 0.5f, 2.0f});
        EXPECT_FALSE(mpPings->hasPendingPing());
    }
    ASSERT_EQ(gHeard.size(), 3u) << "the fourth was refused";
    EXPECT_EQ(gHeard[0].mKind, 3);
    EXPECT_EQ(gHeard[0].mPoint.y, 0.5f) << "no navigation mesh: the clicked height stays";
}

TEST_F(GamePings, ThePlacedPointTakesTheGroundsHeightExceptOverAHole)
{
    at(30.0f);
    NavigationManager* navigation = NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    // A floor at height 1 with a wall across it from x = 2 to 6, which leaves a hole in the mesh
    // there. The request at x = -4 falls on the floor and the one at x = 4 into the hole.
    builder.addFloorWithWall(-10.0f, -10.0f, 10.0f, 10.0f, 2.0f, -10.0f, 6.0f, 10.0f, 1.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_EQ(navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())), 0);
    EXPECT_TRUE(mpPings->requestPing(2, {-4.0f, 1.2f, 0.0f}));
    EXPECT_TRUE(mpPings->requestPing(2, {4.0f, 1.2f, 0.0f}));
    // Destroyed before the assertion on the count, because a failed ASSERT leaves the test and the
    // mesh would then stay for the following ones.
    NavigationManager::destroy();
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_NEAR(gHeard[0].mPoint.y, 1.0f, 0.15f) << "on the floor (the mesh lies within a voxel of it)";
    EXPECT_NE(gHeard[0].mPoint.y, 1.2f);
    EXPECT_EQ(gHeard[1].mPoint.y, 1.2f) << "over the hole: as clicked";
}

TEST_F(GamePings, WithoutALocalActorTheCreditIsSpentAllTheSame)
{
    at(30.0f);
    ActorHelpers::clearLocalPlayers();
    EXPECT_FALSE(mpPings->requestPing(2, {}));
    // The rate limit is charged before the actor is looked up. The free time is therefore 20, the
    // same as after one successful ping at 30 s.
    EXPECT_FLOAT_EQ(mpPings->nextFreeTime(), 20.0f);
    EXPECT_TRUE(gHeard.empty());
}

// Without an input map the pings above come from the hero in slot 0. Once the keyboard is assigned
// to slot 1, that slot's actor is asked for instead.
TEST_F(GamePings, TheKeyboardsSlotNamesTheActor)
{
    at(30.0f);
    InputMap* map = InputMap::create();
    LocalPlayerSlots slots;
    slots.assign(InputMap::kKeyboardDevice, 1);
    map->setPlayerDevices(slots);
    EXPECT_FALSE(mpPings->requestPing(2, {})) << "slot 1 has no actor";
    ActorHelpers::setLocalPlayerActor(mpHero, 1, 1);
    // The refusal before this has already spent one ping, but at 30 s the credit is three, so this
    // one still passes.
    EXPECT_TRUE(mpPings->requestPing(2, {}));
    InputMap::destroy();
    EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(GamePings, AHeardPingShowsItsKindsEffectOnTheGround)
{
    // A type index of 0 means that the class is not registered in this world, so nothing could be
    // spawned or counted.
    if (CLevelRep::sTypeIndex == 0 || CParticleFX::sTypeIndex == 0)
        GTEST_SKIP() << "no presentation classes in this world";
    // The effects already there are the baseline, so the checks below do not depend on the world
    // starting without any.
    const uint32_t effects = countOf(CParticleFX::sTypeIndex);
    // Without the level's representation there is no effect.
    mpPings->showPing(mpHero, 1, kPoint, false, 2.5f);
    EXPECT_EQ(countOf(CParticleFX::sTypeIndex), effects);
    Component* level = spawnComponent(CLevelRep::sTypeIndex, nullptr);
    ASSERT_NE(level, nullptr);
    const struct {
        uint8_t mKind;
        uint32_t mEffects;
    } cases[] = {
        {2, 0}, // the ring: a sound only
        {1, 1},
        {9, 0}, // an unknown kind shows nothing
        {4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mKind));
        // Counted anew for each case, because effects from earlier cases are still alive. Kinds 1
        // and 4 add one each, hence the effects + 2 below.
        const uint32_t before = countOf(CParticleFX::sTypeIndex);
        // Goes through the bus and not through showPing, so it also proves that the controller is
        // subscribed to the event.
        Kiv::Base::gGameEventBus.publish(kOnPing, mpHero, c.mKind, uint8_t(2), &kPoint, 2.5f, uint8_t(1));
        EXPECT_EQ(countOf(CParticleFX::sTypeIndex) - before, c.mEffects);
    }
    Component* found[64] = {};
    const uint32_t count = enumerateComponents(found, 64, CParticleFX::sTypeIndex, false);
    ASSERT_EQ(count, effects + 2);
    // Starts behind the effects of the baseline, which relies on the enumeration listing the older
    // components first.
    for (uint32_t i = effects; i < count; ++i) {
        const auto* effect = componentAs<CParticleFX>(found[i]);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parent(), level);
        const float* m = effect->getTransform();
        // Sixteen floats with an identity rotation and the position in elements 12 to 14: the
        // effect stands unturned and unscaled at the pinged point.
        EXPECT_EQ((std::vector<float>(m, m + 16)),
                  (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, kPoint.x, kPoint.y, kPoint.z, 1}));
    }
}

} // namespace
} // namespace Kiv::Solvane
