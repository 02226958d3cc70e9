// The deal-damage routine and its blocks: the amount rules, the attribute
// terms, which process computes and sends a hit, the damage modifier, and
// bad input.
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Tests/MatchFixture.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Math::Vector3;

namespace {

// World flag that marks an actor as controlled by a human. The authority test switches it on the
// hero for each row.
constexpr uint64_t kHumanFlag = 0x40000;

// Reads a float from packet bytes in the machine's own byte order. It copies with memcpy because
// offsets such as 18 are not aligned for a float. A range that runs past the end gives 0, so check
// the packet size first when 0 is a meaningful value.
float floatAt(const std::vector<uint8_t>& bytes, size_t at)
{
    float value = 0.0f;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Unit vector in the x-z plane, turned from +x by the given degrees. The imp faces +x, so the
// argument is also the angle between the hit direction and the imp's facing.
Vector3 atAngle(float degrees)
{
    const float radians = degrees / 57.295776f;
    return {std::cos(radians), 0.0f, std::sin(radians)};
}

class DamageBlocksTest : public Kiv::Solvane::Testing::MatchFixture {
protected:
    void SetUp() override
    {
        MatchFixture::SetUp();
        // The fixture's hero gets no such component here. The amount tests rely on that for their
        // cases without a combat component.
        mpImpCombat = componentAs<CCombatable>(createComponent(mpImp, CCombatable::sTypeIndex));
        ASSERT_NE(mpImpCombat, nullptr);
        mpImpCombat->linkAttributeSet();
        // Nearly all of these values differ from one another, so a term read from the wrong
        // attribute shows up in the record checks.
        mpHeroAttributes->setBase(DamageCode::kAttackerBonus, 4.0f);
        mpHeroAttributes->setBase(DamageCode::kAttackerPower, 0.5f);
        mpHeroAttributes->setBase(DamageCode::kAttackerPowerA, 0.25f);
        mpImpAttributes->setBase(DamageCode::kVictimFlatReduction, 1.0f);
        mpImpAttributes->setBase(DamageCode::kVictimReduction, 0.1f);
        mpImpAttributes->setBase(DamageCode::kVictimArmor, 20.0f);
        mpImpAttributes->setBase(DamageCode::kVictimArmorA, 5.0f);
        mpImpAttributes->setBase(DamageCode::kVictimReductionA, 0.05f);
        mpImp->setTransformFromFacing({2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        // The frame time of 0.016 matters to damage dealt per second: 100 becomes 100 * 0.016 =
        // 1.6 in the amount test.
        beginWorldFrame(16, 16, 1, 0.016f, 0.016f);
    }
    // Local players are global state and would otherwise carry over from the authority test into
    // later ones.
    void TearDown() override { ActorHelpers::clearLocalPlayers(); }

    // A record with a constant amount and its other settings as the initialiser leaves them. It is
    // returned by value, so tests can change their copy freely.
    DealDamageParams amount(float value)
    {
        DealDamageParams record;
        record.initClearingBothChoices().setAmount(makeFloatValue(value));
        return record;
    }

    // Deals the hit with the hero as attacker and a source scale of 1. When filled is given, it
    // receives the record as the pipeline left it; bonuses set to false drops the attacker's bonus
    // and power.
    DamageBlocks::DamageResult deal(const DealDamageParams& record, CActor* target, const Vector3& direction,
                                    DamageRecord* filled = nullptr, bool bonuses = true)
    {
        const DamageBlocks::DamageSource source{mpHero, nullptr, 0, 1.0f, bonuses};
        return DamageBlocks::dealDamage(record, *mpRun, source, target, direction, filled);
    }

    CCombatable* mpImpCombat = nullptr;
    std::unique_ptr<LevelLogicRunContext> mpRun = std::make_unique<LevelLogicRunContext>();
};

} // namespace

TEST_F(DamageBlocksTest, AmountRules)
{
    // Health figures are read from the component instead of being written as numbers, so the cases
    // hold for whatever health the fixture gives the imp.
    const float maximum = mpImpCombat->getMaxHealth();
    const float missing = maximum - mpImpCombat->getHealth();
    ASSERT_GT(maximum, 0.0f);
    // The multiplier moves from 0.5 at the facing to 1 at the limit angle. At 30 of 90 degrees it
    // is 0.5 + 0.5 / 3 = 0.667, so 100 becomes about 66.7.
    const float interpolated = 100.0f * (0.5f + 0.5f * 30.0f / 90.0f);
    struct Case {
        const char* name;
        std::function<void(DealDamageParams&)> setup;
        Vector3 direction;
        bool computed;
        float base; // when computed
        CActor* target = nullptr; // the imp when null
    };
    // The inner lambda captures by copy because it runs long after the parameters of the outer one
    // are gone. The option bits used in the table are 1 for interpolation, 2 for per second, 4 for
    // maximum health and 8 for missing health.
    auto directional = [](float multiplier, float angle, uint8_t options) {
        return [=](DealDamageParams& p) {
            p.setAmount(makeFloatValue(100.0f));
            p.mDirectionalMultiplier = multiplier;
            p.mDirectionalAngle = angle;
            p.mOptions = options;
        };
    };
    // An amount must be above 0.01 to count, so exactly 0.01 deals nothing. The directional
    // multiplier needs a direction, a limit angle other than 0 and a hit inside that angle;
    // otherwise the full 100 stays. The missing-health row works out for itself whether a hit is
    // expected, since an imp at full health has nothing missing and yields 0.
    const Case cases[] = {
        {"exactly 0.01", [](DealDamageParams& p) { p.setAmount(makeFloatValue(0.01f)); }, {0, -1, 0}, false, 0},
        {"0.0101", [](DealDamageParams& p) { p.setAmount(makeFloatValue(0.0101f)); }, {0, -1, 0}, true, 0.0101f},
        {"the minimum is applied last",
         [](DealDamageParams& p) {
             // The maximum leaves 10 alone, then the minimum raises it to 80, although that is
             // above the maximum of 50. In the opposite order the result would be 50.
             p.setAmount(makeFloatValue(10.0f));
             p.mMaximum = 50.0f;
             p.mMinimum = 80.0f;
         },
         {0, -1, 0}, true, 80.0f},
        {"the maximum clamps",
         [](DealDamageParams& p) {
             p.setAmount(makeFloatValue(70.0f));
             p.mMaximum = 50.0f;
         },
         {0, -1, 0}, true, 50.0f},
        {"multiplier",
         [](DealDamageParams& p) { p.setAmount(makeFloatValue(10.0f)).setMultiplier(makeFloatValue(3.0f)); },
         {0, -1, 0}, true, 30.0f},
        {"directional within the angle", directional(0.5f, 90.0f, 0), atAngle(30.0f), true, 50.0f},
        {"directional interpolated", directional(0.5f, 90.0f, 1), atAngle(30.0f), true, interpolated},
        {"directional at the angle", directional(0.5f, 90.0f, 0), atAngle(90.0f), true, 100.0f},
        {"directional beyond the angle", directional(0.5f, 90.0f, 0), atAngle(150.0f), true, 100.0f},
        {"directional with a zero direction", directional(0.5f, 90.0f, 0), {0, 0, 0}, true, 100.0f},
        {"directional angle 0 is off", directional(0.5f, 0.0f, 0), atAngle(30.0f), true, 100.0f},
        {"per second", [](DealDamageParams& p) { p.setAmount(makeFloatValue(100.0f)).mOptions = 2; }, {0, -1, 0},
         true, 1.6f},
        {"finalScale of kind 0", [](DealDamageParams& p) { p.setAmount(makeFloatValue(100.0f)).setFinalScale({}); },
         {0, -1, 0}, false, 0},
        {"finalScale 2", [](DealDamageParams& p) { p.setAmount(makeFloatValue(5.0f)).setFinalScale(makeFloatValue(2)); },
         {0, -1, 0}, true, 10.0f},
        {"times maximum health", [](DealDamageParams& p) { p.setAmount(makeFloatValue(0.5f)).mOptions = 4; },
         {0, -1, 0}, true, 0.5f * maximum},
        {"times missing health",
         [](DealDamageParams& p) { p.setAmount(makeFloatValue(0.5f)).mOptions = 8; }, {0, -1, 0},
         0.5f * missing > 0.01f, 0.5f * missing},
        {"maximum health without a combat component",
         [](DealDamageParams& p) { p.setAmount(makeFloatValue(10.0f)).mOptions = 4; }, {0, -1, 0}, false, 0, mpHero},
        {"missing health without a combat component",
         [](DealDamageParams& p) { p.setAmount(makeFloatValue(10.0f)).mOptions = 8; }, {0, -1, 0}, false, 0, mpHero},
        {"no amount", [](DealDamageParams&) {}, {0, -1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink and the pending damage are shared by all rows, so both are emptied before each
        // one.
        mSink.clear();
        mpImpCombat->mPendingDamage = 0.0f;
        // The record starts with an amount of 0, which is what the row without a setup step sends
        // through.
        DealDamageParams record = amount(0.0f);
        c.setup(record);
        DamageRecord filled;
        CActor* target = c.target ? c.target : mpImp;
        const DamageBlocks::DamageResult result = deal(record, target, c.direction, &filled);
        EXPECT_EQ(result.mbComputed, c.computed);
        EXPECT_EQ(result.mbApplied, c.computed);
        EXPECT_FALSE(result.mbReplicated);
        if (!c.computed) {
            // A rejected hit must leave no trace, neither damage waiting on the imp nor a packet
            // in the sink.
            EXPECT_EQ(mpImpCombat->mPendingDamage, 0.0f);
            EXPECT_EQ(mSink.count(), 0u);
            continue;
        }
        // The tolerance is relative above 1 and a fixed 1e-4 below it, since the bases here range
        // from 0.0101 up to values taken from the imp's health.
        EXPECT_NEAR(filled.mBaseAmount[0], c.base, 1e-4f * std::max(1.0f, c.base));
        EXPECT_EQ(filled.mBaseAmount[1], filled.mBaseAmount[0]);
        // mHitPosition carries the direction that was passed to dealDamage, with x in slot 0 and z
        // in slot 2.
        EXPECT_EQ(filled.mHitPosition[0], c.direction.x);
        EXPECT_EQ(filled.mHitPosition[2], c.direction.z);
    }
}

TEST_F(DamageBlocksTest, RecordTermsAndFlags)
{
    struct Case {
        const char* name;
        bool bonuses;
        uint64_t flags;
        float finalScale;
        uint64_t expectedFlags;
        float bonus;
        float power;
    };
    // Flag 0x2000 is added when the record has neither 0x2000 nor 0x4000: 8 becomes 0x2008, while
    // a record with 0x4000 stays as it is. The final scale multiplies the bonus, 4 * 2 = 8, but
    // leaves the power at 0.5.
    const Case cases[] = {
        {"bonuses times finalScale", true, 0, 2.0f, 0x2000, 8.0f, 0.5f},
        {"no attacker bonuses", false, 8, 1.0f, 0x2008, 0.0f, 0.0f},
        {"0x4000 kept alone", true, 0x40000008 | 0x4000, 1.0f, 0x40000008 | 0x4000, 4.0f, 0.5f},
        {"0x2000 kept", true, 0x2000, 1.0f, 0x2000, 4.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DealDamageParams record = amount(10.0f);
        record.setDamageFlags(c.flags).setFinalScale(makeFloatValue(c.finalScale));
        record.mpSourceTag = "Frost";
        DamageRecord filled;
        ASSERT_TRUE(deal(record, mpImp, {0, -1, 0}, &filled, c.bonuses).mbApplied);
        EXPECT_EQ(filled.mFlags, c.expectedFlags);
        EXPECT_FLOAT_EQ(filled.mBonus, c.bonus);
        EXPECT_FLOAT_EQ(filled.mPower, c.power);
        EXPECT_FLOAT_EQ(filled.mPowerA, 0.25f); // always read
        EXPECT_FLOAT_EQ(filled.mFlatReduction, 1.0f);
        EXPECT_FLOAT_EQ(filled.mReduction, 0.1f);
        EXPECT_FLOAT_EQ(filled.mArmor, 20.0f);
        EXPECT_FLOAT_EQ(filled.mArmorA, 5.0f);
        EXPECT_FLOAT_EQ(filled.mReductionA, 0.05f);
        EXPECT_STREQ(filled.mpName, "Frost");
        EXPECT_EQ(filled.mSource.resolve(), mpHero);
        EXPECT_EQ(filled.mTarget.resolve(), mpImp);
        EXPECT_EQ(filled.mSourceGuid, 0u); // the host speaks for nobody
        EXPECT_EQ(filled.mbSimulated, 1);
    }
    // Without an attribute set on the attacker its terms stay 0.
    DamageRecord filled;
    // A source without an actor is accepted: the hit is still applied, and the record names no
    // attacker.
    const DamageBlocks::DamageSource none{nullptr, nullptr, 0, 1.0f, true};
    ASSERT_TRUE(DamageBlocks::dealDamage(amount(10.0f), *mpRun, none, mpImp, {0, -1, 0}, &filled).mbApplied);
    EXPECT_EQ(filled.mBonus, 0.0f);
    EXPECT_EQ(filled.mPowerA, 0.0f);
    EXPECT_EQ(filled.mSource.resolve(), nullptr);
}

// A server computes the hit in every row. A process that is not a server computes it only when the
// attacker is its own human player, and then it also sends the hit on. The authority is the
// attacker's id when a human attacker is not the host's own, or when a client speaks for its own
// player; otherwise it is 0.
TEST_F(DamageBlocksTest, WhoComputesAndWhoSends)
{
    const uint64_t heroId = getWorldId(mpHero);
    struct Case {
        const char* name;
        bool networked, server, client;
        bool heroHuman;
        bool heroLocal;
        bool computed;
        bool replicated;
        uint64_t authority;
    };
    const Case cases[] = {
        {"single player", false, true, true, false, false, true, false, 0},
        {"host of a session", true, true, true, true, true, true, false, 0},
        {"pure client, no human actor", true, false, true, false, false, false, false, 0},
        {"pure client, its own player", true, false, true, true, true, true, true, heroId},
        {"pure client, another's player", true, false, true, true, false, false, false, heroId},
        {"dedicated server", true, true, false, true, false, true, false, heroId},
        {"dedicated server, no human actor", true, true, false, false, false, true, false, 0},
        {"not a server at all", false, false, true, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNetworkedSession(c.networked);
        setServer(c.server);
        setClient(c.client);
        changeWorldFlags(mpHero, kHumanFlag, c.heroHuman);
        // Cleared for each row and set again only where the row asks for it, so a local player
        // from the row before cannot decide this one.
        ActorHelpers::clearLocalPlayers();
        if (c.heroLocal)
            ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        mSink.clear();
        DamageRecord filled;
        const DamageBlocks::DamageResult result = deal(amount(10.0f), mpImp, {0, -1, 0}, &filled);
        EXPECT_EQ(result.mbComputed, c.computed);
        EXPECT_EQ(result.mbReplicated, c.replicated);
        // Filtered by name because the sink takes packets of other kinds too.
        std::vector<Kiv::Testing::SentPacket> sent;
        for (const Kiv::Testing::SentPacket& packet : mSink.packets())
            if (packet.name == "PktReceiveDamage")
                sent.push_back(packet);
        EXPECT_EQ(sent.size(), c.replicated ? 1u : 0u);
        // The authority column is compared only for rows in which the hit was computed.
        if (!c.computed)
            continue;
        EXPECT_EQ(filled.mSourceGuid, c.authority);
        if (!c.replicated)
            continue;
        // The sent copy was taken before the pipeline: its working amounts
        // are untouched while the applied record's were resolved.
        ASSERT_EQ(sent[0].bytes.size(), 102u);
        // Offset 18 holds the first base amount, 78 a working amount that is still 0, and 46 the
        // attacker's bonus. The size check above makes sure the 0 was read from the packet and is
        // not floatAt's answer to a short one.
        EXPECT_EQ(floatAt(sent[0].bytes, 18), 10.0f);
        EXPECT_EQ(floatAt(sent[0].bytes, 78), 0.0f);
        EXPECT_FLOAT_EQ(floatAt(sent[0].bytes, 46), filled.mBonus);
    }
    // Two null actors are a valid question; the answer is not to send. The roles still in force
    // are those of the last row.
    EXPECT_EQ(DamageBlocks::decideAuthority(nullptr, nullptr).mbReplicate, false);
}

TEST_F(DamageBlocksTest, ShotBlockHitsWithoutTheOwnersBonuses)
{
    CShot* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->mOwner.set(mpHero);
    SB_DealDamage block;
    block.mParams = amount(10.0f);
    auto context = std::make_unique<ShotContext>();
    context->init(shot, 0.0f);
    // No hit actor: nothing.
    EXPECT_EQ(block.execute(*context), 1u);
    EXPECT_EQ(mpImpCombat->mPendingDamage, 0.0f);

    context->mpContextActor = mpImp;
    EXPECT_EQ(block.execute(*context), 1u);
    // The expected damage is built by hand and run through resolveAmounts. mBonus and mPower are
    // left at their defaults because a shot hits without the owner's bonuses, while mPowerA is
    // still read from the owner.
    DamageRecord expected;
    expected.mBaseAmount[0] = expected.mBaseAmount[1] = 10.0f;
    expected.mResult[0] = expected.mResult[1] = 10.0f;
    expected.mPowerA = 0.25f;
    expected.mFlatReduction = 1.0f;
    expected.mReduction = 0.1f;
    expected.mArmor = 20.0f;
    expected.mArmorA = 5.0f;
    expected.mReductionA = 0.05f;
    float laneA = 0.0f;
    float laneB = 0.0f;
    resolveAmounts(expected, laneA, laneB);
    // The imp takes the first lane, and a negative result counts as 0.
    EXPECT_FLOAT_EQ(mpImpCombat->mPendingDamage, std::max(laneA, 0.0f));
}

// The shot block aims a hit on the actor it struck from the point where it
// struck (the context's hit point, x and z), and from the shot itself when
// no point was recorded. The imp at (2, 0, 0) faces +x; hits from within 45
// degrees of its facing deal half.
TEST_F(DamageBlocksTest, ShotBlockAimsFromTheHitPoint)
{
    CShot* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr));
    ASSERT_NE(shot, nullptr);
    shot->mOwner.set(mpHero);
    shot->setPosition({0.0f, 0.0f, 0.0f});
    // Packs x into the first four bytes of the payload and z into the last four. Copying with
    // memcpy keeps the bits of the floats; a cast would convert their values.
    auto hitPoint = [](float x, float z) {
        uint64_t payload = 0;
        std::memcpy(&payload, &x, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&payload) + 4, &z, 4);
        return payload;
    };
    // Runs one hit with its own block and context and with the pending damage reset, so the
    // results can be compared in any order.
    auto pendingAfter = [&](uint64_t payload, bool directional) {
        SB_DealDamage block;
        block.mParams = amount(10.0f);
        if (directional) {
            block.mParams.mDirectionalMultiplier = 0.5f;
            block.mParams.mDirectionalAngle = 45.0f;
        }
        auto context = std::make_unique<ShotContext>();
        context->init(shot, 0.0f);
        context->mpContextActor = mpImp;
        // A payload of 0 would also read as the point (0, 0), which is where the shot stands, so
        // the hit is aimed from the origin either way.
        context->mPayload = payload;
        context->mbPayloadPresent = 1;
        mpImpCombat->mPendingDamage = 0.0f;
        block.execute(*context);
        return mpImpCombat->mPendingDamage;
    };
    const float full = pendingAfter(0, false);
    ASSERT_GT(full, 0.0f);
    // From the shot at the origin: the hit comes along the imp's facing.
    const float fromShot = pendingAfter(0, true);
    // Only "less" is checked: the directional multiplier halves the base from 10 to 5, but the
    // flat reduction and the other terms come after it, so the final damage need not be exactly
    // half.
    EXPECT_LT(fromShot, full);
    // Struck at (4, 0), beyond the imp: the hit comes against its facing.
    EXPECT_FLOAT_EQ(pendingAfter(hitPoint(4.0f, 0.0f), true), full);
    // Struck at (1, 0), between the shot and the imp: along the facing again.
    EXPECT_FLOAT_EQ(pendingAfter(hitPoint(1.0f, 0.0f), true), fromShot);
}

// The operation picks the term that receives the operand: 0 the bonus, 1 the flat reduction, 2 the
// power, 3 the reduction. Operation 4 is outside that set and changes none of them, yet the block
// still returns 1.
TEST_F(DamageBlocksTest, ModifyDamageInstanceChangesOneTerm)
{
    struct Case {
        int32_t operation;
        float bonus, flat, power, reduction;
    };
    const Case cases[] = {{0, 1.5f, 0, 0, 0}, {1, 0, 1.5f, 0, 0}, {2, 0, 0, 1.5f, 0}, {3, 0, 0, 0, 1.5f},
                          {4, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        BB_ModifyDamageInstance block;
        block.mParams.clear().setOp0(makeFloatValue(1.5f)).mOperation = c.operation;
        DamageRecord record;
        auto context = std::make_unique<EvalContext>();
        // The context only points at the record, so the record has to live until the block has
        // run.
        context->mpDamageRecord = &record;
        EXPECT_EQ(block.execute(*context), 1);
        EXPECT_EQ(record.mBonus, c.bonus);
        EXPECT_EQ(record.mFlatReduction, c.flat);
        EXPECT_EQ(record.mPower, c.power);
        EXPECT_EQ(record.mReduction, c.reduction);
    }
    // Outside a damage event it does nothing.
    BB_ModifyDamageInstance block;
    block.mParams.setOp0(makeFloatValue(1.0f));
    auto context = std::make_unique<EvalContext>();
    EXPECT_EQ(block.execute(*context), 1);
}

// Each block is run without something it depends on. The expected outcome is the ordinary return
// value and no damage, so a bad setup does not stop the script that contains the block.
TEST_F(DamageBlocksTest, BadInputDealsNothing)
{
    DealDamageParams record = amount(10.0f);
    // A null target.
    EXPECT_FALSE(deal(record, nullptr, {0, -1, 0}).mbComputed);
    // A level block with an empty selection, then with a stale entry.
    LB_DealDamage level;
    level.mParams = amount(10.0f);
    EXPECT_EQ(level.execute(*mpRun), 1u);
    CActor* doomed = mScene.spawnStandard("Imp", {5, 0, 0});
    ASSERT_NE(doomed, nullptr);
    mpRun->mSelection.add(doomed);
    // The actor is freed while the selection still lists it. The block has to notice that the
    // entry no longer leads to an actor and skip it.
    freeComponentNow(doomed);
    EXPECT_EQ(level.execute(*mpRun), 1u);
    // A buff block without a buff or bearer, a timeline element without an
    // ability, a shot block without a shot.
    BB_DealDamage buff;
    buff.mParams = amount(10.0f);
    auto script = std::make_unique<EvalContext>();
    EXPECT_EQ(buff.execute(*script), 1);
    AB_DealDamage element;
    element.mParams = amount(10.0f);
    element.mParams.mTargetChoice = 1;
    TimelineContext timeline;
    // The timeline element returns the number of candidates it found, so here 0 is the answer for
    // "nobody", whereas the other blocks return 1.
    EXPECT_EQ(element.run(timeline), 0u);
    SB_DealDamage shot;
    shot.mParams = amount(10.0f);
    shot.mParams.mTargetChoice = 1;
    auto shotContext = std::make_unique<ShotContext>();
    EXPECT_EQ(shot.execute(*shotContext), 1u);
    // Checked once for all the blocks above: none of them may have fallen back to the imp or sent
    // a packet.
    EXPECT_EQ(mpImpCombat->mPendingDamage, 0.0f);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(DamageBlocksTest, LevelBlockHitsTheSelection)
{
    LB_DealDamage level;
    level.mParams = amount(10.0f);
    mpRun->mSelection.add(mpImp);
    EXPECT_EQ(level.execute(*mpRun), 1u);
    // The counterpart to the empty selection above: the same block and amount do reach an actor
    // that is selected.
    EXPECT_GT(mpImpCombat->mPendingDamage, 0.0f);
}

TEST_F(DamageBlocksTest, BuffBlockHitsTheBearerForTheCasterScaledByStacks)
{
    auto* set = componentAs<CBuffSet>(createComponent(mpImp, CBuffSet::sTypeIndex));
    ASSERT_NE(set, nullptr);
    // Makes a buff on the imp from the given source id and stack count. It returns null when the
    // component cannot be created, which the caller has to check.
    auto addBuff = [&](uint64_t source, uint16_t stacks) {
        auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex));
        if (buff) {
            buff->init(source, "Burn", nullptr, 0, 1, 5.0f);
            set->appendBuff(buff);
            // The stack count is the low 16 bits of mStacks. The upper bits hold other state and
            // are kept.
            buff->mStacks = (buff->mStacks & ~uint64_t(0xffff)) | stacks;
        }
        return buff;
    };
    // What the routine deals for the same hit, as the reference.
    auto reference = [&](CActor* attacker, float amount, const Vector3& direction) {
        mpImpCombat->mPendingDamage = 0.0f;
        auto context = std::make_unique<EvalContext>();
        const DamageBlocks::DamageSource source{attacker, nullptr, 0, 1.0f, true};
        // The parameter amount hides the fixture's method of the same name, hence the this->.
        DamageBlocks::dealDamage(this->amount(amount), *context, source, mpImp, direction);
        const float pending = mpImpCombat->mPendingDamage;
        mpImpCombat->mPendingDamage = 0.0f;
        return pending;
    };
    struct Case {
        const char* name;
        bool fromHero;
        uint8_t targetChoice;
        float expectedAmount;
    };
    // With target choice 1 the three stacks multiply the amount, 10 * 3 = 30; with 0 it stays 10.
    // The caster that is gone is an id that belongs to no actor, and its hit must equal one dealt
    // with a null attacker.
    const Case cases[] = {{"stacks scale", true, 1, 30.0f},
                          {"stacks ignored", true, 0, 10.0f},
                          {"caster gone: no attacker terms", false, 1, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuff* buff = addBuff(c.fromHero ? getWorldId(mpHero) : 0xdead00, 3);
        ASSERT_NE(buff, nullptr);
        const float expected = reference(c.fromHero ? mpHero : nullptr, c.expectedAmount, {1, 0, 0});
        BB_DealDamage block;
        block.mParams = amount(10.0f);
        block.mParams.mTargetChoice = c.targetChoice;
        auto context = std::make_unique<EvalContext>();
        context->init(buff);
        EXPECT_EQ(block.execute(*context), 1);
        EXPECT_FLOAT_EQ(mpImpCombat->mPendingDamage, expected);
        mpImpCombat->mPendingDamage = 0.0f;
        // The buff is ended so that the next row starts without the stacks of this one.
        buff->end();
    }
}

TEST_F(DamageBlocksTest, TimelineElementHitsWhatItsChoiceNames)
{
    // The element can hit the actor that owns the ability, so for this test the hero needs a
    // combat component linked to its attributes.
    auto* heroCombat = componentAs<CCombatable>(createComponent(mpHero, CCombatable::sTypeIndex));
    auto* ability = componentAs<CAbility>(createComponent(mpHero, CAbility::sTypeIndex));
    ASSERT_TRUE(heroCombat && ability);
    heroCombat->linkAttributeSet();
    TimelineContext context;
    context.init(ability, 0.016f);
    struct Case {
        uint8_t choice;
        uint32_t candidates;
        bool heroHit;
    };
    // Choice 2 names the ability's own actor and finds one candidate. The other choices find
    // nobody in this setup, and the hero must stay unhurt.
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {2, 1, true}, {3, 0, false}, {4, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.choice));
        // The hero is shared by all rows, so damage from one must not count as a hit in the next.
        heroCombat->mPendingDamage = 0.0f;
        AB_DealDamage element;
        element.mParams = amount(10.0f);
        element.mParams.mTargetChoice = c.choice;
        EXPECT_EQ(element.run(context), c.candidates);
        EXPECT_EQ(heroCombat->mPendingDamage > 0.0f, c.heroHit);
    }
}
