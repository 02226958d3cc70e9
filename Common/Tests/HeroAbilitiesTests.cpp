// The hero ability helpers: angles and aim, dash length, the combo chain and
// the knockback and blocker-ejection pushes.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Helpers/HeroAbilities.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CAbility;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::TimelineContext;
using Kiv::Math::Vector3;
using Kiv::Solvane::Testing::AppliedActions;
using Kiv::Solvane::Testing::ContentWorld;

namespace {

constexpr uint32_t kDashMarker = hashFnv1a("Buff_DashMarker");
constexpr uint32_t kTracker1 = hashFnv1a("Buff_PrimaryComboTracker_1");
constexpr uint32_t kTracker2 = hashFnv1a("Buff_PrimaryComboTracker_2");
constexpr uint32_t kTracker3 = hashFnv1a("Buff_PrimaryComboTracker_3");

float readFloat(Kiv::Gameplay::BehaviorMemory* memory, uint32_t key)
{
    float value = -99.0f;
    if (const void* slot = memory ? memory->find(key, false) : nullptr)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

void writeInt(Kiv::Gameplay::BehaviorMemory* memory, uint32_t key, int32_t value)
{
    std::memcpy(memory->find(key, true), &value, sizeof value);
}

class HeroAbilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpHero = mWorld.addActor(hashFnv1a("*Zevrakin*"));
        mpAbility = mWorld.addAbility(mpHero, hashFnv1a("Primary"));
        ASSERT_NE(mpAbility, nullptr);
        mContext.init(mpAbility, 0.0f);
    }

    ContentWorld mWorld;
    CActor* mpHero = nullptr;
    CAbility* mpAbility = nullptr;
    TimelineContext mContext;
};

// ------------------------------------------------------------ geometry

TEST(HeroAbilitiesGeometry, AngleBetweenDirections)
{
    struct Case {
        const char* name;
        Vector3 a;
        Vector3 p;
        Vector3 q;
        float degrees;
    };
    const Case cases[] = {
        {"zero direction", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 90.0f},
        {"tiny direction", {1e-8f, 0.0f, -1e-8f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 90.0f},
        {"same points", {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 2.0f}, 90.0f},
        {"along", {3.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 1.0f}, {7.0f, 0.0f, 9.0f}, 0.0f},
        {"against", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, 180.0f},
        {"sixty", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, std::sqrt(3.0f)}, 60.0f},
    };
    for (const Case& c : cases) {
        const float degrees = HeroAbilities::angleBetween(c.a, c.p, c.q);
        EXPECT_FALSE(std::isnan(degrees)) << c.name;
        EXPECT_NEAR(degrees, c.degrees, 1e-3f) << c.name;
    }
}

TEST_F(HeroAbilitiesTest, AimTurnsTheConeTowardTheTarget)
{
    mpHero->setTransformFromFacing({1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f});
    Kiv::Gameplay::ActorQuery untouched;
    Kiv::Gameplay::ActorQuery query;
    mpAbility->setTargetPosition({1.0f, 0.0f, 1.0f});
    HeroAbilities::aimQueryAtTarget(mContext, query);
    EXPECT_EQ(query.mConeAngle, untouched.mConeAngle);
    EXPECT_EQ(query.mOptions, untouched.mOptions);

    mpAbility->setTargetPosition({1.0f, 5.0f, 4.0f});
    HeroAbilities::aimQueryAtTarget(mContext, query);
    Kiv::Gameplay::ActorQuery expected;
    expected.setConeDirection(0.0f, 3.0f / std::sqrt(34.0f));
    EXPECT_FLOAT_EQ(query.mConeAngle, expected.mConeAngle);
}

TEST_F(HeroAbilitiesTest, FacingAndDirectionToAnotherActor)
{
    mpHero->setTransformFromFacing({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f});
    const Kiv::Math::Vector2 facing = HeroAbilities::facingDirection(mContext);
    EXPECT_NEAR(facing.x, 0.0f, 1e-6f);
    EXPECT_NEAR(facing.y, 1.0f, 1e-6f);
    CActor* other = mWorld.addActor(0, {4.0f, 7.0f, 5.0f});
    const Kiv::Math::Vector2 toOther = HeroAbilities::directionToActor(mContext, other);
    EXPECT_NEAR(toOther.x, 0.6f, 1e-6f);
    EXPECT_NEAR(toOther.y, 0.8f, 1e-6f);
    CActor* same = mWorld.addActor(0, {1.0f, 3.0f, 1.0f});
    const Kiv::Math::Vector2 fallback = HeroAbilities::directionToActor(mContext, same);
    EXPECT_EQ(fallback.x, 1.0f);
    EXPECT_EQ(fallback.y, 0.0f);
}

TEST_F(HeroAbilitiesTest, DashDistanceTowardTheTarget)
{
    // The primary area attribute gives r = 1; the gap factor g then is g x r.
    ASSERT_NE(Kiv::Testing::giveAttributes(mpHero, {{kAttributeAreaPrimary, 1.0f}}), nullptr);
    const float rad10 = 10.0f * 3.14159265f / 180.0f;
    struct Case {
        const char* name;
        bool targetActor;
        Vector3 targetAt;
        float maximum;
        float gap;
        float expected;
    };
    const Case cases[] = {
        {"straight ahead", true, {4.0f, 0.0f, 0.0f}, 10.0f, 0.5f, 2.85f},
        {"60 degrees off and near: not shortened", true, {1.0f, 0.0f, std::sqrt(3.0f)}, 10.0f, 0.5f, 2.85f},
        {"10 degrees off and near: stops there", true, {2.0f * std::cos(rad10), 0.0f, 2.0f * std::sin(rad10)}, 10.0f,
         0.5f, 1.5f},
        {"no target actor", false, {}, 10.0f, 0.5f, 3.5f},
        {"capped at the maximum", true, {4.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 1.0f},
        {"nothing left", true, {4.0f, 0.0f, 0.0f}, 10.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Aiming at an actor moves the target position to it: the aim
        // point comes after.
        mpAbility->setTargetActor(Kiv::Gameplay::WeakHandle());
        if (c.targetActor) {
            CActor* target = mWorld.addActor(0, c.targetAt);
            target->mRadius = 1.0f;
            target->mScale = 1.0f;
            mpAbility->setTargetActor(Kiv::Gameplay::WeakHandle(target));
        }
        mpAbility->setTargetPosition({4.0f, 0.0f, 0.0f});
        EXPECT_NEAR(HeroAbilities::dashDistance(mContext, c.maximum, c.gap), c.expected, 1e-5f) << c.name;
    }
}

// ------------------------------------------------------------ combo

TEST_F(HeroAbilitiesTest, ComboStepByTheFirstCarriedMarker)
{
    struct Case {
        const char* name;
        std::vector<const char*> buffs;
        uint32_t followUp;
        std::vector<uint32_t> cancelled;
    };
    const Case cases[] = {
        {"none", {}, HeroAbilities::kComboFirstStep, {}},
        {"tracker 1", {"Buff_PrimaryComboTracker_1"}, HeroAbilities::kComboAfterStep1, {kTracker1}},
        {"trackers 1 and 2", {"Buff_PrimaryComboTracker_1", "Buff_PrimaryComboTracker_2"},
         HeroAbilities::kComboAfterStep2, {kTracker1, kTracker2}},
        {"tracker 3", {"Buff_PrimaryComboTracker_3"}, HeroAbilities::kComboAfterStep3, {kTracker1, kTracker2, kTracker3}},
        {"dash and tracker 2", {"Buff_PrimaryComboTracker_2", "Buff_DashMarker"}, HeroAbilities::kComboAfterDash,
         {kTracker1, kTracker2, kTracker3, kDashMarker}},
    };
    for (const Case& c : cases) {
        CActor* hero = mWorld.addActor();
        for (const char* buff : c.buffs)
            mWorld.grant(hero, buff);
        const HeroAbilities::ComboStep step = HeroAbilities::nextComboStep(Kiv::Gameplay::findBuffSet(hero));
        EXPECT_EQ(step.mFollowUpVariable, c.followUp) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(step.mCancelled, step.mCancelled + step.mCancelCount), c.cancelled) << c.name;
    }
    EXPECT_EQ(HeroAbilities::nextComboStep(nullptr).mFollowUpVariable, HeroAbilities::kComboFirstStep);
}

TEST_F(HeroAbilitiesTest, AfterADashTheAfterDashAbilityPlaysAndEveryMarkerGoes)
{
    mWorld.grant(mpHero, "Buff_PrimaryComboTracker_2");
    mWorld.grant(mpHero, "Buff_DashMarker");
    writeInt(mpAbility->getScriptMemory(), HeroAbilities::kComboAfterDash, int32_t(hashFnv1a("Skill_AfterDash")));
    writeInt(mpAbility->getScriptMemory(), HeroAbilities::kComboAfterStep2, int32_t(hashFnv1a("Skill_Step3")));
    AppliedActions applied;
    HeroAbilities::playNextComboStep(mContext);
    EXPECT_EQ(applied.mCancelled, (std::vector<uint32_t>{kTracker1, kTracker2, kTracker3, kDashMarker}));
    EXPECT_EQ(applied.mPlayed, (std::vector<uint32_t>{hashFnv1a("Skill_AfterDash")}));
    const Kiv::Gameplay::CBuffSet* buffs = Kiv::Gameplay::findBuffSet(mpHero);
    EXPECT_FALSE(buffs->hasBuff(kDashMarker));
    EXPECT_FALSE(buffs->hasBuff(kTracker2));

    // Nothing carried: the first step, and a missing variable plays 0.
    applied.mPlayed.clear();
    applied.mCancelled.clear();
    HeroAbilities::playNextComboStep(mContext);
    EXPECT_TRUE(applied.mCancelled.empty());
    EXPECT_EQ(applied.mPlayed, (std::vector<uint32_t>{0u}));
}

TEST_F(HeroAbilitiesTest, ANetworkedPeerThatDoesNotSimulateLeavesTheComboAlone)
{
    mWorld.grant(mpHero, "Buff_DashMarker");
    Kiv::Gameplay::setNetworkedSession(true);
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    mpAbility->setSourceActorGuid(0x1234);
    mContext.init(mpAbility, 0.0f);
    AppliedActions applied;
    HeroAbilities::playNextComboStep(mContext);
    EXPECT_TRUE(applied.mCancelled.empty());
    EXPECT_TRUE(applied.mPlayed.empty());
    EXPECT_TRUE(Kiv::Gameplay::findBuffSet(mpHero)->hasBuff(kDashMarker));
}

// Whether the chain picks its step by the process's roles and the ability's
// source: a chain the server played reaches a client with no source, and a
// client outside a networked session must not choose the step (and send its
// cancels) too; a networked client predicting its own hero's press does.
TEST_F(HeroAbilitiesTest, TheComboIsChosenOnlyWhereTheAbilityIsSimulated)
{
    struct Case {
        const char* name;
        bool server;
        bool client;
        bool networked;
        bool ownHero; // the ability's source is the hero, this process's local player
        bool chosen;
    };
    const Case cases[] = {
        {"the host", true, true, false, false, true},
        {"a server", true, false, false, false, true},
        {"a client shown the server's chain", false, true, false, false, false},
        {"a client shown the server's chain on its own hero", false, true, false, true, false},
        {"a networked client shown the server's chain", false, true, true, false, false},
        {"a networked client predicting its own hero", false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld.grant(mpHero, "Buff_PrimaryComboTracker_1");
        writeInt(mpAbility->getScriptMemory(), HeroAbilities::kComboAfterStep1, int32_t(hashFnv1a("Skill_Step2")));
        Kiv::Gameplay::setServer(c.server);
        Kiv::Gameplay::setClient(c.client);
        Kiv::Gameplay::setNetworkedSession(c.networked);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        if (c.ownHero)
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mpAbility->setSourceActorGuid(c.ownHero ? Kiv::Gameplay::getWorldId(mpHero) : 0);
        mContext.init(mpAbility, 0.0f);
        AppliedActions applied;
        HeroAbilities::playNextComboStep(mContext);
        EXPECT_EQ(applied.mCancelled, c.chosen ? std::vector<uint32_t>{kTracker1} : std::vector<uint32_t>{});
        EXPECT_EQ(applied.mPlayed, c.chosen ? std::vector<uint32_t>{hashFnv1a("Skill_Step2")} : std::vector<uint32_t>{});
        EXPECT_EQ(Kiv::Gameplay::findBuffSet(mpHero)->hasBuff(kTracker1), !c.chosen);
    }
}

// ------------------------------------------------------------ pushes

TEST_F(HeroAbilitiesTest, KnockbackStrengthByTypeIndex)
{
    const HeroAbilities::PushStrength expected[] = {{15.0f, 1.0f}, {17.0f, 1.7f}, {20.0f, 2.5f},
                                                    {15.0f, 1.5f}, {17.0f, 3.0f}, {20.0f, 6.0f}};
    Kiv::Gameplay::BehaviorMemory* memory = mpAbility->getScriptMemory();
    for (int32_t index = 0; index < 6; ++index) {
        Kiv::Gameplay::CBuff* marker = mWorld.grant(mpHero, "Buff_Knockback_Marker");
        ASSERT_NE(marker, nullptr);
        marker->setIntParam1(index);
        const float x = 0.25f;
        int32_t xBits = 0;
        std::memcpy(&xBits, &x, sizeof xBits);
        marker->setIntParam2(xBits);
        marker->setFloatParam1(-0.5f);
        HeroAbilities::copyKnockbackParams(mContext);
        EXPECT_EQ(readFloat(memory, HeroAbilities::kPushSpeed), expected[index].mSpeed) << index;
        EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDistance), expected[index].mDistance) << index;
        EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDirectionX), 0.25f) << index;
        EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDirectionZ), -0.5f) << index;
        Kiv::Math::Vector2 direction{};
        HeroAbilities::pushDirectionFromMemory(mContext, mpHero, direction);
        EXPECT_EQ(direction.x, 0.25f);
        EXPECT_EQ(direction.y, -0.5f);
    }
}

TEST_F(HeroAbilitiesTest, AnIndexOutsideTheTableGivesNoPushAndOneErrorLine)
{
    Kiv::Testing::LogCapture log;
    Kiv::Gameplay::CBuff* marker = mWorld.grant(mpHero, "Buff_Knockback_Marker");
    marker->setIntParam1(6);
    HeroAbilities::copyKnockbackParams(mContext);
    HeroAbilities::copyKnockbackParams(mContext);
    Kiv::Gameplay::BehaviorMemory* memory = mpAbility->getScriptMemory();
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushSpeed), 0.0f);
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDistance), 0.0f);
    size_t errors = 0;
    for (const auto& message : log.messages())
        errors += message.level == Kiv::Base::kLogError ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    // Another bad index is reported once too.
    marker->setIntParam1(-3);
    HeroAbilities::copyKnockbackParams(mContext);
    HeroAbilities::copyKnockbackParams(mContext);
    errors = 0;
    for (const auto& message : log.messages())
        errors += message.level == Kiv::Base::kLogError ? 1 : 0;
    EXPECT_EQ(errors, 2u);
}

TEST_F(HeroAbilitiesTest, EjectionCopiesDirectionAndDistanceOnly)
{
    Kiv::Gameplay::BehaviorMemory* memory = mpAbility->getScriptMemory();
    // Without the marker nothing is stored.
    HeroAbilities::copyEjectionParams(mContext);
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDistance), -99.0f);
    Kiv::Math::Vector2 direction{9.0f, 9.0f};
    HeroAbilities::pushDirectionFromMemory(mContext, mpHero, direction);
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 0.0f);

    Kiv::Gameplay::CBuff* marker = mWorld.grant(mpHero, "Buff_BlockerEjection_Marker");
    marker->setIntParam1(2);
    marker->setFloatParam1(0.75f);
    marker->setFloatParam2(4.0f);
    HeroAbilities::copyEjectionParams(mContext);
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDirectionZ), 0.75f);
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushDistance), 4.0f);
    EXPECT_EQ(readFloat(memory, HeroAbilities::kPushSpeed), -99.0f);
}

// The scratch scope over the ability's arena, as the ability's own build
// has it (the session holds the game's block factories).
class PushBuild {
public:
    explicit PushBuild(CAbility* ability)
    {
        Kiv::Gameplay::ScratchArena::open(&mScope, &ability->mArena);
    }
    ~PushBuild()
    {
        Kiv::Gameplay::ScratchArena::close(&mScope);
    }
    PushBuild(const PushBuild&) = delete;
    PushBuild& operator=(const PushBuild&) = delete;

private:
    Kiv::Gameplay::ScratchArena mScope{};
};

TEST_F(HeroAbilitiesTest, PushGraphsHoldTheirElements)
{
    struct Case {
        const char* name;
        void (*add)(CAbility*);
        uint32_t marker;
        void (*copy)(TimelineContext&);
        bool ejection;
    };
    const Case cases[] = {
        {"knockback", &HeroAbilities::addKnockbackPush, hashFnv1a("Buff_Knockback_Marker"),
         &HeroAbilities::copyKnockbackParams, false},
        {"ejection", &HeroAbilities::addBlockerEjectionPush, hashFnv1a("Buff_BlockerEjection_Marker"),
         &HeroAbilities::copyEjectionParams, true},
    };
    for (const Case& c : cases) {
        CAbility* ability = mWorld.addAbility(mpHero, hashFnv1a(c.name));
        PushBuild build(ability);
        c.add(ability);
        ASSERT_EQ(ability->mTimeline.count(), 1u) << c.name;
        auto* branch = dynamic_cast<Kiv::Gameplay::AB_If*>(ability->mTimeline.mpFirst);
        ASSERT_NE(branch, nullptr) << c.name;
        auto* condition = dynamic_cast<BuffStackCondition*>(branch->mParams.mpCondition);
        ASSERT_NE(condition, nullptr) << c.name;
        EXPECT_EQ(condition->mBuff, c.marker) << c.name;
        EXPECT_EQ(condition->mMinimumStacks, 0) << c.name;
        EXPECT_EQ(condition->mInvert, 0) << c.name;
        EXPECT_EQ(branch->mParams.mElse.count(), 0u) << c.name;
        ASSERT_EQ(branch->mParams.mThen.count(), 3u) << c.name;

        auto* copy = dynamic_cast<Kiv::Gameplay::AB_Callback*>(branch->mParams.mThen.mpFirst);
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(copy->mpfnCallback, c.copy) << c.name;
        auto* cancel = dynamic_cast<Kiv::Gameplay::AB_CancelBuff*>(copy->mpNext);
        ASSERT_NE(cancel, nullptr) << c.name;
        EXPECT_EQ(cancel->mParams.mBuff, c.marker) << c.name;
        EXPECT_EQ(cancel->mParams.mMode, 1) << c.name;
        EXPECT_EQ(cancel->mParams.mTarget, 2) << c.name;
        auto* push = dynamic_cast<Kiv::Gameplay::AB_Knockback*>(cancel->mpNext);
        ASSERT_NE(push, nullptr) << c.name;
        const Kiv::Gameplay::KnockbackParams& p = push->mParams;
        EXPECT_EQ(p.mDestinationMode, Kiv::Gameplay::DashParams::kCallbackDirection) << c.name;
        EXPECT_EQ(reinterpret_cast<void*>(p.mpfnCallback), reinterpret_cast<void*>(&HeroAbilities::pushDirectionFromMemory))
            << c.name;
        EXPECT_EQ(p.mDistance.kind(), Kiv::Gameplay::kValueVariable) << c.name;
        EXPECT_EQ(p.mDistance.variableHash(), HeroAbilities::kPushDistance) << c.name;
        EXPECT_EQ(p.mDistance.variableScope(), Kiv::Gameplay::kScopeAbility) << c.name;
        EXPECT_EQ(p.mRateMode, Kiv::Gameplay::DashParams::kRateSpeed) << c.name;
        if (c.ejection) {
            EXPECT_EQ(p.mRate.kind(), Kiv::Gameplay::kValueConstant) << c.name;
            float speed = 0.0f;
            const uint32_t bits = p.mRate.constant();
            std::memcpy(&speed, &bits, sizeof speed);
            EXPECT_EQ(speed, 15.0f) << c.name;
        } else {
            EXPECT_EQ(p.mRate.kind(), Kiv::Gameplay::kValueVariable) << c.name;
            EXPECT_EQ(p.mRate.variableHash(), HeroAbilities::kPushSpeed) << c.name;
        }
        EXPECT_EQ(p.mTargets, 2u) << c.name;
        EXPECT_EQ(p.mFacingMode, 4) << c.name;
        EXPECT_EQ(p.mbSkipBlockerCheck, c.ejection ? 1 : 0) << c.name;
        EXPECT_EQ(p.mbIgnoreNavigation, c.ejection ? 1 : 0) << c.name;
        EXPECT_EQ(p.mbIncludeImmune, c.ejection ? 1 : 0) << c.name;
    }
}

TEST_F(HeroAbilitiesTest, TheKnockbackBranchRunsOnlyWhileTheMarkerIsOn)
{
    CAbility* ability = mWorld.addAbility(mpHero, hashFnv1a("Hit"));
    {
        PushBuild build(ability);
        HeroAbilities::addKnockbackPush(ability);
    }
    ability->changeState(CAbility::kStateRunning);
    TimelineContext context;
    uint64_t frame = 1;
    auto runOnce = [&]() {
        Kiv::Gameplay::beginWorldFrame(16, 16, frame++, 0.016f, 0.016f);
        context.init(ability, 0.016f);
        ability->mTimeline.resetAll(context);
        ability->mTimeline.restart(context);
        ability->mTimeline.run(context);
    };

    runOnce();
    EXPECT_EQ(readFloat(ability->getScriptMemory(), HeroAbilities::kPushSpeed), -99.0f);

    Kiv::Gameplay::CBuff* marker = mWorld.grant(mpHero, "Buff_Knockback_Marker");
    marker->setIntParam1(5);
    runOnce();
    EXPECT_EQ(readFloat(ability->getScriptMemory(), HeroAbilities::kPushSpeed), 20.0f);
    EXPECT_EQ(readFloat(ability->getScriptMemory(), HeroAbilities::kPushDistance), 6.0f);
    EXPECT_FALSE(Kiv::Gameplay::findBuffSet(mpHero)->hasBuff(hashFnv1a("Buff_Knockback_Marker")));
}

} // namespace
