// The game's damage and heal code: the amount threshold, the record filled
// from both actors' attributes, the hit flag, the dispatch and the reports.
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Tests/MatchFixture.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// Gives the imp a CCombatable and sets eight attributes to eight different values, so a record
// field filled from the wrong attribute or the wrong actor shows up as a wrong number.
class DamageCodeTest : public Kiv::Solvane::Testing::MatchFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below work on the imp and the attribute sets inherited from
        // the base fixture.
        MatchFixture::SetUp();
        mpImpCombat = componentAs<CCombatable>(createComponent(mpImp, CCombatable::sTypeIndex));
        ASSERT_NE(mpImpCombat, nullptr);
        mpImpCombat->linkAttributeSet();
        mpHeroAttributes->setBase(DamageCode::kAttackerBonus, 4.0f);
        mpHeroAttributes->setBase(DamageCode::kAttackerPower, 0.5f);
        mpHeroAttributes->setBase(DamageCode::kAttackerPowerA, 0.25f);
        mpImpAttributes->setBase(DamageCode::kVictimFlatReduction, 1.0f);
        mpImpAttributes->setBase(DamageCode::kVictimReduction, 0.1f);
        mpImpAttributes->setBase(DamageCode::kVictimArmor, 20.0f);
        mpImpAttributes->setBase(DamageCode::kVictimArmorA, 5.0f);
        mpImpAttributes->setBase(DamageCode::kVictimReductionA, 0.05f);
    }

    // Builds a hit from the hero on the imp. Scale and value stay separate because the code under
    // test multiplies them itself: 2 and 5 give a base amount of 10.
    DamageHit hit(float scale, float value, uint64_t flags, bool bonuses) const
    {
        DamageHit h;
        h.mpAttacker = mpHero;
        h.mpVictim = mpImp;
        h.mScale = scale;
        h.mValue = value;
        h.mFlags = flags;
        h.mbAllowBonuses = bonuses;
        return h;
    }

    CCombatable* mpImpCombat = nullptr;
};

// Reads a float at a byte offset. The copy goes through memcpy because packet offsets such as 86
// are not aligned for a float. When fewer than four bytes remain, it returns 0 instead of reading
// past the end.
float floatAt(const std::vector<uint8_t>& bytes, size_t at)
{
    float value = 0.0f;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, &bytes[at], 4);
    return value;
}

} // namespace

// Runs one hit per row against the same imp. Rows that must not dispatch leave the loop early, so
// their last three columns are never compared.
TEST_F(DamageCodeTest, FillsDispatchesAndReportsByTheTable)
{
    struct Case {
        const char* name;
        float scale;
        float value;
        uint64_t flags;
        bool bonuses;
        bool dispatched;
        uint64_t recordFlags;
        float bonus;
        float power;
    };
    // The amount must be greater than 0.01, and it is the scaled one: 0.5 x 0.02 is exactly 0.01
    // and is refused, though 0.02 alone would pass. The flag 0x2000 is added when neither 0x2000
    // nor 0x4000 is set, so 7 becomes 0x2007 while 0x4000 stays. With bonuses allowed, the
    // attacker's bonus of 4 is multiplied by the scale of 2 to give 8, but the power of 0.5 is not
    // scaled.
    const Case cases[] = {
        {"exactly the minimum", 1.0f, 0.01f, 0, true, false, 0, 0, 0},
        {"below the minimum after scaling", 0.5f, 0.02f, 0, true, false, 0, 0, 0},
        {"a negative amount", 1.0f, -5.0f, 0, true, false, 0, 0, 0},
        {"no bonuses", 2.0f, 5.0f, 0, false, true, 0x2000, 0.0f, 0.0f},
        {"bonuses allowed", 2.0f, 5.0f, 0, true, true, 0x2000, 8.0f, 0.5f},
        {"a kind keeps its low word", 1.0f, 3.0f, 7, false, true, 0x2007, 0.0f, 0.0f},
        {"0x2000 already set", 1.0f, 3.0f, 0x2001, false, true, 0x2001, 0.0f, 0.0f},
        {"0x4000 set", 1.0f, 3.0f, 0x4000, false, true, 0x4000, 0.0f, 0.0f},
        {"both set", 1.0f, 3.0f, 0x6000, false, true, 0x6000, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink and the imp are shared by the rows, so packets or damage left from one row
        // would be charged to the next.
        mSink.clear();
        mpImpCombat->mPendingDamage = 0.0f;
        const DamageOutcome outcome = dealDamage(hit(c.scale, c.value, c.flags, c.bonuses));
        EXPECT_EQ(outcome.mbDispatched, c.dispatched);
        // This world has not become a peer, so there is no authority to ask and no request.
        EXPECT_FALSE(outcome.mbRequested);
        if (!c.dispatched) {
            EXPECT_EQ(mpImpCombat->mPendingDamage, 0.0f);
            EXPECT_EQ(mSink.count(), 0u);
            continue;
        }
        const DamageRecord& r = outcome.mRecord;
        // Both lanes start from the same scaled amount; they can differ only once resolved.
        EXPECT_FLOAT_EQ(r.mBaseAmount[0], c.scale * c.value);
        EXPECT_FLOAT_EQ(r.mBaseAmount[1], c.scale * c.value);
        EXPECT_EQ(r.mFlags, c.recordFlags);
        EXPECT_FLOAT_EQ(r.mBonus, c.bonus);
        EXPECT_FLOAT_EQ(r.mPower, c.power);
        // Lane A's power is filled in even when bonuses are not allowed, unlike the bonus and
        // power above it.
        EXPECT_FLOAT_EQ(r.mPowerA, 0.25f);
        EXPECT_FLOAT_EQ(r.mFlatReduction, 1.0f);
        EXPECT_FLOAT_EQ(r.mReduction, 0.1f);
        EXPECT_FLOAT_EQ(r.mArmor, 20.0f);
        EXPECT_FLOAT_EQ(r.mArmorA, 5.0f);
        EXPECT_FLOAT_EQ(r.mReductionA, 0.05f);
        // The pipeline resolved the amounts, and the victim took lane A.
        float laneA = 0.0f;
        float laneB = 0.0f;
        // The returned record already holds its results, so the copy gets its working amounts set
        // back to the base amounts before they are resolved a second time for comparison.
        DamageRecord resolved = r;
        resolved.mResult[0] = r.mBaseAmount[0];
        resolved.mResult[1] = r.mBaseAmount[1];
        resolveAmounts(resolved, laneA, laneB);
        // A lane that resolves below zero is recorded as 0, so a strong reduction cannot turn
        // damage into a negative amount.
        EXPECT_FLOAT_EQ(r.mResult[0], laneA > 0.0f ? laneA : 0.0f);
        EXPECT_FLOAT_EQ(mpImpCombat->mPendingDamage, r.mResult[0]);
        // The authority reports the hit to every peer.
        EXPECT_EQ(mSink.names(), std::vector<std::string>{"PktPostReceiveDamage"});
    }
}

// On a peer the hit is still dispatched locally, and a copy of the record goes out as a request.
TEST_F(DamageCodeTest, APeerReportsLocallyAndAsksTheAuthorityWithTheDispatchedResult)
{
    becomePeer();
    // The peer's own hero hits.
    namespace AH = Kiv::Gameplay::ActorHelpers;
    AH::setLocalPlayerActor(mpHero, 0, AH::kNoPlayerIndex);
    const DamageOutcome outcome = dealDamage(hit(2.0f, 5.0f, 0, true));
    // Cleared before the first ASSERT, which would leave the function on failure and keep the hero
    // registered as local player.
    AH::clearLocalPlayers();
    ASSERT_TRUE(outcome.mbDispatched);
    ASSERT_TRUE(outcome.mbRequested);
    // The copy was taken before the dispatch: its working amounts are the
    // untouched ones, its reported result the dispatch's final amounts.
    EXPECT_EQ(outcome.mRequest.mResult[0], 0.0f);
    EXPECT_EQ(outcome.mRequest.mResult[1], 0.0f);
    EXPECT_FLOAT_EQ(outcome.mRequest.mReportedResult[0], outcome.mRecord.mResult[0]);
    EXPECT_FLOAT_EQ(outcome.mRequest.mReportedResult[1], outcome.mRecord.mResult[1]);
    // Without a positive result, the reported lanes could match simply because both sides were 0.
    EXPECT_GT(outcome.mRecord.mResult[0], 0.0f);
    // Only the request leaves this peer; its reported lanes sit after the
    // actors, the base amounts, the flags and thirteen floats.
    const std::vector<Kiv::Testing::SentPacket> packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktReceiveDamage");
    // The reported lanes fill bytes 86 to 93, so eight more bytes follow them. Checking the size
    // first means floatAt reads real data and not its fallback of 0.
    ASSERT_EQ(packets[0].bytes.size(), 102u);
    EXPECT_FLOAT_EQ(floatAt(packets[0].bytes, 86), outcome.mRecord.mResult[0]);
    EXPECT_FLOAT_EQ(floatAt(packets[0].bytes, 90), outcome.mRecord.mResult[1]);
}

// The amount of 10 is far above the threshold, so the missing victim is the only reason left to
// refuse the hit.
TEST_F(DamageCodeTest, AHitOnAGoneVictimDispatchesNothing)
{
    DamageHit h = hit(1.0f, 10.0f, 0, false);
    h.mpVictim = nullptr;
    EXPECT_FALSE(dealDamage(h).mbDispatched);
    EXPECT_EQ(mSink.count(), 0u);
}

// An accepted heal reaches the imp's pending amount in full, keeps its kind in the log and sends
// one report.
TEST_F(DamageCodeTest, HealsGoThroughTheHealPipelineAndAreReported)
{
    HealRecord heal;
    heal.mSource.set(mpHero);
    heal.mKind = 3;
    heal.mAmount = 12.0f;
    ASSERT_TRUE(dealHeal(heal, mpImp));
    EXPECT_FLOAT_EQ(mpImpCombat->mPendingHeal, 12.0f);
    EXPECT_EQ(mpImpCombat->logAt(0).mKind, 3);
    EXPECT_EQ(mSink.names(), std::vector<std::string>{"PktPostReceiveHeal"});

    // Emptied once for both refusals below, a zero amount and a null target, so the final count
    // covers the two together.
    mSink.clear();
    heal.mAmount = 0.0f;
    EXPECT_FALSE(dealHeal(heal, mpImp));
    EXPECT_FALSE(dealHeal(HealRecord{}, nullptr));
    EXPECT_EQ(mSink.count(), 0u);
}
