// The local player's movement input: keys, stick and HUD joystick turned by
// the camera's yaw into move and stop requests, the look-ahead along the
// navigation mesh and its fan around walls, the resend throttle on a fixed
// clock, and the facing override while input lasts.
#include "Client/Components/PlayerMovementController.h"

#include "Client/Modules/Controls/InputMap.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CFacingOverride.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Solvane::PlayerMovementController;

namespace {

// What reaches the actor's children: each move and stop request.
struct Request {
    // Tells the two kinds apart. mFacing is filled for stops and stays zero for moves.
    bool mbStop;
    Vector3 mPoint;
    Vector3 mFacing;
    int32_t mSequence;
};
// Global because the message handler is a static function that gets no fixture. TearDown empties
// it so that no test sees another's requests.
std::vector<Request> gRequests;

class RequestRecorder : public Component {
public:
    static uint32_t sTypeIndex;
    // One handler serves both messages and the key decides how the arguments are read. A move
    // carries a point and a sequence number; a stop carries a point, a facing and a sequence
    // number.
    static void onMessage(Component*, uint32_t key, ...)
    {
        va_list arguments;
        va_start(arguments, key);
        Request request{key == kMsgStopAtRequest, Vector3::kZero, Vector3::kZero, 0};
        // The pointer may be null, and then the point stays zero. va_arg has to run either way,
        // since it is what moves on to the next argument.
        if (const auto* point = va_arg(arguments, const Vector3*))
            request.mPoint = *point;
        // The facing must be taken from the list for a stop and must not be for a move; otherwise
        // the sequence number below would be read from the wrong place.
        if (request.mbStop) {
            if (const auto* facing = va_arg(arguments, const Vector3*))
                request.mFacing = *facing;
        }
        request.mSequence = va_arg(arguments, int32_t);
        va_end(arguments);
        gRequests.push_back(request);
    }
};
uint32_t RequestRecorder::sTypeIndex = kNoTypeIndex;

// Handed to the scene through its SceneRole. Both message keys lead to the same handler, so
// gRequests keeps moves and stops in the order they were sent.
void registerRecorder(ComponentRegistry& registry)
{
    registerComponentClass<RequestRecorder>(registry, "RequestRecorder", 8);
    registry.addMessageHandler(kMsgMoveToRequest, &RequestRecorder::onMessage);
    registry.addMessageHandler(kMsgStopAtRequest, &RequestRecorder::onMessage);
}

// The name ties three things together: the agent definition, the hash on the mesh component and
// the mover's init. They have to agree for the mover to find its floor.
constexpr const char* kMoveFloor = "MoveFloor";
const NavAgentDefinition kAgent{kMoveFloor, {}, {}, {}};
// The mover takes a plain function pointer, which can carry no state, so the speed lives in a
// global. A test can change it after build and the mover sees the new value on its next call.
float gSpeed = 4.0f;
float fixedSpeed(CActor*, float) { return gSpeed; }

Kiv::Testing::TestActor moveHero()
{
    Kiv::Testing::TestActor hero;
    hero.name = "MoveHero";
    return hero;
}

struct Room {
    bool mbWall = false; // a wall 1 unit ahead of the hero (screen up at yaw 0: -z)
};

// A hero at the origin with a predictive movement controller on slot 0 of a
// floor 20 by 20 (the wall where asked), a recorder of its requests, a
// camera of the chosen yaw behind a world view, and the controller.
class Movement : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }
    // The controller goes before everything it was attached to, and the mesh component before the
    // navigation manager. The pointers are checked because a test may have freed its camera, or
    // build may have stopped early.
    void TearDown() override
    {
        mpController.reset();
        ActorHelpers::clearLocalPlayers();
        if (mpCamera)
            freeComponentNow(mpCamera);
        if (mpMesh)
            freeComponentNow(mpMesh);
        NavigationManager::destroy();
        // An input map that existed before the test is left alone; only one made by build is
        // destroyed.
        if (mbOwnInputMap)
            Kiv::Solvane::InputMap::destroy();
        gRequests.clear();
    }

    // Called from the test bodies rather than from SetUp, because each test picks its own room,
    // yaw and speed. It returns void since gtest's ASSERT macros need that.
    void build(const Room& room, float yaw = 0.0f, float speed = 4.0f)
    {
        gSpeed = speed;
        NavigationManager* navigation = NavigationManager::create();
        ASSERT_NE(navigation, nullptr);
        Kiv::Testing::NavMeshBuilder builder;
        builder.setCellSize(0.1f);
        // The wall covers x from -3 to 3 and z from -6 to -1. From the origin, looking toward -z,
        // the floor is free for 1 unit, and the way round starts 3 units to either side.
        if (room.mbWall)
            builder.addFloorWithWall(-10.0f, -10.0f, 10.0f, 10.0f, -3.0f, -6.0f, 3.0f, -1.0f);
        else
            builder.addFloor(-10.0f, -10.0f, 10.0f, 10.0f);
        const std::vector<uint8_t> blob = builder.buildBlob();
        ASSERT_FALSE(blob.empty());
        // Slot 0 is used three times: here for the mesh data, in the mesh component's mSlot and in
        // the mover's setNavMeshSlot.
        ASSERT_EQ(navigation->addNavMesh(0, blob.data(), uint32_t(blob.size())), 0);

        // The mesh the movement agents find by name.
        auto* mesh = componentAs<CNavMesh>(spawnComponent(CNavMesh::sTypeIndex, nullptr));
        ASSERT_NE(mesh, nullptr);
        mesh->mSlot = 0;
        mesh->mNameHash = Kiv::Base::hashFnv1a(kMoveFloor);
        mpMesh = mesh;

        // The hero stands at the origin, so the offsets and distances in the tests can be read as
        // world coordinates. He faces +z, away from the wall and from screen up.
        mpHero = mScene.spawnStandard("MoveHero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpHero, nullptr);
        changeWorldFlags(mpHero, 0x20000, true);
        mpMover = static_cast<CMovementControllerPredictive*>(
            createComponent(mpHero, CMovementControllerPredictive::sTypeIndex));
        ASSERT_NE(mpMover, nullptr);
        mpMover->init(&kAgent, &fixedSpeed, kMoveFloor);
        mpMover->setNavMeshSlot(0);
        ASSERT_NE(createComponent(mpHero, RequestRecorder::sTypeIndex), nullptr);
        // The hero becomes the actor of local player 0. The keyboard test depends on this when it
        // gives the keyboard to player 1.
        ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);

        mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mpCamera->mCurrent.mAngles = {45.0f, yaw};
        mView.mCamera.set(mpCamera);

        // The map has to exist before the controller is made, because the controller puts its
        // listeners into the map's lists.
        if (!Kiv::Solvane::InputMap::instance()) {
            mbOwnInputMap = true;
            ASSERT_NE(Kiv::Solvane::InputMap::create(), nullptr);
        }
        mpController = std::make_unique<PlayerMovementController>();
        mpController->attachToActor(mpHero);
        mpController->setWorldView(&mView);
    }

    // The ground direction and length from the hero to a request's point.
    Vector3 offsetOf(const Request& request) const
    {
        // The position is read now, not when the request was sent, so this has to be called before
        // the hero moves.
        const Vector3 at = mpHero->getPosition();
        return {request.mPoint.x - at.x, request.mPoint.y - at.y, request.mPoint.z - at.z};
    }
    static float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

    // The controller's own override (the movement component has one of its
    // own).
    CFacingOverride* facing() { return componentAs<CFacingOverride>(mpController->mpFacingOverride.resolve()); }
    // The move in progress ends (the controller reports none).
    void endMove() { mpMover->endPrediction(); }

    Kiv::Testing::ActorScene mScene{{moveHero()}, Kiv::Testing::SceneRole{&registerRecorder, Kiv::Solvane::GameRole::kHost}};
    Kiv::Testing::ScopedTimebase mClock{1, 1, true}; // one tick a nanosecond
    GameWorldView mView;
    CActor* mpHero = nullptr;
    CMovementControllerPredictive* mpMover = nullptr;
    CCamera* mpCamera = nullptr;
    Component* mpMesh = nullptr;
    bool mbOwnInputMap = false;
    std::unique_ptr<PlayerMovementController> mpController;
};

// A frame of 1/60 s, rounded up to whole nanoseconds.
constexpr uint64_t kFrame = 16666667ull;

} // namespace

TEST_F(Movement, UpAndRightKeysSteerAlongTheirNormalisedSumAndTheReleaseStopsOnce)
{
    build({});
    // Held keys are summed and the sum is sent by update: (0, -1) + (1, 0) = (1, -1), which
    // normalises to (0.707, -0.707). Two keys therefore steer no faster than one.
    mpController->onMoveKeyHeld({0.0f, -1.0f});
    mpController->onMoveKeyHeld({1.0f, 0.0f});
    mpController->update();
    ASSERT_EQ(gRequests.size(), 1u);
    EXPECT_FALSE(gRequests[0].mbStop);
    EXPECT_NEAR(mpController->mLastInput.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(mpController->mLastInput.y, -0.70710678f, 1e-6f);
    // Yaw 0: screen (a, b) is ground (a, 0, b); free length L = 2 on the open floor.
    const Vector3 offset = offsetOf(gRequests[0]);
    EXPECT_NEAR(offset.x, 2.0f * 0.70710678f, 1e-4f);
    EXPECT_NEAR(offset.z, -2.0f * 0.70710678f, 1e-4f);
    // The flag describes the frame before, and the keys were taken in during this update.
    EXPECT_TRUE(mpController->hadInputLastFrame() == false) << "the input counts from the next frame";

    // The first update without keys sends the stop; the other two must stay silent, so the count
    // ends at 2.
    mpController->update(); // no keys: one stop
    mpController->update();
    mpController->update();
    ASSERT_EQ(gRequests.size(), 2u);
    EXPECT_TRUE(gRequests[1].mbStop);
    EXPECT_NEAR(gRequests[1].mFacing.x, 0.70710678f, 1e-5f) << "facing the last input";
    EXPECT_NEAR(gRequests[1].mFacing.z, -0.70710678f, 1e-5f);
    // A sequence number of -1 would mean that the request got none, and the stop must carry a
    // different one from the move before it.
    EXPECT_NE(gRequests[0].mSequence, -1);
    EXPECT_NE(gRequests[1].mSequence, gRequests[0].mSequence);
}

TEST_F(Movement, ASteadyStickResendsEveryQuarterSecondWhileMovingAndATurnAtOnce)
{
    build({});
    const Vector2 up{0.0f, -1.0f};
    mpController->onStickHeld(0, up);
    ASSERT_EQ(gRequests.size(), 1u);
    // The throttle applies only while a move is in progress, so without this the silent frames
    // below would prove nothing.
    ASSERT_EQ(ActorHelpers::isMoveInProgress(mpHero), 1) << "the request started a predicted move";
    for (int frame = 0; frame < 14; ++frame) { // 14 frames of 1/60 s: 0.233 s
        mClock.advance(kFrame);
        mpController->onStickHeld(0, up);
    }
    EXPECT_EQ(gRequests.size(), 1u) << "no resend before 0.25 s";
    // The fifteenth frame brings the clock to 15 x 16666667 = 250000005 ns, just past the quarter
    // second. With the frame rounded down it would be 249999990 ns and the resend would come one
    // frame later.
    mClock.advance(kFrame);
    mpController->onStickHeld(0, up);
    EXPECT_EQ(gRequests.size(), 2u) << "0.25 s after the last one";

    // 45 degrees: the dot product 0.707 is below 0.866.
    mClock.advance(kFrame);
    // Only one frame has passed since the last request, so it is the turn that sends this one and
    // not the clock.
    mpController->onStickHeld(0, {0.70710678f, -0.70710678f});
    EXPECT_EQ(gRequests.size(), 3u);
    // 20 degrees is no turn.
    mClock.advance(kFrame);
    // The stick now points 65 degrees from up but only 20 from the direction sent last: cos 20 =
    // 0.94, above 0.866. Measured from the first direction it would have counted as a turn.
    mpController->onStickHeld(0, {std::sin(0.7853982f + 0.34906585f), -std::cos(0.7853982f + 0.34906585f)});
    EXPECT_EQ(gRequests.size(), 3u);

    // Without a move in progress every frame sends.
    for (int frame = 0; frame < 3; ++frame) {
        // Every request starts a new predicted move, so the move has to be ended again in each
        // round.
        endMove();
        mClock.advance(kFrame);
        mpController->onStickHeld(0, {0.70710678f, -0.70710678f});
    }
    EXPECT_EQ(gRequests.size(), 6u);
}

// The wall stands 1 unit ahead: the straight look-ahead finds 0.25 free but
// not 2, and the fan takes the first turn, in the order +15, -15, +30 ...,
// whose point at 2 lies on the mesh.
TEST_F(Movement, AWallAheadDeflectsTheRequestAlongTheFirstFreeTurnOfTheFan)
{
    build({true});
    NavigationManager* navigation = NavigationManager::current();
    const Vector3 ahead{0.0f, 0.0f, -1.0f};
    // Asks the navigation mesh directly, so the expected turn is worked out without the
    // controller's own probing. The hero is at the origin, which makes direction times distance a
    // world point.
    const auto onMesh = [&](const Vector3& direction, float distance) {
        const Vector3 point{direction.x * distance, 0.0f, direction.z * distance};
        return navigation->findNearest(0, point, nullptr, nullptr, &NavigationManager::kDefaultHalfExtents);
    };
    ASSERT_TRUE(onMesh(ahead, 0.25f));
    ASSERT_FALSE(onMesh(ahead, 2.0f));
    // The result lies between the near point known to be free and the full length, which ends
    // inside the wall.
    const float free = mpController->probeFreeDistance(ahead, 3, 2.0f);
    EXPECT_GE(free, 0.25f);
    EXPECT_LT(free, 2.0f);
    // A negative count allows no probe at all and gives 0. With a count of 0 the one probe at 2
    // hits the wall, which also gives 0.
    EXPECT_EQ(mpController->probeFreeDistance(ahead, -1, 2.0f), 0.0f);
    EXPECT_EQ(mpController->probeFreeDistance(ahead, 0, 2.0f), 0.0f) << "one probe at L";

    float expected = 0.0f;
    // The order must be the fan's own, since the first hit wins. At 15 degrees the point lies 2 x
    // cos 15 = 1.93 ahead, inside the wall that begins at 1; at 75 degrees it is only 0.52 ahead,
    // in front of it.
    for (float degrees : {15.0f, -15.0f, 30.0f, -30.0f, 45.0f, -45.0f, 60.0f, -60.0f, 75.0f, -75.0f}) {
        const Vector3 turned = Kiv::Solvane::cameraToWorld(degrees, ahead.x, ahead.z);
        if (onMesh(turned, 2.0f)) {
            expected = degrees;
            break;
        }
    }
    // 0 is the value for no turn found, since the fan has no turn of 0 degrees.
    ASSERT_NE(expected, 0.0f) << "the room leaves a way round";
    // If the first turn were free, a controller that tried nothing further would pass as well.
    ASSERT_NE(expected, 15.0f) << "the first turns are blocked too";

    mpController->onStickHeld(0, {0.0f, -1.0f});
    ASSERT_EQ(gRequests.size(), 1u);
    const Vector3 offset = offsetOf(gRequests[0]);
    EXPECT_NEAR(lengthOf(offset), 2.0f, 1e-4f) << "a free turn goes the whole look-ahead";
    const Vector3 turned = Kiv::Solvane::cameraToWorld(expected, ahead.x, ahead.z);
    EXPECT_NEAR(offset.x, turned.x * 2.0f, 1e-4f);
    EXPECT_NEAR(offset.z, turned.z * 2.0f, 1e-4f);
}

TEST_F(Movement, NoCommandWithoutAnyFreeProbe)
{
    struct Case {
        const char* mpWhat;
        Vector3 mPosition;
        int32_t mSlot;
    };
    // The floor reaches 10 units from the origin, so (40, 40) is far off it. The second row goes
    // back to the origin, so there the slot alone is to blame.
    const Case cases[] = {
        {"off the mesh", {40.0f, 0.0f, 40.0f}, 0},
        {"no navigation mesh slot", {0.0f, 0.0f, 0.0f}, -1},
    };
    build({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        gRequests.clear();
        mpHero->setTransformFromFacing(c.mPosition, {0.0f, 0.0f, 1.0f});
        mpMover->setNavMeshSlot(c.mSlot);
        // Rules out the throttle: with no move in progress a request would go out at once if any
        // probe were free.
        endMove();
        mpController->onStickHeld(0, {0.0f, -1.0f});
        EXPECT_TRUE(gRequests.empty());
        EXPECT_EQ(mpController->probeFreeDistance({0.0f, 0.0f, -1.0f}, 3, 2.0f), 0.0f);
    }
}

// At speed 4 three eighths are 1.5, so the minimum of 2 wins; at 8 they are 3, which wins; at 0
// the length is still 2, so a hero without speed can still ask to move.
TEST_F(Movement, TheLookAheadIsTheLongerOfTwoAndThreeEighthsOfTheSpeed)
{
    struct Case {
        float mSpeed;
        float mLength;
    };
    for (const Case& c : {Case{4.0f, 2.0f}, Case{8.0f, 3.0f}, Case{0.0f, 2.0f}}) {
        SCOPED_TRACE(c.mSpeed);
        gSpeed = c.mSpeed;
        // Only the first round builds the room. The later ones change gSpeed alone, which shows
        // that the speed is asked for anew with each request.
        if (!mpController)
            build({}, 0.0f, c.mSpeed);
        gRequests.clear();
        // The direction is the same in every round, so a move left over from the round before
        // would hold this request back.
        endMove();
        mpController->onStickHeld(0, {1.0f, 0.0f});
        ASSERT_EQ(gRequests.size(), 1u);
        EXPECT_NEAR(lengthOf(offsetOf(gRequests[0])), c.mLength, 1e-4f);
    }
}

// Screen up (0, -1) on the ground under yaws 0, 90 and 180, against the
// formula in double precision.
TEST_F(Movement, TheCameraYawTurnsScreenDirectionsOntoTheGround)
{
    build({});
    for (const float yaw : {0.0f, 90.0f, 180.0f, -30.0f}) {
        SCOPED_TRACE(yaw);
        mpCamera->mCurrent.mAngles.y = yaw;
        // Set directly, so that the turn onto the ground is tested apart from the input handling.
        mpController->mLastInput = {0.0f, -1.0f};
        const Vector3 ground = mpController->getWorldInputDirection();
        const double psi = double(yaw) * 3.14159265358979323846 / 180.0;
        const double a = 0.0;
        const double b = -1.0;
        // At yaw 90 this gives x = 1 and z = 0, so screen up is world +x; at yaw 180 it gives z =
        // 1.
        EXPECT_NEAR(ground.x, a * std::cos(psi) - b * std::sin(psi), 1e-6);
        EXPECT_EQ(ground.y, 0.0f);
        EXPECT_NEAR(ground.z, b * std::cos(psi) + a * std::sin(psi), 1e-6);
    }
    // Without a camera there is no yaw to turn by, and the answer is a zero vector instead of an
    // unturned direction.
    mView.mCamera.reset();
    const Vector3 none = mpController->getWorldInputDirection();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST_F(Movement, InputMakesAFacingOverrideOfPriorityFortyAndADeadActorLosesIt)
{
    build({});
    mpController->mFacingMode = 1;
    // Keys count from the frame after their update; a stick event before
    // the update counts in it.
    mpController->onMoveKeyHeld({1.0f, 0.0f});
    mpController->update();
    EXPECT_EQ(facing(), nullptr) << "the keys' input arrives during this update";
    // The stick's input is in place before update runs, so this update already makes the override.
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->update();
    CFacingOverride* override = facing();
    ASSERT_NE(override, nullptr);
    EXPECT_EQ(override->mPriority, 40);
    EXPECT_EQ(override->mbSnap, 1);
    EXPECT_EQ(override->mSourceKind, CFacingOverride::kSourceFixed);
    EXPECT_NEAR(override->mSourceDirection[0], 1.0f, 1e-6f);
    EXPECT_NEAR(override->mSourceDirection[1], 0.0f, 1e-6f);

    // Dead: the override goes, and none comes back.
    changeWorldFlags(mpHero, 0x800, true);
    // Input goes on while the actor is dead, so it is his state that removes the override and not
    // a lack of input.
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->update();
    EXPECT_FALSE(mpController->mpFacingOverride.resolve()) << "released";
    mScene.advance(1.0f / 60.0f);
    changeWorldFlags(mpHero, 0x800, false);

    // A movement lock does the same.
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->update();
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->update();
    ASSERT_TRUE(mpController->mpFacingOverride.resolve());
    mpMover->suspend();
    EXPECT_TRUE(ActorHelpers::isMovementTimerRunning(mpHero));
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->update();
    EXPECT_FALSE(mpController->mpFacingOverride.resolve());
    mpMover->resume();

    // No input last frame: none.
    mpController->update();
    mpController->update();
    EXPECT_FALSE(mpController->mpFacingOverride.resolve());
}

TEST_F(Movement, TheKeyboardOfAnotherLocalPlayerDoesNotMoveThisHero)
{
    build({});
    Kiv::Solvane::LocalPlayerSlots devices;
    // The hero is local player 0, so a keyboard given to player 1 belongs to someone else. Once it
    // is given back to player 0 the same key press sends a request.
    devices.assign(Kiv::Solvane::InputMap::kKeyboardDevice, 1);
    Kiv::Solvane::InputMap::instance()->setPlayerDevices(devices);
    EXPECT_EQ(Kiv::Solvane::getKeyboardPlayerSlot(), 1u);
    mpController->onMoveKeyHeld({0.0f, -1.0f});
    mpController->update();
    EXPECT_TRUE(gRequests.empty());

    devices.assign(Kiv::Solvane::InputMap::kKeyboardDevice, 0);
    Kiv::Solvane::InputMap::instance()->setPlayerDevices(devices);
    mpController->onMoveKeyHeld({0.0f, -1.0f});
    mpController->update();
    EXPECT_EQ(gRequests.size(), 1u);
}

TEST_F(Movement, TheHudJoystickSteersWhileActiveAndADraggedReleaseStops)
{
    build({});
    mpController->setDeviceId(Kiv::Solvane::JoystickInputListener::kTouchDevice);
    mpController->onJoystickMove(128, false, false, {1.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(gRequests.empty()) << "not active";
    mpController->onJoystickMove(128, true, true, {1.0f, 0.0f}, 1.0f);
    ASSERT_EQ(gRequests.size(), 1u);
    // The direction is a quarter turn from the last one, which would send at once despite the
    // throttle, so the silence is due to the device.
    mpController->onJoystickMove(3, true, false, {0.0f, 1.0f}, 1.0f);
    EXPECT_EQ(gRequests.size(), 1u) << "another device";
    // The second argument is false here: no drag, so no stop is sent and the move goes on.
    mpController->onJoystickRelease(128, false, {1.0f, 0.0f}, 1.0f);
    EXPECT_EQ(gRequests.size(), 1u) << "a tap without a drag";
    mpController->onJoystickRelease(128, true, {1.0f, 0.0f}, 1.0f);
    ASSERT_EQ(gRequests.size(), 2u);
    EXPECT_TRUE(gRequests[1].mbStop);
}

TEST_F(Movement, TheInputMapListsCarryTheirListenersOnceUntilTheControllerGoes)
{
    build({});
    Kiv::Solvane::InputMap* map = Kiv::Solvane::InputMap::instance();
    // Taken after build, so the count includes this controller's listener and must drop by exactly
    // one when it goes.
    const uint32_t before = map->mOnGamepadStickLeftHeld.count();
    const float up[2] = {0.0f, -1.0f};
    const uint8_t pad = 0;
    const float magnitude = 1.0f;
    // The list passes on pointers to the device, the direction and the magnitude, so the locals
    // above have to live through the call.
    map->mOnGamepadStickLeftHeld.raise(&pad, up, &magnitude);
    EXPECT_EQ(gRequests.size(), 1u) << "the stick reaches the controller";
    map->mOnGamepadStickLeftReleased.raise(&pad, up, &magnitude);
    EXPECT_EQ(gRequests.size(), 2u);
    mpController.reset();
    EXPECT_EQ(map->mOnGamepadStickLeftHeld.count(), before - 1);
    // With the controller destroyed, a listener left in either list would be called on a dead
    // object.
    map->mOnGamepadStickLeftHeld.raise(&pad, up, &magnitude);
    map->mOnMoveKeyHeld.raise(up);
    EXPECT_EQ(gRequests.size(), 2u) << "nothing after destruction";
}

// The camera goes while the stick steers: the next inputs send nothing; a
// camera that comes back steers again.
TEST_F(Movement, ACameraGoneMidMoveSendsNothing)
{
    build({});
    mpController->onStickHeld(0, {1.0f, 0.0f});
    ASSERT_EQ(gRequests.size(), 1u);
    freeComponentNow(mpCamera);
    // Cleared so that TearDown does not free the camera a second time.
    mpCamera = nullptr;
    // Twenty frames are a third of a second, longer than the resend interval, and the new
    // direction is a quarter turn from the old one. Neither the clock nor the turn rule can
    // explain the silence, only the missing camera.
    for (int frame = 0; frame < 20; ++frame) {
        mClock.advance(kFrame);
        mpController->onStickHeld(0, {0.0f, 1.0f});
        mpController->onMoveKeyHeld({0.0f, 1.0f});
        mpController->update();
    }
    EXPECT_EQ(gRequests.size(), 1u) << "no camera, no command";
    EXPECT_EQ(mView.mCamera.resolve(), nullptr);
    mpCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
    ASSERT_NE(mpCamera, nullptr);
    mpCamera->mCurrent.mAngles = {45.0f, 0.0f};
    // The view's handle has to be set again: it resolves to null once its camera is freed and does
    // not find a new one by itself.
    mView.mCamera.set(mpCamera);
    mpController->onStickHeld(0, {0.0f, 1.0f});
    EXPECT_EQ(gRequests.size(), 2u);
}

TEST_F(Movement, WithoutAWorldViewOrWithAStaleActorNothingIsSent)
{
    build({});
    mpController->clearWorldView();
    mpController->onStickHeld(0, {1.0f, 0.0f});
    // Without a view even the release sends nothing, neither move nor stop.
    mpController->onStickReleased(0);
    mpController->update();
    EXPECT_TRUE(gRequests.empty());
    mpController->setWorldView(&mView);
    // The controller is not told that its actor is gone; it has to notice through its handle.
    freeComponentNow(mpHero);
    mpHero = nullptr;
    mpController->onStickHeld(0, {1.0f, 0.0f});
    mpController->onMoveKeyHeld({1.0f, 0.0f});
    mpController->update();
    // Key input counts from the frame after its update, so a second update is needed to cover that
    // frame too.
    mpController->update();
    EXPECT_TRUE(gRequests.empty());
    EXPECT_EQ(mpController->mpActor.target(), nullptr) << "the stale handle is reset";
}
