// Aiming: start, update, cancel and the sender check; the directions'
// fallbacks; rotateTowards; the tracked actor's velocity estimate without
// a movement controller; the tuning defaults.
#include "AbilityTestSupport.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const char* name)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << name;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << name;
}

float lengthOf(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

TEST(AimHandlerTest, AimMessagesSetTheDirections)
{
    struct Case {
        const char* name;
        Vector3 start;
        bool otherSender; // the update comes from another component
        Vector3 update;
        uint8_t aiming;
        Vector3 direction;
        Vector3 flat;
    };
    const Vector3 before{0.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"zero start keeps the old directions", {0, 0, 0}, true, {0, 0, 0}, 0, before, before},
        {"straight up: flat falls back", {0, 5, 0}, false, {0, 5, 0}, 1, {0, 1, 0}, {1, 0, 0}},
        {"update from the starter", {1, 0, 0}, false, {3, 0, 4}, 1, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}},
        {"update from another sender is ignored", {1, 0, 0}, true, {3, 0, 4}, 1, {1, 0, 0}, {1, 0, 0}},
        {"tiny update falls back", {1, 0, 0}, false, {0.001f, 0, 0}, 1, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        AbilityWorld world({TestAbility("A")});
        ASSERT_TRUE(world.ready());
        auto* aim = static_cast<CAimHandler*>(createComponent(world.mpActor, CAimHandler::sTypeIndex));
        ASSERT_NE(aim, nullptr);
        aim->mAimDirection = before;
        aim->mAimDirectionFlat = before;
        Component* other = world.mpActor; // a sender with another slot tag
        setSlotTag(world.mpSet, 11);
        setSlotTag(other, 22);
        Vector3 start = c.start;
        sendToChildren(world.mpActor, CAimHandler::kMsgAbilityAimAt, &start, static_cast<Component*>(world.mpSet), 0);
        Vector3 update = c.update;
        sendToChildren(world.mpActor, CAimHandler::kMsgAimUpdate, &update,
                       c.otherSender ? other : static_cast<Component*>(world.mpSet));
        EXPECT_EQ(aim->mbAiming, c.aiming) << c.name;
        expectNear(aim->getAimDirection(false), c.direction, c.name);
        expectNear(aim->getAimDirectionFlat(false), c.flat, c.name);
        sendToChildren(world.mpActor, CAimHandler::kMsgAimCancel);
        EXPECT_EQ(aim->mbAiming, 0) << c.name;
    }
}

TEST(AimHandlerTest, WithoutAnAimTheActorsForwardAnswersWhenPreferred)
{
    AbilityWorld world({TestAbility("A")});
    ASSERT_TRUE(world.ready());
    auto* aim = static_cast<CAimHandler*>(createComponent(world.mpActor, CAimHandler::sTypeIndex));
    ASSERT_NE(aim, nullptr);
    aim->mAimDirection = {0, 1, 0};
    // Forward row (0, 2, 0): straight up, so the flat form falls back.
    world.mpActor->mTransform.m[8] = 0.0f;
    world.mpActor->mTransform.m[9] = 2.0f;
    world.mpActor->mTransform.m[10] = 0.0f;
    expectNear(aim->getAimDirection(true), {0, 1, 0}, "forward");
    expectNear(aim->getAimDirectionFlat(true), {0, 0, 1}, "flat fallback");
    expectNear(aim->getAimDirection(false), {0, 1, 0}, "stored");
    world.mpActor->mTransform.m[9] = 0.0f;
    expectNear(aim->getAimDirection(true), {1, 0, 0}, "degenerate forward");
}

TEST(AimHandlerTest, ATrackedActorWithoutMovementHasNoVelocityAndTheTargetIsDroppedOnANewAim)
{
    AbilityWorld world({TestAbility("A")});
    ASSERT_TRUE(world.ready());
    auto* aim = static_cast<CAimHandler*>(createComponent(world.mpActor, CAimHandler::sTypeIndex));
    ASSERT_NE(aim, nullptr);
    aim->setTracked(world.mpActor);
    aim->setTrackedLastPosition({-10.0f, 0.0f, 0.0f});
    world.frame(0.1f);
    // No movement controller: its maximum speed is 0, so the estimate is 0.
    expectNear(aim->mTrackedVelocity, {0, 0, 0}, "no controller");
    EXPECT_EQ(aim->getTracked(), world.mpActor);

    Vector3 start{1, 0, 0};
    aim->onAimStart(start, world.mpSet, true);
    EXPECT_EQ(aim->getTracked(), world.mpActor);
    aim->onAimCancel();
    EXPECT_GE(aim->mTrackEndTime, 0.0f);
    aim->onAimStart(start, world.mpSet, false);
    EXPECT_EQ(aim->getTracked(), nullptr);
}

TEST(AimHandlerTest, RotateTowardsTurnsAndScales)
{
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
        float t;
        Vector3 expected;
    };
    const float h = 1.5f * std::sqrt(0.5f);
    const Case cases[] = {
        {"45 degrees, length 1.5", {1, 0, 0}, {0, 2, 0}, 0.5f, {h, h, 0}},
        {"all the way", {1, 0, 0}, {0, 2, 0}, 1.0f, {0, 2, 0}},
        {"none of the way", {1, 0, 0}, {0, 2, 0}, 0.0f, {1, 0, 0}},
        {"same direction rescales", {2, 0, 0}, {4, 0, 0}, 0.5f, {3, 0, 0}},
        {"zero from", {0, 0, 0}, {0, 2, 0}, 0.5f, {0, 0, 0}},
        {"zero to", {1, 2, 3}, {0, 0, 0}, 0.5f, {1, 2, 3}},
        // Opposite: half a turn about the axis from x cross y (|x| > |y|),
        // that is z; half of it leaves x for +y.
        {"opposite, half way", {1, 0, 0}, {-1, 0, 0}, 0.5f, {0, 1, 0}},
        {"opposite, all the way", {0, 1, 0}, {0, -3, 0}, 1.0f, {0, -3, 0}},
    };
    for (const Case& c : cases) {
        Vector3 out{9, 9, 9};
        rotateTowards(out, c.from, c.to, c.t);
        expectNear(out, c.expected, c.name);
    }
    Vector3 out;
    rotateTowards(out, {1, 0, 0}, {0, 0, 1}, 0.25f);
    EXPECT_NEAR(lengthOf(out), 1.0f, 1e-5f);
    EXPECT_NEAR(std::atan2(out.z, out.x), 3.14159265f / 8.0f, 1e-5f);
}

TEST(AimHandlerTest, TuningDefaults)
{
    const AimAssistTuning tuning;
    EXPECT_FLOAT_EQ(tuning.mValues[0], 1.0f);
    EXPECT_FLOAT_EQ(tuning.mValues[1], 0.5235988f);
    EXPECT_FLOAT_EQ(tuning.mValues[AimAssistTuning::kVelocityWindow], 0.3f);
    EXPECT_FLOAT_EQ(tuning.mValues[17], 8.0f);
    EXPECT_FLOAT_EQ(tuning.mValues[23], 0.75f);
    EXPECT_FLOAT_EQ(tuning.mValues[28], 6.0f);
}
