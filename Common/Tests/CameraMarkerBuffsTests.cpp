// The couch co-op camera, the team ring, the spawn and ground warnings, the
// teleport effect, the crate hook and the cinematic lock, in a host world.
#include "Common/Behaviors/SharedBuffs/BossCameraBuffs.h"
#include "Common/Behaviors/SharedBuffs/MarkerBuffs.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Session/ActorSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Math::Vector3;
using Kiv::Testing::TestActor;
using Testing::LifeCycleWorld;

// Checks camera and marker buffs in two ways: pure helpers such as the zoom, box, ring colour and
// warning fade are called directly with tables of values, while whole buffs run in a
// LifeCycleWorld. A world test spawns actors, applies buffs by name, advances time with frame() or
// run(), and then reads stacks, buff parameters or the log of shown blocks. Abilities and level
// events are caught by callbacks that append to lists, so those subscriptions must exist before
// the buff under test is applied. Actors that a buff may destroy are followed by world id, not by
// pointer.
TEST(CoopZoom, GrowsWithTheSpreadBetweenItsBounds)
{
    // These bits are one float step above 0x420b3333, the float nearest to 34.8.
    const float top = std::bit_cast<float>(0x420b3334u);
    // Flat at 29 up to a spread of 4, already 30.1 at 4.5, and the same upper bound at 10 as at
    // 1000.
    const float cases[][2] = {{0.0f, 29.0f}, {4.0f, 29.0f}, {4.5f, 30.1f}, {10.0f, top}, {1000.0f, top}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BossCameraBuffs::coopZoom(c[0]), c[1]) << c[0];
    // EXPECT_FLOAT_EQ tolerates a few float steps and would accept the literal 34.8 in the loop
    // above, so the exact bits need their own check.
    EXPECT_EQ(std::bit_cast<uint32_t>(BossCameraBuffs::coopZoom(10.0f)), 0x420b3334u) << "not the literal 34.8";
}

TestActor plain(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// Gives the actor the ability that the co-op camera queues; teleportQueued() looks for it under
// the same name.
TestActor withCameraTeleport(const char* name)
{
    TestActor actor = plain(name);
    Kiv::Testing::TestAbility teleport("Camera_QuietTeleport");
    teleport.maxCharges = 100.0f;
    actor.abilities.push_back(teleport);
    return actor;
}

TEST(CoopCamera, BoxAroundTheHeroes)
{
    LifeCycleWorld world({plain("A"), plain("B")});
    ASSERT_TRUE(world.ready());
    CActor* a = world.spawn("A", {0.0f, 0.0f, 0.0f});
    CActor* b = world.spawn("B", {6.0f, 2.0f, -4.0f});
    Kiv::Gameplay::ActorSelection selection;
    // Asked before any actor is added: an empty selection must give a zero box rather than one
    // built from unset bounds.
    EXPECT_FLOAT_EQ(BossCameraBuffs::boxAround(selection).mHalfDiagonal, 0.0f);
    selection.add(a);
    selection.add(b);
    const BossCameraBuffs::Box box = BossCameraBuffs::boxAround(selection);
    EXPECT_FLOAT_EQ(box.mCentre.x, 3.0f);
    EXPECT_FLOAT_EQ(box.mCentre.y, 1.0f);
    EXPECT_FLOAT_EQ(box.mCentre.z, -2.0f);
    // The corners (0, 0, 0) and (6, 2, -4) give half extents of 3, 1 and 2, so half the diagonal
    // is the root of 14, about 3.74.
    EXPECT_FLOAT_EQ(box.mHalfDiagonal, std::sqrt(9.0f + 1.0f + 4.0f));
}

// Adds to the plain world a level, whose behavior memory holds the spread, and a listener that
// notes each actor on which the camera teleport activates.
class CoopWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kiv::Base::gGameEventBus.subscribe(this, Kiv::Gameplay::CAbility::kEventOnAbilityActivate, &onActivate);
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr);
        mWorld.frame();
    }
    // Live, targetable actors (state flags 5 and 17); heroes also carry
    // flag 0 and the hero marker.
    CActor* actor(const char* name, const Vector3& at)
    {
        CActor* spawned = mWorld.spawn(name, at);
        Kiv::Gameplay::changeWorldFlags(spawned, 0x20 | 0x20000, true);
        return spawned;
    }
    CActor* hero(const char* name, const Vector3& at)
    {
        CActor* spawned = actor(name, at);
        Kiv::Gameplay::changeWorldFlags(spawned, 0x1, true);
        mWorld.apply(spawned, "Buff_Vonnel");
        return spawned;
    }
    // The camera teleport was queued and played on the actor since the last
    // question.
    bool teleportQueued(CActor* actor)
    {
        // By the time a test asks, the teleport may have played already or may still be waiting,
        // so both the activation record and the queue are consulted.
        const bool played = std::find(mPlayed.begin(), mPlayed.end(), actor) != mPlayed.end();
        // Drops the records of all actors, not only the one asked about, so a second question in
        // the same frame no longer sees an activation on another hero.
        mPlayed.clear();
        return played || Kiv::Gameplay::CQueuedAbility::isQueuedOrRunning(
                             actor, int32_t(hashFnv1a("Camera_QuietTeleport")));
    }
    // Static because the bus takes a plain function and hands back the subscriber as self.
    static void onActivate(void* self, CActor* actor, Kiv::Gameplay::CAbility* ability)
    {
        if (ability && ability->getId() == hashFnv1a("Camera_QuietTeleport"))
            static_cast<CoopWorld*>(self)->mPlayed.push_back(actor);
    }
    // The bus is global and holds a raw pointer to this fixture, so the subscription has to end
    // before the fixture is destroyed.
    void TearDown() override { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    static float spread()
    {
        // A spread is a distance and cannot be negative, so -1 tells a missing level memory or
        // variable apart from a real spread of 0.
        float value = -1.0f;
        Kiv::Gameplay::BehaviorMemory* memory = Kiv::Gameplay::CLevel::findLiveMemory();
        if (const void* slot = memory ? memory->find(BossCameraBuffs::kSpreadVariable, false) : nullptr)
            std::memcpy(&value, slot, sizeof value);
        return value;
    }

    LifeCycleWorld mWorld{{withCameraTeleport("A"), withCameraTeleport("B"), plain("Director")}};
    std::vector<CActor*> mPlayed;
};

TEST_F(CoopWorld, SpreadHeroesZoomOutAndTheCameraTeleportIsQueued)
{
    struct Case {
        const char* name;
        float apart;
        float zoom;
    };
    CActor* a = hero("A", {0.0f, 0.0f, 0.0f});
    CActor* b = hero("B", {10.0f, 0.0f, 0.0f});
    // Put on b beforehand so that the zero stacks checked below show a removal, not merely a buff
    // that was never there.
    mWorld.apply(b, "Buff_Boss_Camera_Mid");
    ASSERT_NE(mWorld.apply(a, "Buff_CouchCoopCameraControl"), nullptr);
    mWorld.frame();
    Kiv::Gameplay::CBuff* zoom = mWorld.buffOf(a, "Buff_CouchCoopCameraControl_Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(std::bit_cast<uint32_t>(zoom->getFloatParam1()), 0x420b3334u);
    EXPECT_TRUE(teleportQueued(a));
    // The heroes stand 10 apart on one axis, so half the box diagonal is 5, which already takes
    // the zoom to its upper bound.
    EXPECT_FLOAT_EQ(spread(), 5.0f);
    EXPECT_EQ(mWorld.stacks(b, "Buff_Boss_Camera_Mid"), 0) << "boss cameras leave the heroes";

    // Moves b onto a, so the spread falls to 0 and the zoom must drop to its lower bound of 29 on
    // the next frame.
    b->setTransformFromFacing({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    mWorld.frame();
    // Looked up again because the buff found a frame earlier may have been replaced in the
    // meantime.
    zoom = mWorld.buffOf(a, "Buff_CouchCoopCameraControl_Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_FLOAT_EQ(zoom->getFloatParam1(), 29.0f) << "the zoom follows the spread frame by frame";
    // Still one stack after two frames: following the spread must not pile up zoom buffs.
    EXPECT_EQ(mWorld.stacks(a, "Buff_CouchCoopCameraControl_Zoom"), 1);
}

TEST_F(CoopWorld, AScriptedOverrideWinsEveryFrame)
{
    CActor* a = hero("A", {0.0f, 0.0f, 0.0f});
    hero("B", {10.0f, 0.0f, 0.0f});
    CActor* director = actor("Director", {3.0f, 0.0f, 3.0f});
    // Applied by hand first, so the override has to remove an existing zoom as well as keep a new
    // one from appearing.
    mWorld.apply(a, "Buff_CouchCoopCameraControl_Zoom");
    mWorld.apply(director, "Buff_EveryoneLookAtMe");
    ASSERT_NE(mWorld.apply(a, "Buff_CouchCoopCameraControl"), nullptr);
    // Checked over several frames because the control buff works frame by frame and could bring
    // the zoom back on a later one.
    for (int i = 0; i < 3; ++i) {
        mWorld.frame();
        EXPECT_EQ(mWorld.stacks(a, "Buff_CouchCoopCameraControl_Zoom"), 0) << i;
        EXPECT_FALSE(teleportQueued(a)) << i;
    }
    EXPECT_FALSE(LifeCycleWorld::shownOf("BB_OverrideCamera", " start").empty()) << "the override's entry is held";
}

TEST(TeamRing, FriendlyOnlyForASetLocalTeam)
{
    LifeCycleWorld world({plain("A"), plain("B")});
    ASSERT_TRUE(world.ready());
    CActor* mine = world.spawn("A", {0.0f, 0.0f, 0.0f}, 1);
    CActor* theirs = world.spawn("B", {1.0f, 0.0f, 0.0f}, 2);
    namespace AH = Kiv::Gameplay::ActorHelpers;
    // The ring colour depends on the local player's team, so this has to precede the teamColour
    // calls.
    AH::setLocalPlayerActor(mine, 0, AH::kNoPlayerIndex);
    EXPECT_EQ(MarkerBuffs::teamColour(mine), MarkerBuffs::kFriendlyRing);
    EXPECT_EQ(MarkerBuffs::teamColour(theirs), MarkerBuffs::kHostileRing);
    EXPECT_EQ(MarkerBuffs::teamColour(nullptr), MarkerBuffs::kHostileRing);
    // Both actors now share team 255 with the local player, so a bare comparison for equality
    // would call them friendly.
    mine->mTeam = 255;
    theirs->mTeam = 255;
    EXPECT_EQ(MarkerBuffs::teamColour(mine), MarkerBuffs::kHostileRing) << "team 255 is no team";
    EXPECT_EQ(MarkerBuffs::teamColour(theirs), MarkerBuffs::kHostileRing);
    // (38, 50, 255, 255) and (255, 0, 0, 255), red in the low byte.
    EXPECT_EQ(MarkerBuffs::kFriendlyRing & 0xff, 38u);
    // Blue sits in bits 16 to 23 because red takes the low byte.
    EXPECT_EQ((MarkerBuffs::kFriendlyRing >> 16) & 0xff, 255u);
}

TEST(SpawnWarning, FadesInAndOutAndPulses)
{
    struct Case {
        float t;
        float fade;
    };
    // A warning of 0.4 s.
    const Case cases[] = {{0.0f, 0.0f},    {0.1f, 0.4f},  {0.25f, 1.0f},
                          {0.2501f, 0.6f}, {0.3f, 0.4f},  {0.4f, 0.0f}, {0.5f, 0.0f}};
    // The table follows t / 0.25 up to 0.25 s and (0.4 - t) / 0.25 after it. A 0.4 s warning is
    // too short for both ramps, so the value steps from 1.0 down to about 0.6 just past 0.25 s,
    // and past the end it stays at 0 instead of going negative.
    for (const Case& c : cases)
        EXPECT_NEAR(MarkerBuffs::spawnWarningFade(c.t, 0.4f), c.fade, 1e-3f) << c.t;
    EXPECT_FLOAT_EQ(MarkerBuffs::spawnWarningFade(1.0f, 3.0f), 1.0f) << "full in the middle of a long one";
    // q: the triangle wave of the world time.
    EXPECT_NEAR(MarkerBuffs::spawnWarningAlpha(1.0f, 3.0f, 0.0f), 0.4f, 1e-5f);
    // At full fade these rows fit 0.4 + 0.24 * q, with q at 1 for world time 0.4 and back at 0.5
    // for 0.6.
    EXPECT_NEAR(MarkerBuffs::spawnWarningAlpha(1.0f, 3.0f, 0.4f), 0.64f, 1e-5f);
    EXPECT_NEAR(MarkerBuffs::spawnWarningAlpha(1.0f, 3.0f, 0.6f), 0.52f, 1e-5f);
    // With t at 0.1 the fade is 0.4, and the expected 0.064 is the base 0.4 times the fade
    // squared, not times the fade once.
    EXPECT_NEAR(MarkerBuffs::spawnWarningAlpha(0.1f, 0.4f, 0.0f), 0.16f * 0.4f, 1e-5f);

    const float thorn[3] = {1.6f, 1.25f, 0.9f};
    // Override 2 picks the first radius, 1 the second and 0 the last; values outside that range,
    // here 3 and -1, also get the last one.
    const int32_t overrides[] = {2, 1, 0, 3, -1};
    const float radii[] = {1.6f, 1.25f, 0.9f, 0.9f, 0.9f};
    for (size_t i = 0; i < std::size(overrides); ++i)
        EXPECT_FLOAT_EQ(MarkerBuffs::spawnWarningRadius(thorn, overrides[i]), radii[i]) << overrides[i];
}

TEST(SpawnWarning, DestroysItsBearerWhenOver)
{
    LifeCycleWorld world({plain("Spot")});
    ASSERT_TRUE(world.ready());
    CActor* spot = world.spawn("Spot");
    world.frame();
    // Taken while the actor is alive: once the warning destroys it, the pointer must not be used,
    // but a lookup by id simply finds nothing.
    const uint64_t id = Kiv::Gameplay::getWorldId(spot);
    ASSERT_NE(world.apply(spot, "Buff_Spawn_Thorn_Warning", 0.4f, 0.0f, 2), nullptr);
    // Stops at 0.3 s of a 0.4 s warning, when the actor must still exist; the second run ends at
    // 0.6 s, well past the end.
    world.run(0.3f);
    EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr);
    EXPECT_FALSE(LifeCycleWorld::shownOf("BB_PlayPfx").empty());
    world.run(0.3f);
    EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr);
}

TEST(MortarMarker, TheEndPhaseRunsOnceWhicheverComesFirst)
{
    struct Case {
        const char* name;
        float duration;
        float destroyedBy;
    };
    const char* outro = "build://Effects/CombatCommon/Warnings/Warning_Circle_Outro/Warning_Circle_Outro.pfx";
    // The end comes at the marker's duration or at 1.5 s, whichever is earlier: 1.0 s for the
    // short marker, 1.5 s for the long one.
    for (const Case& c : {Case{"short marker", 1.0f, 1.0f}, Case{"long marker", 3.0f, 1.5f}}) {
        LifeCycleWorld world({plain("Spot")});
        ASSERT_TRUE(world.ready());
        CActor* spot = world.spawn("Spot");
        world.frame();
        const uint64_t id = Kiv::Gameplay::getWorldId(spot);
        // The world has already run a frame, so effect times are measured from here and not from
        // zero.
        const float start = Kiv::Gameplay::getWorldTime();
        ASSERT_NE(world.apply(spot, "Buff_MortarMarker", c.duration), nullptr) << c.name;
        world.run(c.destroyedBy - 0.1f);
        EXPECT_NE(Kiv::Gameplay::findActorByGuid(id), nullptr) << c.name;
        EXPECT_TRUE(LifeCycleWorld::shownOf("BB_PlayPfx", outro).empty()) << c.name;
        world.run(0.2f);
        const auto outros = LifeCycleWorld::shownOf("BB_PlayPfx", outro);
        ASSERT_EQ(outros.size(), 1u) << c.name;
        // Effects can only appear on a frame, so the time may be off by up to one frame.
        EXPECT_NEAR(outros[0].mTime - start, c.destroyedBy, LifeCycleWorld::kFrame + 1e-3f) << c.name;
        EXPECT_EQ(Kiv::Gameplay::findActorByGuid(id), nullptr) << c.name;
        // Carries the long marker to about 3.6 s, past its own 3 s duration, and the short one
        // past 1.5 s, so the later of the two ends also has its chance to play a second outro.
        world.run(2.0f);
        EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx", outro).size(), 1u) << c.name << ": once";
    }
}

TEST(ActorTeleported, RemovedEarlyTheMeshStaysHidden)
{
    LifeCycleWorld world({plain("Traveller")});
    ASSERT_TRUE(world.ready());
    CActor* traveller = world.spawn("Traveller");
    world.frame();
    Kiv::Gameplay::CBuff* buff = world.apply(traveller, "Buff_Portal_ActorTeleported");
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_HideMesh", "hide").size(), 1u);
    world.run(0.3f);
    // Cancelled at 0.3 s, before the mesh is shown again. The following second covers the moment
    // at which an undisturbed buff would have done so.
    buff->cancel();
    world.run(1.0f);
    EXPECT_TRUE(LifeCycleWorld::shownOf("BB_HideMesh", "show").empty());
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx").size(), 1u) << "the second effect never came";

    // Empties the log so that the counts below belong to the second, uninterrupted run alone.
    Testing::shown().clear();
    Kiv::Gameplay::CBuff* again = world.apply(traveller, "Buff_Portal_ActorTeleported");
    ASSERT_NE(again, nullptr);
    world.run(0.7f);
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_HideMesh", "show").size(), 1u);
    EXPECT_EQ(LifeCycleWorld::shownOf("BB_PlayPfx").size(), 2u);
    // Brings the second run to 4.1 s, just past the point where the buff ends itself.
    world.run(3.4f);
    EXPECT_EQ(world.stacks(traveller, "Buff_Portal_ActorTeleported"), 0) << "removes itself at 4 s";
}

// A function-local static that the plain callback below can reach. It outlives each case, so the
// test clears it at the start of every round.
std::vector<uint32_t>& raisedEvents()
{
    static std::vector<uint32_t> events;
    return events;
}
void onLevelEvent(Kiv::Gameplay::LocalEventHandler*, Kiv::Gameplay::Component*, uint32_t* event, void*)
{
    raisedEvents().push_back(*event);
}

TEST(BrokeACrate, RaisesTheEventOfItsHeroOnly)
{
    const uint32_t events[] = {0x4a6a5cef, 0x8931e974, 0xb0f90d97, 0xc2447bde, 0xdcff9868, 0x792374ee};
    struct Case {
        const char* lifetime;
        uint32_t event;
    };
    const Case cases[] = {{"Buff_Zevrakin_LifetimeBuff", 0x4a6a5cef}, {"Buff_Kettlejaw_LifetimeBuff", 0x792374ee},
                          {nullptr, 0}};
    for (const Case& c : cases) {
        raisedEvents().clear();
        LifeCycleWorld world({plain("Hero")});
        ASSERT_TRUE(world.ready());
        auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
            Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevelLogic::sTypeIndex, nullptr));
        ASSERT_NE(logic, nullptr);
        // Subscribes to all six events, not only the expected one, so an event raised for the
        // wrong hero also lands in the list and breaks the count of one.
        for (uint32_t event : events)
            logic->mEvents.subscribe(event, Kiv::Gameplay::LocalEventHandler::make(nullptr, 0, &onLevelEvent));
        CActor* hero = world.spawn("Hero");
        world.frame();
        if (c.lifetime)
            world.apply(hero, c.lifetime);
        // The lifetime buff has to be on the hero already, as it decides which event is raised. No
        // frame runs before the checks, so the event must come out during apply itself.
        world.apply(hero, "Buff_Narrative_IJustBrokeACrate");
        if (c.lifetime) {
            ASSERT_EQ(raisedEvents().size(), 1u) << c.lifetime;
            EXPECT_EQ(raisedEvents()[0], c.event) << c.lifetime;
        } else {
            EXPECT_TRUE(raisedEvents().empty());
        }
    }
}

TEST(CinematicLock, HoldsItsBuffsAndClearsTheDisablesAtItsEnd)
{
    LifeCycleWorld world({plain("Actor")});
    ASSERT_TRUE(world.ready());
    CActor* actor = world.spawn("Actor");
    world.frame();
    Kiv::Gameplay::CBuff* lock = world.apply(actor, "Buff_Cinematic_LockActor", 2.0f);
    ASSERT_NE(lock, nullptr);
    // Checked without advancing a frame, so the lock has to add these buffs as it is applied.
    for (const char* held : {"Buff_LockMovement", "Buff_Invulnerability", "Buff_Immovable",
                             "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisablePrimary"})
        EXPECT_EQ(world.stacks(actor, held), 1) << held;
    Kiv::Gameplay::CBuff* invulnerable = world.buffOf(actor, "Buff_Invulnerability");
    ASSERT_NE(invulnerable, nullptr);
    // The invulnerability carries the hash of the lock's name in this parameter, which ties it to
    // the buff that added it.
    EXPECT_EQ(uint32_t(invulnerable->getIntParam4()), hashFnv1a("Buff_Cinematic_LockActor"));
    // Just past the lock's 2 s, so its end has run and the buffs below must be gone without an
    // explicit cancel.
    world.run(2.1f);
    for (const char* gone : {"Buff_LockMovement", "Buff_Invulnerability", "Buff_PlayerFacing_DisableDash",
                             "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool",
                             "Buff_PlayerFacing_DisablePrimary"})
        EXPECT_EQ(world.stacks(actor, gone), 0) << gone;
}

} // namespace
} // namespace Kiv::Solvane
