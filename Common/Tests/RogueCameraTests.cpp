// The run flow's camera: the couch co-op camera actor, the session test that
// gates it, and the Docks boss-room intro (lock first, then the HUD, then a
// three-keyframe flight).
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueCamera.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Testing::RogueFlowWorld;

// The intro's keyframes, written field by field from the table.
std::vector<uint8_t> expectedKeyframes()
{
    struct Row {
        float time;
        int32_t interpolation;
        float x, y, z, distance;
    };
    const Row rows[] = {{0.0f, 0, -623.28296f, 0.000031f, -133.227f, 220.0f},
                        {3.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f},
                        {4.0f, 7, -624.5f, -4.61f, -85.7f, 35.0f}};
    // Three keyframes of 80 bytes. Starting from zero means that every byte not written below must
    // be 0 in the real table too.
    std::vector<uint8_t> bytes(240, 0);
    for (size_t i = 0; i < 3; ++i) {
        uint8_t* at = bytes.data() + i * 80;
        // The fields are copied one at a time to their offsets, because Row is packed more tightly
        // than a keyframe. Copying the bits makes the comparison exact, with no float tolerance.
        std::memcpy(at, &rows[i].time, 4);
        std::memcpy(at + 8, &rows[i].interpolation, 4);
        std::memcpy(at + 24, &rows[i].x, 4);
        std::memcpy(at + 28, &rows[i].y, 4);
        std::memcpy(at + 32, &rows[i].z, 4);
        std::memcpy(at + 56, &rows[i].distance, 4);
        at[72] = 0x12;
    }
    return bytes;
}

TEST(CameraIntro, TheKeyframesMatchTheTableBitForBit)
{
    const std::span<const uint8_t> bytes = CameraIntro::keyframeBytes();
    // A wrong size stops the test here, before the byte vectors are compared.
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expectedKeyframes());
}

// What the intro did, in order: "lock" and "hide N".
std::vector<std::string>& seen()
{
    // A static list, because the callbacks that write to it are plain functions without access to
    // the test's locals. It outlives a case, so each case clears it.
    static std::vector<std::string> lines;
    return lines;
}

constexpr uint32_t kRunIntro = 0x1270;
// The hashes must be of the same names that the test later passes to instantiate, or the
// definitions would not match.
constexpr uint32_t kIntroTest = Kiv::Base::hashFnv1a("Test_CameraIntro");
constexpr uint32_t kLockWatch = Kiv::Base::hashFnv1a("Test_LockWatch");

// Wraps the intro's blocks in a custom callback, so the test can start them by firing kRunIntro.
// The blocks are built and appended while the scope is open on the logic's arena.
void buildIntroTest(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    if (auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kRunIntro)) {
        G::BuildingBlockList list = CameraIntro::bossRoomIntroBlocks();
        node->mBlocks.appendList(list);
    }
    G::ScratchArena::close(&scope);
}

uint32_t noteLock(G::LevelLogicRunContext&, int32_t)
{
    seen().push_back("lock");
    return 1;
}

// A second level logic that listens for the narrative lock event. It notes the lock from outside,
// as any other listener would see it, without touching the intro's own blocks.
void buildLockWatch(G::CLevelLogic* logic)
{
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    if (auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, NarrativeControl::RogueEvent_OnNarrativeLock)) {
        G::CallbackParams params;
        params.setCallback(&noteLock, 0);
        node->mBlocks.append(G::LevelLogicBlockRegistry::create(G::LB_Callback::kHash, "LB_Callback", &params));
    }
    G::ScratchArena::close(&scope);
}

// Subscribes for as long as it lives. Its address is the key for unsubscribing, so copying is
// forbidden: a copy would have another address and no subscription of its own.
struct HudWatch {
    HudWatch() { Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &on); }
    ~HudWatch() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    HudWatch(const HudWatch&) = delete;
    HudWatch& operator=(const HudWatch&) = delete;
    // Static because the bus takes a plain function; it needs nothing from the watcher, as the
    // notes go to the shared list.
    static void on(void*, int32_t element, bool visible)
    {
        seen().push_back(std::string(visible ? "show " : "hide ") + std::to_string(element));
    }
};

TEST(CameraIntro, OnlyTheDocksBossRoomLocksHidesAndFlies)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t roomType;
        std::vector<std::string> expected;
    };
    // The lock has to come first, then seven HUD elements in exactly this order. The flight leaves
    // no entry here; its keyframes are checked in the test above.
    const std::vector<std::string> intro = {"lock",   "hide 4", "hide 2",  "hide 3",
                                            "hide 5", "hide 1", "hide 19", "hide 18"};
    // Each of the last two rows changes one condition, the room type or the chapter, so either one
    // alone must be enough to stop the intro.
    const Case cases[] = {
        {"Docks boss room", 2, 6, intro},
        {"Docks combat room", 2, 3, {}},
        {"Sewers boss room", 1, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RogueFlowWorld flow("Docks", c.kind);
        ASSERT_TRUE(flow.ready());
        G::LevelLogicDefinitionRegistry::registerDefinition(kIntroTest, &buildIntroTest);
        G::LevelLogicDefinitionRegistry::registerDefinition(kLockWatch, &buildLockWatch);
        // The room under test is the second of the plan, and index 1 makes it the current one.
        flow.at({RogueFlowWorld::room(0, 2), RogueFlowWorld::room(1, c.roomType)}, 1);
        // The watcher is set up before the intro is fired, otherwise the lock would go unnoticed.
        flow.instantiate("Test_LockWatch");
        G::WeakHandle handle = flow.instantiate("Test_CameraIntro");
        auto* logic = handle.resolve() ? G::componentAs<G::CLevelLogic>(handle.resolve()) : nullptr;
        ASSERT_NE(logic, nullptr);
        // Cleared after both logics exist, so the list holds what firing the intro causes and
        // nothing from the setup.
        seen().clear();
        // Declared after the flow and therefore destroyed before it, which ends the subscription
        // while the flow is still there.
        HudWatch hud;
        logic->fire(kRunIntro, nullptr);
        // No frame runs between firing and this check, so the lock and the hiding must happen
        // within the fire call itself.
        EXPECT_EQ(seen(), c.expected);
    }
}

TEST(CameraController, TheSessionTestAndTheSpawnPosition)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    // No session: never.
    G::CActor* first = flow.world().addPlayer();
    G::CActor* second = flow.world().addPlayer();
    ASSERT_TRUE(first && second);
    // Two local players are in place from the start, so the missing session is the reason for the
    // first false.
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    G::ActorHelpers::setLocalPlayerActor(second, 1, 1);
    EXPECT_FALSE(SessionHelpers::isLocalCoopAuthority());
    flow.world().addSession();
    EXPECT_TRUE(SessionHelpers::isLocalCoopAuthority()) << "the authority with two local players";
    // Each check below takes away one condition and the next restores it: first the authority,
    // then the second local player.
    flow.world().mbAuthority = false;
    EXPECT_FALSE(SessionHelpers::isLocalCoopAuthority()) << "a client";
    flow.world().mbAuthority = true;
    G::ActorHelpers::clearLocalPlayers();
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    EXPECT_FALSE(SessionHelpers::isLocalCoopAuthority()) << "one local player";
    // The local slots are not part of the flow, so they are emptied before the test goes on.
    G::ActorHelpers::clearLocalPlayers();

    // The ready hero's x and z at height 0; a gone hero gives the origin.
    first->mTransform.m[12] = 4.0f;
    // Elements 12 to 14 are the position. The height of 3 must not come through: the expected y is
    // 0.
    first->mTransform.m[13] = 3.0f;
    first->mTransform.m[14] = -2.0f;
    G::LevelLogicRunContext run;
    run.mArgs.mActorA = G::WeakHandle(first);
    const Kiv::Math::Vector3 at = CameraController::spawnPosition(&run, nullptr);
    EXPECT_FLOAT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    // An empty handle stands for a hero that is gone; a null run context below must give the
    // origin as well.
    run.mArgs.mActorA = G::WeakHandle();
    const Kiv::Math::Vector3 origin = CameraController::spawnPosition(&run, nullptr);
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    EXPECT_FLOAT_EQ(origin.z, 0.0f);
    EXPECT_FLOAT_EQ(CameraController::spawnPosition(nullptr, nullptr).x, 0.0f);
}

TEST(CameraController, TheFilterFindsTheCameraInAnyState)
{
    // The camera actor carries the control buff; whether it is intangible or
    // flagged dead, the next hero-ready must still find it, or a second
    // camera would be spawned. An actor without the buff is never found.
    struct Case {
        const char* name;
        bool buff;
        uint64_t flags;
        uint32_t found;
    };
    const Case cases[] = {
        {"plain camera", true, 0, 1},
        {"intangible camera", true, G::ActorStateFlags::Intangible, 1},
        {"camera flagged dead", true, G::ActorStateFlags::Dead, 1},
        {"actor without the buff", false, G::ActorStateFlags::Intangible, 0},
    };
    const G::BuffDescriptor control{"Buff_CouchCoopCameraControl", 0, 1, 0, 1, {}, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RogueFlowWorld flow;
        ASSERT_TRUE(flow.ready());
        G::CActor* actor = flow.world().addPlayer();
        ASSERT_NE(actor, nullptr);
        // The two common flags are set in every row, so the rows differ just in the flag under
        // test and the buff.
        G::changeWorldFlags(actor, G::ActorQuery::kStateFlag5 | G::kActorFlagSpawned | c.flags, true);
        // The buff set exists even in the row without the buff, so that row is rejected for the
        // missing buff and not for a missing component.
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        if (c.buff)
            flow.world().addBuff(actor, control, 1);
        G::ActorQuery query;
        // A circle this wide keeps the actor's position from deciding the result.
        query.setCircle({0.0f, 0.0f, 0.0f}, 1000.0f);
        G::LevelLogicRunContext run;
        CameraController::cameraActorFilter(G::BlockContextRef(run), query);
        // Room for more than one actor, so a filter that matches too much shows up as a higher
        // count.
        G::CActor* found[4] = {};
        EXPECT_EQ(G::collectActorsMatching(query, found, 4, nullptr), c.found);
    }
}

} // namespace
} // namespace Kiv::Solvane
