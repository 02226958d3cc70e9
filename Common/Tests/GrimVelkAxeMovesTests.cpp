// The GrimVelk axe fighter's movement attacks as the game registers their
// elements: the jump's leap, its untouchable time, its waits and the
// boomerang it queues.
#include "Common/Behaviors/MonsterBehaviors/Abilities_GrimVelk_Axe.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;

class GrimVelkAxeMovesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }
    void TearDown() override { Testing::clearRegistries(); }

    G::CAbility* build(const char* name)
    {
        G::CActor* fighter = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        if (!fighter)
            return nullptr;
        for (const G::AbilityDefinitionRecord& record : GrimVelkAxe::links().mAbilities)
            if (std::string(record.mpName) == name) {
                G::CAbility* built = mWorld.addAbility(fighter, hashFnv1a(name));
                if (built)
                    record.mpBuilder(built);
                return built;
            }
        return nullptr;
    }

    Testing::ContentWorld mWorld;
};

// The axe jump: intangible and without plaque for 0.9 s, the leap 1.0
// short of the target point in 0.8 s (scaled), then the boomerang queued at
// the nearest unmarked enemy within 10 unless it is already queued, and
// nothing queued without one; its scaled waits come to 2.0 s.
TEST_F(GrimVelkAxeMovesTest, TheJumpLandsOnItsPointAndQueuesTheThrow)
{
    const auto floatOf = [](const G::TypedValue32& value) {
        return value.kind() == G::kValueConstant ? G::ValueWord{value.constant(), 0}.asFloat() : 0.0f;
    };
    G::CAbility* built = build("Axe_Jump");
    ASSERT_NE(built, nullptr);
    std::vector<const G::TimelineElement*> root;
    for (const G::TimelineElement* e = built->mTimeline.mpFirst; e; e = e->mpNext)
        root.push_back(e);
    ASSERT_EQ(root.size(), 20u);
    const auto* dash = dynamic_cast<const G::AB_Dash*>(root[12]);
    ASSERT_NE(dash, nullptr);
    EXPECT_EQ(floatOf(dash->mParams.mDistance), -1.0f);
    EXPECT_EQ(floatOf(dash->mParams.mRate), 0.8f);
    EXPECT_NE(dash->mParams.mRateScale.kind(), G::kValueConstant);
    std::vector<float> untouchable;
    float seconds = 0.0f;
    for (const G::TimelineElement* e : root) {
        if (const auto* apply = dynamic_cast<const G::AB_ApplyBuff*>(e))
            if (apply->mParams.mBuff.constant() != hashFnv1a("Buff_IncreaseStance"))
                untouchable.push_back(floatOf(apply->mParams.mDuration));
        if (const auto* time = dynamic_cast<const G::AB_Time*>(e)) {
            EXPECT_NE(time->mDuration.mFactor.kind(), G::kValueNone);
            seconds += floatOf(time->mDuration.mValue);
        }
    }
    EXPECT_EQ(untouchable, (std::vector<float>{0.9f, 0.9f}));
    EXPECT_NEAR(seconds, 2.0f, 1e-5f);
    const auto* queue = dynamic_cast<const G::AB_QueueAbility*>(root[17]);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->mParams.mAbility, 0x9746b2d8u);
    EXPECT_EQ(floatOf(queue->mParams.mRange), 10.0f);
    EXPECT_EQ(queue->mParams.mFlags[0], 1);
    EXPECT_EQ(queue->mParams.mFlags[5], 1);
    EXPECT_EQ(queue->mParams.mFallback, 2u);
}

} // namespace
} // namespace Kiv::Solvane
