// The ability aim: the pointer, movement and facing directions, the aim
// modes at the three aim-assist levels, and the target choice among the
// visible hostile actors around the hero.
#include "Client/Components/Tests/AbilityControllerFixture.h"

#include "Client/Helpers/SharedHelpers.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cmath>

namespace Kiv::Solvane::Testing {
namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

constexpr float kRange = 5.0f; // every test ability's range
constexpr uint64_t kTargetable = 0x20 | 0x400 | 0x20000;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The hero at (0, 0, -4) facing +X; the game view at (30, 40), 200 x 100,
// seen through a camera at (0, 10, 10) looking down at 45 degrees, so the
// view's centre lies on the ground at the origin, 4 ahead along +Z.
class AbilityAimTest : public AbilityControllerFixture {
protected:
    static constexpr float kCentreX = 130.0f;
    static constexpr float kCentreY = 90.0f;

    void SetUp() override
    {
        AbilityControllerFixture::SetUp();
        if (HasFatalFailure())
            return;
        mpHero->setTransformFromFacing({0, 0, -4}, {1, 0, 0});
        mpCamera = componentAs<CCamera3D>(spawnComponent(CCamera3D::sTypeIndex, nullptr));
        ASSERT_NE(mpCamera, nullptr);
        mpCamera->setPosition({0.0f, 10.0f, 10.0f});
        mpCamera->setAspectRatio(2.0f);
        mpCamera->setRotationDegrees({45.0f, 0.0f, 0.0f});
        mView.setPosition({30.0f, 40.0f});
        mView.setSize(200.0f, 100.0f);
        mView.mCamera.set(mpCamera);
        // The movement input turns under a play camera of its own, without yaw.
        mpPlayCamera = componentAs<CCamera>(spawnComponent(CCamera::sTypeIndex, nullptr));
        ASSERT_NE(mpPlayCamera, nullptr);
        mMoveView.mCamera.set(mpPlayCamera);
        make();
    }
    void TearDown() override
    {
        mpController.reset();
        AbilityControllerFixture::TearDown();
    }

    // The swing's aim settings for one case. The definitions are this
    // test's own blob in memory.
    void aim(int32_t mode, float cone = 30.0f, float priorityCone = 10.0f)
    {
        auto* definition = const_cast<AbilityDefinition*>(swing()->mpDefinition);
        definition->mAimMode = mode;
        definition->mAimConeAngle = cone;
        definition->mAimPriorityConeAngle = priorityCone;
    }
    CAbility* swing() { return abilityIn(0); }
    CActor* foe(const Vector3& at)
    {
        CActor* actor = spawn("AimFoe", at, {1, 0, 0});
        if (!actor)
            return nullptr;
        actor->mTeam = 2;
        // The world flags of a spawned, targetable actor in play.
        changeWorldFlags(actor, kTargetable, true);
        return actor;
    }
    // The pointer hovers over the view at the screen point.
    void hover(float x, float y)
    {
        mpController->attachGameView(&mView);
        Kiv::Composite::HoverEvent event(Kiv::UI::EVENT_HOVER, 0, true, x, y);
        mView.dispatch(event, false);
    }
    Vector3 pointerGround(float x, float y)
    {
        Vector3 point{};
        EXPECT_TRUE(projectScreenPointToGround(point, mView, x, y));
        return point;
    }
    void move(const Vector3& direction)
    {
        // The steering input whose ground direction under the view's camera
        // is `direction`: the controller's own turn of the two screen axes,
        // inverted.
        mMovement.setWorldView(&mMoveView);
        mMovement.mbInputLastFrame = 1;
        mMovement.mLastInput = {1.0f, 0.0f};
        const Vector3 alongA = mMovement.getWorldInputDirection();
        mMovement.mLastInput = {0.0f, 1.0f};
        const Vector3 alongB = mMovement.getWorldInputDirection();
        const float determinant = alongA.x * alongB.z - alongB.x * alongA.z;
        ASSERT_NE(determinant, 0.0f);
        mMovement.mLastInput = {(direction.x * alongB.z - alongB.x * direction.z) / determinant,
                                (alongA.x * direction.z - direction.x * alongA.z) / determinant};
    }
    Vector3 aimPoint(CActor*& target)
    {
        target = nullptr;
        return mpController->computeAimPoint(swing(), target);
    }

    GameWorldView mView;
    CCamera3D* mpCamera = nullptr;
    GameWorldView mMoveView;
    CCamera* mpPlayCamera = nullptr;
};

TEST_F(AbilityAimTest, TheViewsCentreLiesOnTheGroundAheadOfTheHero)
{
    expectNear(pointerGround(kCentreX, kCentreY), {0, 0, 0});
}

TEST_F(AbilityAimTest, MouseAimWithoutAssistIsThePointersGroundPointInEveryMode)
{
    mpController->mAimAssistLevel = PlayerAbilityController::kAimAssistOff;
    hover(kCentreX + 50.0f, kCentreY);
    const Vector3 ground = pointerGround(kCentreX + 50.0f, kCentreY);
    // A foe 3 along the pointer's direction from the hero.
    const Vector3 toward{ground.x, 0.0f, ground.z + 4.0f};
    const float length = std::sqrt(toward.x * toward.x + toward.z * toward.z);
    CActor* near = foe({3.0f * toward.x / length, 0.0f, -4.0f + 3.0f * toward.z / length});
    ASSERT_NE(near, nullptr);
    struct Case {
        int32_t mMode;
        bool mbTarget;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}, Case{9, false}}) {
        SCOPED_TRACE(c.mMode);
        aim(c.mMode);
        CActor* target = nullptr;
        expectNear(aimPoint(target), ground);
        // The point stays the pointer's, and a target goes with the request
        // in modes 0 to 2.
        EXPECT_EQ(target, c.mbTarget ? near : nullptr);
    }
}

TEST_F(AbilityAimTest, TheLevelsAndModesFormTheAimPoint)
{
    struct Case {
        const char* mpWhat;
        int32_t mLevel;
        int32_t mMode;
        Vector3 mFoe; // y 99: no foe
        Vector3 mMove; // zero: no movement input
        bool mbTarget;
        Vector3 mExpected;
    };
    const Vector3 none{0, 99, 0};
    const Vector3 hero{0, 0, -4};
    const Case cases[] = {
        // Nothing inside a cone: level 2 takes the nearest hostile anyway.
        {"full assist, foe behind", 2, 0, {-3, 0, -4}, {1, 0, 0}, true, {-3, 0, -4}},
        // Level 1 with a direction: no target, along the direction.
        {"directional, foe behind", 1, 0, {-3, 0, -4}, {1, 0, 0}, false, {kRange, 0, -4}},
        {"an unknown level acts as directional", 7, 0, {-3, 0, -4}, {1, 0, 0}, false, {kRange, 0, -4}},
        // Mode 0 aims at the target even 2 beyond the range.
        {"mode 0 beyond the range", 1, 0, {kRange + 1.9f, 0, -4}, {1, 0, 0}, true, {kRange + 1.9f, 0, -4}},
        // Mode 1 aims toward the target at exactly the range.
        {"mode 1 nearer than the range", 1, 1, {2, 0, -4}, {1, 0, 0}, true, {kRange, 0, -4}},
        {"mode 2 as mode 0", 1, 2, {2, 0, -4}, {1, 0, 0}, true, {2, 0, -4}},
        {"mode 3 follows the movement", 1, 3, {2, 0, -4}, {0, 0, 1}, false, {0, 0, kRange - 4}},
        {"mode 4 at the hero", 1, 4, {2, 0, -4}, {1, 0, 0}, false, hero},
        {"another mode along the direction", 1, 6, none, {0, 0, -1}, false, {0, 0, -4 - kRange}},
        {"no foe, facing +X", 1, 0, none, {0, 0, 0}, false, {kRange, 0, -4}},
        {"too far for the search", 2, 0, {kRange + 2.1f, 0, -4}, {1, 0, 0}, false, {kRange, 0, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        CActor* placed = c.mFoe.y == 99 ? nullptr : foe(c.mFoe);
        mpController->mAimAssistLevel = c.mLevel;
        aim(c.mMode);
        mMovement.mbInputLastFrame = 0;
        if (c.mMove.x != 0 || c.mMove.z != 0)
            move(c.mMove);
        CActor* target = nullptr;
        expectNear(aimPoint(target), c.mExpected);
        EXPECT_EQ(target, c.mbTarget ? placed : nullptr);
        if (placed)
            freeComponentNow(placed);
    }
}

TEST_F(AbilityAimTest, APointerOnTheHeroTakesTheNearestHostile)
{
    // The pointer's ground point is the hero's own position: no direction.
    mpHero->setTransformFromFacing({0, 0, 0}, {1, 0, 0});
    CActor* far = foe({-4, 0, 0});
    CActor* near = foe({0, 0, 3});
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    mpController->mAimAssistLevel = PlayerAbilityController::kAimAssistDirectional;
    aim(0);
    hover(kCentreX, kCentreY);
    CActor* target = nullptr;
    expectNear(aimPoint(target), {0, 0, 3});
    EXPECT_EQ(target, near);
}

TEST_F(AbilityAimTest, Mode3WithTheMouseFollowsTheMovementOrTheFacing)
{
    mpController->mAimAssistLevel = PlayerAbilityController::kAimAssistDirectional;
    aim(3);
    hover(kCentreX + 80.0f, kCentreY + 30.0f);
    CActor* target = nullptr;
    expectNear(aimPoint(target), {kRange, 0, -4}); // the facing
    move({0, 0, -1});
    expectNear(aimPoint(target), {0, 0, -4 - kRange}); // the movement
    EXPECT_EQ(target, nullptr);
}

TEST_F(AbilityAimTest, BeforeAnyHoverThePointerIsNotAimedAt)
{
    // Attached, hovered never: the facing aims, not the screen's corner.
    mpController->attachGameView(&mView);
    mpController->mAimAssistLevel = PlayerAbilityController::kAimAssistOff;
    aim(0);
    CActor* target = nullptr;
    expectNear(aimPoint(target), {kRange, 0, -4});
    // Once hovered, the pointer aims; two seconds later it no longer does.
    hover(kCentreX, kCentreY);
    expectNear(aimPoint(target), {0, 0, 0});
    mClock.advance(2000 * kMillisecond);
    expectNear(aimPoint(target), {kRange, 0, -4});
    // Detached, no hover is heard and the pointer is not used.
    hover(kCentreX, kCentreY);
    mpController->detachGameView();
    expectNear(aimPoint(target), {kRange, 0, -4});
    Kiv::Composite::HoverEvent event(Kiv::UI::EVENT_HOVER, 0, true, 1.0f, 1.0f);
    mView.dispatch(event, false);
    EXPECT_EQ(mpController->mHoverPosition.x, float(int32_t(kCentreX)));
}

TEST_F(AbilityAimTest, ConesAdmitStrictlyAndTheFirstCollectedWinsATie)
{
    mpHero->setTransformFromFacing({0, 0, 0}, {1, 0, 0});
    // Two foes about 18.4 degrees either side of +X, at one distance.
    CActor* left = foe({3, 0, 1});
    CActor* right = foe({3, 0, -1});
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The one the world offers first.
    ActorQuery all;
    all.setTeamRelations(false, true, false, mpHero);
    CActor* found[4] = {};
    ASSERT_EQ(collectActorsMatching(all, found, 4, nullptr), 2u);
    CActor* ahead = found[0];
    PlayerAbilityController& c = *mpController;
    const Vector3 x{1, 0, 0};
    struct Case {
        const char* mpWhat;
        float mCone;
        float mPriority;
        bool mbUseDirection;
        CActor* mpExpected;
    };
    const Case cases[] = {
        // Both inside: of two at one distance the first collected.
        {"inside the wide cone", 30.0f, 10.0f, true, ahead},
        {"outside both cones", 10.0f, 5.0f, true, nullptr},
        {"cone 0: cosine 1", 0.0f, 0.0f, true, nullptr},
        {"cone -10: cosine 1", -10.0f, -10.0f, true, nullptr},
        {"cone 180: cosine 1", 180.0f, 180.0f, true, nullptr},
        {"a priority angle of 0 is the wide cone", 30.0f, 0.0f, true, ahead},
        {"a priority angle of 200 is the wide cone", 30.0f, 200.0f, true, ahead},
        {"nan: cosine 1", std::nanf(""), std::nanf(""), true, nullptr},
        // Outside every cone without the direction rule: the nearest.
        {"outside, anyone", 1.0f, 1.0f, false, ahead},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.mpWhat);
        EXPECT_EQ(c.chooseAimTarget(row.mbUseDirection, x, kRange, row.mCone, row.mPriority, 0.0f), row.mpExpected);
    }
    // A cone wider than 90 degrees takes a zero direction's candidates.
    EXPECT_EQ(c.chooseAimTarget(true, {0, 0, 0}, kRange, 120.0f, 120.0f, 0.0f), ahead);
    // One standing on the hero lies in the priority cone.
    CActor* onTop = foe({0, 0, 0});
    ASSERT_NE(onTop, nullptr);
    EXPECT_EQ(c.chooseAimTarget(true, x, kRange, 30.0f, 10.0f, 0.0f), onTop);
    // The minimum distance puts near ones in the priority cone too.
    freeComponentNow(onTop);
    EXPECT_EQ(c.chooseAimTarget(true, {-1, 0, 0}, kRange, 10.0f, 5.0f, 3.5f), ahead);
}

TEST_F(AbilityAimTest, OnlyLiveVisibleHostilesAreCandidates)
{
    mpHero->setTransformFromFacing({0, 0, 0}, {1, 0, 0});
    CActor* ally = foe({1, 0, 0});
    CActor* dead = foe({1.5f, 0, 0});
    CActor* live = foe({2, 0, 0});
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(dead, nullptr);
    ASSERT_NE(live, nullptr);
    ally->mTeam = mpHero->mTeam;
    changeWorldFlags(dead, kActorFlagDead, true);
    CActor* untargetable = foe({1.2f, 0, 0});
    ASSERT_NE(untargetable, nullptr);
    changeWorldFlags(untargetable, 0x400, false);
    CActor* intangible = foe({1.3f, 0, 0});
    ASSERT_NE(intangible, nullptr);
    changeWorldFlags(intangible, 0x4000, true);
    EXPECT_EQ(mpController->chooseAimTarget(false, {1, 0, 0}, kRange, 30.0f, 10.0f, 0.0f), live);
    changeWorldFlags(live, kActorFlagDead, true);
    EXPECT_EQ(mpController->chooseAimTarget(false, {1, 0, 0}, kRange, 30.0f, 10.0f, 0.0f), nullptr);
}

} // namespace
} // namespace Kiv::Solvane::Testing
