// The camera blocks on a host with remote peers: the level-logic blocks
// execute camera actions for the selected actors (applied here, sent to the
// peers that control them), the ability and buff blocks act on this
// machine's camera, and the zoom and override blocks hold one override each.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Zip/Zip.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CameraBlocks.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

// mScene receives its address, so the gameplay and client component types are both known before
// SetUp creates components by type index.
void registerCameraScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// The name is the only member set here and the rest keeps its defaults. SetUp spawns by these same
// strings, so a name changed in one place must change in the other.
Kiv::Testing::TestActor named(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

// Empty braces give every setting not assigned here a defined value, so the camera starts each
// test from the same state.
CameraSettings settings()
{
    CameraSettings s{};
    s.mFieldOfView = 35.0f;
    s.mNearPlane = 1.5f;
    s.mFarPlane = 500.0f;
    s.mAngles[0] = {60.0f, 10.0f};
    s.mDistances[0] = 40.0f;
    s.mDistances[1] = 60.0f;
    s.mDistances[2] = 80.0f;
    return s;
}

// The mark goes into the first carried byte, which together with the flags decides whether the
// block fills in an actor. The id 0x77 is a recognisable filler: finding it after the block has
// run means the keyframe's id was left alone.
CameraKeyframe keyframe(float time, uint8_t flags, uint8_t mark)
{
    CameraKeyframe key;
    key.mTime = time;
    key.mFlags = flags;
    key.mCarried0[0] = mark;
    key.mActorGuid = 0x77;
    key.mDistance = 30.0f;
    return key;
}

// A host whose local player stands at the origin, with three remote
// players controlled by peers 4, 5 and 6 and a game camera.
class CameraBlocksTest : public ::testing::Test {
protected:
    // The order matters: actors come first, then the components on them, then one frame of a
    // thirtieth of a second, and only then the server and client roles, the network and the peers.
    // The pointer checks are fatal assertions, so a failed spawn ends the setup before anything
    // dereferences it.
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        mpLocal = mScene.spawnStandard("BlockLocal");
        mpHolder = mScene.spawnStandard("BlockHolder");
        ASSERT_TRUE(mpLocal && mpHolder);
        const char* remotes[3] = {"BlockRemoteA", "BlockRemoteB", "BlockRemoteC"};
        for (int i = 0; i < 3; ++i) {
            // The remotes stand on the x axis at 5, 10 and 15 units. The buff shake cases depend
            // on these distances.
            mpRemote[i] = mScene.spawnStandard(remotes[i], {5.0f * float(i + 1), 0.0f, 0.0f});
            ASSERT_NE(mpRemote[i], nullptr);
        }
        ActorHelpers::setLocalPlayerActor(mpLocal, 0, 0);
        auto* visibility = componentAs<CClientVisibility>(createComponent(mpLocal, CClientVisibility::sTypeIndex));
        ASSERT_NE(visibility, nullptr);
        CClientVisibility::setVisible(*visibility, 1);
        mpAbility = componentAs<CAbility>(createComponent(mpLocal, CAbility::sTypeIndex));
        // The camera sits on an actor of its own, so neither the local player nor a remote one
        // carries it.
        mpCamera = componentAs<CCamera>(createComponent(mpHolder, CCamera::sTypeIndex));
        ASSERT_TRUE(mpAbility && mpCamera);
        mpCamera->configure(settings());
        mScene.advance(1.0f / 30.0f);
        setServer(true);
        setClient(true);
        ASSERT_TRUE(networkStart(8, -1));
        for (int i = 0; i < 3; ++i) {
            PeerInfo peer;
            // Peers are tied to actors by world id: remote 0 gets peer 4, remote 1 peer 5 and
            // remote 2 peer 6. The packet tables below rely on this mapping.
            peer.mActor = getWorldId(mpRemote[i]);
            ASSERT_TRUE(PeerInfoManager::addPeer(4 + i, peer));
        }
        // Whatever the setup itself queued or sent is dropped, so the tests count from zero.
        CameraRequests::takeAll();
        mSink.clear();
    }
    // The roles, network, local players and camera requests are reached through free or static
    // functions and not through the fixture, so they are undone here to keep them out of the next
    // test. mpCamera is not touched, because a test may already have freed it.
    void TearDown() override
    {
        networkStop();
        setServer(false);
        setClient(false);
        ActorHelpers::clearLocalPlayers();
        CameraRequests::takeAll();
    }

    // Keeps the order of the list, which matters twice: packets are expected in selection order,
    // and some blocks use only the first selected actor.
    LevelLogicRunContext runOver(std::initializer_list<CActor*> actors)
    {
        LevelLogicRunContext context;
        for (CActor* actor : actors)
            context.mSelection.append(actor);
        return context;
    }
    // The blocks reach the owner and the target through mpAbility, so a test sets the target on
    // the ability and then builds the context.
    TimelineContext timeline()
    {
        TimelineContext context;
        context.init(mpAbility, 0.0f);
        return context;
    }
    // The selection starts empty; a test that needs selected actors appends them itself.
    EvalContext onBearer(CActor* bearer)
    {
        EvalContext context;
        context.init(bearer);
        return context;
    }
    // Counts the override components that are children of the camera. The array has room for four
    // while the tests expect three at most, so one too many still shows. It dereferences mpCamera
    // and must not be called after the camera is freed.
    uint32_t overrides()
    {
        Component* found[4] = {};
        return mpCamera->findChildrenOfType(found, 4, CCameraOverride::sTypeIndex);
    }
    // Pairs each packet's peer with its id, in sending order. The id is the first two bytes, low
    // byte first: 110 followed by 0 gives 110 | 0 << 8 = 110. Every packet therefore needs at
    // least two bytes.
    std::vector<std::pair<int32_t, uint16_t>> sent() const
    {
        std::vector<std::pair<int32_t, uint16_t>> out;
        for (const auto& packet : mSink.packets())
            out.emplace_back(packet.peer, uint16_t(packet.bytes[0] | packet.bytes[1] << 8));
        return out;
    }

    // Declared before mSink, so it is built earlier and destroyed later than the sink; TearDown
    // has stopped the network before either goes.
    Kiv::Testing::ActorScene mScene{
        {named("BlockLocal"), named("BlockHolder"), named("BlockRemoteA"), named("BlockRemoteB"), named("BlockRemoteC")},
        &registerCameraScene};
    // Plain pointers to what SetUp spawns and creates in mScene. The fixture does not delete them
    // when it ends.
    CActor* mpLocal = nullptr;
    CActor* mpHolder = nullptr;
    CActor* mpRemote[3] = {};
    CAbility* mpAbility = nullptr;
    CCamera* mpCamera = nullptr;
    Kiv::Testing::RecordingPacketSink mSink;
};

// Each row runs one block over a selection and compares two results: the packets sent, with peer
// and order, and the number of actions queued on this machine. They are separate because an action
// can be applied here without a packet, and one packet can address all peers.
TEST_F(CameraBlocksTest, LevelLogicBlocksExecuteOneActionPerSelectedActor)
{
    using Packets = std::vector<std::pair<int32_t, uint16_t>>;
    struct Case {
        const char* name;
        std::function<void(LevelLogicRunContext&)> run;
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as the table because Case is an aggregate filled directly from braces; giving it a
        // constructor that takes the list would leave them dangling.
        std::initializer_list<CActor*> selection;
        Packets packets;      // {peer, packet id}, in order
        size_t applied;       // actions applied here
    };
    CActor* a = mpRemote[0];
    CActor* b = mpRemote[1];
    CActor* c = mpRemote[2];
    const Case cases[] = {
        {"random shakes of three players, each to its peer",
         [](LevelLogicRunContext& run) {
             LB_ShakeCamera block;
             block.mParams.mValues[0] = 1.0f;
             block.mParams.mValues[2] = 0.5f;
             block.execute(run);
         },
         {a, b, c}, {{4, 110}, {5, 110}, {6, 110}}, 3},
        {"recoils (mode 1)",
         [](LevelLogicRunContext& run) {
             LB_ShakeCamera block;
             // Kind 1 turns the packet id from 110 into 111. The selection is c before a, so peer
             // 6 must come before peer 4, which shows that the order is the selection's and not
             // the peers'.
             block.mParams.mShakeKind = 1;
             block.execute(run);
         },
         {c, a}, {{6, 111}, {4, 111}}, 2},
        {"zooms",
         [](LevelLogicRunContext& run) {
             LB_ZoomCamera block;
             block.mParams.mZoom = 55.0f;
             block.mParams.mDuration = 2.0f;
             block.execute(run);
         },
         {b}, {{5, 112}}, 1},
        {"rotations; the local player's own actor is applied and not sent",
         [](LevelLogicRunContext& run) {
             // Two actors are selected: a goes to peer 4 and is applied here, while mpLocal is
             // only applied here. That makes one packet but two applied actions.
             LB_RotateCamera block;
             block.mParams.mAngle = 30.0f;
             block.execute(run);
         },
         {a, mpLocal}, {{4, 109}}, 2},
        {"follow the local player goes to every peer",
         [](LevelLogicRunContext& run) { LB_CameraFollowActor().execute(run); }, {}, {{-1, 108}}, 1},
        {"follow the first selected actor",
         [](LevelLogicRunContext& run) {
             LB_CameraFollowActor block;
             // Mode 0 takes the actor from the selection, where the default mode above worked with
             // an empty one. With b and c selected there is still a single packet to peer -1, not
             // one for each actor.
             block.mParams.mMode = 0;
             block.execute(run);
         },
         {b, c}, {{-1, 108}}, 1},
        {"follow with an empty selection does nothing",
         [](LevelLogicRunContext& run) {
             LB_CameraFollowActor block;
             block.mParams.mMode = 0;
             block.execute(run);
         },
         {}, {}, 0},
    };
    // Inside the loop c is the table row and hides the actor pointer of the same name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied before each row, otherwise the counts of earlier rows would add
        // up.
        mSink.clear();
        CameraRequests::takeAll();
        LevelLogicRunContext run = runOver(c.selection);
        c.run(run);
        EXPECT_EQ(sent(), c.packets);
        EXPECT_EQ(CameraRequests::takeAll().size(), c.applied);
    }
    // A follow of the first selected actor carries its world id.
    LevelLogicRunContext run = runOver({b});
    LB_CameraFollowActor follow;
    follow.mParams.mMode = 0;
    follow.mParams.mbInstant = 1;
    mSink.clear();
    follow.execute(run);
    // Fatal on purpose, since the lines below index the first packet.
    ASSERT_EQ(mSink.packets().size(), 1u);
    uint64_t id = 0;
    // The world id starts at byte 2, right after the packet id. It is copied out because that
    // offset need not be aligned for a 64-bit read.
    std::memcpy(&id, mSink.packets()[0].bytes.data() + 2, sizeof(id));
    EXPECT_EQ(id, getWorldId(b));
    // No frame is advanced after execute, so the camera must already follow b when the call
    // returns.
    EXPECT_EQ(mpCamera->getFollowedActor(), b);
}

// Checks the fill twice: first on the copy that keyframesFor returns, then on the bytes that
// execute sends, which are unpacked and must equal that copy.
TEST_F(CameraBlocksTest, TheAnimationFillsMarkedKeyframesWithTheFirstSelectedActor)
{
    // Neither keyframe counts as marked: the first has mark 2 but no kFollowActor flag, the second
    // has the flag but mark 1. Both conditions must hold, as in the second keyframe of the other
    // array, before the actor id is replaced.
    const CameraKeyframe plain[2] = {keyframe(0.5f, CameraKeyframe::kDistance, 2),
                                     keyframe(1.0f, CameraKeyframe::kFollowActor, 1)};
    const CameraKeyframe marked[2] = {keyframe(0.5f, CameraKeyframe::kDistance, 0),
                                      keyframe(1.0f, CameraKeyframe::kFollowActor | CameraKeyframe::kDistance, 2)};
    struct Case {
        const char* name;
        const CameraKeyframe* keyframes;
        std::initializer_list<CActor*> selection;
        uint64_t second; // the second keyframe's actor id as sent
    };
    const Case cases[] = {
        {"no marked keyframe: sent unchanged", plain, {mpRemote[0]}, 0x77},
        {"a marked keyframe takes the first selected actor", marked, {mpRemote[1], mpRemote[0]},
         getWorldId(mpRemote[1])},
        {"a marked keyframe with an empty selection gets 0", marked, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LB_AnimateCamera block;
        block.mParams.mpKeyframes = c.keyframes;
        block.mParams.mKeyframeCount = 2;
        LevelLogicRunContext run = runOver(c.selection);
        const std::vector<CameraKeyframe> keyframes = block.keyframesFor(run);
        ASSERT_EQ(keyframes.size(), 2u);
        EXPECT_EQ(keyframes[0].mActorGuid, 0x77u);
        EXPECT_EQ(keyframes[1].mActorGuid, c.second);
        // Comparing whole keyframes also shows that the time, flags and carried bytes come through
        // unchanged.
        EXPECT_EQ(std::memcmp(&keyframes[0], &c.keyframes[0], sizeof(CameraKeyframe)), 0);
        EXPECT_EQ(c.keyframes[1].mActorGuid, 0x77u) << "the block's own keyframes stay";

        mSink.clear();
        block.execute(run);
        const auto packets = mSink.packets();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].peer, -1);
        const auto& bytes = packets[0].bytes;
        // The compressed data starts at byte 13, so a longer packet guarantees that the header
        // read below stays in range and that there is something to unpack.
        ASSERT_GT(bytes.size(), 13u);
        uint32_t compressed = 0;
        // The compressed size is a four-byte value at offset 5.
        std::memcpy(&compressed, bytes.data() + 5, 4);
        CameraKeyframe inflated[2];
        // Goes in as the room available and comes back as the number of bytes unpacked, which must
        // be exactly two keyframes.
        uint32_t length = sizeof(inflated);
        ASSERT_TRUE(Kiv::Base::zUncompress(inflated, length, bytes.data() + 13, compressed));
        ASSERT_EQ(length, sizeof(inflated));
        EXPECT_EQ(std::memcmp(inflated, keyframes.data(), sizeof(inflated)), 0);
    }
    // The three rows release nothing in between, so their overrides add up to three instead of
    // replacing one another.
    EXPECT_EQ(overrides(), 3u) << "each animation is applied here as well";
}

TEST_F(CameraBlocksTest, ShakesOfThisMachinesCamera)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        bool random;         // a random shake started
        bool recoil;         // a recoil started
        Kiv::Math::Vector2 direction;
        size_t haptics;      // haptic requests played
    };
    const Case cases[] = {
        {"recoil with the target at the owner's position kicks along (1, 0, 0)",
         [this] {
             // Owner and target coincide, so their difference has no direction and the expected
             // (1, 0) is the fallback.
             mpAbility->setTargetPosition(mpLocal->getPosition());
             AB_ShakeCamera element;
             element.mParams.mShakeKind = 1;
             element.mParams.mValues[0] = 0.5f;
             element.mParams.mValues[2] = 0.4f;
             TimelineContext context = timeline();
             element.onRun(context);
         },
         false, true, {1.0f, 0.0f}, 1},
        {"recoil towards the target along +z",
         [this] {
             // The owner stands at the origin, so the direction is (0, 0, 1). The shake is
             // two-dimensional and keeps world x and z, hence the expected (0, 1) with z in the y
             // member.
             mpAbility->setTargetPosition({0.0f, 0.0f, 6.0f});
             AB_ShakeCamera element;
             element.mParams.mShakeKind = 1;
             element.mParams.mValues[0] = 0.5f;
             element.mParams.mValues[2] = 0.4f;
             TimelineContext context = timeline();
             element.onRun(context);
         },
         false, true, {0.0f, 1.0f}, 1},
        {"targets 1 without a local player selected: no shake",
         [this] {
             AB_ShakeCamera element;
             element.mParams.mMode = 1;
             element.mParams.mValues[0] = 0.5f;
             element.mParams.mValues[2] = 0.4f;
             element.mParams.mFlag = 1;
             TimelineContext context = timeline();
             element.onRun(context);
         },
         false, false, {}, 0},
        {"random shake of the owner's ability",
         [this] {
             AB_ShakeCamera element;
             element.mParams.mValues[0] = 0.5f;
             element.mParams.mValues[2] = 0.4f;
             element.mParams.mValues[3] = 12.0f;
             TimelineContext context = timeline();
             element.onRun(context);
         },
         true, false, {}, 1},
        {"buff shake for targets 0 needs a locally controlled bearer",
         [this] {
             BB_ShakeCamera block;
             block.mParams.mValues[0] = 0.5f;
             block.mParams.mValues[2] = 0.4f;
             block.mParams.mFlag = 1;
             // The bearer is a remote player's actor, and with the default mode that alone
             // prevents the shake.
             EvalContext context = onBearer(mpRemote[0]);
             block.onExecute(context);
         },
         false, false, {}, 0},
        {"buff shake for targets 2 always, as seen from the bearer",
         [this] {
             BB_ShakeCamera block;
             // Same bearer and values as the row before; only the mode differs, and now the shake
             // starts.
             block.mParams.mMode = 2;
             block.mParams.mValues[0] = 0.5f;
             block.mParams.mValues[2] = 0.4f;
             block.mParams.mFlag = 1;
             EvalContext context = onBearer(mpRemote[0]);
             block.onExecute(context);
         },
         true, false, {}, 0},
        {"buff shake 18 units away fades to nothing",
         [this] {
             // Moves the third remote from 15 to 18 units and leaves it there, which affects no
             // other row because this one is last. Mode and values match the row before, where a
             // bearer 5 units away did shake the camera.
             mpRemote[2]->setTransformFromFacing({18.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
             BB_ShakeCamera block;
             block.mParams.mMode = 2;
             block.mParams.mValues[0] = 0.5f;
             block.mParams.mValues[2] = 0.4f;
             block.mParams.mFlag = 1;
             EvalContext context = onBearer(mpRemote[2]);
             block.onExecute(context);
         },
         false, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both shakes are reset for each row, so an active flag can only come from the block just
        // run.
        mpCamera->mRandomShake = RandomShake2D();
        mpCamera->mRecoil = RecoilShake2D();
        c.run();
        EXPECT_EQ(mpCamera->mRandomShake.mbActive, c.random ? 1 : 0);
        EXPECT_EQ(mpCamera->mRecoil.mbActive, c.recoil ? 1 : 0);
        if (c.recoil) {
            EXPECT_NEAR(mpCamera->mRecoil.mDirection.x, c.direction.x, 1e-6f);
            EXPECT_NEAR(mpCamera->mRecoil.mDirection.y, c.direction.y, 1e-6f);
            // The amplitude is mValues[0], which both recoil rows set to 0.5.
            EXPECT_FLOAT_EQ(mpCamera->mRecoil.mAmplitude, 0.5f);
        }
        EXPECT_EQ(mSink.count(), 0u) << "this machine's camera only";
    }
    // The haptic requests of the ability's targets.
    AB_ShakeCamera element;
    std::vector<HapticRequest> requests;
    TimelineContext context = timeline();
    element.mParams.mMode = 1;
    EXPECT_FALSE(element.hapticRequests(context, requests)) << "no local player selected";
    element.mParams.mMode = 3;
    ASSERT_TRUE(element.hapticRequests(context, requests));
    // The vector was also passed to the refused call above, so a size of one shows that the
    // refusal added nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mpActor, nullptr) << "every local player";
    element.mParams.mMode = 7;
    EXPECT_FALSE(element.hapticRequests(context, requests));
    // Comes last because the checks above need a local player. Mode 3, accepted a moment ago, must
    // now be refused.
    ActorHelpers::clearLocalPlayers();
    element.mParams.mMode = 3;
    EXPECT_FALSE(element.hapticRequests(context, requests)) << "without a local player nothing at all";
}

// Each scope leaves no override behind, so the next one can count from zero. No frame is advanced,
// so overrides disappear only through an explicit release or the block's end.
TEST_F(CameraBlocksTest, ZoomAndOverrideBlocksHoldOneOverrideEach)
{
    EvalContext onLocal = onBearer(mpLocal);
    {
        SCOPED_TRACE("a zoom whose override was dropped makes a new one on repeat");
        BB_ZoomCamera zoom;
        zoom.mParams = ZoomCameraParams(65.0f);
        zoom.onBegin(onLocal);
        CCameraOverride* first = zoom.mOverride.held();
        ASSERT_NE(first, nullptr);
        zoom.onRepeat(onLocal);
        EXPECT_EQ(zoom.mOverride.held(), first) << "a live override is kept";
        // Released behind the block's back: the block's handle must then read as null, which is
        // how the repeat knows to make a new override.
        mpCamera->releaseOverride(first);
        EXPECT_EQ(zoom.mOverride.held(), nullptr);
        zoom.onRepeat(onLocal);
        ASSERT_NE(zoom.mOverride.held(), nullptr);
        EXPECT_EQ(*zoom.mOverride.held()->getDistance(), 65.0f);
        zoom.onEnd(onLocal);
        EXPECT_EQ(overrides(), 0u);
        // The same block begins again on a remote bearer; since its end left nothing held, a count
        // of zero means that nothing was made.
        EvalContext onRemote = onBearer(mpRemote[0]);
        zoom.onBegin(onRemote);
        EXPECT_EQ(overrides(), 0u) << "only the local player's own actor zooms";
    }
    {
        SCOPED_TRACE("begin twice, or begin after execute, keeps one override");
        BB_OverrideCamera block;
        block.mParams.mFlags = 2;
        block.onExecute(onLocal);
        block.onExecute(onLocal);
        EXPECT_EQ(overrides(), 1u);
        block.onBegin(onLocal);
        EXPECT_EQ(overrides(), 1u);
        block.onEnd(onLocal);
        EXPECT_EQ(overrides(), 0u) << "the end releases what the block holds";

        BB_ZoomCamera zoom;
        zoom.onBegin(onLocal);
        zoom.onBegin(onLocal);
        EXPECT_EQ(overrides(), 1u);
        zoom.onEnd(onLocal);
        EXPECT_EQ(overrides(), 0u);
    }
    {
        SCOPED_TRACE("the override fill");
        struct Case {
            const char* name;
            Vector3 position;
            float angles[2];
            bool position_set, angles_set;
        };
        // kCameraUnset stands for a value not given. The position stays out only if all three
        // components are unset, and the angles only if both are.
        const Case cases[] = {
            {"nothing given", {kCameraUnset, kCameraUnset, kCameraUnset}, {kCameraUnset, kCameraUnset}, false,
             false},
            {"one component differing sets the follow position", {kCameraUnset, 0.0f, 0.0f},
             {kCameraUnset, kCameraUnset}, true, false},
            {"one angle given sets both", {kCameraUnset, kCameraUnset, kCameraUnset}, {kCameraUnset, 45.0f},
             false, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            BB_OverrideCamera block;
            block.mParams.mOffset = c.position;
            block.mParams.mDefaultPair[0] = c.angles[0];
            block.mParams.mDefaultPair[1] = c.angles[1];
            block.mParams.setValue(20.0f);
            block.mParams.mOptions[0] = 3;
            block.onBegin(onLocal);
            CCameraOverride* made = block.mOverride.held();
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getFollowPosition() != nullptr, c.position_set);
            if (c.position_set) {
                // A partly given position is passed on as it is: y and z are 0 while x still holds
                // the unset value, so readers of the position must expect it.
                EXPECT_EQ(made->getFollowPosition()->x, kCameraUnset);
            }
            EXPECT_EQ(made->getAngles() != nullptr, c.angles_set);
            ASSERT_NE(made->getDistance(), nullptr);
            EXPECT_EQ(*made->getDistance(), 20.0f);
            EXPECT_EQ(made->mPriority, 3);
            EXPECT_EQ(made->mDuration, 0.0f) << "held until released";
            block.onEnd(onLocal);
        }
    }
    {
        SCOPED_TRACE("follow modes and the any-actor byte");
        EvalContext onRemote = onBearer(mpRemote[0]);
        // Selecting an actor other than the bearer lets the checks tell the two follow modes
        // apart: flag 1 follows the first selected actor, flag 2 the bearer.
        onRemote.mSelection.append(mpRemote[1]);
        BB_OverrideCamera block;
        block.mParams.mFlags = 1;
        block.onBegin(onRemote);
        EXPECT_EQ(overrides(), 0u) << "another bearer, any actor 0";
        block.mParams.mOptions[4] = 1;
        block.onBegin(onRemote);
        ASSERT_NE(block.mOverride.held(), nullptr);
        // The handle stores its target as a WeakTarget, so the actor is converted to that base
        // before the pointers are compared.
        EXPECT_EQ(block.mOverride.held()->mFollowedActor.target(), static_cast<WeakTarget*>(mpRemote[1]));
        block.mParams.mFlags = 2;
        block.onBegin(onRemote);
        EXPECT_EQ(block.mOverride.held()->mFollowedActor.target(), static_cast<WeakTarget*>(mpRemote[0]));
        EXPECT_EQ(overrides(), 1u);
        block.onEnd(onRemote);
    }
    {
        SCOPED_TRACE("the ability's override lasts its duration and follows owner or target");
        AB_OverrideCamera element;
        element.mParams.setExtraValue(3.0f);
        // The flags mean something else here than in the buff block: 2 follows the ability's
        // target and 1 its owner.
        element.mParams.mFlags = 2;
        mpAbility->mTarget.set(mpRemote[2]);
        TimelineContext context = timeline();
        element.onRun(context);
        CCameraOverride* made = element.mOverride.held();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->mDuration, 3.0f);
        // No distance was given, so the override leaves it out instead of carrying a zero.
        EXPECT_EQ(made->getDistance(), nullptr);
        EXPECT_EQ(made->mFollowedActor.target(), static_cast<WeakTarget*>(mpRemote[2]));
        element.mParams.mFlags = 1;
        // Running again without an end must leave a single override, now following the owner.
        element.onRun(context);
        EXPECT_EQ(overrides(), 1u);
        EXPECT_EQ(element.mOverride.held()->mFollowedActor.target(), static_cast<WeakTarget*>(mpLocal));
        // The end removes the override at once, although none of its 3 seconds has passed.
        element.onEnd(context);
        EXPECT_EQ(overrides(), 0u);
    }
    EXPECT_EQ(mSink.count(), 0u);
}

// Takes away one requirement at a time: first the local player with the camera present, then the
// camera with the local player restored.
TEST_F(CameraBlocksTest, WithoutAGameCameraOrLocalPlayerTheBlocksDoNothing)
{
    EvalContext onLocal = onBearer(mpLocal);
    ActorHelpers::clearLocalPlayers();
    BB_ZoomCamera zoom;
    zoom.onBegin(onLocal);
    BB_OverrideCamera block;
    // Lifts the restriction on the bearer, so only the absent local player can stop the block.
    block.mParams.mOptions[4] = 1;
    block.onBegin(onLocal);
    EXPECT_EQ(overrides(), 0u);
    ActorHelpers::setLocalPlayerActor(mpLocal, 0, 0);
    freeComponentNow(mpCamera);
    // Cleared because the component is gone. From here on the checks ask the blocks what they
    // hold, since overrides() would go through this pointer.
    mpCamera = nullptr;
    zoom.onBegin(onLocal);
    block.onBegin(onLocal);
    EXPECT_EQ(zoom.mOverride.held(), nullptr);
    EXPECT_EQ(block.mOverride.held(), nullptr);
    // End and repeat must cope with holding nothing and having no camera. No value is checked
    // afterwards; getting through both calls is the result.
    zoom.onEnd(onLocal);
    zoom.onRepeat(onLocal);
}

} // namespace
