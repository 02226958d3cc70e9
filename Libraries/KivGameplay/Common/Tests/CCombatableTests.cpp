// The combat component: barrier and health written in phase 6, the
// recorded hit and the killer it names, the protective flags, the combat
// states and regeneration, the damage log and its queries, and the health
// synchronisation of networked peers.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/COwner.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/Connection.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Tests/CombatTestSupport.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <limits>
#include <new>

using namespace Kiv::Gameplay;
using namespace Kiv::Gameplay::CombatTests;
using namespace Kiv::Testing;
using Kiv::Math::Vector3;

namespace {

// Drives one imp's CCombatable through hits, heals, messages and sync packets, and checks the
// result in its attributes, its recorded fields and the packets caught by mSink. A hit or heal is
// logged and queued at once, but reaches the attributes only when frame() runs phase 6, so the
// usual order is queue, frame, check. The role setters choose what phase 6 does with the result:
// send attribute writes, keep them local on a synchronised client, or send each peer its own sync
// packet. Loops over case tables reuse the same imp, so they put back the health, flags or pending
// state that the next case relies on.
class CCombatableTest : public CombatWorldTest {};

// Log entries and packets name actors by world id, so expectations compare ids instead of
// pointers.
uint64_t idOf(const Component* component) { return getWorldId(component); }

} // namespace

TEST_F(CCombatableTest, BarrierAbsorbsBeforeHealthInThatFramesPhase6)
{
    // The barrier takes 30 of the 50 damage and is used up; the remaining 20 comes off the health,
    // 100 - 20 = 80.
    setAttribute(mpImp, kAttrBarrier, 30.0f);
    hit(mpKnight, mpImp, 50.0f);
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 100.0f); // not before phase 6
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrBarrier), 0.0f);
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 80.0f);
    const auto packets = mSink.packets();
    // Exactly two packets: one hit that crosses from barrier into health costs one write per
    // attribute, with no separate packet for the hit itself.
    ASSERT_EQ(packets.size(), 2u);
    // Barrier first, then health, each a base-value write.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(packets[i].name, "PktModifyAttribute");
        EXPECT_EQ(packets[i].bytes[10], 2);
    }
    EXPECT_EQ(packets[0].bytes[11], kAttrBarrier);
    EXPECT_EQ(packets[1].bytes[11], kAttrHealth);
    EXPECT_EQ(Kiv::Base::readF32(packets[1].bytes.data() + 13), 80.0f);
    EXPECT_EQ(mpCombat->getState(), CombatStateMachine::InCombat);
}

TEST_F(CCombatableTest, HealthLoweredFromOutsideIsWhereTheNextHitStarts)
{
    // A health cost written to the attribute (an attribute action, a buff's
    // resource change) is not undone by the next hit or heal.
    frame();
    ASSERT_EQ(attribute(mpImp, kAttrHealth), 100.0f);
    // If the component worked from a health value of its own, the hit of 10 below would give 90.
    // Starting from the attribute it gives 40 - 10 = 30, and the heal then 30 + 5 = 35.
    setAttribute(mpImp, kAttrHealth, 40.0f);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 40.0f);
    hit(mpKnight, mpImp, 10.0f);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 30.0f);
    heal(mpKnight, mpImp, 5.0f);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 35.0f);
}

// Health raised from outside (a buff's resource change) keeps within the
// maximum: a raise past it settles at the maximum in that frame's phase 6,
// also when the health stood at the maximum before.
TEST_F(CCombatableTest, HealthRaisedFromOutsidePastTheMaximumSettlesAtIt)
{
    // The first two rows overshoot, once from the maximum and once from below it. The third stays
    // under the maximum and must keep its 70, which shows that the raise itself is accepted and
    // only the excess is cut.
    const struct {
        float mFrom;
        float mRaisedTo;
        float mSettled;
    } cases[] = {
        {100.0f, 110.0f, 100.0f},
        {90.0f, 110.0f, 100.0f},
        {50.0f, 70.0f, 70.0f},
    };
    for (const auto& c : cases) {
        setAttribute(mpImp, kAttrHealth, c.mFrom);
        // The starting value goes through a phase 6 of its own, so the raise that follows is seen
        // as a change from mFrom and not from the previous case's result.
        frame();
        ASSERT_EQ(attribute(mpImp, kAttrHealth), c.mFrom);
        setAttribute(mpImp, kAttrHealth, c.mRaisedTo);
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), c.mSettled) << c.mFrom << " raised to " << c.mRaisedTo;
        // A further frame without any change must leave the settled value alone; the correction
        // happens once and does not drift.
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), c.mSettled) << c.mFrom << " raised to " << c.mRaisedTo;
    }
}

TEST_F(CCombatableTest, TheHeaviestHitIsRecordedAndBlendsWithItsOwnSource)
{
    const Vector3 east{1.0f, 0.0f, 0.0f};
    const Vector3 north{0.0f, 0.0f, 1.0f};
    // One call of hit(). The kind matters as much as the source: a hit blends into the recorded
    // one only when both are the same.
    struct Hit {
        CActor* source;
        float amount;
        uint32_t kind;
        Vector3 direction;
    };
    // The source, weight and direction expected once all the hits of the case have landed in the
    // same frame.
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        CActor* source;
        float weight;
        float turnedDegrees; // from east towards north
    };
    // A replacing hit brings its own weight, so 10 then 40 leaves 40 and not 50, while a blending
    // hit adds, 2 + 2 = 4. No case deals more than 50 in total, so the imp survives each one and
    // can take the next case's hits.
    const std::vector<Case> cases = {
        {"10 then 40 from another source: the 40", {{mpKnight, 10, 1, east}, {mpWisp, 40, 1, north}}, mpWisp, 40, 90},
        {"40 then 10 from another source: still the 40", {{mpKnight, 40, 1, east}, {mpWisp, 10, 1, north}}, mpKnight,
         40, 0},
        {"0.5 from the recorded source adds weight without turning",
         {{mpKnight, 2, 1, east}, {mpKnight, 0.5f, 1, north}}, mpKnight, 2.5f, 0},
        {"2 from the recorded source turns by 2 / (2 + 2)", {{mpKnight, 2, 1, east}, {mpKnight, 2, 1, north}},
         mpKnight, 4, 45},
        {"another kind from the same source is another hit", {{mpKnight, 2, 1, east}, {mpKnight, 3, 2, north}},
         mpKnight, 3, 90},
        {"a degenerate direction counts as east", {{mpKnight, 5, 1, {0.0f, 0.0f, 0.001f}}}, mpKnight, 5, 0},
    };
    for (const Case& c : cases) {
        // All hits of a case land without a frame between them, because phase 6 clears the record
        // and there would be nothing left to blend with.
        for (const Hit& h : c.hits)
            hit(h.source, mpImp, h.amount, h.kind, h.direction);
        EXPECT_EQ(mpCombat->mHitSource.resolve(), c.source) << c.name;
        EXPECT_FLOAT_EQ(mpCombat->mHitWeight, c.weight) << c.name;
        // atan2 of z over x gives 0 degrees for east and 90 for north. For the half turn the
        // direction has equal x and z parts, which gives 45.
        const float degrees =
            std::atan2(mpCombat->mHitDirection[2], mpCombat->mHitDirection[0]) * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, c.turnedDegrees, 0.01f) << c.name;
        // Mixing two unit vectors shortens them: halfway between east and north is (0.5, 0, 0.5),
        // of length about 0.71. The recorded direction must therefore be brought back to length 1
        // after blending.
        EXPECT_NEAR(std::hypot(mpCombat->mHitDirection[0], mpCombat->mHitDirection[2]), 1.0f, 1e-5f) << c.name;
        // Phase 6 clears the recorded hit; heal back for the next case.
        frame();
        EXPECT_EQ(mpCombat->mHitWeight, 0.0f) << c.name;
        setAttribute(mpImp, kAttrHealth, 100.0f);
        frame();
    }
}

TEST_F(CCombatableTest, TheKillerIsTheHeaviestHitsSourceOrItsOwner)
{
    struct Case {
        const char* name;
        bool wispOwned;
        bool ownerGone;
        CActor* killer;
    };
    const Case cases[] = {
        {"the wisp itself", false, false, mpWisp},
        {"the wisp's owner", true, false, mpKnight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the second case gives the wisp an owner. The killer named in the death packet then
        // moves from the wisp to the knight, although the hits are the same.
        auto* owner = c.wispOwned ? componentAs<COwner>(createComponent(mpWisp, COwner::sTypeIndex)) : nullptr;
        if (owner)
            owner->setOwner(mpKnight);
        // The previous case leaves the imp dead, and a dead actor ignores hits, so it has to be
        // revived before its health is restored and the new hits arrive.
        ActionActorRevive(mpImp, 0).execute(true);
        setAttribute(mpImp, kAttrHealth, 100.0f);
        frame();
        mSink.clear();
        // Neither hit kills alone, since 10 and 95 are both below 100, but together they make 105.
        // The knight's smaller hit is there to show that the heavier one decides the killer, not
        // the first.
        hit(mpKnight, mpImp, 10.0f, 1);
        hit(mpWisp, mpImp, 95.0f, 2);
        frame();
        EXPECT_EQ(mpCombat->getState(), CombatStateMachine::Dead);
        EXPECT_TRUE(getWorldFlags(mpImp) & kActorFlagDead);
        const auto packets = mSink.packets();
        ASSERT_FALSE(packets.empty());
        // The death packet is the last one of the frame, after the attribute writes that brought
        // the health down.
        const SentPacket& death = packets.back();
        ASSERT_EQ(death.name, "PktActorDie");
        EXPECT_EQ(Kiv::Base::readU64(death.bytes.data() + 2), idOf(mpImp));
        EXPECT_EQ(Kiv::Base::readU64(death.bytes.data() + 10), idOf(c.killer));
        // Kind and amount come from the recorded heaviest hit as well: kind 2 and 95, not the
        // frame's total of 105.
        EXPECT_EQ(Kiv::Base::readU32(death.bytes.data() + 18), 2u);
        EXPECT_EQ(Kiv::Base::readF32(death.bytes.data() + 22), 95.0f);
        // A dead actor ignores hits and heals.
        hit(mpKnight, mpImp, 10.0f);
        heal(mpKnight, mpImp, 10.0f);
        EXPECT_EQ(mpCombat->mPendingDamage, 0.0f);
        EXPECT_EQ(mpCombat->mPendingHeal, 0.0f);
        // The owner component is taken off again so that the wisp and the knight leave the case as
        // they entered it.
        if (owner)
            detachAndFree(owner);
    }
}

TEST_F(CCombatableTest, ProtectiveFlagsKeepHealth)
{
    struct Case {
        const char* name;
        uint64_t flag;
        float health;
    };
    // Both flags face the same hit of 500, five times the full health. One lets the damage through
    // down to 1, the other lets none through, yet in both cases the hit still puts the imp in
    // combat.
    const Case cases[] = {
        {"0x8000 keeps health at 1 and nobody dies", kActorFlagKeepsOneHealth, 1.0f},
        {"0x2000 ignores the damage but logs the hit", kActorFlagIgnoresDamage, 100.0f},
    };
    for (const Case& c : cases) {
        changeWorldFlags(mpImp, c.flag, true);
        hit(mpKnight, mpImp, 500.0f, 1);
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), c.health) << c.name;
        EXPECT_EQ(mpCombat->getState(), CombatStateMachine::InCombat) << c.name;
        EXPECT_FALSE(getWorldFlags(mpImp) & kActorFlagDead) << c.name;
        EXPECT_TRUE(mpCombat->wasDamagedBy(idOf(mpKnight), 1, 1.0f)) << c.name;
        // The flag is cleared before the next case so that each flag is tested on its own, and the
        // health goes back to 100 because the first case leaves it at 1.
        changeWorldFlags(mpImp, c.flag, false);
        setAttribute(mpImp, kAttrHealth, 100.0f);
        frame();
    }
}

TEST_F(CCombatableTest, FiveSecondsAfterTheLastHitRegenerationIsCappedOutOfCombat)
{
    // The rate is per second and a frame lasts 0.25 s, so 10 gives 2.5 health per frame. The cap
    // is a fraction of the maximum health.
    setAttribute(mpImp, kAttrOutOfCombatRegen, 10.0f);
    setAttribute(mpImp, kAttrRegenCap, 0.5f);
    hit(mpKnight, mpImp, 60.0f);
    frame(); // health 40, in combat for 5 s
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 40.0f);
    // Together with the frame that applied the hit this makes 19 frames, 19 x 0.25 = 4.75 s. The
    // health must still be 40, as this regeneration does not run during combat.
    for (int i = 0; i < 18; ++i)
        frame();
    EXPECT_EQ(mpCombat->getState(), CombatStateMachine::InCombat); // 4.75 s after the hit
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 40.0f);
    frame(); // 5 s
    EXPECT_EQ(mpCombat->getState(), CombatStateMachine::OutOfCombat);
    // Ten frames without a cap would add 25 and reach 65. The cap of 50 is reached after four, 40
    // + 4 x 2.5, and the other six must add nothing.
    for (int i = 0; i < 10; ++i)
        frame();
    // 2.5 per frame up to 100 x 0.5, never beyond.
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 50.0f);
}

TEST_F(CCombatableTest, TheLogMergesHitsOfOneSourceAndSeparatesHeals)
{
    // Three hits 0.2 s apart with the same source and kind share one log entry, which sums them to
    // 30.
    for (float amount : {10.0f, 10.0f, 10.0f}) {
        hit(mpKnight, mpImp, amount, 3);
        mScene.advance(0.2f);
    }
    ASSERT_EQ(mpCombat->mLogCount, 1u);
    EXPECT_EQ(mpCombat->logAt(0).mAmount, 30.0f);
    EXPECT_EQ(mpCombat->logAt(0).mSourceId, idOf(mpKnight));
    EXPECT_EQ(mpCombat->logAt(0).mPlayerActorId, idOf(mpKnight));

    hit(mpWisp, mpImp, 10.0f, 3);
    mScene.advance(0.2f);
    // The heal between the wisp's two hits keeps them apart: they are only 0.4 s from each other
    // and of the same kind, but the second starts a new entry instead of making the first one 20.
    heal(mpWisp, mpImp, 4.0f);
    mScene.advance(0.2f);
    hit(mpWisp, mpImp, 10.0f, 3);
    ASSERT_EQ(mpCombat->mLogCount, 4u);
    // Index 0 is the newest entry, so the order reads second hit, heal, first hit, with the
    // knight's 30 at index 3. A heal is stored as a negative amount.
    EXPECT_EQ(mpCombat->logAt(0).mAmount, 10.0f);
    EXPECT_EQ(mpCombat->logAt(1).mAmount, -4.0f);
    EXPECT_EQ(mpCombat->logAt(1).mPlayerActorId, 0u);
    EXPECT_EQ(mpCombat->logAt(2).mAmount, 10.0f);
}

TEST_F(CCombatableTest, RecentDamageAndDamagedByLookBackOverTheWindow)
{
    hit(mpKnight, mpImp, 12.0f, 4);
    EXPECT_EQ(mpCombat->getRecentDamage(1.0f), 12.0f);
    mScene.advance(2.0f);
    // The heal is logged inside the one-second window but counts for neither query: recent damage
    // there is 0, not -3, and over three seconds it is 12, not 9.
    heal(mpKnight, mpImp, 3.0f);
    EXPECT_EQ(mpCombat->getRecentDamage(1.0f), 0.0f);
    EXPECT_EQ(mpCombat->getRecentDamage(3.0f), 12.0f);
    // Kind 0 matches a hit of whatever kind, here 4; a nonzero kind must be equal, so 5 fails
    // below.
    EXPECT_TRUE(mpCombat->wasDamagedBy(idOf(mpKnight), 0, 3.0f)); // any kind
    EXPECT_TRUE(mpCombat->wasDamagedBy(idOf(mpKnight), 4, 3.0f));
    EXPECT_FALSE(mpCombat->wasDamagedBy(idOf(mpKnight), 5, 3.0f));
    EXPECT_FALSE(mpCombat->wasDamagedBy(idOf(mpKnight), 0, 1.0f));
    EXPECT_FALSE(mpCombat->wasDamagedBy(idOf(mpWisp), 0, 3.0f));
}

TEST_F(CCombatableTest, ResetAndReviveMessagesLeaveTheDeadState)
{
    hit(mpKnight, mpImp, 150.0f);
    frame();
    ASSERT_EQ(mpCombat->getState(), CombatStateMachine::Dead);
    sendMessage(mpCombat, CCombatable::kMsgResetCombat, mpImp, 0u);
    EXPECT_EQ(mpCombat->getState(), CombatStateMachine::OutOfCombat);
    // Pending damage of 5 shows that the reset made the imp hittable again, since a dead actor
    // would have left it at 0.
    hit(mpKnight, mpImp, 5.0f);
    EXPECT_EQ(mpCombat->mPendingDamage, 5.0f);
    // The revive drops the 5 points still queued. Otherwise the next phase 6 would take them from
    // the health just restored. It also writes the health at once, without waiting for a frame.
    sendMessage(mpCombat, CCombatable::kMsgReviveFull, 1u);
    EXPECT_EQ(mpCombat->mPendingDamage, 0.0f);
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 100.0f); // the maximum, written by the server
    // These messages change which attribute ids the component uses for its maximum and its two
    // regeneration rates; the values sent are ids, not amounts.
    sendMessage(mpCombat, CCombatable::kMsgSetMaxHealthAttribute, 7);
    sendMessage(mpCombat, CCombatable::kMsgSetRegenAttribute, 8);
    sendMessage(mpCombat, CCombatable::kMsgSetOutOfCombatRegenAttribute, 9);
    EXPECT_EQ(mpCombat->mMaxHealthAttribute, 7);
    EXPECT_EQ(mpCombat->mRegenAttribute, 8);
    EXPECT_EQ(mpCombat->mOutOfCombatRegenAttribute, 9);
}

TEST_F(CCombatableTest, WithoutAnAttributeSetHitsAccumulateButNothingIsWritten)
{
    // Creating the component does not link it to an attribute set. That takes the explicit
    // linkAttributeSet() call below, which picks the actor's own CAttributeSet child.
    auto* loose = componentAs<CCombatable>(createComponent(mpKnight, CCombatable::sTypeIndex));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getAttributeSet(), nullptr);
    DamageRecord record = hitRecord(mpWisp, mpKnight, 7.0f);
    loose->receiveDamage(record);
    EXPECT_EQ(loose->mPendingDamage, 7.0f);
    mSink.clear();
    // Called directly, so only this component is processed. With no set to write to, the 7 points
    // stay queued instead of being thrown away.
    CCombatable::applyPending(loose);
    EXPECT_EQ(loose->mPendingDamage, 7.0f);
    loose->linkAttributeSet();
    EXPECT_EQ(loose->getAttributeSet(), findChild<CAttributeSet>(mpKnight));
}

// ---- health synchronisation

namespace {

// Builds a received PktSyncHealth: packet id at 0, actor at 2, amount at 10, health at 14 and
// barrier at 18, 22 bytes in all. The amount is signed, positive for healing and negative for
// damage.
std::vector<uint8_t> syncPacket(uint64_t actor, float sum, float health, float barrier)
{
    std::vector<uint8_t> bytes(Packets::kSyncHealth.mSize, 0);
    Kiv::Base::writeU16(bytes.data(), Packets::kSyncHealth.mId);
    Kiv::Base::writeU64(bytes.data() + 2, actor);
    Kiv::Base::writeF32(bytes.data() + 10, sum);
    Kiv::Base::writeF32(bytes.data() + 14, health);
    Kiv::Base::writeF32(bytes.data() + 18, barrier);
    return bytes;
}

// A connection that always reports itself open and does nothing when closed or notified, so that a
// peer can be registered without real networking.
class OpenConnection : public Connection {
public:
    void closeNow() override {}
    void closeAfter(float) override {}
    void onEvent(uint32_t) override {}
    bool isOpen() const override { return true; }
};

} // namespace

TEST_F(CCombatableTest, ReceivedSyncHealthAccumulatesAndStores)
{
    setServer(false);
    struct Case {
        const char* name;
        float sum;
        float heal;
        float damage;
    };
    const Case cases[] = {
        {"amount 0 only stores the values", 0.0f, 0.0f, 0.0f},
        {"a positive amount heals", 6.0f, 6.0f, 0.0f},
        {"a negative amount damages", -9.0f, 0.0f, 9.0f},
    };
    for (const Case& c : cases) {
        // Amounts accumulate across packets, so they are cleared here; without that the third case
        // would still show the 6 healed by the second.
        mpCombat->mPendingHeal = mpCombat->mPendingDamage = 0.0f;
        mpCombat->mbSyncPending = 0;
        const auto bytes = syncPacket(idOf(mpImp), c.sum, 70.0f, 5.0f);
        CCombatable::onSyncHealth(0, bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(mpCombat->mPendingHeal, c.heal) << c.name;
        EXPECT_EQ(mpCombat->mPendingDamage, c.damage) << c.name;
        // Health and barrier are only stored at this point. The attributes follow later, after the
        // quiet time, which the pending flag announces.
        EXPECT_EQ(mpCombat->mSyncedHealth, 70.0f) << c.name;
        EXPECT_EQ(mpCombat->mSyncedBarrier, 5.0f) << c.name;
        EXPECT_EQ(mpCombat->mbSyncPending, 1) << c.name;
    }
    // Unknown actors, short packets and non-clients change nothing.
    mpCombat->mbSyncPending = 0;
    // Three packets that must be ignored, each for a different reason. They share one check at the
    // end because accepting a single one would set the flag to 1.
    const auto unknown = syncPacket(0x7777, -5.0f, 1.0f, 1.0f);
    CCombatable::onSyncHealth(0, unknown.data(), uint32_t(unknown.size()));
    const auto mine = syncPacket(idOf(mpImp), -5.0f, 1.0f, 1.0f);
    // One byte short, 21 of 22: the packet must be refused even though only its last field is cut.
    CCombatable::onSyncHealth(0, mine.data(), uint32_t(mine.size() - 1));
    setClient(false);
    CCombatable::onSyncHealth(0, mine.data(), uint32_t(mine.size()));
    EXPECT_EQ(mpCombat->mbSyncPending, 0);
}

TEST_F(CCombatableTest, ASyncHealthCarryingNaNIsDroppedAndHealthStaysANumber)
{
    // A NaN amount is neither a heal nor a damage, and a NaN health or
    // barrier is no value to take over: either would turn the actor's health
    // into NaN on this machine.
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    setNetworkedSession(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float sum;
        float health;
        float barrier;
    };
    // One bad field per case, with valid numbers in the other two. The whole packet must be
    // dropped, so the valid -5 beside a NaN health may not be queued as damage either.
    const Case cases[] = {
        {"NaN amount", nan, 60.0f, 3.0f},
        {"NaN health", -5.0f, nan, 3.0f},
        {"NaN barrier", 4.0f, 60.0f, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float before = attribute(mpImp, kAttrHealth);
        mpCombat->mbSyncPending = 0;
        const auto bytes = syncPacket(idOf(mpImp), c.sum, c.health, c.barrier);
        CCombatable::onSyncHealth(0, bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(mpCombat->mbSyncPending, 0);
        EXPECT_EQ(mpCombat->mPendingHeal, 0.0f);
        EXPECT_EQ(mpCombat->mPendingDamage, 0.0f);
        // The first frame would show a NaN that came in through the queued amounts. The one after
        // the clock has moved 3 s would show a NaN taken over from the stored sync values.
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), before);
        timebase.advance(3'000'000'000);
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), before) << "nothing to take over after the quiet seconds";
        EXPECT_FALSE(std::isnan(attribute(mpImp, kAttrBarrier)));
    }
}

TEST_F(CCombatableTest, ASyncHealthCarryingInfinityIsDroppedAndHealthStaysANumber)
{
    // An infinite heal and an infinite damage in one frame add up to NaN;
    // an infinite health is no value to take over either.
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    setNetworkedSession(true);
    const float inf = std::numeric_limits<float>::infinity();
    const float before = attribute(mpImp, kAttrHealth);
    // Both packets arrive before a frame runs, so if they were accepted an infinite heal and an
    // infinite damage would meet in the same phase 6.
    for (float sum : {inf, -inf}) {
        const auto bytes = syncPacket(idOf(mpImp), sum, 60.0f, 3.0f);
        CCombatable::onSyncHealth(0, bytes.data(), uint32_t(bytes.size()));
    }
    // The amount is 0 here, so only the health and barrier fields can get this packet refused.
    const auto infiniteHealth = syncPacket(idOf(mpImp), 0.0f, inf, -inf);
    CCombatable::onSyncHealth(0, infiniteHealth.data(), uint32_t(infiniteHealth.size()));
    EXPECT_EQ(mpCombat->mbSyncPending, 0);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), before);
    timebase.advance(3'000'000'000);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), before);
    EXPECT_TRUE(std::isfinite(attribute(mpImp, kAttrBarrier)));
}

TEST_F(CCombatableTest, ASynchronisedClientTakesTheServersValuesAfterTwoQuietSeconds)
{
    ScopedTimebase timebase(1, 1, true); // ticks are nanoseconds
    setServer(false);
    setClient(true);
    setNetworkedSession(true);
    hit(mpKnight, mpImp, 10.0f);
    frame(); // a local change now
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 90.0f);
    EXPECT_EQ(mSink.count(), 0u); // written locally only
    const auto bytes = syncPacket(idOf(mpImp), 0.0f, 60.0f, 3.0f);
    CCombatable::onSyncHealth(0, bytes.data(), uint32_t(bytes.size()));
    // The quiet time counts from the last local change, the hit above. After 1 s the local 90
    // still stands; the next step makes it 2.5 s, and the synchronised 60 and 3 replace it.
    timebase.advance(1'000'000'000);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 90.0f);
    timebase.advance(1'500'000'000);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 60.0f);
    EXPECT_EQ(attribute(mpImp, kAttrBarrier), 3.0f);
    // Taking the values over is silent too: the client does not send back what it was told.
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(CCombatableTest, AnAuthorityTellsEachPeerTheDamageOthersDealt)
{
    // With these roles the outcome goes out as PktSyncHealth, one per peer with its own amount,
    // and no PktModifyAttribute is sent.
    setClient(false);
    setNetworkedSession(true);
    setRemoteAuthority(true);
    ASSERT_TRUE(networkStart(5, -1));
    OpenConnection connection;
    PeerInfo first;
    first.mActor = idOf(mpKnight);
    first.mpConnection = &connection;
    // The second peer is a copy that differs only in its actor, so both share one connection and
    // are told apart by the peer number in the captured packet.
    PeerInfo second = first;
    second.mActor = idOf(mpWisp);
    ASSERT_TRUE(PeerInfoManager::addPeer(1, first));
    ASSERT_TRUE(PeerInfoManager::addPeer(2, second));
    hit(mpKnight, mpImp, 10.0f);
    hit(mpWisp, mpImp, 20.0f);
    frame();
    auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 2u);
    for (const SentPacket& packet : packets) {
        ASSERT_EQ(packet.name, "PktSyncHealth");
        ASSERT_EQ(packet.bytes.size(), 22u);
        EXPECT_EQ(Kiv::Base::readU64(packet.bytes.data() + 2), idOf(mpImp));
        // Each peer hears of the damage the other dealt.
        EXPECT_EQ(Kiv::Base::readF32(packet.bytes.data() + 10), packet.peer == 1 ? -20.0f : -10.0f);
        EXPECT_EQ(Kiv::Base::readF32(packet.bytes.data() + 14), 70.0f);
    }
    // Reported entries are not told again.
    mSink.clear();
    hit(mpWisp, mpImp, 5.0f);
    frame();
    packets = mSink.packets();
    ASSERT_EQ(packets.size(), 2u);
    // The 10 and 20 from before must not be added again: the knight's peer hears only -5. The
    // wisp's peer dealt that hit itself, so its amount is 0, yet it still gets a packet because
    // the health changed.
    EXPECT_EQ(Kiv::Base::readF32(packets[0].bytes.data() + 10), packets[0].peer == 1 ? -5.0f : 0.0f);
    // The registered peers point to the local connection, so the session has to end while that
    // object still exists.
    networkStop();
}

TEST_F(CCombatableTest, AnAuthorityTellsThePeersOfAHealthLoweredFromOutside)
{
    // A peer takes the last health it was told after two quiet seconds; a
    // health cost the peers were not told of would come back there.
    setClient(false);
    setNetworkedSession(true);
    setRemoteAuthority(true);
    ASSERT_TRUE(networkStart(5, -1));
    OpenConnection connection;
    PeerInfo peer;
    peer.mActor = idOf(mpKnight);
    peer.mpConnection = &connection;
    ASSERT_TRUE(PeerInfoManager::addPeer(1, peer));
    // The first frame lets any starting values go out. Only after that does an empty sink prove
    // that an unchanged actor sends nothing.
    frame();
    mSink.clear();
    frame();
    EXPECT_EQ(mSink.count(), 0u) << "nothing changed, nothing to tell";
    setAttribute(mpImp, kAttrHealth, 40.0f);
    frame();
    const auto packets = mSink.packets();
    // A failed EXPECT lets the test run on to networkStop(), where an ASSERT would return early.
    // The packet is therefore read only if there is one.
    EXPECT_EQ(packets.size(), 1u);
    if (!packets.empty()) {
        EXPECT_EQ(packets[0].name, "PktSyncHealth");
        EXPECT_EQ(Kiv::Base::readF32(packets[0].bytes.data() + 10), 0.0f) << "no damage dealt";
        EXPECT_EQ(Kiv::Base::readF32(packets[0].bytes.data() + 14), 40.0f);
    }
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 40.0f);
    networkStop(); // before the connection goes
}

TEST_F(CCombatableTest, ASynchronisedClientGoesBackToTheLastSyncAfterEveryQuietSpell)
{
    // The last synchronised values stay the authority's word: a change made
    // here that no later sync confirms is undone after two quiet seconds,
    // also after an earlier spell took them; a later sync replaces them.
    ScopedTimebase timebase(1, 1, true); // ticks are nanoseconds
    setServer(false);
    setClient(true);
    setNetworkedSession(true);
    frame();
    const auto first = syncPacket(idOf(mpImp), 0.0f, 60.0f, 0.0f);
    CCombatable::onSyncHealth(0, first.data(), uint32_t(first.size()));
    // 2.5 s is past the two quiet seconds, so the synchronised 60 is taken over for the first
    // time.
    timebase.advance(2'500'000'000);
    frame();
    ASSERT_EQ(attribute(mpImp, kAttrHealth), 60.0f);
    hit(mpKnight, mpImp, 10.0f); // a hit this machine predicted
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 50.0f);
    // No new sync has arrived since, so the client returns to the 60 it already took once. The
    // stored values must survive being used.
    timebase.advance(2'500'000'000);
    frame();
    EXPECT_EQ(attribute(mpImp, kAttrHealth), 60.0f) << "never confirmed";
    hit(mpKnight, mpImp, 10.0f);
    frame();
    // The amount is 0 because the hit was this client's own; the authority confirms it only
    // through the new health of 50.
    const auto confirmed = syncPacket(idOf(mpImp), 0.0f, 50.0f, 0.0f);
    CCombatable::onSyncHealth(0, confirmed.data(), uint32_t(confirmed.size()));
    // Two spells in a row: the first would catch a return to the old 60, the second shows that the
    // newer 50 keeps holding.
    for (int spell = 0; spell < 2; ++spell) {
        timebase.advance(2'500'000'000);
        frame();
        EXPECT_EQ(attribute(mpImp, kAttrHealth), 50.0f) << spell;
    }
}
