// The reward queue without a world (every offer for no hero, as a stale
// handle gives): records and their limits, the bonus packing, the pacing
// after a screen closes and the offers that show nothing.
#include "Client/App/HostHooks.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Flows/Tests/InGameViewFixture.h"
#include "KivBase/Events/EventBus.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;

// Offers enter through the view's onRewards() or the event bus, and frames() then moves the queue
// on at 1/60 s a step. A test that needs records to stay pending first opens the run details,
// because an open screen holds the queue back.
class RewardQueueTest : public Testing::InGameViewFixture {
protected:
    // Sets only the mode and the roll id, so the hero fields keep their defaults. In these tests
    // mode 0 shows the Rewards screen, mode 1 the Store, and mode 2 is a pack for a Store already
    // open. The roll id comes back as the screen's userData().
    static StoreOffer offer(uint8_t mode, uint64_t roll)
    {
        StoreOffer result;
        result.mOfferMode = mode;
        result.mRollId = roll;
        return result;
    }
    // Compares object identity, not a screen kind. It dereferences the top entry, so the stack
    // must not be empty; the HUD's own entry sees to that.
    bool rewardsOnTop() const { return mpView->getStack()->getTopEntry()->userObject() == &mpView->rewards(); }
};

TEST_F(RewardQueueTest, TheItemsAStoreGaveAreCollectedOnCloseAndHandedToTheHudOnce)
{
    mpView->openScreen(SCREEN_REWARDS, nullptr, nullptr);
    mpView->rewards().addCeremonyEntry({7, "*Reward_A*", Kiv::Base::WString()});
    mpView->rewards().addCeremonyEntry({9, "*Reward_B*", Kiv::Base::WString()});
    // Calling the close callback directly moves the entries from the controller to the view while
    // the screen is still on the stack, so the collecting is checked apart from the hand-over.
    mpView->onRewardsClosed(&mpView->rewards());
    ASSERT_EQ(mpView->ceremonyEntries().size(), 2u);
    EXPECT_EQ(mpView->ceremonyEntries()[0].mValue, 7u);
    EXPECT_EQ(mpView->ceremonyEntries()[1].mName, "*Reward_B*");
    EXPECT_TRUE(mpView->rewards().takeCeremonyEntries().empty()) << "the controller handed its list over";
    mpView->closeScreen(SCREEN_REWARDS);
    // Forty frames, two thirds of a second, let the screen leave and the view pass its list to the
    // HUD, which empties the list and raises the counter to 1.
    frames(40);
    EXPECT_TRUE(mpView->ceremonyEntries().empty());
    EXPECT_EQ(mpView->ceremonyHandOvers(), 1u);
    frames(5);
    EXPECT_EQ(mpView->ceremonyHandOvers(), 1u) << "nothing more to hand over";
}

TEST_F(RewardQueueTest, OffersOfOneHeroInARowShareARecordUntilItIsFull)
{
    // Held back while a screen is open.
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    // Nine offers are one more than a record holds: roll ids 100 to 107 fill the first record and
    // 108 opens the second.
    for (uint64_t i = 0; i < 9; ++i) {
        StoreOffer o = offer(0, 100 + i);
        mpView->onRewards(o);
    }
    ASSERT_EQ(mpView->pendingCount(), 2u) << "a ninth offer starts a second record";
    EXPECT_EQ(mpView->pendingAt(0)->mOfferCount, 8u);
    EXPECT_EQ(mpView->pendingAt(1)->mOfferCount, 1u);
    EXPECT_EQ(mpView->pendingAt(1)->mOffers[0].mRollId, 108u);
    EXPECT_EQ(mpView->pendingAt(0)->kind(), 1);
}

TEST_F(RewardQueueTest, AFullRingDropsTheOfferWithOneWarning)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    // Exactly as many offers as the ring can hold, so every record is full and nothing has been
    // dropped yet.
    for (uint32_t i = 0; i < InGameView::kRingSize * PendingRewards::kMaxOffers; ++i) {
        StoreOffer o = offer(0, i);
        mpView->onRewards(o);
    }
    ASSERT_EQ(mpView->pendingCount(), InGameView::kRingSize);
    EXPECT_EQ(mpView->droppedRewards(), 0u);
    // The capture starts after the ring is filled, so the count covers only what the extra offer
    // logs.
    Kiv::Testing::LogCapture log;
    StoreOffer extra = offer(1, 999);
    mpView->onRewards(extra);
    EXPECT_EQ(mpView->droppedRewards(), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning,
                             "[InGameView] reward queue full: offer for slot 255 (source kind 1) dropped"),
              1u);
    EXPECT_EQ(mpView->pendingCount(), InGameView::kRingSize);
    for (uint32_t i = 0; i < InGameView::kRingSize; ++i)
        EXPECT_EQ(mpView->pendingAt(i)->mOfferCount, PendingRewards::kMaxOffers) << i;
    // A bonus still joins the last record.
    const uint32_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Bonus values are kept apart from the offers, so a record with no room for an offer still
    // takes them: eight 32-bit values become four 64-bit ones.
    mpView->onBonusRewards(nullptr, values);
    EXPECT_EQ(mpView->pendingAt(InGameView::kRingSize - 1)->mBonus.size(), 4u);
}

TEST_F(RewardQueueTest, BonusValuesPackLowThenHigh)
{
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    // Each pair is low half, then high half: 0xffffffff and 1 give 0x1ffffffff. The values travel
    // as int32_t, so a sign-extended low half would overwrite the high one, which this pair would
    // show.
    const uint32_t values[8] = {0x11111111u, 0xaaaaaaaau, 2, 0, 0xffffffffu, 1, 0, 0x80000000u};
    // Goes through the bus instead of calling onBonusRewards(), so the view's subscription and its
    // argument types are covered too. The cast gives the null actor the pointer type the event
    // carries.
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onBonusRewards"),
                                     static_cast<Kiv::Gameplay::CActor*>(nullptr), int32_t(values[0]),
                                     int32_t(values[1]), int32_t(values[2]), int32_t(values[3]), int32_t(values[4]),
                                     int32_t(values[5]), int32_t(values[6]), int32_t(values[7]));
    ASSERT_EQ(mpView->pendingCount(), 1u);
    EXPECT_EQ(mpView->pendingAt(0)->mBonus,
              (std::vector<uint64_t>{0xaaaaaaaa11111111ull, 2ull, 0x1ffffffffull, 0x8000000000000000ull}));
}

TEST_F(RewardQueueTest, ARecordShowsAtOnceAndTheNextAfterTheScreenClosedAndATenthsWait)
{
    StoreOffer first = offer(0, 1);
    mpView->onRewards(first);
    frames(1);
    EXPECT_EQ(mpView->pendingCount(), 0u);
    ASSERT_TRUE(rewardsOnTop()) << "room rewards open the Rewards screen";
    EXPECT_EQ(mpView->rewards().userData(), 1u);
    EXPECT_TRUE(mpView->isHudMenuOpen());
    // A record that comes while another screen is on top waits; the
    // details over the Rewards screen stop it until they leave.
    mpView->openScreen(SCREEN_RUN_DETAILS, nullptr, nullptr);
    EXPECT_FALSE(mpView->rewards().viewController()->getView()->hasFlag(C::kNodeActive));
    StoreOffer second = offer(1, 2);
    mpView->onRewards(second);
    // Twenty frames are a third of a second, longer than the 0.3 s wait, so the record is held by
    // the open screens and not by the timer.
    frames(20);
    EXPECT_EQ(mpView->pendingCount(), 1u);
    mpView->closeAllScreens();
    EXPECT_TRUE(mpView->rewards().viewController()->getView()->hasFlag(C::kNodeActive));
    frames(2);
    EXPECT_EQ(mpView->pendingCount(), 1u) << "the pacing runs once every screen is gone";
    // The Rewards screen leaves with its fade; 0.3 s after that the next
    // record shows.
    int left = -1;
    int shown = -1;
    // Notes the first frame on which the Rewards view has no parent and the first on which the
    // queue is empty. The limit of 120 frames, two seconds, ends the loop if either never comes.
    for (int frame = 0; frame < 120 && shown < 0; ++frame) {
        frames(1);
        if (left < 0 && !mpView->rewards().viewController()->getView()->hasParent())
            left = frame;
        if (mpView->pendingCount() == 0)
            shown = frame;
    }
    ASSERT_GE(left, 0);
    ASSERT_GE(shown, 0);
    // The wait is 18 frames at 60 per second; one frame less and two more are allowed for the step
    // on which each change is noticed.
    EXPECT_GE((shown - left) * kFrame, 0.3f - kFrame);
    EXPECT_LE((shown - left) * kFrame, 0.3f + 2 * kFrame);
    ASSERT_GE(entries(), 2u);
    EXPECT_EQ(mpView->getStack()->getTopEntry()->userObject(), &mpView->store());
    EXPECT_EQ(mpView->store().userData(), 2u);
}

// The trace hook is a plain function pointer without user data, so the lines have to be collected
// in a global.
std::vector<std::string> gTraced;
void traceInto(const char* line) { gTraced.push_back(line); }

// Each offer builds its screen once (one build line each), the room
// rewards as the shop.
TEST_F(RewardQueueTest, EachOfferBuildsItsScreenOnce)
{
    const HostHooks saved = getHostHooks();
    // A copy of the current hooks with only the trace replaced, so the other hooks go on working
    // during the test.
    HostHooks hooks = saved;
    hooks.mpTrace = &traceInto;
    setHostHooks(hooks);
    gTraced.clear();
    StoreOffer room = offer(0, 21);
    mpView->onRewards(room);
    frames(1);
    ASSERT_TRUE(rewardsOnTop());
    mpView->closeAllScreens();
    // One second covers the fade out and the 0.3 s wait, so the shop offer can show on the very
    // next frame.
    frames(60);
    StoreOffer shop = offer(1, 22);
    mpView->onRewards(shop);
    frames(1);
    setHostHooks(saved);
    std::vector<std::string> builds;
    // Keeps lines that start with "store " and contain " offer ", cut before " hero ". Comparing
    // the whole list then catches a second build as well as a wrong order.
    for (const std::string& line : gTraced)
        if (line.rfind("store ", 0) == 0 && line.find(" offer ") != std::string::npos)
            builds.push_back(line.substr(0, line.find(" hero ")));
    EXPECT_EQ(builds, (std::vector<std::string>{"store Rewards offer 21", "store Store offer 22"}));
}

TEST_F(RewardQueueTest, AnEnhancementPackWithNoStoreOpenShowsNothing)
{
    StoreOffer pack = offer(2, 5);
    mpView->onRewards(pack);
    frames(2);
    EXPECT_EQ(mpView->pendingCount(), 0u);
    EXPECT_EQ(entries(), 1u);
    StoreOffer unknown = offer(7, 6);
    mpView->onRewards(unknown);
    // Forty frames outlast the 0.3 s wait, so a screen that merely opened late would be seen here.
    frames(40);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(mpView->pendingCount(), 0u);
}

TEST_F(RewardQueueTest, WithTheStoreOnTopAnEnhancementPackReplacesItsOffer)
{
    StoreOffer shop = offer(1, 10);
    mpView->onRewards(shop);
    frames(2);
    ASSERT_EQ(mpView->getStack()->getTopEntry()->userObject(), &mpView->store());
    StoreOffer pack = offer(2, 11);
    // A record normally waits while a screen is open. The pack is taken at once because the Store
    // is on top, and the entry count stays at 2 since the Store is reused.
    mpView->onRewards(pack);
    frames(1);
    EXPECT_EQ(mpView->pendingCount(), 0u) << "fed into the open store the next frame";
    EXPECT_EQ(mpView->store().userData(), 11u);
    EXPECT_EQ(entries(), 2u);
}

} // namespace
} // namespace Kiv::Solvane
