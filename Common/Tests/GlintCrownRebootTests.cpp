// The GlintCrown's reboot on the enemy stage, as the game builds it: the
// hit that empties the barrier starts the reboot at once (damage is written
// after the hit's triggers run), a hit that leaves barrier does nothing, a
// hit during the reboot starts no second one, and the marker and the stance
// go when the reboot ends at 4.5 s with the barrier refilled at 4.0 s.
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Testing::EnemyStage;
using Kiv::Base::hashFnv1a;

constexpr float kDelta = 0.05f;

StageOptions robotStage()
{
    StageOptions options;
    options.mAbilities = {"GC_DualSword_Reboot", "GC_DualSword_Attack_Swipe"};
    options.mBuffs = {"GC_DualSword_RebootWatch", "GC_DualSword_Rebooting", "Buff_Engaged", "Buff_IncreaseStance",
                      "Buff_Immovable"};
    options.mbMovable = true;
    return options;
}

void setBase(CActor* actor, uint8_t attribute, float value)
{
    ActionModifyAttribute(actor, ActionModifyAttribute::kSetBase, attribute, 0, value).execute(false);
}

void hit(CActor* attacker, CActor* victim, float amount)
{
    DamageHit blow;
    blow.mpAttacker = attacker;
    blow.mpVictim = victim;
    blow.mValue = amount;
    dealDamage(blow);
}

bool holds(CActor* actor, const char* buff)
{
    const CBuffSet* set = findBuffSet(actor);
    return set && set->hasBuff(hashFnv1a(buff));
}

class GlintCrownReboot : public ::testing::Test {
protected:
    GlintCrownReboot() : mTimebase(1, 1, true)
    {
        registerStartupTypes();
        setServer(true);
        setClient(true);
        mpStage = std::make_unique<Stage>(robotStage());
    }
    ~GlintCrownReboot() override
    {
        mpStage.reset();
        ActorHelpers::clearLocalPlayers();
        setServer(false);
        setClient(false);
    }
    void SetUp() override
    {
        ASSERT_TRUE(mpStage->ready());
        mpRobot = mpStage->enemy(kPlain);
        mpHero = mpStage->hero();
        ASSERT_NE(mpRobot, nullptr);
        setBase(mpRobot, 19, 50.0f);
        ActionApplyBuff(ActorReference(), ActorReference(mpRobot), hashFnv1a("GC_DualSword_RebootWatch"), 0, 0, 0, 0,
                        -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
        run(1);
    }
    void run(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            mpStage->frame(kDelta);
    }
    float barrier() const { return getAttributeVector(mpRobot, 18).x; }

    Kiv::Testing::ScopedTimebase mTimebase;
    std::unique_ptr<Stage> mpStage;
    CActor* mpRobot = nullptr;
    CActor* mpHero = nullptr;
};

TEST_F(GlintCrownReboot, AHitThatEmptiesTheBarrierStartsTheRebootAtOnce)
{
    const struct {
        float barrier;
        float damage;
        bool reboots;
    } cases[] = {
        {20.0f, 5.0f, false}, // barrier left
        {3.0f, 3.0f, true},   // exactly empty
        {3.0f, 5.0f, true},   // more than the barrier
        {0.0f, 2.0f, true},   // already empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barrier);
        SCOPED_TRACE(c.damage);
        setBase(mpRobot, 18, c.barrier);
        run(1);
        hit(mpHero, mpRobot, c.damage);
        EXPECT_EQ(holds(mpRobot, "GC_DualSword_Rebooting"), c.reboots);
        // The reboot runs its 4.5 s out (or nothing runs) before the next case.
        run(100);
        EXPECT_FALSE(holds(mpRobot, "GC_DualSword_Rebooting"));
    }
}

TEST_F(GlintCrownReboot, AHitDuringTheRebootStartsNoSecondOne)
{
    setBase(mpRobot, 18, 3.0f);
    run(1);
    hit(mpHero, mpRobot, 3.0f);
    ASSERT_TRUE(holds(mpRobot, "GC_DualSword_Rebooting"));
    run(40); // 2.0 s into the reboot, the barrier still empty
    hit(mpHero, mpRobot, 2.0f);
    run(38); // 3.9 s
    EXPECT_FLOAT_EQ(barrier(), 0.0f);
    run(2); // 4.0 s: the first reboot refills it; a second one would not yet
    EXPECT_FLOAT_EQ(barrier(), 50.0f);
    EXPECT_TRUE(holds(mpRobot, "Buff_IncreaseStance"));
    run(10); // 4.5 s: the reboot ends, and its marker and stance with it
    EXPECT_FALSE(holds(mpRobot, "GC_DualSword_Rebooting"));
    EXPECT_FALSE(holds(mpRobot, "Buff_IncreaseStance"));
}

} // namespace
} // namespace Kiv::Solvane
