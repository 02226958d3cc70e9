// The HUD node's player widgets and effects: who each portrait shows, what a
// portrait press reports, the coin and boss bars, the reward-ceremony mode,
// the menu collapse, the respawn grading, the death fade, the waiting
// overlays and the PIN banner.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Models/Announcer.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/StringsWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using G::CActor;
using Kiv::Composite::eventIdFromName;
using Kiv::Composite::ValueEvent;

// The owner's calls in order, with the actors of the portrait presses.
class Owner : public InGameHUDVC::Listener {
public:
    // Keeps both actors beside the log entry, so a test can check who was pressed and who pressed.
    // A HUD that calls the wrong callback shows up as a wrong word in mCalls.
    void onPortraitPressed(CActor* target, CActor* selecting) override
    {
        mCalls.push_back("portrait");
        mpTarget = target;
        mpSelecting = selecting;
    }
    void onMenuButtonPressed(CActor*) override {}
    void onElementMaskChanged() override
    {
        mCalls.push_back("mask");
        // Every mask report is logged above, but the snapshot below is taken only while a node is
        // watched. Tests that leave mpWatched null get a plain count of reports and an empty
        // mHiddenAtReports.
        if (!mpWatched)
            return;
        // The watched ids hidden at this report, in the watched order.
        std::string hidden;
        // Asks the node itself during the callback, so the string shows the mask as it stands in
        // the middle of the HUD's work. With ids 1, 18, 22 watched and 1 and 18 hidden so far, it
        // is "1 18".
        for (int32_t id : mWatchedIds)
            if (!mpWatched->isElementVisible(id))
                hidden += (hidden.empty() ? "" : " ") + std::to_string(id);
        mHiddenAtReports.push_back(hidden);
    }
    void onPickupButtonPressed(CActor*) override {}
    void onRewardOfferButtonPressed(CActor*) override {}
    void onShopButtonPressed(CActor*) override {}
    void onLifetimeStatsButtonPressed(CActor*) override {}
    void onUpgradeButtonPressed(CActor*, int32_t) override {}
    void onArtifactsButtonPressed(CActor*) override {}
    void onInteractionButtonPressed(CActor*) override {}
    void onSwapPlayerButtonPressed(CActor*) override {}
    void onCeremonyDone() override { mCalls.push_back("ceremonyDone"); }
    void onArenaDocksButtonPressed(CActor*) override {}
    void onArenaCityButtonPressed(CActor*) override {}
    void onArenaSewersButtonPressed(CActor*) override {}
    void onEmptyPortraitPressed() override { mCalls.push_back("emptyPortrait"); }
    // This query doubles as a trace. CeremonyMode looks for "refresh" in the log to prove that the
    // HUD asks again for its available buttons once a ceremony is done.
    bool isInteractionAvailable() override
    {
        mCalls.push_back("refresh");
        return false;
    }
    bool isShopAvailable() override { return false; }
    bool isLifetimeStatsAvailable() override { return false; }
    bool isArtifactsAvailable() override { return false; }
    bool isFortuneUpgradeAvailable() override { return false; }
    bool isCombatUpgradeAvailable() override { return false; }
    bool isTouchControlMode() override { return false; }
    bool isRemoteClient() override { return false; }
    bool isFlexHexAvailable() override { return false; }
    void onInfoButtonPressed(Kiv::Composite::Event&) override {}
    void setControlMode(uint8_t) override {}
    // Start and end get separate words, so a test can pin the position of each among the mask
    // reports and the other calls.
    void onCeremonyActive(bool active) override { mCalls.push_back(active ? "ceremonyOn" : "ceremonyOff"); }
    void onFlexHexButtonPressed(CActor*) override {}

    std::vector<std::string> mCalls;
    // With a watched node: at each mask report, which of the watched ids
    // are hidden.
    const InGameHUDVC* mpWatched = nullptr;
    // Both lists keep the order they are filled in. The ceremony test compares them position by
    // position, so sorting either one would break it.
    std::vector<int32_t> mWatchedIds;
    std::vector<std::string> mHiddenAtReports;
    CActor* mpTarget = nullptr;
    CActor* mpSelecting = nullptr;
};

// Shared ground for the HUD tests: the pools and the string table live from SetUp to TearDown,
// while the world is a member and outlives both. Each test builds its HUD as a local, so the node
// is gone before TearDown counts the actions.
class HudPlayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Composite::ActionPool::create();
        Kiv::Base::Localization::init();
    }
    void TearDown() override
    {
        // The local player table is static and would otherwise carry this test's actors into the
        // next test, after mWorld has gone with the fixture.
        G::ActorHelpers::clearLocalPlayers();
        Kiv::Base::Localization::shutdown();
        // The count is read before the pool is destroyed. By now the test's HUD has been
        // destructed, so an action still taken was leaked by a node rather than merely still
        // running.
        EXPECT_EQ(Kiv::Composite::ActionPool::getTakenCount(), 0u) << "actions were not released";
        Kiv::Composite::ActionPool::destroy();
        Kiv::Composite::LayoutPool::destroy();
    }

    // A player actor with its per-player component.
    CActor* addPlayer()
    {
        // The checks here are EXPECT and not ASSERT because a gtest ASSERT returns without a value
        // and so can't stand in a function that returns one.
        CActor* actor = mWorld.addActor();
        EXPECT_NE(actor, nullptr);
        EXPECT_NE(G::createComponent(actor, CPlayerInfo::sTypeIndex), nullptr);
        return actor;
    }
    // Returns one entry per portrait, with null for an empty one, so a single comparison checks
    // both who is shown and where. padSet picks the pad portraits when true and the touch
    // portraits when false.
    static std::vector<CActor*> shown(InGameHUDVC& hud, bool padSet)
    {
        std::vector<CActor*> actors;
        for (uint32_t slot = 0; slot < InGameHUDVC::kPortraits; ++slot)
            actors.push_back(hud.portraitActor(padSet, slot));
        return actors;
    }
    // The players' actors in the world's enumeration order.
    static std::vector<CActor*> players()
    {
        // Room for eight is ample: the tests here add at most four players at a time. Tests that
        // depend on who is collected first take the order from this list and not from the order of
        // their addPlayer calls.
        G::Component* found[8] = {};
        const uint32_t count = G::enumerateComponents(found, 8, CPlayerInfo::sTypeIndex, false);
        std::vector<CActor*> actors;
        // The enumeration yields the per-player components, so each one is led back through its
        // parent to the actor that the portraits hold.
        for (uint32_t i = 0; i < count; ++i)
            actors.push_back(G::findActor(found[i]->parent()));
        return actors;
    }
    static void step(InGameHUDVC& hud, float dt) { static_cast<Kiv::Composite::Node&>(hud).update(dt); }

    Testing::ContentWorld mWorld;
};

// --- portraits --------------------------------------------------------------------

TEST_F(HudPlayersTest, PortraitAssignment)
{
    // Both layouts run in one test against the same world, so each pass must start without local
    // players and without actors from the pass before.
    for (bool corners : {false, true}) {
        SCOPED_TRACE(corners ? "corners" : "one local, three remote, no corners");
        G::ActorHelpers::clearLocalPlayers();
        for (uint32_t i = 0; i < 4; ++i)
            addPlayer();
        // The collection order is the world's enumeration order; its first
        // player is the local one.
        std::vector<CActor*> order = players();
        // Fatal on purpose: the lines below index order[0], and the comparisons need exactly one
        // player per portrait.
        ASSERT_EQ(order.size(), 4u);
        G::ActorHelpers::setLocalPlayerActor(order[0], 0, 0);
        InGameHUDVC hud;
        hud.buildLayout(corners);
        for (bool padSet : {false, true}) {
            // The touch and pad sets are assigned by separate calls. Each is synced before it is
            // read, since syncing one says nothing about the other.
            hud.syncPortraits(padSet);
            if (!corners) {
                // The local player owns portrait 0; the others fill 1 to 3
                // in collection order, and keep them frame after frame.
                EXPECT_EQ(shown(hud, padSet), order);
                // A second pass over unchanged players must be stable. An assignment that looked
                // only for free portraits would seat the players already shown a second time or
                // move them.
                hud.syncPortraits(padSet);
                EXPECT_EQ(shown(hud, padSet), order);
            } else {
                // Only local slot 0 has a player: portrait 0 is its, the
                // others fill the free portraits.
                EXPECT_EQ(hud.portraitActor(padSet, 0), order[0]);
            }
        }
        for (CActor* actor : order)
            G::freeComponentNow(actor);
    }
}

TEST_F(HudPlayersTest, ARemotePlayerBeforeTheLocalOneWaitsAFrame)
{
    // Kept as the assignment states it: a remote player collected before
    // the local one takes the empty portrait 0, loses it to the local
    // player in the same pass and takes a free one the next frame.
    addPlayer();
    // Two players are enough to show the effect: one that is remote and one that is local. Which
    // of them is collected first is read from players() below.
    addPlayer();
    std::vector<CActor*> order = players();
    ASSERT_EQ(order.size(), 2u);
    // Making the second collected player local is what sets up the case. With order[0] local, as
    // in PortraitAssignment, nobody would be pushed out of portrait 0.
    G::ActorHelpers::setLocalPlayerActor(order[1], 0, 0);
    InGameHUDVC hud;
    hud.syncPortraits(false);
    // Traced: order[0] is remote and takes portrait 0, then order[1] is local and claims it. The
    // pass has already gone by order[0], so portraits 1 to 3 stay empty until the next call.
    EXPECT_EQ(shown(hud, false), (std::vector<CActor*>{order[1], nullptr, nullptr, nullptr}));
    hud.syncPortraits(false);
    EXPECT_EQ(shown(hud, false), (std::vector<CActor*>{order[1], order[0], nullptr, nullptr}));
}

TEST_F(HudPlayersTest, CornersGiveEachLocalSlotItsOwnPortrait)
{
    CActor* first = addPlayer();
    CActor* second = addPlayer();
    CActor* third = addPlayer();
    // Here the actors are used in the order they were added. Each is tied to its own local slot,
    // so the result doesn't depend on the order the world enumerates them in.
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    G::ActorHelpers::setLocalPlayerActor(second, 1, 1);
    G::ActorHelpers::setLocalPlayerActor(third, 2, 2);
    InGameHUDVC hud;
    hud.buildLayout(true);
    hud.syncPortraits(true);
    // Local slots 0, 1 and 2 fill the portraits of the same number. Nobody plays in slot 3, so its
    // corner stays empty.
    EXPECT_EQ(shown(hud, true), (std::vector<CActor*>{first, second, third, nullptr}));
}

TEST_F(HudPlayersTest, APlayerWhoLeavesLeavesAnEmptyPortrait)
{
    // The two passes differ only in whether an empty portrait is hidden. Letting go of the actor
    // must work the same way in both.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hide unassigned" : "keep unassigned");
        G::ActorHelpers::clearLocalPlayers();
        addPlayer();
        addPlayer();
        const std::vector<CActor*> order = players();
        ASSERT_EQ(order.size(), 2u);
        CActor* local = order[0];
        CActor* remote = order[1];
        G::ActorHelpers::setLocalPlayerActor(local, 0, 0);
        InGameHUDVC hud;
        hud.buildLayout(false, InGameHUDVC::InputFacts{});
        hud.setElementVisible(19, true, false);
        hud.setHideUnassignedPortraits(hide);
        hud.syncPortraits(false);
        // Fatal because the rest of the pass is about emptying portrait 1, which would pass
        // trivially if the remote player had never been there.
        ASSERT_EQ(hud.portraitActor(false, 1), remote);
        // The player leaves: its per-player component goes, and its owner
        // clears its portraits.
        G::freeComponentNow(G::findChild<CPlayerInfo>(remote));
        // The component goes first and the portrait is cleared before the sync. If the player
        // still had its component, the sync would collect it again and put it straight back. The
        // actor itself is still alive, so its world id can be read here.
        hud.clearPortraitsOfActor(G::getWorldId(remote));
        hud.syncPortraits(false);
        EXPECT_EQ(hud.portraitActor(false, 1), nullptr);
        EXPECT_FALSE(hud.getTouchPortrait(1)->hasActor());
        // The empty portrait follows the setting: hidden when hide is true, kept on screen
        // otherwise. Portrait 0 has a player and stays visible in both passes.
        EXPECT_EQ(hud.getTouchPortrait(1)->isVisible(), !hide);
        EXPECT_TRUE(hud.getTouchPortrait(0)->isVisible());
        // Frees both actors so that the next pass again enumerates exactly two players.
        G::freeComponentNow(local);
        G::freeComponentNow(remote);
    }
}

TEST_F(HudPlayersTest, ADeadPlayersPortraitLetsGo)
{
    CActor* hero = addPlayer();
    InGameHUDVC hud;
    // Nothing clears the portrait in this test. The actor is freed behind the HUD's back, and the
    // portrait has to notice that by itself and answer null, not hand out a pointer to a dead
    // actor.
    hud.setPlayerActor(hero, 1);
    G::freeComponentNow(hero);
    EXPECT_EQ(hud.portraitActor(false, 1), nullptr);
    EXPECT_FALSE(hud.getTouchPortrait(1)->hasActor());
}

TEST_F(HudPlayersTest, SetPlayerActorAboveTheFourSlotsTouchesNoPortrait)
{
    CActor* hero = addPlayer();
    InGameHUDVC hud;
    // The slot number only guards the portraits. The coin bar and the ability tray take the player
    // for slot 7 as well, while portraits exist for slots 0 to 3.
    hud.setPlayerActor(hero, 7);
    EXPECT_EQ(hud.getCoinBar(0)->mpActor, hero);
    EXPECT_EQ(hud.getAbilityTray()->mpActor, hero);
    for (uint32_t slot = 0; slot < InGameHUDVC::kPortraits; ++slot) {
        EXPECT_FALSE(hud.getTouchPortrait(slot)->hasActor()) << slot;
        EXPECT_FALSE(hud.getPadPortrait(slot)->hasActor()) << slot;
    }
    // The same call with a slot in range reaches both sets at once, so the empty portraits above
    // are due to the slot and not to the actor.
    hud.setPlayerActor(hero, 2);
    EXPECT_EQ(hud.getTouchPortrait(2)->getActor(), hero);
    EXPECT_EQ(hud.getPadPortrait(2)->getActor(), hero);
}

TEST_F(HudPlayersTest, SelectionAndPressReportThePortraitAndThePressingPlayer)
{
    // A portrait press looks up which devices are assigned to players, so the input map must exist
    // before the first press.
    InputMap::create();
    CActor* first = addPlayer();
    CActor* second = addPlayer();
    G::ActorHelpers::setLocalPlayerActor(first, 0, 0);
    // Local slot 1 but input slot 7. The two numbers differ so that the test can tell which one a
    // press uses to find the pressing player.
    G::ActorHelpers::setLocalPlayerActor(second, 1, 7);
    InGameHUDVC hud;
    Owner owner;
    hud.setListener(&owner);
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    hud.setPlayerActor(second, 1);
    hud.setElementVisible(19, true, false);
    // Selection outside touch control works on the pad set. Both a filled portrait and an empty
    // one are shown, so that each outcome can be reached.
    hud.getPadPortrait(1)->setShown(true);
    hud.getPadPortrait(2)->setShown(true);

    // Slot 4 does nothing; a slot that shows a player reports it.
    hud.selectPortrait(4, 0);
    EXPECT_TRUE(owner.mCalls.empty());
    // Portrait 1 shows second, and the 0 names the selecting player, which is first. Swapping
    // target and selecting actor would fail one of the two checks.
    hud.selectPortrait(1, 0);
    EXPECT_EQ(owner.mpTarget, second);
    EXPECT_EQ(owner.mpSelecting, first);
    hud.selectPortrait(2, 0);
    EXPECT_EQ(owner.mCalls.back(), "emptyPortrait");

    // A press takes input slot 0 while no device plays in input slot 7,
    // and input slot 7 when one does.
    owner.mpSelecting = nullptr;
    // The selecting actor was set to null above, so the value that selectPortrait left behind
    // can't satisfy the check that follows.
    hud.getTouchPortrait(1)->press();
    EXPECT_EQ(owner.mpTarget, second);
    // Input slot 0 belongs to first, so this press on the portrait of second is credited to first.
    EXPECT_EQ(owner.mpSelecting, G::ActorHelpers::getLocalPlayerActorForInput(0));
    LocalPlayerSlots slots;
    // Giving the keyboard to a player is the only change before the next press. The same portrait
    // then reports second, the actor registered for input slot 7.
    slots.assign(InputMap::kKeyboardDevice, 1);
    InputMap::get()->setPlayerDevices(slots);
    ASSERT_TRUE(InputMap::get()->isKeyboardAssigned());
    hud.getTouchPortrait(1)->press();
    EXPECT_EQ(owner.mpSelecting, G::ActorHelpers::getLocalPlayerActorForInput(7));
    hud.getTouchPortrait(3)->press();
    EXPECT_EQ(owner.mCalls.back(), "emptyPortrait");

    // Without a listener nothing is reported.
    const size_t calls = owner.mCalls.size();
    hud.setListener(nullptr);
    hud.getTouchPortrait(3)->press();
    hud.selectPortrait(1, 0);
    // Only the number of calls is compared. One press and one selection follow the removal of the
    // listener, and either of them would raise it.
    EXPECT_EQ(owner.mCalls.size(), calls);
    InputMap::destroy();
}

TEST_F(HudPlayersTest, SelectionInTouchControlUsesTheTouchSet)
{
    CActor* hero = addPlayer();
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    InGameHUDVC hud;
    Owner owner;
    hud.setListener(&owner);
    InGameHUDVC::InputFacts touch;
    // These facts together lead to touch control. The assertion on the control mode makes sure of
    // it, because in another mode the selection would read the pad set and the test would prove
    // nothing.
    touch.mbPointerDevice = true;
    touch.mDeviceFamily = 1;
    touch.mLastKinds = 8;
    hud.buildLayout(false, touch);
    ASSERT_EQ(hud.getControlMode(), InGameHUDVC::kControlTouch);
    // Only the touch portrait shows the hero; the pad one is hidden.
    hud.getTouchPortrait(0)->setActor(nullptr);
    hud.syncPortraits(false);
    hud.getTouchPortrait(0)->setShown(true);
    // With the pad portrait hidden and the touch portrait shown, the hero can be reported only if
    // the selection looks at the touch set.
    hud.getPadPortrait(0)->setShown(false);
    hud.selectPortrait(0, 0);
    EXPECT_EQ(owner.mpTarget, hero);
}

TEST_F(HudPlayersTest, CeremonyPortraitEventsAnimateBothSets)
{
    InGameHUDVC hud;
    // One row per event, with the slot it carries and the animation number it must start. The last
    // two rows carry slots just outside 0 to 3 on either side.
    struct Row {
        const char* mpEvent;
        int32_t mSlot;
        int64_t mExpected; // -1: no animation
    };
    const Row rows[] = {{RewardCeremonyVC::kEventPortraitBoss, 2, 1},
                        {RewardCeremonyVC::kEventPortraitReward, 1, 0},
                        {RewardCeremonyVC::kEventPortraitPortal, 3, 0},
                        {RewardCeremonyVC::kEventPortraitNarrative, 0, 0},
                        {RewardCeremonyVC::kEventPortraitBoss, 4, -1},
                        {RewardCeremonyVC::kEventPortraitBoss, -1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mpEvent) + " slot " + std::to_string(row.mSlot));
        // The counters of all eight portraits are summed, so an animation that starts on the wrong
        // portrait is noticed too.
        uint32_t before = 0;
        for (uint32_t slot = 0; slot < 4; ++slot)
            before += hud.getTouchPortrait(slot)->mRewardAnimations + hud.getPadPortrait(slot)->mRewardAnimations;
        ValueEvent event(eventIdFromName(row.mpEvent), row.mSlot);
        // The event is sent from the ceremony node. The HUD must hear it there and pass it on to
        // the portraits, even though no layout has been built and no ceremony is running.
        hud.getRewardCeremony()->sendEvent(event, false);
        uint32_t after = 0;
        for (uint32_t slot = 0; slot < 4; ++slot)
            after += hud.getTouchPortrait(slot)->mRewardAnimations + hud.getPadPortrait(slot)->mRewardAnimations;
        if (row.mExpected < 0) {
            EXPECT_EQ(after, before);
            // Rows without an animation stop here. Their slots, 4 and -1, aren't valid indexes for
            // the portrait lookups below.
            continue;
        }
        // One more animation for the touch portrait and one for the pad portrait of the same slot.
        // A boss plays animation 1, the other three events play 0.
        EXPECT_EQ(after, before + 2);
        EXPECT_EQ(hud.getTouchPortrait(uint32_t(row.mSlot))->mLastRewardAnimation, uint64_t(row.mExpected));
        EXPECT_EQ(hud.getPadPortrait(uint32_t(row.mSlot))->mLastRewardAnimation, uint64_t(row.mExpected));
    }
}

// --- bars -------------------------------------------------------------------------

TEST_F(HudPlayersTest, CoinBarsSplitTheCurrencies)
{
    InGameHUDVC hud;
    const struct {
        // Currencies 0 and 1 appear on both bars. Bar 1 adds 16 at its end and bar 2 leads with
        // 15, so the order counts as well as the set.
        uint32_t mBar;
        std::vector<int32_t> mCurrencies;
    } rows[] = {{0, {0, 1, 16}}, {1, {15, 0, 1}}};
    for (const auto& row : rows) {
        const HUDCoins& bar = *hud.getCoinBar(row.mBar);
        // The vector is built from mCount entries, so a bar with one currency too many or too few
        // fails as well as one with the wrong ids.
        EXPECT_EQ(std::vector<int32_t>(bar.mCurrencies, bar.mCurrencies + bar.mCount), row.mCurrencies)
            << "coin bar " << row.mBar + 1;
    }
}

TEST_F(HudPlayersTest, CoinBarsFollowThePlayerEveryFrameAndSnapOnRefresh)
{
    CActor* hero = addPlayer();
    CPlayerInfo* info = G::findChild<CPlayerInfo>(hero);
    ASSERT_NE(info, nullptr);
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    // Kind 0 is the lifetime set's attribute 2 less attribute 3.
    info->mLifetimeStats.setValue(2, 0, 9.0f);
    InGameHUDVC hud;
    // Coin bar 1 takes the player and snaps to it; coin bar 2 follows local
    // player 0 without being told.
    hud.setPlayerActor(hero, 0);
    // Attribute 3 was never set, so the expected amount is 9 - 0 = 9. Taking the player must show
    // it at once and not count up from zero.
    EXPECT_EQ(hud.getCoinBar(0)->resolvePlayer(), hero);
    ASSERT_NE(hud.getCoinBar(0)->counter(0), nullptr);
    EXPECT_TRUE(hud.getCoinBar(0)->counter(0)->mbHasValue);
    EXPECT_EQ(hud.getCoinBar(0)->counter(0)->mShown, 9);
    ASSERT_NE(hud.getCoinBar(1)->counter(0), nullptr);
    // The second bar hasn't seen a frame yet. It has its counter but no value, because
    // setPlayerActor told only the first bar.
    EXPECT_FALSE(hud.getCoinBar(1)->counter(0)->mbHasValue);

    // The amount rises to 14 - 0 = 14 while the first bar still shows 9, which lets the checks
    // below tell the target from the shown number.
    info->mLifetimeStats.setValue(2, 0, 14.0f);
    // One frame is enough for both bars to pick up the new target, but too short for the first one
    // to finish counting.
    hud.update(1.0f / 60.0f);
    for (uint32_t bar = 0; bar < 2; ++bar)
        EXPECT_EQ(hud.getCoinBar(bar)->counter(0)->mTarget, 14) << "coin bar " << bar + 1;
    EXPECT_EQ(hud.getCoinBar(0)->counter(0)->mShown, 9) << "a frame counts, it does not jump";

    // The player's loaded data: both bars show the amounts at once.
    hud.refreshCurrencies();
    for (uint32_t bar = 0; bar < 2; ++bar) {
        EXPECT_TRUE(hud.getCoinBar(bar)->counter(0)->mbHasValue) << "coin bar " << bar + 1;
        EXPECT_EQ(hud.getCoinBar(bar)->counter(0)->mShown, 14) << "coin bar " << bar + 1;
    }
    G::freeComponentNow(hero);
}

TEST_F(HudPlayersTest, PortraitsFollowTheirPlayerTheirOwnWay)
{
    CActor* hero = addPlayer();
    // The id is read while the hero is alive and then serves both the lookups and the later
    // clearing, which work by world id and not by pointer.
    const uint64_t id = G::getWorldId(hero);
    InGameHUDVC hud;
    EXPECT_FALSE(hud.getPadPortrait(1)->isActive()) << "a pad portrait without a player rests";
    hud.setPlayerActor(hero, 1);
    // Each kind follows the player itself: its world id, its handle, and
    // the pad portrait wakes up.
    EXPECT_TRUE(hud.getTouchPortrait(1)->showsActor(id));
    EXPECT_TRUE(hud.getPadPortrait(1)->showsActor(id));
    EXPECT_FALSE(hud.getTouchPortrait(1)->isPlayerGone());
    EXPECT_FALSE(hud.getPadPortrait(1)->isPlayerGone());
    EXPECT_TRUE(hud.getPadPortrait(1)->isActive());

    // The per-frame assignment refreshes the touch portrait's health.
    G::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    // Taken as a baseline because the portrait may have refreshed before. Only the growth caused
    // by the sync matters.
    const uint32_t refreshes = hud.getTouchPortrait(0)->healthRefreshes();
    hud.syncPortraits(false);
    EXPECT_TRUE(hud.getTouchPortrait(0)->showsActor(id));
    EXPECT_GT(hud.getTouchPortrait(0)->healthRefreshes(), refreshes);

    // One call empties the touch and the pad set. The pad portrait must also go back to rest, as
    // it was before it had a player.
    hud.clearPortraitsOfActor(id);
    EXPECT_FALSE(hud.getPadPortrait(1)->showsActor(id));
    EXPECT_TRUE(hud.getPadPortrait(1)->isPlayerGone());
    EXPECT_FALSE(hud.getPadPortrait(1)->isActive());
    EXPECT_FALSE(hud.getTouchPortrait(1)->showsActor(id));
    G::freeComponentNow(hero);
}

TEST_F(HudPlayersTest, PadPortraitsAreToldTheirCorner)
{
    struct Row {
        bool mbCorners;
        int32_t mPlacements[4];
    };
    // Anchor codes: 9 top left, 10 top right, 17 bottom left, 18 bottom
    // right; the column grows downwards from portrait 0.
    for (const Row& row : {Row{true, {9, 10, 17, 18}}, Row{false, {9, 17, 17, 17}}}) {
        // A new HUD for each row, so that placements from the corner layout can't linger in the
        // column layout.
        InGameHUDVC hud;
        hud.buildLayout(row.mbCorners, InGameHUDVC::InputFacts{});
        // In the corner layout each slot has a code of its own. In the column only portrait 0
        // hangs from the top left, and the other three share code 17.
        for (uint32_t slot = 0; slot < InGameHUDVC::kPortraits; ++slot)
            EXPECT_EQ(hud.getPadPortrait(slot)->placement(), row.mPlacements[slot])
                << (row.mbCorners ? "corners, slot " : "column, slot ") << slot;
    }
}

TEST_F(HudPlayersTest, TheMenuPausesThePortraitsAndBringsThemBackInTurn)
{
    CActor* hero = addPlayer();
    InGameHUDVC hud;
    hud.buildLayout(true, InGameHUDVC::InputFacts{});
    // Only slot 1 gets a player. Slot 2 stays empty and serves to show how a portrait without a
    // player behaves.
    hud.setPlayerActor(hero, 1);
    // The portraits' layouts: their animated main node.
    const uint32_t mainNode = Kiv::Base::hashFnv1a("MainNode");
    // The portraits run their menu actions on this inner node, so the test steps that node
    // directly and can control the time of each portrait by itself.
    Kiv::Composite::LayoutNode* padMain = hud.getPadPortrait(1)->controller().getView()->member(mainNode);
    Kiv::Composite::LayoutNode* touchMain = hud.getTouchPortrait(2)->controller().getView()->member(mainNode);
    ASSERT_NE(padMain, nullptr);
    ASSERT_NE(touchMain, nullptr);

    hud.setMenuOpen(true);
    // The pad portrait with a player pauses and then drops out of the
    // layout; one without a player is left alone.
    EXPECT_TRUE(padMain->hasActions());
    // A step of no length is enough to get through the pause and reach the action that takes the
    // portrait out of the layout.
    padMain->update(0.0f);
    EXPECT_FALSE(hud.getPadPortrait(1)->isActive());

    // Back from the menu: each portrait waits 0.1 s per slot before it
    // comes back.
    hud.setMenuOpen(false);
    EXPECT_TRUE(hud.getPadPortrait(1)->isActive());
    EXPECT_TRUE(padMain->hasActions());
    EXPECT_TRUE(touchMain->hasActions());
    // Slot 2 waits 2 x 0.1 = 0.2 s. After 0.15 s it is still waiting, and the next step brings it
    // to 0.25 s, past the wait. Slot 1 waits only 0.1 s, so a single step of 0.15 s finishes it.
    touchMain->update(0.15f);
    EXPECT_TRUE(touchMain->hasActions()) << "slot 2 waits 0.2 s";
    touchMain->update(0.1f);
    EXPECT_FALSE(touchMain->hasActions());
    padMain->update(0.15f);
    EXPECT_FALSE(padMain->hasActions()) << "slot 1 waits 0.1 s";
    G::freeComponentNow(hero);
}

TEST_F(HudPlayersTest, BossesGoToTheBarsInOrder)
{
    // Plain actors without a player component will do, since a boss bar only needs something to
    // follow.
    CActor* first = mWorld.addActor();
    CActor* second = mWorld.addActor();
    CActor* third = mWorld.addActor();
    InGameHUDVC hud;
    EXPECT_FALSE(hud.hasBossBar());
    // The same boss twice: bar 2 stays empty.
    hud.showBossBar(first);
    // Without the check for a boss that is already shown, this call would take the second bar and
    // leave it showing the same boss.
    hud.showBossBar(first);
    EXPECT_EQ(hud.getBossBar(0)->boss(), first);
    EXPECT_FALSE(hud.getBossBar(1)->hasLiveBoss());
    // A second boss takes bar 2; a third replaces it.
    hud.showBossBar(second);
    EXPECT_EQ(hud.getBossBar(1)->boss(), second);
    hud.showBossBar(third);
    EXPECT_EQ(hud.getBossBar(0)->boss(), first);
    // With both bars taken, the newcomer goes to the second bar and the first keeps its boss. The
    // replaced boss, second, is now on no bar.
    EXPECT_EQ(hud.getBossBar(1)->boss(), third);
    EXPECT_TRUE(hud.hasBossBar());

    // A boss that dies frees its bar: the next boss takes it.
    G::freeComponentNow(first);
    // A frame passes after the death, so the bar is checked in the state the next showBossBar will
    // find. The other bar still has third, hence hasBossBar stays true.
    hud.update(0.016f);
    EXPECT_FALSE(hud.getBossBar(0)->hasLiveBoss());
    EXPECT_TRUE(hud.hasBossBar());
    hud.showBossBar(second);
    // The boss that was pushed off the second bar earlier comes back on the first, since free bars
    // are filled from the front.
    EXPECT_EQ(hud.getBossBar(0)->boss(), second);

    hud.clearBossBars();
    EXPECT_FALSE(hud.hasBossBar());
    EXPECT_FALSE(hud.getBossBar(0)->hasLiveBoss());
    EXPECT_FALSE(hud.getBossBar(1)->hasLiveBoss());
}

// --- ceremony mode ------------------------------------------------------------------

// A narrative reward as the definition loader lays it out in memory.
struct NarrativeItemBytes {
    // The design record reads these fields by their position in memory. Order and types are
    // therefore part of the format, and a field put in between would shift the rest.
    const char* mpAtlas;
    const char* mpImage;
    const char* mpCaption;
};
// The title comes first, then a pointer to a list of item pointers. The list has no count and ends
// with a null pointer.
struct NarrativeBytes {
    const char* mpTitle;
    const void* const* mpItems;
};

// Adds to the HUD fixture what a ceremony needs: a loaded portal reward, a narrative record in
// memory, and helpers for the layout entries and the boss record.
class HudCeremonyTest : public HudPlayersTest {
protected:
    // Must be the hash of the symbol name given to the reward in SetUp, because a portal ceremony
    // finds its reward by this key.
    static constexpr uint32_t kPortalKey = Kiv::Base::hashFnv1a("Portal_Gold");

    void SetUp() override
    {
        // The base comes first, since it creates the pools and the string table. The startup types
        // are registered before the image that holds a Reward is loaded.
        HudPlayersTest::SetUp();
        registerStartupTypes();
        Kiv::Testing::DesignImage image;
        // Reserves one whole reward and returns its place in the image. The texts are then written
        // at offsets from it, and the symbol makes it findable by name. Fields that aren't written
        // keep the image's initial content.
        const uint32_t portal = image.record(RewardLayout::kSize);
        image.text(portal + RewardLayout::kTitleId, "PORTAL_GOLD");
        image.text(portal + RewardLayout::kIconAtlas, "HudImages");
        image.text(portal + RewardLayout::kIconFrame, "Portal_Gold");
        image.symbol(portal, "Reward", "Portal_Gold");
        ASSERT_TRUE(image.load());
    }

    // The ceremony's layout has two entries and their anchors.
    static void giveEntries(InGameHUDVC& hud)
    {
        // The members are looked up for their effect on the view, and the results are dropped.
        // They must come before collectElements(), which gathers the entries that the ceremony can
        // fill.
        RewardCeremonyVC& ceremony = *hud.getRewardCeremony();
        for (const char* name : {"Entry_0", "Entry_1", "An_0", "An_1"})
            ceremony.getView()->member(Kiv::Base::hashFnv1a(name));
        ceremony.collectElements();
    }
    // A boss's reward of five coins.
    static RewardCeremonyRecord bossRecord()
    {
        // The key matches nothing in the loaded image, so the reward comes from the counters
        // alone. The first counter is 5, which gives a single entry with the caption "5".
        RewardCeremonyRecord record{Kiv::Base::hashFnv1a("Boss_Nobody"), 0, 0, 0, {}};
        record.mCounters[0] = 5;
        return record;
    }

    const NarrativeItemBytes mGift{"HudImages", "Gift", "GIFT_A"};
    // The null at the end closes the list. Without it, a reader would run on past the only gift.
    const void* const mGifts[2] = {&mGift, nullptr};
    const NarrativeBytes mNarrative{"NARRATIVE_TITLE", mGifts};
};

// Runs the four ways to start a ceremony through one script: start, check what was switched off,
// send the done event, check that all is restored. Boss and narrative clear the screen and take
// over the input; portal and entries leave both alone.
TEST_F(HudCeremonyTest, CeremonyMode)
{
    const uint32_t contextId = Kiv::Base::hashFnv1a(InGameHUDVC::kRewardCeremonyContext);
    const uint32_t doneId = eventIdFromName(RewardCeremonyVC::kEventDone);
    struct Row {
        const char* mpName;
        uint32_t mKind;
        bool mbClears;
    };
    // A key held on the keyboard: the devices' reset lets go of it (it is
    // seen again, as newly pressed, at the next update).
    Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
    // Replaces the real keyboard with one the test drives. The key is pressed once and stays down
    // for all four rows.
    Kiv::Testing::ScriptedKeyboard* keys = Kiv::Testing::ScriptedKeyboard::install();
    keys->setAvailable(true);
    keys->press(20);
    // The order is part of the expectation, not just the set. It is compared with the order in
    // which the HUD hides the elements.
    const std::vector<int32_t> cleared = {1, 18, 22, 2, 3, 4, 5, 27};
    for (const Row& row : {Row{"boss rewards", 1, true}, Row{"narrative", 2, true}, Row{"portal", 3, false},
                           Row{"entries", 0, false}}) {
        SCOPED_TRACE(row.mpName);
        // Run for every row, because the reset in a clearing row lets go of the key. This update
        // sees it held again, so the next row starts from the same state.
        Kiv::Input::updateInput();
        ASSERT_TRUE(Kiv::Input::isKeyDown(20));
        InputMap::create();
        Announcer* announcer = Announcer::instance();
        // Counts how often the announcer is cleared. The lambda captures nothing and so can serve
        // as a plain function pointer, and it reaches the counter through mpTarget.
        uint32_t clears = 0;
        Kiv::Composite::Callable counter;
        counter.mpTarget = &clears;
        counter.mpInvoker = [](const Kiv::Composite::Callable* self, void*) { ++*static_cast<uint32_t*>(self->mpTarget); };
        announcer->addClearListener(counter);
        InGameHUDVC hud;
        giveEntries(hud);
        Owner owner;
        hud.setListener(&owner);
        hud.setElementVisible(41, true, false);
        // Drops whatever the setup above reported. The watch starts only after this, so both logs
        // hold the start of the ceremony and nothing else.
        owner.mCalls.clear();
        owner.mpWatched = &hud;
        owner.mWatchedIds = cleared;

        bool started = false;
        if (row.mKind == 1) {
            started = hud.playRewardCeremony(bossRecord());
        } else if (row.mKind == 2) {
            started = hud.playNarrativeRewardCeremony(DesignRecord(&mNarrative, FixedRewardCeremonyLayout::kSize));
        } else if (row.mKind == 3) {
            started = hud.playRewardCeremony(RewardCeremonyRecord{kPortalKey, 0, 0, 0, {}});
        } else {
            Kiv::Base::Array<InGameHUDVC::CeremonyEntry> entries;
            // A default entry names no player, icon or caption. It is enough here, since this row
            // is about the mode and not about the content.
            entries.add(InGameHUDVC::CeremonyEntry{});
            started = hud.playRewardCeremonyEntries(entries);
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(hud.getRewardCeremony()->getKind(), row.mKind);
        EXPECT_TRUE(hud.getRewardCeremony()->isOverlayShown());
        EXPECT_TRUE(hud.isCeremonyActive());
        std::vector<std::string> expected = {"ceremonyOn"};
        if (row.mbClears)
            expected.insert(expected.end(), 8, "mask");
        // A clearing row gives "ceremonyOn" and then eight times "mask", nine calls in all. The
        // other rows give "ceremonyOn" alone. The HUD thus counts as being in a ceremony before
        // the first element goes.
        EXPECT_EQ(owner.mCalls, expected);
        for (int32_t id : cleared)
            EXPECT_EQ(hud.isElementVisible(id), !row.mbClears) << id;
        // One report per id, in the order 1, 18, 22, 2, 3, 4, 5, 27: the
        // k-th report finds the first k ids hidden.
        std::vector<std::string> inOrder;
        // Builds "1", then "1 18", then "1 18 22" and so on up to all eight ids. For a row that
        // clears nothing the loop doesn't run, and the owner must have logged no report at all.
        for (size_t k = 1; row.mbClears && k <= cleared.size(); ++k) {
            std::string hidden;
            for (size_t i = 0; i < k; ++i)
                hidden += (i ? " " : "") + std::to_string(cleared[i]);
            inOrder.push_back(hidden);
        }
        EXPECT_EQ(owner.mHiddenAtReports, inOrder);
        // Stops the snapshots, because the done event may report mask changes too and those aren't
        // part of the ordered comparison.
        owner.mpWatched = nullptr;
        // The held key tells whether the devices were reset. It must be let go in a clearing row
        // and remain down in the others.
        EXPECT_EQ(Kiv::Input::isKeyDown(20), !row.mbClears);
        EXPECT_TRUE(hud.isElementVisible(19));
        EXPECT_EQ(InputMap::get()->isContextActive(contextId), row.mbClears);
        // The announcer is cleared once and held for all four kinds, unlike the screen and the
        // input, which depend on the kind.
        EXPECT_TRUE(announcer->isHeld());
        EXPECT_EQ(clears, 1u);

        // The done event: the narrative owner hears it before the refresh.
        owner.mCalls.clear();
        // Sent by hand, so the test doesn't have to play the ceremony's animations to their end.
        // The same event object is used again for the second send.
        ValueEvent done(doneId, 0);
        hud.getRewardCeremony()->sendEvent(done, false);
        ASSERT_FALSE(owner.mCalls.empty());
        if (row.mKind == 2)
            EXPECT_EQ(owner.mCalls.front(), "ceremonyDone");
        else
            EXPECT_EQ(std::count(owner.mCalls.begin(), owner.mCalls.end(), "ceremonyDone"), 0);
        const auto refresh = std::find(owner.mCalls.begin(), owner.mCalls.end(), "refresh");
        EXPECT_NE(refresh, owner.mCalls.end());
        // Being last matters: when the owner hears that the ceremony is over, the button refresh
        // has already been made.
        EXPECT_EQ(owner.mCalls.back(), "ceremonyOff");
        EXPECT_FALSE(hud.isCeremonyActive());
        EXPECT_FALSE(InputMap::get()->isContextActive(contextId));
        EXPECT_FALSE(announcer->isHeld());
        // Both listeners are gone: a second done event reaches nobody.
        owner.mCalls.clear();
        // If a listener stayed behind, it would pile up with every ceremony and the owner would
        // hear the end several times.
        hud.getRewardCeremony()->sendEvent(done, false);
        EXPECT_TRUE(owner.mCalls.empty());
        // The announcer and the input map are created anew for each row, so a hold or an active
        // context can't leak into the next one.
        Announcer::destroy();
        InputMap::destroy();
    }
    Kiv::Input::shutdownInput();
}

TEST_F(HudCeremonyTest, EachCeremonyShowsItsContent)
{
    CActor* third = addPlayer();
    // The player sits in local slot 2 and not 0, because 0 is also the slot of the rows that name
    // no player. Only a slot other than 0 proves the lookup.
    G::ActorHelpers::setLocalPlayerActor(third, 2, 2);
    struct Row {
        const char* mpName;
        uint32_t mKind;
        const char* mpIcon;
        std::string mCaption;
        int32_t mSlot;
    };
    // An empty icon or caption means that the row doesn't check it. The icons are atlas and frame
    // joined by a colon, so "HudImages" and "Portal_Gold" become "HudImages:Portal_Gold".
    const Row rows[] = {{"boss", 1, "", "5", 0},
                        {"portal", 3, "HudImages:Portal_Gold", "", 0},
                        {"narrative", 2, "HudImages:Gift", "", 0},
                        {"entries", 0, "Icons:Item", "Sword", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        InGameHUDVC hud;
        giveEntries(hud);
        bool started = false;
        switch (row.mKind) {
        case 1: started = hud.playRewardCeremony(bossRecord()); break;
        case 3: started = hud.playRewardCeremony(RewardCeremonyRecord{kPortalKey, 0, 0, 0, {}}); break;
        case 2:
            started = hud.playNarrativeRewardCeremony(DesignRecord(&mNarrative, FixedRewardCeremonyLayout::kSize));
            break;
        default: {
            // The entry's id is its player's world id: it flies to slot 2.
            Kiv::Base::Array<InGameHUDVC::CeremonyEntry> entries;
            // The world id is looked up among the players: it belongs to the actor in local slot
            // 2, so the entry's slot must come out as 2.
            entries.add(InGameHUDVC::CeremonyEntry{G::getWorldId(third), "Icons:Item", Kiv::Base::WString("Sword")});
            started = hud.playRewardCeremonyEntries(entries);
        }
        }
        ASSERT_TRUE(started);
        const RewardCeremonyVC& ceremony = *hud.getRewardCeremony();
        EXPECT_EQ(ceremony.getKind(), row.mKind);
        // Fatal because the checks below read entry 0. The same holds for the slots further down.
        ASSERT_EQ(ceremony.shownEntries().count(), 1u);
        if (*row.mpIcon) {
            EXPECT_STREQ(ceremony.shownEntries()[0].mIcon.c_str(), row.mpIcon);
        }
        if (!row.mCaption.empty()) {
            EXPECT_EQ(ceremony.shownEntries()[0].mCaption.str(), row.mCaption);
        }
        ASSERT_EQ(ceremony.entrySlots().count(), 1u);
        EXPECT_EQ(ceremony.entrySlots()[0], row.mSlot);
    }
}

TEST_F(HudCeremonyTest, ARunningCeremonyRefusesTheNextOne)
{
    InGameHUDVC hud;
    giveEntries(hud);
    Owner owner;
    hud.setListener(&owner);
    ASSERT_TRUE(hud.playRewardCeremony(bossRecord()));
    // Counted while the boss's ceremony is running, so its own listeners are included. A refused
    // start that had already added its listeners would raise the number.
    const uint32_t listeners = hud.getRewardCeremony()->getListeners().count();
    owner.mCalls.clear();
    EXPECT_FALSE(hud.playRewardCeremony(RewardCeremonyRecord{kPortalKey, 0, 0, 0, {}}));
    EXPECT_FALSE(hud.playNarrativeRewardCeremony(DesignRecord(&mNarrative, FixedRewardCeremonyLayout::kSize)));
    Kiv::Base::Array<InGameHUDVC::CeremonyEntry> entries;
    entries.add(InGameHUDVC::CeremonyEntry{0, "Icons:Item", Kiv::Base::WString("Sword")});
    // All three ways to start are tried with content that would play on an idle HUD, so the
    // refusal can come only from the ceremony that is running.
    EXPECT_FALSE(hud.playRewardCeremonyEntries(entries));
    EXPECT_TRUE(owner.mCalls.empty());
    EXPECT_EQ(hud.getRewardCeremony()->getKind(), 1u) << "the boss's ceremony plays on";
    EXPECT_EQ(hud.getRewardCeremony()->getListeners().count(), listeners);
}

TEST_F(HudCeremonyTest, ACeremonyThatRefusesLeavesTheHudAlone)
{
    InGameHUDVC hud;
    giveEntries(hud);
    Owner owner;
    hud.setListener(&owner);
    // A copy of the mask bytes and not the pointer, which would compare the mask with itself.
    const std::vector<uint8_t> before(hud.getElementMask(), hud.getElementMask() + InGameHUDVC::kElementBytes);
    // Nothing to show: a boss's record without rewards, a narrative record
    // without a title, an empty list.
    EXPECT_FALSE(hud.playRewardCeremony(RewardCeremonyRecord{0, 0, 0, 0, {}}));
    // The gift list is complete and only the title is missing, so the refusal here is due to the
    // title alone.
    const NarrativeBytes untitled{nullptr, mGifts};
    EXPECT_FALSE(hud.playNarrativeRewardCeremony(DesignRecord(&untitled, FixedRewardCeremonyLayout::kSize)));
    EXPECT_FALSE(hud.playNarrativeRewardCeremony(DesignRecord()));
    EXPECT_FALSE(hud.playRewardCeremonyEntries(Kiv::Base::Array<InGameHUDVC::CeremonyEntry>()));
    EXPECT_FALSE(hud.isCeremonyActive());
    EXPECT_TRUE(owner.mCalls.empty());
    EXPECT_EQ(std::vector<uint8_t>(hud.getElementMask(), hud.getElementMask() + InGameHUDVC::kElementBytes), before);
    // The same four listeners as before the attempts. None of the refused starts may leave its
    // done listener behind.
    EXPECT_TRUE(hud.getRewardCeremony()->getListeners().count() == 4u);
}

// --- menu, grading, fades, overlays, PIN ---------------------------------------------

TEST_F(HudPlayersTest, MenuCollapseRunsOncePerChange)
{
    InGameHUDVC hud;
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    // A new HUD has its menu closed, so closing it again is no change and must not start any
    // action.
    hud.setMenuOpen(false);
    EXPECT_FALSE(hud.getAbilityTray()->hasActions());
    hud.setMenuOpen(true);
    EXPECT_TRUE(hud.isMenuOpen());
    EXPECT_TRUE(hud.getAbilityTray()->hasActions());
    EXPECT_TRUE(hud.getBossBarColumn().hasActions());
    EXPECT_TRUE(hud.getCoinBar(0)->mbMenuOpen);
    EXPECT_TRUE(hud.getCoinBar(1)->mbMenuOpen);
    for (uint32_t slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(hud.getTouchPortrait(slot)->mbMenuOpen);
        // The touch portraits keep a flag, while a pad portrait is told its slot number, which it
        // needs for its staggered return.
        EXPECT_EQ(hud.getPadPortrait(slot)->mMenuStateSlot, slot);
    }
    // The tray takes 0.5 s; the column fades in 0.25 s, then rises 160 in
    // 0.25 s.
    hud.getAbilityTray()->update(0.25f);
    // The nodes are stepped one by one. After 0.25 s the column has finished its fade and has yet
    // to rise, while the tray is halfway. The second 0.25 s moves the column to y = -160 and ends
    // the tray's fade.
    hud.getBossBarColumn().update(0.25f);
    EXPECT_EQ(hud.getBossBarColumn().getAlpha(), 0);
    hud.getAbilityTray()->update(0.25f);
    hud.getBossBarColumn().update(0.25f);
    EXPECT_EQ(hud.getAbilityTray()->getAlpha(), 0);
    EXPECT_FLOAT_EQ(hud.getBossBarColumn().mPosition.y, -160.0f);
    EXPECT_FALSE(hud.getAbilityTray()->hasActions());
    // A second open changes nothing.
    hud.setMenuOpen(true);
    // Both nodes had finished their actions, so a collapse that started over would show here as
    // new actions.
    EXPECT_FALSE(hud.getAbilityTray()->hasActions());
    EXPECT_FALSE(hud.getBossBarColumn().hasActions());
    hud.setMenuOpen(false);
    EXPECT_FALSE(hud.getCoinBar(0)->mbMenuOpen);
    // Two steps of 0.25 s cover the full 0.5 s. The column can finish the first half of its way
    // back before the second half begins.
    for (uint32_t i = 0; i < 2; ++i) {
        hud.getAbilityTray()->update(0.25f);
        hud.getBossBarColumn().update(0.25f);
    }
    EXPECT_EQ(hud.getAbilityTray()->getAlpha(), 255);
    EXPECT_EQ(hud.getBossBarColumn().getAlpha(), 255);
    EXPECT_FLOAT_EQ(hud.getBossBarColumn().mPosition.y, 0.0f);
}

TEST_F(HudPlayersTest, GradingAndDeathFadeNeedTheWorldView)
{
    InGameHUDVC hud;
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    // The HUD in this test has no world view, which the grading and the fade work on. All four
    // calls must return without doing anything, also when blend and reset come with no grading
    // installed.
    hud.installRespawnGrading();
    hud.blendInRespawnGrading();
    hud.resetRespawnGrading();
    hud.showDeathFade();
    EXPECT_FALSE(hud.isRespawnGradingInstalled());
    EXPECT_FALSE(hud.getDeathFade().isVisible());
    EXPECT_FALSE(hud.getDeathFade().hasActions());
}

TEST_F(HudPlayersTest, WaitingOverlaysFadeAndHide)
{
    InGameHUDVC hud;
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    Kiv::Composite::LayoutNode* view = hud.getWaitingForPlayersView();
    // The overlays settle in the HUD's first frame. A step of no length is enough, and afterwards
    // the overlay must be hidden without anyone having asked for it.
    step(hud, 0.0f);
    ASSERT_FALSE(view->isVisible());
    hud.setWaitingForPlayersVisible(true, 0.2f);
    // The overlay becomes visible at once and then fades in. It isn't hittable, so it doesn't
    // catch input meant for what lies under it.
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->hasFlag(Kiv::Composite::kNodeHittable));
    view->update(0.2f);
    EXPECT_EQ(view->getAlpha(), 255);
    hud.setWaitingForPlayersVisible(false, 0.2f);
    // Halfway through the fade of 0.2 s the overlay is still visible. Hiding it at the start would
    // cut the fade off.
    view->update(0.1f);
    EXPECT_TRUE(view->isVisible());
    view->update(0.1f);
    EXPECT_EQ(view->getAlpha(), 0);
    // The hide is reached in the frame after the fade.
    view->update(0.0f);
    EXPECT_FALSE(view->isVisible());
    // A 0 s hide: alpha 0 and hidden after one frame.
    hud.setWaitingForHostVisible(true, 0.0f);
    // With 0 s, fade and hide both fit into a single step of no length, unlike the timed fade
    // above, which needs one more frame for the hide.
    hud.getWaitingForHostView()->update(0.0f);
    hud.setWaitingForHostVisible(false, 0.0f);
    hud.getWaitingForHostView()->update(0.0f);
    EXPECT_EQ(hud.getWaitingForHostView()->getAlpha(), 0);
    EXPECT_FALSE(hud.getWaitingForHostView()->isVisible());
}

TEST_F(HudPlayersTest, PinBannerText)
{
    // The table has a single string, stored under the key the banner asks for. The PIN replaces
    // the marker [PIN] inside it.
    const std::string table = Kiv::Testing::stringsRecord("#83E49A4C", "Code: [PIN]");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    InGameHUDVC hud;
    hud.showMatchPin("AB12"); // no banner before the layout: nothing
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    ASSERT_NE(hud.getPinBanner(), nullptr);
    EXPECT_FALSE(hud.getPinBanner()->isVisible());
    const struct {
        const char* mpPin;
        // The second PIN isn't valid UTF-8: 0xC3 opens a sequence of two bytes, but 0x28 can't
        // continue it. It is shown as no text, just like the empty PIN, and the banner appears in
        // either case.
        const char* mpExpected;
    } rows[] = {{"AB12", "Code: AB12"}, {"\xC3\x28", "Code: "}, {"", "Code: "}};
    for (const auto& row : rows) {
        hud.showMatchPin(row.mpPin);
        EXPECT_TRUE(hud.getPinBanner()->isVisible());
        EXPECT_EQ(std::string(hud.getPinLabel()->getText().str().c_str()), row.mpExpected);
    }
    hud.hideMatchPin();
    EXPECT_FALSE(hud.getPinBanner()->isVisible());
}

TEST_F(HudPlayersTest, PinTextWithoutTheMarkerIsShownUnchanged)
{
    // A text without the marker has no place for the PIN. The banner must show the text as it is
    // and not append the PIN or go blank.
    const std::string table = Kiv::Testing::stringsRecord("#83E49A4C", "Match code");
    ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
    InGameHUDVC hud;
    hud.buildLayout(false, InGameHUDVC::InputFacts{});
    hud.showMatchPin("AB12");
    EXPECT_EQ(std::string(hud.getPinLabel()->getText().str().c_str()), "Match code");
}

} // namespace
} // namespace Kiv::Solvane
