// The damage and heal pipelines: the registry, the stages' messages in
// order, the resolve formula on both lanes, and who applies the damage.
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;
using Kiv::Testing::BuffRecorder;

namespace {

using Names = std::vector<std::string>;

// Pipelines and the networked flag live outside the fixture, so the destructor restores them;
// otherwise one test's setup would leak into the next.
class DamagePipelineTest : public BuffWorldTest {
protected:
    DamagePipelineTest() { registerPipelines(true, true); }
    ~DamagePipelineTest() override
    {
        unregisterPipelines();
        setNetworkedSession(false);
    }

    void SetUp() override
    {
        BuffWorldTest::SetUp();
        // Messages are observed through buffs, so each actor needs one to be heard. The recorder
        // is reset last, to drop whatever applying them logged.
        mpAttackerBuff = apply(mpHero, kKeep, 1);
        mpVictimBuff = apply(mpFoe, kKeep, 1);
        ASSERT_TRUE(mpAttackerBuff && mpVictimBuff);
        becomeHost();
        BuffRecorder::reset();
    }

    // Both lanes start from the same amount, so any difference in the results comes from the lane
    // A modifiers.
    DamageRecord hit(float amount, CActor* target = nullptr)
    {
        DamageRecord record;
        record.mSource.set(mpHero);
        record.mTarget.set(target ? target : mpFoe);
        record.mBaseAmount[0] = amount;
        record.mBaseAmount[1] = amount;
        return record;
    }

    // "attacker:onX" / "victim:onX" for each relayed message.
    Names seen() const
    {
        Names names;
        // Any buff other than the attacker's is labelled as the victim's, which holds as long as
        // these two are the only ones logging.
        for (const auto& event : BuffRecorder::log())
            names.push_back(std::string(event.mpBuff == mpAttackerBuff ? "attacker:" : "victim:") +
                            Kiv::Testing::buffEventName(event.mHash));
        return names;
    }

    CBuff* mpAttackerBuff = nullptr;
    CBuff* mpVictimBuff = nullptr;
};

// The attacker hears the calculation messages first, but in the apply step the victim comes first.
const Names kAllStages = {"attacker:onPreCalculateDamage", "victim:onPreCalculateDamage",
                          "attacker:onPostCalculateDamage", "victim:onPostCalculateDamage",
                          "victim:onReceiveDamage", "attacker:onDealDamage"};
const Names kNoApply = {"attacker:onPreCalculateDamage", "victim:onPreCalculateDamage",
                        "attacker:onPostCalculateDamage", "victim:onPostCalculateDamage"};

} // namespace

// The last case shows the order: amount times (1 + power), plus bonus, times (1 - reduction),
// minus the flat reduction. Lane B: 100 * 2 + 20 = 220, * 0.5 = 110, - 10 = 100. Lane A: 100 * 3 +
// 20 = 320, * 0.25 = 80, - 10 = 70.
TEST_F(DamagePipelineTest, ResolveFormulaOnBothLanes)
{
    struct Case {
        const char* name;
        // The fields ending in A are added to the shared value on lane A only: reduction 0.5 with
        // reductionA 0.25 makes 0.75 there and stays 0.5 on lane B.
        float armor, armorA, flatReduction, reduction, reductionA, power, powerA, bonus;
        float laneA, laneB;
    };
    // Armour of zero or more scales by 100 / (100 + armour), negative armour by 1 - armour / 100.
    // In the mixed case lane A has 20 - 50 = -30 and gets 130. Lane B's 80 is 100 * (1 - 0.2), not
    // 100 * 100 / 120 = 83.3: the linear form holds for both lanes there.
    const Case cases[] = {
        {"no modifiers", 0, 0, 0, 0, 0, 0, 0, 0, 100.0f, 100.0f},
        {"armour 50", 50, 0, 0, 0, 0, 0, 0, 0, 66.6667f, 66.6667f},
        {"negative armour", -20, 0, 0, 0, 0, 0, 0, 0, 120.0f, 120.0f},
        {"lane A armour below zero", 20, -50, 0, 0, 0, 0, 0, 0, 130.0f, 80.0f},
        {"flat reduction past the amount", 0, 0, 150, 0, 0, 0, 0, 0, 0.0f, 0.0f},
        {"reductions and powers", 0, 0, 10, 0.5f, 0.25f, 1.0f, 1.0f, 20, 70.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuffRecorder::reset();
        DamageRecord record = hit(100.0f);
        record.mArmor = c.armor;
        record.mArmorA = c.armorA;
        record.mFlatReduction = c.flatReduction;
        record.mReduction = c.reduction;
        record.mReductionA = c.reductionA;
        record.mPower = c.power;
        record.mPowerA = c.powerA;
        record.mBonus = c.bonus;
        EXPECT_EQ(dispatchDamage(record), &record);
        EXPECT_NEAR(record.mResult[0], c.laneA, 1e-3f);
        EXPECT_NEAR(record.mResult[1], c.laneB, 1e-3f);
        // The messages don't depend on the amount: damage reduced to 0 is still received and
        // dealt.
        EXPECT_EQ(seen(), kAllStages);
    }
}

TEST_F(DamagePipelineTest, HandlersAdjustTheRecordBeforeTheFormula)
{
    // The message carries the record's address as an integer, so a handler edits the live record
    // and the formula, which runs later, picks the change up.
    BuffRecorder::hook() = [](CBuff*, uint32_t hash, uint64_t argument) {
        if (hash == BuffEvents::kOnPreCalculateDamage)
            reinterpret_cast<DamageRecord*>(static_cast<uintptr_t>(argument))->mArmor += 25.0f;
    };
    DamageRecord record = hit(100.0f);
    dispatchDamage(record);
    EXPECT_NEAR(record.mResult[0], 100.0f * 100.0f / 150.0f, 1e-3f); // both buffs added 25
}

// The server applies damage whatever mbSimulated says; a client does so only in a networked
// session and with mbSimulated set. Otherwise the amount is still calculated, but the receive and
// deal messages are left out.
TEST_F(DamagePipelineTest, WhoAppliesTheDamage)
{
    struct Case {
        const char* name;
        bool server;
        bool client;
        bool networked;
        uint8_t simulated;
        bool invulnerable;
        Names messages;
        float amount;
    };
    const Case cases[] = {
        {"host", true, true, false, 0, false, kAllStages, 40.0f},
        {"invulnerable victim", true, true, false, 0, true, kAllStages, 0.0f},
        {"networked client simulating", false, true, true, 1, false, kAllStages, 40.0f},
        {"networked client not simulating", false, true, true, 0, false, kNoApply, 40.0f},
        {"client outside a networked session", false, true, false, 1, false, kNoApply, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServer(c.server);
        setClient(c.client);
        setNetworkedSession(c.networked);
        // Written in every case, so the flag set for the invulnerable victim is cleared again for
        // the cases after it.
        changeWorldFlags(mpFoe, DamagePipeline::kActorFlagInvulnerable, c.invulnerable);
        BuffRecorder::reset();
        DamageRecord record = hit(40.0f);
        record.mbSimulated = c.simulated;
        dispatchDamage(record);
        EXPECT_EQ(seen(), c.messages);
        EXPECT_EQ(record.mResult[0], c.amount);
        EXPECT_EQ(record.mResult[1], c.amount);
    }
}

TEST_F(DamagePipelineTest, MissingActorsAndPipelines)
{
    // A gone source: the victim's side still runs.
    DamageRecord record = hit(10.0f);
    record.mSource.reset();
    EXPECT_EQ(dispatchDamage(record), &record);
    EXPECT_EQ(seen(), (Names{"victim:onPreCalculateDamage", "victim:onPostCalculateDamage",
                             "victim:onReceiveDamage"}));

    // A gone victim: nothing runs.
    BuffRecorder::reset();
    // Built before the victim is freed, because hit() reads mpFoe. From here on mpFoe must not be
    // used, which is why the last part targets mpHero.
    record = hit(10.0f);
    freeComponentNow(mpFoe);
    EXPECT_EQ(dispatchDamage(record), nullptr);
    EXPECT_TRUE(BuffRecorder::log().empty());
    EXPECT_EQ(record.mResult[0], 0.0f);

    // No damage pipeline: no stage, but a result.
    unregisterPipelines();
    registerPipelines(false, true);
    record = hit(10.0f, mpHero);
    // An unregistered kind still returns the record, with a zero result; null is returned for a
    // gone victim.
    EXPECT_EQ(dispatchDamage(record), &record);
    EXPECT_EQ(record.mResult[0], 0.0f);
    EXPECT_TRUE(BuffRecorder::log().empty());
}

TEST_F(DamagePipelineTest, ARegisteredKindReplacesTheOldPipeline)
{
    // Static because a member function of a local class can't use the test's automatic variables.
    // It is zeroed on entry so that repeated runs in one process start afresh.
    static int sHandled = 0;
    sHandled = 0;
    class Counting final : public PipelineStage {
    public:
        void handle(DamageRecord&) override { ++sHandled; }
    };
    PipelineStage* stages[] = {new Counting(), new Counting()};
    ASSERT_TRUE(registerPipeline(DamagePipeline::kDamageKind, stages, 2));
    DamageRecord record = hit(10.0f);
    dispatchDamage(record);
    // One dispatch ran both stages once, and the empty log shows that none of the replaced stages
    // ran.
    EXPECT_EQ(sHandled, 2);
    EXPECT_TRUE(BuffRecorder::log().empty());

    registerPipelines(true, false); // the built-in one again
    dispatchDamage(record);
    // The count stays at 2, so registering the built-in pipeline dropped the counting stages
    // instead of adding to them.
    EXPECT_EQ(sHandled, 2);
    EXPECT_EQ(seen(), kAllStages);
}

// Calls the stage directly, without a dispatch. The healer's buff hears nothing, unlike an
// attacker's in the damage stages.
TEST_F(DamagePipelineTest, TheHealStageTellsTheTarget)
{
    DamageRecord record = hit(5.0f);
    healStage(record);
    EXPECT_EQ(seen(), (Names{"victim:onReceiveHeal"}));
}
