#pragma once
// The hero powers on the enemy stage, as the game builds them, with the
// shipped tuning rows and descriptors: the stage with one hero and one
// enemy of each tier (health 10,000), the rows' words, the hero's powers
// given as the reward grant gives them (the hero bestows its own), buffs
// applied by the hero to an enemy, hits of the hero through the damage
// pipeline, and a watch of the projectiles fired.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/UpgradeValues.h"
#include "Common/Tests/StageActorSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Kiv::Solvane::PowerStage {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.01f;

inline float word(const char* record, uint32_t index)
{
    return DesignRows::entry(DesignRows::powerStats(0, hashFnv1a(record)), index);
}
inline int32_t intWord(const char* record, uint32_t index)
{
    return DesignRows::intEntry(DesignRows::powerStats(0, hashFnv1a(record)), index);
}

using Testing::StageSteps::health;
using Testing::StageSteps::setBase;

inline int32_t stacksOn(CActor* actor, const char* buff)
{
    const CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
    return set ? int32_t(set->getStacks(hashFnv1a(buff))) : 0;
}

// The projectiles fired while it lives: definition, owner, launcher, target.
struct FireWatch : ActionDispatchObserver {
    FireWatch() { ActionQueue::setDispatchObserver(this); }
    ~FireWatch() override { ActionQueue::setDispatchObserver(nullptr); }
    void onApplied(const GameplayAction& action) override
    {
        if (const auto* fire = dynamic_cast<const ActionFireProjectile*>(&action))
            mShots.push_back(
                {fire->mDefinitionHash, fire->mOwnerGuid, fire->mLauncherGuid, fire->mTargetGuid, fire->mDirection});
    }
    struct Shot {
        uint32_t mDefinition;
        uint64_t mOwner;
        uint64_t mLauncher;
        uint64_t mTarget;
        Kiv::Math::Vector3 mDirection;
    };
    std::vector<Shot> mShots;
};

class StageTest : public ::testing::Test {
protected:
    explicit StageTest(const StageOptions& options) : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(options);
    }
    ~StageTest() override
    {
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpHero = mpStage->hero();
        ASSERT_NE(mpHero, nullptr);
        for (uint32_t tier = 0; tier < kTierCount; ++tier) {
            CActor* enemy = mpStage->enemy(tier);
            ASSERT_NE(enemy, nullptr);
            setBase(enemy, 1, 10000.0f);
            setBase(enemy, 0, 10000.0f);
            mEnemies.push_back(enemy);
        }
        run(2);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    void runFor(float seconds) { run(uint32_t(std::lround(seconds / kDelta))); }

    // The hero's powers are its own (one frame settles the application).
    void givePower(const char* buff, int32_t stacks)
    {
        ActionApplyBuff(ActorReference(mpHero), ActorReference(mpHero), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    // The hero's buff on the enemy, for the seconds.
    void bestow(CActor* enemy, const char* buff, int32_t stacks, float seconds)
    {
        ActionApplyBuff(ActorReference(mpHero), ActorReference(enemy), hashFnv1a(buff), 0, 0, 0, 0, seconds, stacks,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    // A hit of the hero on the enemy through the damage pipeline.
    void hit(CActor* enemy, uint64_t flags, float amount)
    {
        DamageRecord record;
        record.mSource.set(mpHero);
        record.mTarget.set(enemy);
        record.mFlags = flags;
        record.mBaseAmount[0] = record.mBaseAmount[1] = amount;
        dispatchDamage(record);
        run(1);
    }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpHero = nullptr;
    std::vector<CActor*> mEnemies;
};

} // namespace Kiv::Solvane::PowerStage
