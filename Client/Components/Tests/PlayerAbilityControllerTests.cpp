// The player's ability controller: which inputs play which ability, the
// hold-to-repeat rule, the players' devices, the request queue, the
// preferences, and the blocks on a dead or trapped hero.
#include "Client/Components/Tests/AbilityControllerFixture.h"

#include "Client/App/LocalPlayerSlots.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "KivBase/Events/Delegate.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane::Testing {
namespace {

using namespace Kiv::Gameplay;

// The tests raise the input map's delegate lists as devices would and read the plays that the
// controllers send, taking them with takePlays so that each check sees only new ones. Without the
// host role an input plays at once and names its ability by slot hash. As host or networked client
// the controller has a request buffer: a request whose ability cannot start waits there, and
// update plays it or drops it. Roles are set before the controller is made. run() readies all
// abilities before each step, so tests that need a blocked or busy ability raise the lists
// themselves.
class AbilityInputTest : public AbilityControllerFixture {
protected:
    // One input of the list; the clock moves on by `after` milliseconds.
    struct Step {
        Kiv::Base::DelegateList* mpList;
        // Zero leaves the next step at the same clock time, as when one frame raises both the
        // press and the hold.
        uint64_t mAfter;
    };
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            readyAll();
            // Pads pass their device first, touch buttons the slot id.
            const uint8_t device = 0;
            const int32_t slot = int32_t(abilitySlotHash(1));
            // The payload is passed by address, so the list has to decide its type: a 32-bit slot
            // hash for the three touch lists, a device byte for all others. Touch steps therefore
            // always mean slot 1.
            const bool touch = step.mpList == &mpMap->mOnTouchAbilityPressed ||
                               step.mpList == &mpMap->mOnTouchAbilityHeld ||
                               step.mpList == &mpMap->mOnTouchAbilityReleased;
            if (touch)
                step.mpList->raise(&slot);
            else
                step.mpList->raise(&device);
            // The clock moves after the raise, so a step's time is the gap to the next step, not a
            // delay before its own input.
            mClock.advance(step.mAfter * kMillisecond);
        }
    }
    std::vector<uint32_t> playedIds()
    {
        std::vector<uint32_t> ids;
        for (const SentPlay& play : takePlays())
            ids.push_back(play.mAbilityId);
        return ids;
    }
    // Puts the trapping buff on the hero, creating the buff set first if the hero has none.
    // Nothing here takes it off again, so a test calls this after its checks on a free hero.
    void trap()
    {
        auto* buffs = findChild<CBuffSet>(mpHero);
        if (!buffs)
            buffs = static_cast<CBuffSet*>(createComponent(mpHero, CBuffSet::sTypeIndex));
        ASSERT_NE(buffs, nullptr);
        // Static, as is the link below, so that both outlive this call: the buff is applied with
        // the descriptor's address.
        static const BuffDescriptor kTrapper{"Buff_RogueChapter_Trapper", 0, 1, 0, 0, {}, 0};
        static BuffDefinitionLink sTrapperLink("Buff_RogueChapter_Trapper", [](CBuff*) {});
        // Comes after the link exists and before the buff is applied, so that the definition is in
        // place when it is needed.
        foldBuffDefinitions();
        BuffApplyArgs args;
        args.mpDescriptor = &kTrapper;
        args.mStacks = 1;
        bool created = false;
        ASSERT_NE(buffs->applyBuff(created, args), nullptr);
    }
};

TEST_F(AbilityInputTest, EveryListPlaysItsSlotFromItsSource)
{
    useRoles(false);
    PlayerAbilityController& controller = make();
    // The pad rows need this switch; with it off, pad buttons play nothing.
    controller.setGamepadInputEnabled(1);
    struct Case {
        const char* mpList;
        // A reference into the input map, because the test must raise the very list the controller
        // joined and not a copy.
        Kiv::Base::DelegateList& mList;
        uint32_t mSlot;
        uint8_t mHeld;
    };
    InputMap& m = *mpMap;
    // Held rows play only for the abilities that repeat (special, dash).
    const Case cases[] = {
        {"mouse 0", m.mOnMouseButtonTriggered[0], 0, 0}, {"mouse 1", m.mOnMouseButtonTriggered[1], 1, 0},
        {"mouse 1 held", m.mOnMouseButtonHeld[1], 1, 1},  {"mouse 2", m.mOnMouseButtonTriggered[2], 2, 0},
        {"attack", m.mOnAttackTriggered, 0, 0},            {"special", m.mOnSpecialTriggered, 1, 0},
        {"special held", m.mOnSpecialHeld, 1, 1},          {"tool", m.mOnToolTriggered, 2, 0},
        {"dash", m.mOnDashTriggered, 3, 0},                {"dash held", m.mOnDashHeld, 3, 1},
        {"touch", m.mOnTouchAbilityPressed, 1, 0},         {"touch held", m.mOnTouchAbilityHeld, 1, 1},
        {"left trigger", m.mOnGamepadTriggerLeftTriggered, 1, 0},
        {"left trigger held", m.mOnGamepadTriggerLeftHeld, 1, 1},
        {"right trigger", m.mOnGamepadTriggerRightTriggered, 2, 0},
        {"X", m.mOnGamepadFaceXTriggered, 0, 0},           {"Y", m.mOnGamepadFaceYTriggered, 1, 0},
        {"Y held", m.mOnGamepadFaceYHeld, 1, 1},           {"B", m.mOnGamepadFaceBTriggered, 2, 0},
        {"A", m.mOnGamepadFaceATriggered, 3, 0},           {"A held", m.mOnGamepadFaceAHeld, 3, 1},
    };
    takePlays();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpList);
        // 100 ms per row is more than the 60 ms repeat interval, so a held row is not swallowed
        // because of the held row before it.
        run({{&c.mList, 100}});
        const std::vector<SentPlay> plays = takePlays();
        // Fatal, because the lines below index the first play.
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].mAbilityId, abilitySlotHash(c.mSlot)); // played at once: by its slot
        EXPECT_EQ(plays[0].mHeld, c.mHeld); // no queue: the held flag reaches the play
        EXPECT_EQ(plays[0].mRequestFlag, 0);
        EXPECT_EQ(plays[0].mTargetKind, PlayerAbilityController::kTargetPoint);
        EXPECT_EQ(plays[0].mbIssuedLocally, 1);
    }
    // Held inputs of abilities that do not repeat, and every release, play nothing.
    for (Kiv::Base::DelegateList* list :
         {&m.mOnMouseButtonHeld[0], &m.mOnAttackHeld, &m.mOnToolHeld, &m.mOnGamepadFaceXHeld, &m.mOnGamepadFaceBHeld,
          &m.mOnGamepadTriggerRightHeld, &m.mOnTouchAbilityReleased, &m.mOnMouseButtonReleased[0],
          &m.mOnGamepadFaceXReleased})
        run({{list, 100}});
    // One check serves all nine lists, since a play from any of them would still be waiting to be
    // taken.
    EXPECT_TRUE(takePlays().empty());
}

TEST_F(AbilityInputTest, HeldInputsRepeatOnlyRepeatableAbilitiesAtMostEvery60Milliseconds)
{
    useRoles(false);
    InputMap& m = *mpMap;
    struct Case {
        const char* mpWhat;
        bool mbChainDash;
        std::vector<Step> mSteps;
        size_t mPlays;
    };
    // In the 60 ms case the press plays at 0 and the first hold, also at 0, plays as well. The
    // hold at 30 is too early, the one at 60 plays, the one at 119 is 1 ms short, and the one at
    // 120 plays: four in all. A gap of exactly 60 ms is therefore enough. The press itself does
    // not start the interval, which is why a press and a hold in the same frame give two plays.
    const Case cases[] = {
        {"a held mouse button on a swing plays the press only", true,
         {{&m.mOnMouseButtonTriggered[0], 100}, {&m.mOnMouseButtonHeld[0], 100}, {&m.mOnMouseButtonHeld[0], 100}},
         1},
        {"a held dash without chain dash: one per press", false,
         {{&m.mOnDashTriggered, 100}, {&m.mOnDashHeld, 100}, {&m.mOnDashHeld, 100}, {&m.mOnDashTriggered, 100}},
         2},
        {"a held dash with chain dash: every 60 ms", true,
         {{&m.mOnDashTriggered, 0}, {&m.mOnDashHeld, 30}, {&m.mOnDashHeld, 30}, {&m.mOnDashHeld, 59},
          {&m.mOnDashHeld, 1}, {&m.mOnDashHeld, 0}},
         4},
        {"the press frame raises triggered and held", true,
         {{&m.mOnSpecialTriggered, 0}, {&m.mOnSpecialHeld, 16}, {&m.mOnSpecialHeld, 16}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // Stored before the controller is made, so the new controller starts with the row's
        // preference.
        ClientSettings::setChainDash(c.mbChainDash);
        make();
        // The last repeat lies long before the first input.
        mClock.advance(1000 * kMillisecond);
        // Empties the record, so that the count below covers this row's steps only.
        takePlays();
        run(c.mSteps);
        EXPECT_EQ(takePlays().size(), c.mPlays);
    }
}

TEST_F(AbilityInputTest, KeysAndMouseFollowTheKeyboardsPlayer)
{
    useRoles(false);
    CActor* second = spawn("AimHero", {5, 0, 0}, {1, 0, 0});
    ASSERT_NE(second, nullptr);
    ActorHelpers::setLocalPlayerActor(second, 1, ActorHelpers::kNoPlayerIndex);
    make();
    // Joins the same lists as the hero's controller. Both hear every key press, and the keyboard's
    // slot decides which one answers.
    PlayerAbilityController other;
    other.setActor(second);
    InputMap& m = *mpMap;
    struct Case {
        const char* mpWhat;
        int32_t mKeyboardSlot; // -1: the keyboard holds no slot
        bool mbSecondPlays;
    };
    const Case cases[] = {{"keyboard on slot 1", 1, true}, {"keyboard on slot 0", 0, false},
                          {"keyboard on no slot", -1, false}};
    // The recorded plays carry the actor's id under this mask, so the ids to compare are cut the
    // same way.
    const uint64_t heroId = getWorldId(mpHero) & kWorldIdMask;
    const uint64_t secondId = getWorldId(second) & kWorldIdMask;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // New for each row, so that the last row really has no keyboard slot rather than the one
        // assigned before it.
        LocalPlayerSlots devices;
        if (c.mKeyboardSlot >= 0)
            devices.assign(InputMap::kKeyboardDevice, uint8_t(c.mKeyboardSlot));
        mpMap->setPlayerDevices(devices);
        takePlays();
        run({{&m.mOnAttackTriggered, 100}, {&m.mOnMouseButtonTriggered[2], 100}});
        const std::vector<SentPlay> plays = takePlays();
        // Two inputs reach two controllers. Exactly two plays means that one controller answered
        // each input and the other kept still.
        ASSERT_EQ(plays.size(), 2u);
        for (const SentPlay& play : plays)
            EXPECT_EQ(play.mActor, c.mbSecondPlays ? secondId : heroId);
    }
    // Touch buttons belong to no keyboard: both players' controllers play.
    takePlays();
    run({{&m.mOnTouchAbilityPressed, 100}});
    // The keyboard still holds no slot from the last row, and yet both controllers play.
    EXPECT_EQ(takePlays().size(), 2u);
}

TEST_F(AbilityInputTest, PadButtonsNeedTheViewsGamepadSwitchAndThePlayersDevice)
{
    useRoles(false);
    PlayerAbilityController& controller = make();
    // The controller now listens to pad 2 only; the rows differ in the switch and in the device
    // that raises the button.
    controller.setDeviceId(2);
    InputMap& m = *mpMap;
    struct Case {
        const char* mpWhat;
        uint8_t mbEnabled;
        uint8_t mDevice;
        size_t mPlays;
    };
    const Case cases[] = {{"before the game view", 0, 2, 0}, {"its own pad", 1, 2, 1},
                          {"another pad", 1, 3, 0},         {"the touch device without a HUD control", 1, 128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        controller.setGamepadInputEnabled(c.mbEnabled);
        readyAll();
        takePlays();
        // Raised directly, because run() would always send device 0.
        m.mOnGamepadFaceXTriggered.raise(&c.mDevice);
        EXPECT_EQ(takePlays().size(), c.mPlays);
    }
    // Any device: every pad is heard.
    controller.setDeviceId(JoystickInputListener::kAnyDevice);
    const uint8_t pad = 5;
    m.mOnGamepadFaceXTriggered.raise(&pad);
    EXPECT_EQ(takePlays().size(), 1u);
}

TEST_F(AbilityInputTest, ADeadOrTrappedHeroPlaysFromNoInput)
{
    InputMap& m = *mpMap;
    const uint8_t pad = 0;
    const int32_t slot = int32_t(abilitySlotHash(0));
    // Raises one input of each kind, all for slot 0, and then updates once so that a request
    // waiting in the queue gets its chance too. The result is the number of plays since the last
    // take.
    const auto everyInput = [&] {
        readyAll();
        m.mOnAttackTriggered.raise();
        m.mOnMouseButtonTriggered[0].raise();
        m.mOnTouchAbilityPressed.raise(&slot);
        m.mOnGamepadFaceXTriggered.raise(&pad);
        mpController->update(0.0f);
        return takePlays().size();
    };
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "through the queue" : "at once");
        useRoles(host);
        make().setGamepadInputEnabled(1);
        takePlays();
        // The counter-check: the same inputs do play for a living, free hero, so the zeros below
        // come from the block and not from inputs that never arrive.
        ASSERT_GT(everyInput(), 0u);
        changeWorldFlags(mpHero, kActorFlagDead, true);
        EXPECT_EQ(everyInput(), 0u);
        // Cleared so that the second pass starts with a living hero again.
        changeWorldFlags(mpHero, kActorFlagDead, false);
    }
    // From here on the hero stays trapped, and both the direct and the queued way must play
    // nothing.
    trap();
    for (bool host : {false, true}) {
        useRoles(host);
        make().setGamepadInputEnabled(1);
        takePlays();
        EXPECT_EQ(everyInput(), 0u);
    }
    // Played directly, the trapped hero starts nothing either.
    EXPECT_FALSE(PlayerAbilityController::playAbility(mpHero, nullptr, idOf(0), 1, 0, 0, 0, {1, 0, 0}));
    EXPECT_TRUE(takePlays().empty());
}

TEST_F(AbilityInputTest, TheQueueKeepsTheNewerRequestAndOneAbility)
{
    useRoles(true);
    PlayerAbilityController& controller = make();
    ASSERT_NE(controller.mpRequestBuffer, nullptr);
    EXPECT_EQ(controller.mpRequestBuffer->mMaxCount, 1u);
    EXPECT_FLOAT_EQ(controller.mpRequestBuffer->mDefaultTimeout, 0.2f);
    InputMap& m = *mpMap;
    // The swing cannot start yet (another state holds it): its requests wait.
    abilityIn(0)->block();
    m.mOnAttackTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    // Copied out, because the next request replaces this record.
    const float firstTime = controller.mpRequestBuffer->records()[0].mTime;
    // 0.05 s is enough to give the second request a later time and stays well inside the 0.2 s
    // timeout, so the first request is pushed out and has not merely expired.
    mScene.advance(0.05f);
    mpHero->setTransformFromFacing({0, 0, 0}, {0, 0, 1}); // now aims along +Z
    m.mOnAttackTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    const auto& kept = controller.mpRequestBuffer->records()[0];
    EXPECT_GT(kept.mTime, firstTime);
    // The hero now stands at the origin facing +Z, and the aim point lies 5 ahead of it. A z of 5
    // shows that the newer request's aim was kept as well as its time.
    EXPECT_NEAR(kept.mPoint.z, 5.0f, 1e-4f);
    EXPECT_EQ(kept.mExtra, getWorldId(mpHero)); // the requester travels whole
    // Another ability pushes the swing out; it waits too.
    abilityIn(2)->block();
    m.mOnToolTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    EXPECT_EQ(controller.mpRequestBuffer->records()[0].mAbilityId, idOf(2));
    // Three presses so far and no play, as both abilities were blocked when their inputs came.
    EXPECT_TRUE(takePlays().empty());
    // Once it may start, the next update plays it, held flag 0.
    abilityIn(2)->resetToReady();
    controller.update(0.0f);
    const std::vector<SentPlay> plays = takePlays();
    ASSERT_EQ(plays.size(), 1u);
    // A queued play names the ability by its id, whereas one played at once carries the slot hash.
    EXPECT_EQ(plays[0].mAbilityId, idOf(2));
    EXPECT_EQ(plays[0].mbIssuedLocally, 1);
    EXPECT_EQ(controller.mpRequestBuffer->count(), 0u);
    // A held input goes through the queue at once, and reaches the play
    // with its held flag 0.
    mClock.advance(1000 * kMillisecond);
    readyAll();
    m.mOnSpecialHeld.raise();
    const std::vector<SentPlay> held = takePlays();
    // No update is called in between: the raise alone has to pass the request through the buffer
    // and play it.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].mHeld, 0);
    EXPECT_EQ(controller.mpRequestBuffer->count(), 0u);
    abilityIn(0)->resetToReady();
}

TEST_F(AbilityInputTest, ABusyAbilityGivesUpItsQueuedRequest)
{
    useRoles(true);
    PlayerAbilityController& controller = make();
    ASSERT_NE(controller.mpRequestBuffer, nullptr);
    InputMap& m = *mpMap;
    // A waiting request whose ability turns busy is dropped on the next
    // update and does not come back once the ability is free again.
    abilityIn(0)->block();
    m.mOnAttackTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    // Blocked and busy differ. A request for a blocked ability waits, while one for a busy ability
    // is thrown away.
    abilityIn(0)->addDisable(true);
    EXPECT_TRUE(abilityIn(0)->isBusy());
    controller.update(0.0f);
    EXPECT_EQ(controller.mpRequestBuffer->count(), 0u);
    abilityIn(0)->addDisable(false);
    EXPECT_FALSE(abilityIn(0)->isBusy());
    // The ability is free and ready again, so a request that had only been put off would play in
    // the update below.
    abilityIn(0)->resetToReady();
    controller.update(0.0f);
    EXPECT_TRUE(takePlays().empty());
    // A press on a busy ability is not kept either (arriving, it still
    // pushed out the one request the queue holds).
    abilityIn(2)->block();
    m.mOnToolTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    // The holds are counted: two are set here, and the single release below leaves one, so the
    // ability stays busy.
    abilityIn(0)->addDisable(true);
    abilityIn(0)->addDisable(true);
    m.mOnAttackTriggered.raise();
    // Zero shows both effects at once: the tool's request was pushed out and the swing's own was
    // not kept.
    EXPECT_EQ(controller.mpRequestBuffer->count(), 0u);
    abilityIn(0)->addDisable(false);
    EXPECT_TRUE(abilityIn(0)->isBusy()); // one hold is still on
    // A request of another ability waits beside the busy one.
    abilityIn(2)->block();
    m.mOnToolTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    controller.update(0.0f);
    // The swing is still busy during this update; only requests for the busy ability itself are
    // dropped.
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    abilityIn(2)->resetToReady();
    controller.update(0.0f);
    const std::vector<SentPlay> plays = takePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mAbilityId, idOf(2));
    // Takes off the last of the two holds.
    abilityIn(0)->addDisable(false);
}

TEST_F(AbilityInputTest, NoActorAGoneAbilityOrAGoneHeroPlaysNothing)
{
    useRoles(true);
    InputMap& m = *mpMap;
    // Before the hero is set, inputs find no actor.
    {
        // Lives in its own block so that it has left the input lists before the next controller is
        // made.
        PlayerAbilityController early;
        m.mOnAttackTriggered.raise();
        early.update(0.0f);
        EXPECT_EQ(early.mpRequestBuffer->count(), 0u);
    }
    EXPECT_TRUE(takePlays().empty());
    // A request waits; its ability goes: the next update drops it.
    PlayerAbilityController& controller = make();
    abilityIn(2)->block();
    m.mOnToolTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    // Freed at once, not at the end of a frame, so the waiting record now names an ability that no
    // longer exists.
    freeComponentNow(abilityIn(2));
    controller.update(0.0f);
    EXPECT_EQ(controller.mpRequestBuffer->count(), 0u);
    EXPECT_TRUE(takePlays().empty());
    // A request waits; the hero goes: nothing is played, nothing breaks.
    abilityIn(0)->block();
    m.mOnAttackTriggered.raise();
    ASSERT_EQ(controller.mpRequestBuffer->count(), 1u);
    freeComponentNow(mpHero);
    // The hero is already freed, so the fixture must not keep its address.
    mpHero = nullptr;
    controller.update(0.0f);
    // The controller is still joined to the lists after the hero is gone, so a new press has to be
    // harmless too, not just the update.
    m.mOnAttackTriggered.raise();
    EXPECT_TRUE(takePlays().empty());
}

TEST_F(AbilityInputTest, ANetworkedClientNamesTheRequesterWhole)
{
    // A client in a networked session, without the server role. The roles come before make(),
    // because the test expects a request buffer on the controller it gets.
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    Kiv::Gameplay::setNetworkedSession(true);
    PlayerAbilityController& controller = make();
    EXPECT_NE(controller.mpRequestBuffer, nullptr); // a networked client queues too
    // Uses more than 32 bits on purpose: cut to 32 it would arrive as 0xc3d4e5f6 and the
    // comparison below would fail.
    const uint64_t requester = 0x0000a1b2c3d4e5f6ull;
    takePlays();
    // Called directly with a requester of the test's choosing, without any input or waiting
    // record.
    PlayerAbilityController::playBufferedRequest(nullptr, mpHero, nullptr, idOf(1), 1, requester, 1, {1, 0, 0});
    const std::vector<SentPlay> plays = takePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mRequester, requester);
    // Zero here, whereas the plays from the hero's own inputs in the other tests carry 1.
    EXPECT_EQ(plays[0].mbIssuedLocally, 0);
    EXPECT_EQ(plays[0].mRequestFlag, 1);
    EXPECT_EQ(plays[0].mHeld, 0);
}

TEST_F(AbilityInputTest, PreferenceEventsSetTheChainDashAndAimAssistLevel)
{
    struct Case {
        bool mbChainDash;
        int32_t mLevel;
    };
    // Made before the settings change, so the values checked in the loop can only have reached it
    // through the preference events.
    PlayerAbilityController& controller = make();
    EXPECT_EQ(controller.mbChainDashPreference, 1); // the defaults
    EXPECT_EQ(controller.mAimAssistLevel, 2);
    // -7 and 1 << 30 are no known levels: the controller keeps whatever number is stored and does
    // not clamp it.
    for (const Case& c : {Case{false, 0}, Case{true, 1}, Case{false, -7}, Case{true, 1 << 30}}) {
        ClientSettings::setChainDash(c.mbChainDash);
        ClientSettings::setAimAssistLevel(c.mLevel);
        EXPECT_EQ(controller.mbChainDashPreference, c.mbChainDash ? 1 : 0);
        EXPECT_EQ(controller.mAimAssistLevel, c.mLevel);
        // A new controller reads the stored preferences.
        PlayerAbilityController fresh;
        EXPECT_EQ(fresh.mbChainDashPreference, c.mbChainDash ? 1 : 0);
        EXPECT_EQ(fresh.mAimAssistLevel, c.mLevel);
    }
}

TEST_F(AbilityInputTest, TheControllerJoinsTwentyNineListsAndLeavesThem)
{
    // Adds up the listeners of every list the input map names, so a list that was joined or left
    // by mistake shows in the sum.
    const auto countAll = [&] {
        uint32_t listCount = 0;
        const InputMap::ListInfo* infos = InputMap::listInfos(listCount);
        uint32_t count = 0;
        for (uint32_t i = 0; i < listCount; ++i)
            count += infos[i].mpList(*mpMap).count();
        return count;
    };
    // Only differences from this number are compared, so listeners that were there before do not
    // matter.
    const uint32_t total = countAll();
    {
        PlayerAbilityController controller;
        // Whoever adds or removes a list in the controller has to change this 29, and the 58 for
        // two controllers below.
        EXPECT_EQ(countAll(), total + 29);
        PlayerAbilityController second;
        EXPECT_EQ(countAll(), total + 58);
    }
    // Both controllers have been destroyed at the end of the block. A listener left behind would
    // still point at one of them and be called by the next input.
    EXPECT_EQ(countAll(), total);
}

} // namespace
} // namespace Kiv::Solvane::Testing
