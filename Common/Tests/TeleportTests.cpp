// The teleports in a host world: the camera's blend towards the players and
// its fallbacks, the smoke bomb's scatter on a navigation mesh, the tutorial's
// fixed facing and the portal without its locator.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Testing::TestAbility;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// The expected points show three regions: up to 1.9 the target, from 2.6 the player, and a mix
// between. At 2.25 the answer is the midpoint, (10 - 4) / 2 = 3 and (20 + 6) / 2 = 13.
TEST(CameraBlend, FromTheTargetToThePlayerAsTheSpreadGrows)
{
    const Vector3 target{10.0f, 0.0f, 20.0f};
    const Vector3 player{-4.0f, 3.0f, 6.0f};
    struct Case {
        float spread;
        Vector2 expected;
    };
    const Case cases[] = {
        {0.0f, {10.0f, 20.0f}}, {1.9f, {10.0f, 20.0f}}, {2.6f, {-4.0f, 6.0f}},
        {9.0f, {-4.0f, 6.0f}},  {2.25f, {3.0f, 13.0f}},
    };
    for (const Case& c : cases) {
        // The result is flat: its y holds the world's z, and the player's height of 3 appears in
        // no expected value.
        const Vector2 at = CommonAbilities::cameraBlend(target, player, c.spread);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.spread;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.spread;
    }
}

TestActor traveller(const char* name)
{
    TestActor actor;
    actor.name = name;
    for (const char* ability : {"Camera_QuietTeleport", "Hero_SmokeBombTeleport", "Hero_TutorialTeleport",
                                "Hero_Portal", "Hero_QuietTeleport"}) {
        TestAbility entry(ability);
        // The tests play one ability several times on the same actor (the camera's three times),
        // so the charges are set well above that.
        entry.maxCharges = 100.0f;
        entry.usableWhileDisabled = true;
        actor.abilities.push_back(entry);
    }
    return actor;
}

// Where each teleport put its actor and how it faced it then (the actor's
// navigation agent may turn it back afterwards).
struct Landing {
    CActor* mpActor;
    Vector3 mPosition;
    Vector3 mForward;
};

class TeleportTest : public ::testing::Test {
protected:
    // A plain static function, since the bus hands back the pointer given at subscribe as self.
    // The position is copied and the facing read during the event, so later movement doesn't alter
    // the entry.
    static void onTeleport(void* self, CActor* actor, const Vector3* position, const Vector3*, double)
    {
        static_cast<TeleportTest*>(self)->mLandings.push_back({actor, *position, actor->getForward()});
    }
    // The last landing of the actor; its current place when it never moved.
    Landing last(CActor* actor) const
    {
        // Both actors share one list, so the search runs from the newest entry back and skips the
        // other actor's.
        for (auto it = mLandings.rbegin(); it != mLandings.rend(); ++it)
            if (it->mpActor == actor)
                return *it;
        // This answer also comes when no teleport happened at all. A test that must prove a
        // teleport took place checks mLandings for emptiness first.
        return {actor, actor->getPosition(), actor->getForward()};
    }

    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The fixture's own address is the subscriber's key; TearDown removes the subscription by
        // it.
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::ActionTeleport::kEventOnActorTeleport, &onTeleport);
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
        mpCamera = mWorld.spawn("Camera", {1.0f, 0.0f, 1.0f});
        // The hero's x and z, -4 and 6, are the numbers the tests expect whenever the camera lands
        // on the player or the hero doesn't move.
        mpHero = mWorld.spawn("Hero", {-4.0f, 0.0f, 6.0f});
        ASSERT_NE(mpCamera, nullptr);
        ASSERT_NE(mpHero, nullptr);
        mWorld.frame();
    }
    void TearDown() override
    {
        // The bus is global and holds a pointer to this fixture, which is gone after the test; a
        // subscription left behind would call into freed memory. The local players are cleared
        // too, so the next test starts without one.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }

    // The assertion leaves this helper but not the calling test, so a refused ability is reported
    // and the caller runs on to its own checks.
    void playAt(CActor* actor, const char* ability, const Vector3& target)
    {
        Kiv::Gameplay::CAbilitySet* set = LifeCycleWorld::abilitiesOf(actor);
        ASSERT_TRUE(set->playAtPosition(hashFnv1a(ability), target, true, 0, 0.0f)) << ability;
        mWorld.frame();
    }
    // Needs the CLevel spawned in SetUp, whose live memory holds the value. The float's bytes are
    // copied straight into the slot.
    static void setSpread(float value)
    {
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory->find(CommonAbilities::kSpreadValue, true), &value, sizeof value);
    }

    // The names given here are the ones SetUp spawns by.
    LifeCycleWorld mWorld{{traveller("Camera"), traveller("Hero")}};
    CActor* mpCamera = nullptr;
    CActor* mpHero = nullptr;
    std::vector<Landing> mLandings;
};

TEST_F(TeleportTest, TheCameraFollowsTheSpreadAndFallsBackToItsLastPlace)
{
    namespace AH = Kiv::Gameplay::ActorHelpers;
    // The player is registered here and not in SetUp, because the next test needs a world without
    // one.
    AH::setLocalPlayerActor(mpHero, 0, AH::kNoPlayerIndex);
    const Vector3 target{10.0f, 0.0f, 20.0f};
    // No spread stored: s = 0, the camera goes to the target.
    playAt(mpCamera, "Camera_QuietTeleport", target);
    EXPECT_NEAR(last(mpCamera).mPosition.x, 10.0f, 1e-4f);
    EXPECT_NEAR(last(mpCamera).mPosition.z, 20.0f, 1e-4f);
    // s = 0.2 x 15 = 3: on the player.
    setSpread(15.0f);
    playAt(mpCamera, "Camera_QuietTeleport", target);
    EXPECT_NEAR(last(mpCamera).mPosition.x, -4.0f, 1e-4f);
    EXPECT_NEAR(last(mpCamera).mPosition.z, 6.0f, 1e-4f);
    // The only player is down: the last place stored.
    Kiv::Gameplay::changeWorldFlags(mpHero, 0x800, true);
    // The previous landing was also at (-4, 6). Without clearing the list, last() could return
    // that old entry and the check would pass with no new teleport.
    mLandings.clear();
    playAt(mpCamera, "Camera_QuietTeleport", {50.0f, 0.0f, 50.0f});
    ASSERT_FALSE(mLandings.empty());
    EXPECT_NEAR(last(mpCamera).mPosition.x, -4.0f, 1e-4f);
    EXPECT_NEAR(last(mpCamera).mPosition.z, 6.0f, 1e-4f);
}

TEST_F(TeleportTest, WithoutAnyPlayerTheCameraStaysPut)
{
    // No player is registered and no earlier teleport has stored a place, so the camera is
    // expected at its spawn point (1, 1).
    playAt(mpCamera, "Camera_QuietTeleport", {10.0f, 0.0f, 20.0f});
    EXPECT_NEAR(last(mpCamera).mPosition.x, 1.0f, 1e-4f);
    EXPECT_NEAR(last(mpCamera).mPosition.z, 1.0f, 1e-4f);
}

TEST_F(TeleportTest, TheTutorialTeleportAlwaysFacesTheFixedDirection)
{
    // The hero first faces +x, nearly opposite to the expected direction, so a facing left
    // unchanged can't pass.
    mpHero->setTransformFromFacing(mpHero->getPosition(), {1.0f, 0.0f, 0.0f});
    playAt(mpHero, "Hero_TutorialTeleport", {3.0f, 0.0f, 3.0f});
    mWorld.run(0.3f);
    ASSERT_FALSE(mLandings.empty());
    const Vector3 forward = last(mpHero).mForward;
    // The direction (-0.75, 0.15) has length 0.765, so the unit vector expected is about (-0.981,
    // 0.196).
    const float length = std::sqrt(0.75f * 0.75f + 0.15f * 0.15f);
    EXPECT_NEAR(forward.x, -0.75f / length, 1e-3f);
    EXPECT_NEAR(forward.z, 0.15f / length, 1e-3f);
    EXPECT_EQ(mWorld.stacks(mpHero, "Buff_HideHeroIndicator"), 1);
}

TEST_F(TeleportTest, APortalWithoutItsLocatorLeavesTheHeroWhereItIs)
{
    playAt(mpHero, "Hero_Portal", {30.0f, 0.0f, 30.0f});
    mWorld.run(0.4f);
    EXPECT_NEAR(mpHero->getPosition().x, -4.0f, 1e-4f);
    EXPECT_NEAR(mpHero->getPosition().z, 6.0f, 1e-4f);
    // The effects still play, two of them, though the hero doesn't move.
    EXPECT_EQ(LifeCycleWorld::shownOf("AB_PlayPfx").size(), 2u);
}

std::vector<int>& draws()
{
    static std::vector<int> values;
    return values;
}
size_t gNext = 0;
// Wraps around the list, so an ability may draw more numbers than were given: with two values the
// third draw is the first value again.
int nextDraw() { return draws().empty() ? 0 : draws()[gNext++ % draws().size()]; }

TEST_F(TeleportTest, TheSmokeBombLandsWithinTwoUnitsOfItsTarget)
{
    Kiv::Gameplay::NavigationManager* navigation = Kiv::Gameplay::NavigationManager::create();
    ASSERT_NE(navigation, nullptr);
    Kiv::Testing::NavMeshBuilder builder;
    // The floor reaches 20 units each way, so the target at (5, 5) with an offset of 2 stays well
    // inside it.
    builder.addFloor(-20.0f, -20.0f, 20.0f, 20.0f);
    const std::vector<uint8_t> blob = builder.buildBlob();
    ASSERT_EQ(navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())), 0);
    auto* controller = static_cast<Kiv::Gameplay::MovementController*>(
        Kiv::Gameplay::createComponent(mpHero, Kiv::Gameplay::CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The slot must be the one the mesh was added under above, 0.
    controller->setNavMeshSlot(0);

    struct Case {
        int drawX;
        int drawZ;
        Vector2 offset;
    };
    // u = draw / 2^31; offset = 4u - 2.
    const Case cases[] = {{0, 0x7fffff00, {-2.0f, 2.0f}}, {0x40000000, 0x20000000, {0.0f, -1.0f}}};
    // In the second case 0x40000000 is half of 2^31, so x moves by 4 x 0.5 - 2 = 0, and 0x20000000
    // is a quarter, so z moves by -1.
    for (const Case& c : cases) {
        draws() = {c.drawX, c.drawZ};
        // Starting at the first value again makes the first draw serve x and the second z in each
        // case.
        gNext = 0;
        Kiv::Base::setRandomSource(&nextDraw);
        playAt(mpHero, "Hero_SmokeBombTeleport", {5.0f, 0.0f, 5.0f});
        Kiv::Base::setRandomSource(nullptr);
        const Vector3 at = last(mpHero).mPosition;
        // The tolerance is wide but still separates the cases, whose offsets differ by 2 in x and
        // 3 in z.
        EXPECT_NEAR(at.x, 5.0f + c.offset.x, 0.2f) << c.drawX;
        EXPECT_NEAR(at.z, 5.0f + c.offset.y, 0.2f) << c.drawX;
        EXPECT_EQ(LifeCycleWorld::shownOf("AB_HideMesh", "hide").size(), 1u);
        EXPECT_EQ(mWorld.stacks(mpHero, "Buff_Intangibility"), 1);
        mWorld.run(0.4f);
        EXPECT_EQ(LifeCycleWorld::shownOf("AB_HideMesh", "show").size(), 1u);
        EXPECT_EQ(mWorld.stacks(mpHero, "Buff_Intangibility"), 0) << "taken back at idle";
        // The shown elements pile up over the loop; left in place, the counts of one would fail in
        // the second case.
        Testing::shown().clear();
    }
    // The controller points at a mesh slot of the navigation manager, so it is freed before the
    // manager goes.
    Kiv::Gameplay::freeComponentNow(controller);
    Kiv::Gameplay::NavigationManager::destroy();
}

} // namespace
} // namespace Kiv::Solvane
