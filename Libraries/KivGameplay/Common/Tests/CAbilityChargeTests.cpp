// Ability charges: uses, limits, cooldowns, the gradual recharge and the
// messages of the one-charge line.
#include "AbilityTestSupport.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kiv::Gameplay;
using Kiv::Testing::AbilityWorld;
using Kiv::Testing::TestAbility;

namespace {

using Hashes = std::vector<uint32_t>;

// Every test below looks its ability up as "Bolt", so the name here must match those lookups. A
// test that needs cooldowns, rounding or a recharge sets those fields on the returned entry before
// it builds the world from it.
TestAbility chargeOf(float maxCharges)
{
    return Kiv::Testing::abilityWithCharge("Bolt", maxCharges);
}

} // namespace

TEST(ChargeTest, AUseTakesOneChargeOrDropsToTheWholePart)
{
    // Without consumeWhole a use subtracts one and stops at zero, so 1.6 gives 0.6 and 0.5 gives
    // 0. With it the fraction is lost along with the charge: 2.5 drops to 1 and 1.6 to 0, while a
    // whole 2 drops to 1 either way.
    struct Case {
        bool consumeWhole;
        float start;
        float expected;
    };
    const Case cases[] = {
        {false, 2.0f, 1.0f}, {false, 1.6f, 0.6f}, {false, 0.5f, 0.0f},
        {true, 1.6f, 0.0f},  {true, 2.0f, 1.0f},  {true, 2.5f, 1.0f},
    };
    for (const Case& c : cases) {
        TestAbility entry = chargeOf(3.0f);
        entry.consumeWhole = c.consumeWhole;
        AbilityWorld world({entry});
        ASSERT_TRUE(world.ready());
        // The role has to be set before consume(), because a client without control of the actor
        // leaves the count alone and each row would then read its start value.
        AbilityWorld::becomeHost();
        CAbilityCharge* charge = world.ability("Bolt")->getCharge();
        ASSERT_NE(charge, nullptr);
        // The false asks for no ChargeChanged messages. The starts all lie within the maximum of
        // 3, so the clamp leaves them as written.
        charge->setCharges(false, c.start);
        charge->consume();
        EXPECT_FLOAT_EQ(charge->getCharges(), c.expected) << c.consumeWhole << " from " << c.start;
    }
}

// The server spends a use and tells the peers; a client spends one itself
// only for the actor it controls, and otherwise waits for the server's word
// instead of spending the same use a second time.
TEST(ChargeTest, AClientSpendsAUseOnlyForTheActorItControls)
{
    enum Control { kNobody, kLocalPlayer, kOwnPeer };
    // The count starts at its maximum of 2, so an expected 1 means the use was spent here and 2
    // means it was left to the server. The sent column counts what reached the sink: one for the
    // server whether or not it controls the actor, none for a client.
    struct Case {
        bool server;
        Control control;
        float expected;
        size_t sent;
    };
    const Case cases[] = {
        {true, kNobody, 1.0f, 1u},   {true, kLocalPlayer, 1.0f, 1u}, {false, kLocalPlayer, 1.0f, 0u},
        {false, kOwnPeer, 1.0f, 0u}, {false, kNobody, 2.0f, 0u},
    };
    for (const Case& c : cases) {
        AbilityWorld world({chargeOf(2.0f)});
        ASSERT_TRUE(world.ready());
        // Each row takes exactly one of the two roles. A process that was server and client at
        // once could spend through either rule, and the row would not show which one applied.
        setServer(c.server);
        setClient(!c.server);
        if (c.control == kLocalPlayer)
            ActorHelpers::setLocalPlayerActor(world.mpActor, 0, 0);
        // Control can also come from the local peer's entry naming this actor by its world id. The
        // local player table stays empty in this row, so the peer entry alone has to be enough.
        if (c.control == kOwnPeer) {
            ASSERT_TRUE(networkStart(5, -1));
            PeerInfo own;
            own.mActor = getWorldId(world.mpActor);
            own.mbIsLocal = true;
            ASSERT_TRUE(PeerInfoManager::addPeer(0, own));
        }
        CAbilityCharge* charge = world.ability("Bolt")->getCharge();
        charge->consume();
        EXPECT_FLOAT_EQ(charge->getCharges(), c.expected) << c.server << c.control;
        EXPECT_EQ(world.mSink.count(), c.sent) << c.server << c.control;
        // Local players and the network belong to no single world and would carry over into the
        // next row. The last row, a client controlling nobody, follows the peer row and needs both
        // cleared to keep its count at 2.
        ActorHelpers::clearLocalPlayers();
        networkStop();
    }
}

TEST(ChargeTest, AUseOfTwoChargesStartsBothCooldownsAndReportsTheUseCooldown)
{
    // The two cooldowns differ in length so that the short one can end while the long one still
    // runs. That separates the messages of the use cooldown from those of a refill.
    TestAbility entry = chargeOf(2.0f);
    entry.useCooldown = 0.5f;
    entry.refillCooldown = 3.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    world.clearMessages();
    charge->consume();
    EXPECT_FLOAT_EQ(charge->getCharges(), 1.0f);
    // No frame has passed since consume(), so both timers still show their full length. A count
    // above zero does not keep the refill timer from starting.
    EXPECT_NEAR(charge->getRefillCooldownRemaining(), 3.0f, 1e-4f);
    EXPECT_NEAR(charge->getUseCooldownRemaining(), 0.5f, 1e-4f);
    // Still one charge: only the use cooldown makes it unavailable.
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeUnavailable, CAbility::kMsgAbilityChargeUnavailable}));
    // The ability follows the charge's unavailable message and not the count, which is still 1.
    EXPECT_EQ(world.ability("Bolt")->getStateId(), uint32_t(CAbility::kStateUnavailable));

    // The cooldown ends: available again.
    world.clearMessages();
    // Three frames make 0.75 s, past the 0.5 s use cooldown but far from the 3 s refill. The count
    // therefore stays at 1 and the available pair is the sole news.
    for (int i = 0; i < 3; ++i)
        world.frame(0.25f);
    EXPECT_FALSE(charge->isUseCooldownRunning());
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeAvailable, CAbility::kMsgAbilityChargeAvailable}));
    EXPECT_EQ(world.ability("Bolt")->getStateId(), uint32_t(CAbility::kStateReady));
}

TEST(ChargeTest, TheUseCooldownHoldsBackTheReturnOfACharge)
{
    TestAbility entry = chargeOf(1.0f);
    entry.useCooldown = 1.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    charge->setCharges(false, 0.0f);
    // The timer is started directly, without a consume(), so that it runs while the count is zero
    // and the test can raise the count under it.
    charge->startUseCooldown(1.0f);
    world.clearMessages();
    charge->setCharges(false, 1.0f); // 0 -> 1 while the cooldown runs
    // The gain and the full count are announced at once, but the available pair is missing: a
    // charge counts as available only when it has a whole charge and no use cooldown is running.
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeGained, CAbility::kMsgAbilityChargeGained,
                                      CAbilityCharge::kMsgChargeFull, CAbility::kMsgAbilityMaxCharge}));
    world.clearMessages();
    // Five frames make 1.25 s, one frame more than the cooldown needs. The held-back available
    // pair comes exactly once, and neither the gain nor the full count is repeated.
    for (int i = 0; i < 5; ++i)
        world.frame(0.25f);
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeAvailable, CAbility::kMsgAbilityChargeAvailable}));
}

TEST(ChargeTest, SetChargesAnnouncesCrossingsFullCountsAndNotifiedChanges)
{
    AbilityWorld world({chargeOf(1.0f)});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();

    world.clearMessages();
    // The comparison with the old value comes before the notify flag, so even a call that asks for
    // notification sends nothing here.
    charge->setCharges(true, 1.0f); // the same value: nothing at all
    EXPECT_TRUE(world.hashes().empty());

    charge->setCharges(false, 0.0f);
    // Messages come in pairs, the charge's own first and the ability's second. On the way down
    // availability is reported before depletion, and the false flag leaves out the changed pair.
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeUnavailable, CAbility::kMsgAbilityChargeUnavailable,
                                      CAbilityCharge::kMsgChargeDepleted, CAbility::kMsgAbilityZeroCharge}));
    world.clearMessages();
    charge->setCharges(true, 1.0f);
    // On the way up the order is available, gained, full, changed. With a maximum of 1 a single
    // step from 0 to 1 triggers all four pairs, which makes this the place to see their full
    // order.
    EXPECT_EQ(world.hashes(),
              (Hashes{CAbilityCharge::kMsgChargeAvailable, CAbility::kMsgAbilityChargeAvailable,
                      CAbilityCharge::kMsgChargeGained, CAbility::kMsgAbilityChargeGained,
                      CAbilityCharge::kMsgChargeFull, CAbility::kMsgAbilityMaxCharge,
                      CAbilityCharge::kMsgChargeChanged, CAbility::kMsgAbilityChargeChanged}));
    // Every message carries the charge or its ability.
    for (const auto& message : world.messages())
        EXPECT_TRUE(message.argument == charge || message.argument == world.ability("Bolt"));

    // Clamped at both ends.
    charge->setCharges(false, 5.0f);
    // A request for 5 ends at the maximum of 1, and one for -2 ends at 0.
    EXPECT_FLOAT_EQ(charge->getCharges(), 1.0f);
    charge->setCharges(false, -2.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 0.0f);
}

// A charge is gained when the count's whole part rises, however it rises; a
// rise within a charge gains none.
TEST(ChargeTest, AWholeChargeGainedIsAnnouncedOnce)
{
    AbilityWorld world({chargeOf(2.0f)});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    // The lambda counts only the ability's half of each gained pair. Messages are not cleared
    // between the steps, so the expected numbers are running totals: 0, 1, 1, 2, 2.
    const auto gains = [&world] {
        const std::vector<uint32_t> hashes = world.hashes();
        return std::count(hashes.begin(), hashes.end(), CAbility::kMsgAbilityChargeGained);
    };
    charge->setCharges(false, 0.2f);
    world.clearMessages();
    // From 0.2 to 0.75 the whole part stays 0, so the rise gains nothing.
    charge->setCharges(false, 0.75f);
    EXPECT_EQ(gains(), 0);
    // 0.75 plus 0.25 is exactly 1 in binary floating point, so the whole part rises from 0 to 1
    // without rounding trouble. The next half reaches 1.5 and gains none, and the one after that
    // reaches 2 and gains the second.
    charge->addCharges(false, 0.25f);
    EXPECT_EQ(gains(), 1);
    charge->addCharges(false, 0.5f);
    EXPECT_EQ(gains(), 1);
    charge->addCharges(false, 0.5f);
    EXPECT_EQ(gains(), 2);
    charge->setCharges(false, 0.0f);
    EXPECT_EQ(gains(), 2) << "a loss gains nothing";
}

TEST(ChargeTest, ASetToTheSameValueStartsNoRefill)
{
    TestAbility entry = chargeOf(2.0f);
    entry.refillCooldown = 2.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    charge->setCharges(false, 2.0f);
    // Only a fall in the count starts the refill timer, and setting 2 over 2 is none.
    EXPECT_EQ(charge->getRefillCooldownRemaining(), 0.0f);
    // Asking for more than the maximum is no decrease either.
    charge->setCharges(false, 7.0f);
    // The request is clamped before it is compared: 7 becomes 2, which equals the old count.
    // Comparing first would treat the clamped request as a change.
    EXPECT_EQ(charge->getRefillCooldownRemaining(), 0.0f);
    // Losing half a charge is already a decrease, and it starts the timer at its full 2 s, not at
    // a share of it.
    charge->setCharges(false, 1.5f);
    EXPECT_NEAR(charge->getRefillCooldownRemaining(), 2.0f, 1e-4f);
}

TEST(ChargeTest, TheMaximumKeepsTheCountsProportion)
{
    // The new count is the old one times new maximum over old maximum. One charge of 2 becomes 1 *
    // 3 / 2 = 1.5 when the maximum rises to 3, and a full 2 of 2 stays full as 1 of 1 or 4 of 4.
    struct Case {
        const char* name;
        uint32_t kind;
        float amount;
        float start;
        float expectedMaximum;
        float expectedCount;
    };
    // A multiplier amount is added to a factor of one, so 1.0 doubles the base: 2 * (1 + 1) = 4.
    // Clearing an override that was never set, or passing a kind that does not exist, leaves
    // maximum and count as they were.
    const Case cases[] = {
        {"raise 2 to 3 with 1 left", CAbilityCharge::kAddTerm, 1.0f, 1.0f, 3.0f, 1.5f},
        {"lower 2 to 1 with 2", CAbilityCharge::kAddTerm, -1.0f, 2.0f, 1.0f, 1.0f},
        {"double", CAbilityCharge::kAddMultiplier, 1.0f, 1.0f, 4.0f, 2.0f},
        {"override 4", CAbilityCharge::kSetOverride, 4.0f, 2.0f, 4.0f, 4.0f},
        {"clear an absent override", CAbilityCharge::kClearOverride, 0.0f, 1.0f, 2.0f, 1.0f},
        {"unknown kind", 9, 5.0f, 1.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        AbilityWorld world({chargeOf(2.0f)});
        ASSERT_TRUE(world.ready());
        CAbility* ability = world.ability("Bolt");
        // With these flags the amount replaces the count instead of being added to it. It has to
        // come before the maximum changes, since the rescaling works from the count at that
        // moment.
        ability->modifyCharges(false, true, c.start);
        ability->modifyMaxCharges(c.kind, c.amount);
        EXPECT_FLOAT_EQ(ability->getMaxCharges(), c.expectedMaximum) << c.name;
        EXPECT_FLOAT_EQ(ability->getCharges(), c.expectedCount) << c.name;
    }
}

TEST(ChargeTest, RoundingModesOfTheMaximum)
{
    // Mode 1 rounds up, 2 rounds down and 3 goes to the nearest whole number with halves away from
    // zero, so 2.5 gives 3 and -2.5 gives -3. Mode 0 and the unknown mode 7 return the value as it
    // is.
    struct Case {
        int32_t mode;
        float value;
        float expected;
    };
    const Case cases[] = {{0, 2.5f, 2.5f}, {1, 2.1f, 3.0f}, {2, 2.9f, 2.0f}, {3, 2.5f, 3.0f},
                          {3, -2.5f, -3.0f}, {3, 2.4f, 2.0f}, {7, 2.7f, 2.7f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(roundChargeValue(c.value, c.mode), c.expected) << c.mode << " " << c.value;

    TestAbility entry = chargeOf(2.6f);
    // The rounding also applies to the starting count: a maximum of 2.6 rounded down starts the
    // charge at 2.
    entry.rounding = 2;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    EXPECT_FLOAT_EQ(world.ability("Bolt")->getCharges(), 2.0f);
}

TEST(ChargeTest, GradualRechargeAddsTheFramesShareAndStopsAtTheMaximum)
{
    TestAbility entry = chargeOf(2.0f);
    entry.rechargeDuration = 4.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    charge->setCharges(false, 1.0f);
    world.frame(1.0f / 60.0f);
    // The duration is the time for one charge, not for the whole maximum. A frame of 1/60 s out of
    // 4 s adds 1/240, about 0.0042, and the tolerance is tight enough to tell that from twice as
    // much.
    EXPECT_NEAR(charge->getCharges(), 1.0f + 1.0f / 240.0f, 1e-3f);
    world.clearMessages();
    // The missing charge takes 4 s, or 240 frames, so 300 frames run well past the maximum. The
    // gained and full pairs must still come once, and no available pair appears because the count
    // never fell below 1.
    for (int i = 0; i < 300; ++i)
        world.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 2.0f);
    EXPECT_EQ(world.hashes(), (Hashes{CAbilityCharge::kMsgChargeGained, CAbility::kMsgAbilityChargeGained,
                                      CAbilityCharge::kMsgChargeFull, CAbility::kMsgAbilityMaxCharge}));

    // Paused, or without a recharge, nothing comes back.
    charge->setCharges(false, 1.0f);
    // A frame of a whole second would add 0.25 if the recharge ran, which makes any leak through
    // the pause easy to see.
    charge->mbRechargePaused = 1;
    world.frame(1.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 1.0f);
    charge->mbRechargePaused = 0;
    // An override of 0 switches the recharge off. The pause is lifted first so that the duration
    // alone is what stops the count.
    charge->modifyRechargeDuration(CAbilityCharge::kSetOverride, 0.0f);
    world.frame(1.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 1.0f);
}

TEST(ChargeTest, ANegativeBaseRechargeMeansNone)
{
    AbilityWorld world({chargeOf(2.0f)}); // recharge duration -1
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    EXPECT_EQ(charge->getRechargeDuration(), 0.0f);
    charge->modifyRechargeDuration(CAbilityCharge::kAddTerm, 3.0f); // -1 + 3 would be 2: still none
    EXPECT_EQ(charge->getRechargeDuration(), 0.0f);
    // An override takes the place of the negative base instead of adding to it, so it can turn a
    // recharge on where an added term could not.
    charge->modifyRechargeDuration(CAbilityCharge::kSetOverride, 2.0f);
    EXPECT_EQ(charge->getRechargeDuration(), 2.0f);
}

TEST(ChargeTest, AChargeThatStartsEmptyStartsItsRefillAndTheServerRefillsIt)
{
    TestAbility entry = chargeOf(2.0f);
    entry.startsEmpty = true;
    entry.refillCooldown = 0.5f;
    // Both roles run the same frames, so the rows differ only in who may change the count when the
    // timer ends. The timer itself already runs when the world is ready, because the charge
    // started at zero.
    for (bool server : {true, false}) {
        AbilityWorld world({entry});
        ASSERT_TRUE(world.ready());
        setServer(server);
        setClient(!server);
        CAbility* ability = world.ability("Bolt");
        EXPECT_EQ(ability->getStateId(), uint32_t(CAbility::kStateUnavailable));
        EXPECT_NEAR(ability->getRefillCooldownRemaining(), 0.5f, 1e-4f);
        for (int i = 0; i < 4; ++i)
            world.frame(0.25f);
        // The refill timer is gone everywhere; only the server changed the count.
        EXPECT_EQ(ability->getRefillCooldownRemaining(), 0.0f);
        // The refill brings the count to its maximum in one go, from 0 to 2, and the server sends
        // one message for it. The client's ability stays unavailable even though its timer is
        // over, since its count is still 0.
        EXPECT_FLOAT_EQ(ability->getCharges(), server ? 2.0f : 0.0f) << server;
        EXPECT_EQ(world.mSink.count(), server ? 1u : 0u) << server;
        EXPECT_EQ(ability->getStateId(), uint32_t(server ? CAbility::kStateReady : CAbility::kStateUnavailable));
    }
}

TEST(ChargeTest, CooldownModifiersRescaleRunningTimers)
{
    TestAbility entry = chargeOf(2.0f);
    entry.useCooldown = 2.0f;
    entry.refillCooldown = 4.0f;
    AbilityWorld world({entry});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbility* ability = world.ability("Bolt");
    ability->getCharge()->consume();
    world.frame(1.0f); // use cooldown 1 s left of 2, refill 3 s of 4
    // The added multiplier doubles both lengths, 2 to 4 and 4 to 8, and the time left grows by the
    // same factor: 1 s becomes 2 and 3 s become 6. A timer thus keeps the share of its length that
    // has already passed.
    ability->modifyCooldowns(CAbilityCharge::kAddMultiplier, false, true, true, 1.0f);
    EXPECT_NEAR(ability->getUseCooldownRemaining(), 2.0f, 1e-3f);
    EXPECT_NEAR(ability->getRefillCooldownRemaining(), 6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ability->getUseCooldown(), 4.0f);
    EXPECT_FLOAT_EQ(ability->getRefillCooldown(), 8.0f);
}

TEST(ChargeTest, ABoundMaximumFollowsItsAttribute)
{
    AbilityWorld world({chargeOf(2.0f)});
    ASSERT_TRUE(world.ready());
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    // A maximum bound to an attribute that went from 2 to 4 while the count
    // was 1 of 2 keeps half.
    charge->mQuantities[CAbilityCharge::kMaxCharges].mOverride = 4.0f; // what the attribute now reads
    // The fields are written directly, past the setters, so nothing is rescaled or announced
    // before onAttributeChanged() runs. The call then does the only scaling: 1 * 4 / 2 = 2.
    charge->mCharges = 1.0f;
    charge->mQuantities[CAbilityCharge::kMaxCharges].mAttributeIndex = 3;
    charge->onAttributeChanged(3, 2.0f, 4.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 2.0f);
    // Another attribute, or an old value of 0, changes nothing.
    charge->onAttributeChanged(4, 2.0f, 8.0f);
    // An old value of 0 has no ratio to scale by, so the count has to be left alone. The call
    // before it names index 4, while the maximum is bound to index 3.
    charge->onAttributeChanged(3, 0.0f, 8.0f);
    EXPECT_FLOAT_EQ(charge->getCharges(), 2.0f);
}

TEST(ChargeTest, AFreeUseTakesNothing)
{
    AbilityWorld world({chargeOf(2.0f)});
    ASSERT_TRUE(world.ready());
    AbilityWorld::becomeHost();
    CAbilityCharge* charge = world.ability("Bolt")->getCharge();
    // The world is a host here, so consume() would normally spend and send. With the flag set the
    // count stays at 2 and the peers are told nothing.
    charge->mFreeUse = 1;
    charge->consume();
    EXPECT_FLOAT_EQ(charge->getCharges(), 2.0f);
    EXPECT_EQ(world.mSink.count(), 0u);
}
