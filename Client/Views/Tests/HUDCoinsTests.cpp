// The coin counters: the five kinds' amounts (a kind outside them reads 0
// with one Error line), the count times, and over the shipped layouts the
// counts up and down with their animations and sound, the seen rule, the
// hidden view, the staggered reveal, the snap without a player and the
// reload.
#include "Client/Views/HUD/HUDCoins.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Actions/RewardStoreActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Models/ProgressionFlags.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Actions/Action.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/FindMember.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;

// Needs no layout, since currencyAmount() works from the player's info alone. The amounts are set
// first, then the five known kinds are read, and only then does the log capture begin, so that it
// sees the lines of the unknown kinds.
TEST(HUDCoinsAmounts, TheFiveKindsReadTheirAttributesAndOthersReadZeroOnceReported)
{
    Testing::ContentWorld world;
    CPlayerInfo* info = nullptr;
    ASSERT_NE(world.addPlayer(&info), nullptr);
    ASSERT_NE(info, nullptr);
    // Kinds 15, 16 and 17 read the run's set (the base set of the counters'
    // table), kinds 0 and 1 the lifetime set (the current one).
    info->mRunStats.setValue(0, 0, 50.0f);
    // Kind 15 is a difference: attribute 0 less attribute 1 of the run's set, 50 - 8 = 42.
    info->mRunStats.setValue(1, 0, 8.0f);
    // Kinds 0 and 1 are differences in the lifetime set: 9 - 4 = 5 from attributes 2 and 3, and 7
    // - 2 = 5 from attributes 4 and 5.
    info->mLifetimeStats.setValue(2, 0, 9.0f);
    info->mLifetimeStats.setValue(3, 0, 4.0f);
    info->mLifetimeStats.setValue(4, 0, 7.0f);
    info->mLifetimeStats.setValue(5, 0, 2.0f);
    // Kind 16 is this one attribute, with nothing taken off.
    info->mRunStats.setValue(229, 0, 3.0f);
    // Kind 17 is again a difference, 6 - 1 = 5 from attributes 29 and 30 of the run's set.
    info->mRunStats.setValue(29, 0, 6.0f);
    info->mRunStats.setValue(30, 0, 1.0f);
    struct Case {
        uint32_t mKind;
        int32_t mAmount;
    };
    for (const Case& c : {Case{15, 42}, Case{0, 5}, Case{1, 5}, Case{16, 3}, Case{17, 5}})
        EXPECT_EQ(HUDCoins::currencyAmount(*info, c.mKind), c.mAmount) << c.mKind;

    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // The same kind is read twice but may log only one line. Kind 99 then gets a line of its own,
    // so the report is kept per kind and not once for all.
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 2), 0);
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 2), 0);
    EXPECT_EQ(HUDCoins::currencyAmount(*info, 99), 0);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "HUDCoins: currency kind 2 has no amount; it reads 0"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "HUDCoins: currency kind 99 has no amount; it reads 0"), 1u);
}

TEST(HUDCoinsAmounts, ACountRunsAtTheCountSpeedUpToTheLongestCount)
{
    struct Case {
        int32_t mShown;
        int32_t mTarget;
        float mSeconds;
    };
    // The time is the distance divided by the speed, in either direction, and is cut at the
    // longest count: 30 at 10 per second take 3 s, 100 would take 10 s and get 5, and 5 to 4 takes
    // 0.1 s.
    const Case cases[] = {{0, 30, 3.0f}, {12, 42, 3.0f}, {0, 100, 5.0f}, {500, 0, 5.0f}, {7, 7, 0.0f}, {5, 4, 0.1f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HUDCoins::countDuration(c.mShown, c.mTarget, HUDCoins::kDefaultCountDuration,
                                                HUDCoins::kDefaultCurrencyPerSecond),
                        c.mSeconds)
            << c.mShown << " -> " << c.mTarget;
    // The distance here is 4294967295, which does not fit an int32_t, so it must be taken in a
    // wider type. The lowest value is written as a subtraction because 2147483648 is not an int
    // literal.
    EXPECT_FLOAT_EQ(HUDCoins::countDuration(-2147483647 - 1, 2147483647, 5.0f, 10.0f), 5.0f) << "no overflow";
    // A speed of 0 must not be divided by; the count then gets the longest time.
    EXPECT_FLOAT_EQ(HUDCoins::countDuration(0, 10, 5.0f, 0.0f), 5.0f) << "no speed: the longest count";
}

// Each test starts with one player whose stats it changes through setCoins() and setTokens(). The
// bar takes new amounts in update(), and the harness's step moves the animations on, so run() has
// to alternate the two.
class HUDCoinsTest : public Testing::HudMarkupTest {
protected:
    // The second layout is for PortraitCoins, which two of the tests create.
    HUDCoinsTest() : HudMarkupTest({"UI/Layouts/HUD/HUDCoins.xaml", "UI/Layouts/HUD/PortraitCoins.xaml"}, {}) {}
    void SetUp() override
    {
        // The base goes first, because the player is added to the world it provides.
        HudMarkupTest::SetUp();
        mpPlayer = mWorld->addPlayer(&mpInfo);
        ASSERT_NE(mpInfo, nullptr);
    }
    // Kind 15 is the run's coins less the spent ones; kind 16 the run's
    // revive tokens.
    void setCoins(float coins) { mpInfo->mRunStats.setValue(0, 0, coins); }
    void setTokens(float tokens) { mpInfo->mRunStats.setValue(229, 0, tokens); }
    // Frames of the counter's update and the tree's actions, 1/60 s each.
    void run(HUDCoins& coins, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The update comes before the step, so that a count begun in this frame already has
            // its animations in the tree when the actions advance.
            coins.update();
            mHarness.step();
        }
    }
    static Kiv::UI::Label* amountLabel(const HUDCoins& coins, uint32_t kind)
    {
        // The counter is looked up at every call, so the label is also the current one after a
        // reload. The result is null for a kind the bar does not have and for an element that is
        // not a label.
        const HUDCoins::CounterState* state = coins.counter(kind);
        return state ? dynamic_cast<Kiv::UI::Label*>(state->mpElement) : nullptr;
    }
    static uint32_t chainLength(const Kiv::Composite::Node* node)
    {
        uint32_t length = 0;
        // Walks the node's linked list of actions; a null node counts as 0.
        for (Kiv::Composite::Action* action = node ? node->mpActions : nullptr; action; action = action->getNext())
            ++length;
        return length;
    }

    G::CActor* mpPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
};

TEST_F(HUDCoinsTest, ARiseCountsAtTheCountSpeedWithGainAndTheKindsEffect)
{
    // Created before the bar, so that it is in place for every sound the bar requests and outlives
    // it.
    Kiv::Testing::RecordingAudioEngine audio;
    HUDCoins coins;
    mHarness.add(coins);
    EXPECT_EQ(coins.gainSound(), "event:/UI/HUD/CoinGain");
    // Set before the player is bound, so the bar starts at 12 without a count. The later change to
    // 42 then counts 30 coins, which takes 3 s or 180 frames.
    setCoins(12.0f);
    coins.bindPlayer(mpPlayer);
    ASSERT_NE(amountLabel(coins, 15), nullptr);
    EXPECT_EQ(coins.counter(15)->mShown, 12);
    setCoins(42.0f);
    run(coins, 1);
    EXPECT_TRUE(coins.counter(15)->mbAnimating);
    EXPECT_TRUE(coins.controller().getView()->hasActions()) << "the kind's pickup effect";
    // The list holds exactly one entry: binding the player made no sound, and the count asks for
    // its sound once.
    EXPECT_EQ(audio.mRequests, (std::vector<std::string>{"event event:/UI/HUD/CoinGain looping=0"}));
    run(coins, 5);
    EXPECT_GT(amountLabel(coins, 15)->mScale.x, 1.0f) << "Gain grows the amount";
    run(coins, 168); // 2.9 s in
    EXPECT_TRUE(coins.counter(15)->mbAnimating);
    EXPECT_LT(coins.counter(15)->mShown, 42);
    // 174 frames have run so far, or 2.9 s. Twelve more end at 3.1 s, just past the end of the
    // count.
    run(coins, 12);
    EXPECT_FALSE(coins.counter(15)->mbAnimating);
    EXPECT_EQ(coins.counter(15)->mShown, 42);
    EXPECT_EQ(amountLabel(coins, 15)->getText().str(), "42");
    // The bar is local to the test while the harness belongs to the fixture, so it must leave the
    // tree before it is destroyed.
    coins.removeFromParent(false);
}

TEST_F(HUDCoinsTest, AFallCountsAtMostTheLongestCountWithLoseAndNoEffect)
{
    Kiv::Testing::RecordingAudioEngine audio;
    HUDCoins coins;
    mHarness.add(coins);
    setCoins(500.0f);
    coins.bindPlayer(mpPlayer);
    // At 10 per second a fall of 500 would take 50 s, so the longest count of 5 s applies, which
    // is 300 frames.
    setCoins(0.0f);
    run(coins, 6);
    EXPECT_FALSE(coins.controller().getView()->hasActions()) << "no pickup effect";
    EXPECT_LT(amountLabel(coins, 15)->mScale.x, 1.0f) << "Lose shrinks the amount";
    EXPECT_EQ(audio.mRequests, (std::vector<std::string>{"event event:/UI/HUD/CoinLose looping=0"}));
    run(coins, 288); // 4.9 s in
    EXPECT_TRUE(coins.counter(15)->mbAnimating);
    // Goes from frame 294 to frame 306, across the end at 300.
    run(coins, 12);
    EXPECT_FALSE(coins.counter(15)->mbAnimating);
    EXPECT_EQ(amountLabel(coins, 15)->getText().str(), "0");
    coins.removeFromParent(false);
}

TEST_F(HUDCoinsTest, ANewTargetDuringACountRestartsItFromTheShownAmount)
{
    Kiv::Testing::RecordingAudioEngine audio;
    HUDCoins coins;
    mHarness.add(coins);
    setCoins(12.0f);
    coins.bindPlayer(mpPlayer);
    setCoins(42.0f);
    // One second of a count of three, so the shown amount must lie strictly between the two ends.
    run(coins, 60);
    const int32_t midway = coins.counter(15)->mShown;
    EXPECT_GT(midway, 12);
    EXPECT_LT(midway, 42);
    setCoins(100.0f);
    // From the shown amount to 100 takes the longest count, 5 s: the first
    // count's end (2 s from here) neither jumps nor stops it.
    int32_t last = midway;
    int32_t largestStep = 0;
    // 290 frames are about 4.8 s, just short of the new count's end. The shown amount may never
    // fall, which a restart from 12 would cause, nor move by more than 2 in a frame, which a jump
    // to either target would.
    for (int frame = 0; frame < 290; ++frame) {
        run(coins, 1);
        const int32_t now = coins.counter(15)->mShown;
        EXPECT_GE(now, last) << "frame " << frame;
        largestStep = std::max(largestStep, now - last);
        last = now;
    }
    EXPECT_LE(largestStep, 2);
    EXPECT_TRUE(coins.counter(15)->mbAnimating);
    EXPECT_LT(coins.counter(15)->mShown, 100);
    // 310 frames after the change, past the 5 s, the count must have ended at 100.
    run(coins, 20);
    EXPECT_FALSE(coins.counter(15)->mbAnimating);
    EXPECT_EQ(amountLabel(coins, 15)->getText().str(), "100");
    coins.removeFromParent(false);
}

TEST_F(HUDCoinsTest, ANeverSeenCurrencyShowsOnceItRisesAndStaysSeen)
{
    HUDCoins coins;
    mHarness.add(coins);
    coins.bindPlayer(mpPlayer);
    // A counter is shown if the player owns some of the currency or has seen it before; here
    // neither holds.
    EXPECT_FALSE(coins.counter(16)->mbVisible) << "never seen, none owned";
    setTokens(2.0f);
    run(coins, 2);
    EXPECT_TRUE(coins.counter(16)->mbVisible);
    EXPECT_TRUE(PlayerInfo::hasSeenCurrency(mpPlayer, 16)) << "marked seen";
    setTokens(0.0f);
    // The count from 2 down to 0 needs only 0.2 s, so a second is ample. With nothing owned any
    // more, only the seen mark can keep the counter visible.
    run(coins, 60);
    coins.snapToPlayer();
    EXPECT_EQ(coins.counter(16)->mShown, 0);
    EXPECT_TRUE(coins.counter(16)->mbVisible) << "seen before";
    coins.removeFromParent(false);
}

// A count of an owned currency marks it seen once: the mark is a request to
// the server, and a count runs the seen rule every frame.
TEST_F(HUDCoinsTest, ACountMarksItsCurrencySeenOnce)
{
    // Registers itself as the dispatch observer for as long as it lives. It is declared before the
    // bar and so destroyed after it, and its destructor clears the observer so that no later
    // action calls a dead object.
    struct Marks : Kiv::Gameplay::ActionDispatchObserver {
        Marks() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
        ~Marks() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
        void onApplied(const Kiv::Gameplay::GameplayAction& action) override
        {
            // Other actions also pass through here; the cast keeps only the marks.
            if (const auto* mark = dynamic_cast<const ActionMarkCurrencySeen*>(&action))
                mCurrencies.push_back(mark->mCurrencyId);
        }
        std::vector<int32_t> mCurrencies;
    } marks;
    HUDCoins coins;
    mHarness.add(coins);
    coins.bindPlayer(mpPlayer);
    // 20 tokens at 10 per second count for 2 s, so the 62 frames below stay within the count and
    // the seen rule runs in each of them.
    setTokens(20.0f);
    run(coins, 2);
    ASSERT_TRUE(coins.counter(16)->mbAnimating) << "a count of two seconds";
    run(coins, 60);
    // Exactly one entry: kind 16 is not marked again by later frames, and kind 15, of which the
    // player owns none, is not marked at all.
    EXPECT_EQ(marks.mCurrencies, (std::vector<int32_t>{16}));
    EXPECT_TRUE(PlayerInfo::hasSeenCurrency(mpPlayer, 16));
    coins.removeFromParent(false);
}

// The run's coins hide whenever a mode of kind 0 is running, owned and seen
// or not; the other kinds, and other modes, are left to the seen rule.
TEST_F(HUDCoinsTest, TheRunsCoinsHideInAModeOfKindZero)
{
    struct Case {
        int32_t mModeKind; // -1: no mode
        bool mbCoinsShown;
    };
    // The case without a mode has to come first, since an added mode stays in the world for the
    // cases after it.
    for (const Case& c : {Case{-1, true}, Case{2, true}, Case{0, false}}) {
        if (c.mModeKind >= 0) {
            mWorld->setModeI32(GameModeLayout::kModeKind, c.mModeKind);
            // The kind is set before a mode is added, so the new mode starts with it. In the last
            // case the mode already exists and only its kind changes.
            if (!GameModeHelpers::currentModeOrNull()) {
                ASSERT_NE(mWorld->addMode(), nullptr);
            }
        }
        ASSERT_EQ(GameModeHelpers::currentModeKind(), c.mModeKind);
        // The bar is new for each case but the player is not, so from the second case on the coins
        // have already been seen. The last case thus shows that the mode hides even a seen
        // currency.
        HUDCoins coins;
        mHarness.add(coins);
        setCoins(12.0f);
        setTokens(1.0f);
        coins.bindPlayer(mpPlayer);
        run(coins, 2);
        EXPECT_EQ(coins.counter(15)->mbVisible, c.mbCoinsShown) << "mode kind " << c.mModeKind;
        EXPECT_TRUE(PlayerInfo::hasSeenCurrency(mpPlayer, 15)) << "owned coins are marked seen all the same";
        EXPECT_TRUE(coins.counter(16)->mbVisible) << "mode kind " << c.mModeKind;
        coins.removeFromParent(false);
    }
}

TEST_F(HUDCoinsTest, WhileHiddenTargetsFollowButShownAmountsStay)
{
    HUDCoins coins;
    mHarness.add(coins);
    setCoins(5.0f);
    coins.bindPlayer(mpPlayer);
    // Hidden before the amount changes, so the 30 frames below run with a difference that must not
    // start a count.
    coins.setShown(false);
    setCoins(25.0f);
    run(coins, 30);
    EXPECT_EQ(coins.counter(15)->mTarget, 25);
    EXPECT_EQ(coins.counter(15)->mShown, 5);
    EXPECT_FALSE(coins.counter(15)->mbAnimating);
    coins.setShown(true);
    // One frame is enough: the target is already 25, and the update finds the shown amount still
    // at 5.
    run(coins, 1);
    EXPECT_TRUE(coins.counter(15)->mbAnimating) << "the difference counts once shown";
    coins.removeFromParent(false);
}

TEST_F(HUDCoinsTest, ShowingQueuesOneMoreDelayPerPosition)
{
    HUDCoins coins;
    ASSERT_EQ(coins.mCount, 4u);
    coins.playNodeReveal(false);
    // Position i waits i delays and then plays NodeShow, so its chain has i + 1 actions: 1 for
    // Node0 and 4 for Node3.
    for (uint32_t i = 0; i < 4; ++i) {
        Kiv::Composite::Node* node = Kiv::UI::findMemberByHash(
            coins.controller().getView(), Kiv::Base::hashFnv1a(("Node" + std::to_string(i)).c_str()));
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(chainLength(node), i + 1) << "delays, then NodeShow";
    }
    // The reveal's chains are still queued, as nothing has stepped them. Hiding must replace them:
    // if it added to them, Node3 would have 5 actions and not 1.
    coins.playNodeReveal(true);
    for (uint32_t i = 0; i < 4; ++i) {
        Kiv::Composite::Node* node = Kiv::UI::findMemberByHash(
            coins.controller().getView(), Kiv::Base::hashFnv1a(("Node" + std::to_string(i)).c_str()));
        EXPECT_EQ(chainLength(node), 1u) << "NodeHide at once";
        // Stops the actions by hand, because this bar is in no harness tree that would run them to
        // their end.
        node->stopAllActions();
    }
}

TEST_F(HUDCoinsTest, ASnapWithoutAPlayerIsAnInconsistency)
{
    HUDCoins coins;
    // The error text is global, so it is emptied first; what is read below can then come only from
    // snapToPlayer().
    Kiv::Base::setErrorText("");
    coins.snapToPlayer();
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    EXPECT_FALSE(coins.counter(15)->mbHasValue);
}

TEST_F(HUDCoinsTest, AReloadShowsTheLastAmountsAndTheSecondBarLeavesOutItsKinds)
{
    HUDCoins coins;
    setCoins(7.0f);
    coins.bindPlayer(mpPlayer);
    // The label is fetched again after the reload, and the amount has to be in it without another
    // bind or update.
    coins.controller().reload();
    ASSERT_NE(amountLabel(coins, 15), nullptr);
    EXPECT_EQ(amountLabel(coins, 15)->getText().str(), "7");
    EXPECT_TRUE(coins.counter(15)->mbVisible);

    HUDCoins second;
    // Taken before the removal, because counter(16) is null afterwards while the element still
    // exists and must be hidden and inactive.
    Kiv::UI::Control* token = second.counter(16)->mpElement;
    ASSERT_NE(token, nullptr);
    EXPECT_TRUE(second.removeCurrency(15));
    EXPECT_TRUE(second.removeCurrency(16));
    // A kind that is already gone is reported with false and changes nothing.
    EXPECT_FALSE(second.removeCurrency(16));
    EXPECT_EQ(second.counter(16), nullptr);
    EXPECT_FALSE(token->isVisible());
    EXPECT_FALSE(token->isActive());
    // Binding a player refreshes the counters the bar still has and must not bring a removed kind
    // back.
    second.bindPlayer(mpPlayer);
    EXPECT_EQ(second.counter(15), nullptr) << "never shown again";

    PortraitCoins portrait;
    EXPECT_EQ(portrait.mCount, 2u);
    EXPECT_NE(portrait.counter(15)->mpElement, nullptr);
    EXPECT_NE(portrait.counter(16)->mpElement, nullptr);
}

// The co-op portrait's counter follows local player 0 until its portrait
// hands it an actor, then that actor's amounts of kinds 15 and 16.
TEST_F(HUDCoinsTest, PortraitCoinsFollowTheFirstLocalPlayerUntilGivenAnActor)
{
    CPlayerInfo* otherInfo = nullptr;
    G::CActor* other = mWorld->addPlayer(&otherInfo);
    ASSERT_NE(otherInfo, nullptr);
    setCoins(7.0f);
    setTokens(2.0f);
    // These amounts differ from those of the first player, 30 and 5 against 7 and 2, so the
    // targets tell whose stats were read.
    otherInfo->mRunStats.setValue(0, 0, 30.0f);
    otherInfo->mRunStats.setValue(229, 0, 5.0f);
    // Makes mpPlayer the first local player, whom the portrait falls back on until it has an actor
    // of its own.
    G::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 0);
    PortraitCoins portrait;
    EXPECT_EQ(portrait.resolvePlayer(), mpPlayer) << "no actor yet: the first local player";
    portrait.snapToPlayer();
    EXPECT_EQ(portrait.counter(15)->mTarget, 7);
    EXPECT_EQ(portrait.counter(16)->mTarget, 2);
    // The targets below are checked without an update, so setActor() must itself take over the new
    // actor's amounts.
    portrait.setActor(other);
    EXPECT_EQ(portrait.resolvePlayer(), other);
    EXPECT_EQ(portrait.counter(15)->mTarget, 30);
    EXPECT_EQ(portrait.counter(16)->mTarget, 5);
    EXPECT_EQ(portrait.counter(0), nullptr) << "only kinds 15 and 16";
    // The local player is global state and would otherwise still point to this test's actor once
    // its world is gone.
    G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
}

} // namespace
} // namespace Kiv::Solvane
