// The online character selection against the test server in the process
// (its sign-in, game sessions and resource locks over HTTPS) after a full
// sign-in, with the selection over its shipped layout: the game session's
// polling on the scheduler's clock, a select's lock request and the second
// select while it is pending, the hand-off once the lock is won, a hero
// another player holds already, a full match and a session that fails. The
// requests are read from the server's log.
#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/ProgressionModel.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/Tests/SignInRig.h"
#include "Client/Models/TitleConfig.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameScreen.h"
#include "Client/Views/OutOfGame/RequestScreenEvent.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/SelectCharacter/Tests/SelectionSteps.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPopup.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace MP = Kiv::Platform::TovanMultiplayer;
using Lines = std::vector<std::string>;
using Kiv::Base::hashFnv1a;

using Testing::HandOff;

void onPlay(void* self, uint32_t mode, uint32_t online, uint32_t players, const HeroSkinList* skins, uint32_t kind)
{
    static_cast<std::vector<HandOff>*>(self)->push_back(HandOff::of(mode, online, players, skins, kind));
}

void onFlag(void* self) { *static_cast<bool*>(self) = true; }

// The screens the selection asked the out-of-game flow for, in order.
std::vector<uint32_t> gRequests;

void onRequest(uint64_t, Kiv::Composite::Event& event, uint64_t)
{
    gRequests.push_back(static_cast<RequestScreenEvent&>(event).mKind);
}

// The selection's markup bench, set up and torn down by the lock-in
// fixture inside its own set-up.
class SelectionBench : public Testing::HudMarkupTest {
public:
    SelectionBench()
        : HudMarkupTest({"UI/Layouts/SelectCharacter/SelectCharacter.xaml", "UI/Layouts/Core/ConsoleBar.xaml"}, {},
                        1600, 900)
    {
    }
    void TestBody() override {}
    void start() { HudMarkupTest::SetUp(); }
    void stop() { HudMarkupTest::TearDown(); }
    Kiv::Testing::UiHarness& harness() { return mHarness; }
};

class SelectCharacterLockInTest : public Testing::SignInRig {
protected:
    static constexpr uint32_t kPlayKind = 2;

    void SetUp() override
    {
        mRegions.clear(); // no probe thread
        SignInRig::SetUp();
        if (HasFatalFailure())
            return;
        startMultiplayerSignedIn();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(MP::registerModule());
        C::Scheduler::create();
        OnlineActivity::clear();
        QueueingModel::create();
        mBench.emplace();
        mBench->start();
        if (HasFatalFailure())
            return;
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mBench->harness().root());
        ASSERT_NE(mpPopups, nullptr);
        mpPopups->setTemplateFactory(Kiv::Testing::RecordingPopup::factory());
        ProgressionModel::create();
        InputMap::create();
        auto& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHandOffs, kEventClickPlayGameMode, &onPlay);
        bus.subscribe(&mbLocked, kEventLockResourceSuccess, &onFlag);
        bus.subscribe(&mbAlreadyLocked, kEventResourceAlreadyLocked, &onFlag);
        bus.subscribe(&mbListed, kEventGetLockedResourcesSuccess, &onFlag);
        bus.subscribe(&mbAllocated, kEventMatchAllocated, &onFlag);
        bus.subscribe(&mbAllocateFailed, kEventMatchAllocateFailed, &onFlag);
        gRequests.clear();
        mBench->harness().root().addListener(requestScreenEventId(), C::EventHandler::function(&onRequest), 0);

        // A hosted session: the selection polls it by its PIN and locks in
        // its id.
        QueueingModel::requestAllocation(MatchInfo());
        ASSERT_TRUE(pumpUntil([&] { return mbAllocated; })) << "no session was allocated";
        mPin = QueueingModel::getMatchInfo()->mGameSessionPin;
        mSession = QueueingModel::getMatchInfo()->mGameSessionId;
        ASSERT_FALSE(mPin.empty());
        mBackend.clearLog();
    }
    void TearDown() override
    {
        auto& bus = Kiv::Base::gClientEventBus;
        for (void* subscriber : {static_cast<void*>(&mHandOffs), static_cast<void*>(&mbLocked),
                                 static_cast<void*>(&mbAlreadyLocked), static_cast<void*>(&mbListed),
                                 static_cast<void*>(&mbAllocated), static_cast<void*>(&mbAllocateFailed)})
            bus.unsubscribeAll(subscriber);
        if (Kiv::UI::PopupManager::get()) {
            Kiv::UI::PopupManager::get()->dismissAll();
            mBench->harness().step(40);
            Kiv::UI::destroyPopupManager();
        }
        InputMap::destroy();
        ProgressionModel::destroy();
        QueueingModel::destroy();
        if (C::Scheduler::exists())
            C::Scheduler::destroy();
        if (mBench) {
            mBench->stop();
            mBench.reset();
        }
        TitleConfig::destroy();
        OnlineActivity::clear();
        SignInRig::TearDown();
    }

    // The session's look-ups by PIN, a quarter second at a time for three
    // seconds: one every `period` seconds, none in the first frame, none
    // once the selection is offline.
    void expectPolledEvery(double period)
    {
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        tick(0.0);
        EXPECT_EQ(calls(pinLookUp()), 0u) << "not every frame";
        for (int quarter = 1; quarter <= 12; ++quarter) {
            tick(0.25);
            const double elapsed = quarter * 0.25;
            // Read only away from a poll's own moment.
            const double since = std::fmod(elapsed, period);
            if (since < 0.2 || period - since < 0.2)
                continue;
            const size_t expected = size_t(elapsed / period);
            // A request on its way shows in the log once answered.
            pumpUntil([&] { return calls(pinLookUp()) >= expected; });
            EXPECT_EQ(calls(pinLookUp()), expected) << "after " << elapsed << " s";
        }
        const size_t polled = calls(pinLookUp());
        mc->setOnlineMode(false);
        tick(2.0);
        EXPECT_EQ(calls(pinLookUp()), polled) << "no polling offline";
    }
    // The online selection on the popup host, a later run (no first-run
    // confirmation).
    SelectCharacterMC* present()
    {
        ClientSettings::clearFirstRunSolvane();
        ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
        mBench->harness().step(2);
        SelectCharacterMC* mc = popup ? popup->controller() : nullptr;
        if (mc) {
            mc->setPlayRequestKind(kPlayKind);
            mc->setOnlineMode(true);
        }
        return mc;
    }
    void pick(SelectCharacterMC* mc, int32_t index) { Testing::pickHero(mc, index, mBench->harness()); }
    static bool used(SelectCharacterMC* mc, int32_t index) { return Testing::heroUsed(mc, index); }
    std::string topPopup() const { return Kiv::Testing::RecordingPopup::topIdentifier(); }
    // How many of the server's logged requests were "METHOD path".
    size_t calls(const std::string& call) const
    {
        const Lines paths = serverPaths();
        return size_t(std::count(paths.begin(), paths.end(), call));
    }
    std::string pinLookUp() const { return "GET /multiplayer/0/game-sessions/pin/" + mPin; }
    std::string locks() const { return "/multiplayer/0/game-sessions/" + mSession + "/resource-lock"; }
    // One scheduler tick of that many seconds, then the platform a while.
    void tick(double seconds)
    {
        C::Scheduler::tick(seconds);
        pumpFor(30);
    }
    // Another player of the session takes the resources on the server.
    void lockAsAnotherPlayer(std::initializer_list<uint32_t> ids)
    {
        requestAsPlayer("device-2", "P2");
        if (HasFatalFailure())
            return;
        for (uint32_t id : ids) {
            mbLocked = false;
            MP::lockResource(mSession, id);
            ASSERT_TRUE(pumpUntil([&] { return mbLocked; })) << id;
        }
        mbLocked = false;
        requestAsOwnPlayer();
    }

    std::optional<SelectionBench> mBench;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    std::vector<HandOff> mHandOffs;
    bool mbLocked = false;
    bool mbAlreadyLocked = false;
    bool mbListed = false;
    bool mbAllocated = false;
    bool mbAllocateFailed = false;
    std::string mPin;
    std::string mSession;
};

TEST_F(SelectCharacterLockInTest, TheSessionIsPolledEverySecondWithoutAPollingKey)
{
    // The title data holds no "gameSessionPollingFrequencyMs": the poll
    // comes every second, never every frame.
    expectPolledEvery(1.0);
}

// The title data's matchmaking section for this build sets the period.
class SelectCharacterLockInPollingKeyTest : public SelectCharacterLockInTest {
protected:
    void SetUp() override
    {
        mMoreTitleData = R"("matchmakingConfig": "{\"1\": {\"gameSessionPollingFrequencyMs\": 1500}}", )";
        SelectCharacterLockInTest::SetUp();
    }
};

TEST_F(SelectCharacterLockInPollingKeyTest, TheSessionIsPolledAtThePeriodTheTitleDataGives)
{
    ASSERT_EQ(TitleConfig::getGameSessionPollingFrequencyMs(), 1500);
    expectPolledEvery(1.5);
}

TEST_F(SelectCharacterLockInTest, ASelectLocksTheHeroOnceAndTheWonLockHandsItOff)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    const uint32_t hero = VonnelInfoTable[2].mHeroId;
    const std::string lock = "POST " + locks() + "/" + std::to_string(hero);
    pick(mc, 2);
    // Before any reply: the second select sends nothing.
    pick(mc, 2);
    ASSERT_TRUE(pumpUntil([&] { return mbLocked; })) << "the lock was not won";
    pumpFor(100);
    EXPECT_EQ(calls(lock), 1u) << "one lock request, the hero id in decimal";
    EXPECT_EQ(calls("GET " + locks()), 1u) << "the list asked once";
    ASSERT_EQ(mHandOffs.size(), 1u);
    EXPECT_EQ(mHandOffs[0], (HandOff{22, 1, 1, {"Skin_Hero_Praxton"}, kPlayKind}));
    ASSERT_NE(mc->view()->spinner(), nullptr);
    EXPECT_TRUE(mc->view()->spinner()->isVisible()) << "the view is busy";
    EXPECT_EQ(topPopup(), "");
}

TEST_F(SelectCharacterLockInTest, AHeroAnotherPlayerHoldsIsTakenWithoutAPopup)
{
    const uint32_t hero = VonnelInfoTable[2].mHeroId;
    lockAsAnotherPlayer({hero});
    mBackend.clearLog();
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    pick(mc, 2);
    ASSERT_TRUE(pumpUntil([&] { return mbAlreadyLocked; })) << "the server did not refuse the lock";
    EXPECT_EQ(calls("POST " + locks() + "/" + std::to_string(hero)), 1u);
    EXPECT_EQ(topPopup(), "");
    EXPECT_TRUE(mHandOffs.empty());
    // The next list reply marks the card taken and moves the selection.
    mbListed = false;
    QueueingModel::refreshMatchInfo();
    ASSERT_TRUE(pumpUntil([&] { return mbListed; }));
    mBench->harness().step(1);
    EXPECT_TRUE(used(mc, 2));
    EXPECT_NE(mc->shownVonnel(), 2);
    // Not pending any more: another hero's select asks for its lock.
    mBackend.clearLog();
    mbLocked = false;
    pick(mc, 0);
    ASSERT_TRUE(pumpUntil([&] { return mbLocked; }));
    EXPECT_EQ(calls("POST " + locks() + "/" + std::to_string(VonnelInfoTable[0].mHeroId)), 1u);
    ASSERT_EQ(mHandOffs.size(), 1u);
    EXPECT_EQ(mHandOffs[0].mSkins, (std::vector<std::string>{"Skin_Hero_Yuskavarin"}));
}

TEST_F(SelectCharacterLockInTest, FourHeroesLockedFillTheMatchAndOtherIdsDoNotCount)
{
    // The other player's locks go through this process's multiplayer
    // module, so they are taken while no selection is open to hear them.
    // Three heroes and a resource that is no hero: not full.
    lockAsAnotherPlayer({VonnelInfoTable[0].mHeroId, VonnelInfoTable[3].mHeroId, VonnelInfoTable[5].mHeroId, 7u});
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    {
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        // The state's reply reads the list the previous lookup brought.
        for (int lookUp = 0; lookUp < 2; ++lookUp) {
            mbListed = false;
            QueueingModel::refreshMatchInfo();
            ASSERT_TRUE(pumpUntil([&] { return mbListed; }));
        }
        mBench->harness().step(1);
        EXPECT_EQ(topPopup(), "");
        EXPECT_GE(log.countExact(Kiv::Base::kLogInfo,
                                 "::: SelectCharacterMC::countLockedVonnels ::: pLockedResources size: 4"),
                  1u);
        EXPECT_GE(log.countExact(Kiv::Base::kLogInfo, "::: SelectCharacterMC::countLockedVonnels ::: count: 3"), 1u);
    }
    for (int32_t hero : {0, 3, 5})
        EXPECT_TRUE(used(mc, hero)) << hero;
    EXPECT_FALSE(used(mc, 1));
    // A fourth hero fills the match: the popup, and the selection leaves.
    mpPopups->dismissAll();
    mBench->harness().step(40);
    lockAsAnotherPlayer({VonnelInfoTable[1].mHeroId});
    mc = present();
    ASSERT_NE(mc, nullptr);
    for (int lookUp = 0; lookUp < 2; ++lookUp) {
        mbListed = false;
        QueueingModel::refreshMatchInfo();
        ASSERT_TRUE(pumpUntil([&] { return mbListed; }));
    }
    mBench->harness().step(1);
    EXPECT_EQ(topPopup(), SelectCharacterMC::kMatchFullPopupName);
    EXPECT_TRUE(mHandOffs.empty());
    // Each reply that finds the match full asks to leave (request 12); the
    // out-of-game flow, absent here, would close the selection at the first.
    ASSERT_FALSE(gRequests.empty()) << "the selection does not ask to leave";
    for (uint32_t request : gRequests)
        EXPECT_EQ(request, uint32_t(OutOfGameScreen::Back));
}

TEST_F(SelectCharacterLockInTest, AnAllocationFailureEndsTheBusyStateAndTheNextSelectHandsOffWithoutALock)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    const uint32_t hero = VonnelInfoTable[2].mHeroId;
    const std::string lock = "POST " + locks() + "/" + std::to_string(hero);
    pick(mc, 2);
    ASSERT_TRUE(pumpUntil([&] { return mbLocked; })) << "the lock was not won";
    ASSERT_EQ(mHandOffs.size(), 1u);
    ASSERT_TRUE(mc->view()->spinner() && mc->view()->spinner()->isVisible()) << "busy";
    // The match the hand-off asks for cannot be allocated.
    Kiv::Backend::Fault fault;
    fault.mStatus = 500;
    fault.mBody = R"({"error": {"message": "no server", "code": "internal"}})";
    fault.mbHasBody = true;
    mBackend.setFault("/multiplayer/0/allocate", fault);
    QueueingModel::requestAllocation(MatchInfo());
    ASSERT_TRUE(pumpUntil([&] { return mbAllocateFailed; })) << "the allocation did not fail";
    mBench->harness().step(1);
    EXPECT_FALSE(mc->view()->spinner()->isVisible()) << "the busy state ends";
    mBackend.setFault("/multiplayer/0/allocate", Kiv::Backend::Fault());
    // The hero stays this player's: the next select hands it off again
    // without a lock request, to which no reply would come.
    mBackend.clearLog();
    pick(mc, 2);
    pumpFor(100);
    EXPECT_EQ(calls(lock), 0u) << "no new lock request";
    ASSERT_EQ(mHandOffs.size(), 2u);
    EXPECT_EQ(mHandOffs[1], (HandOff{22, 1, 1, {"Skin_Hero_Praxton"}, kPlayKind}));
    EXPECT_TRUE(mc->view()->spinner()->isVisible()) << "busy again";
    EXPECT_EQ(topPopup(), "");
}

TEST_F(SelectCharacterLockInTest, AFailedSessionShowsTheError)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    Kiv::Backend::Fault fault;
    fault.mStatus = 500;
    fault.mBody = R"({"error": {"message": "down", "code": "internal"}})";
    fault.mbHasBody = true;
    mBackend.setFault("/multiplayer/0/game-sessions/pin/" + mPin, fault);
    tick(1.0);
    ASSERT_TRUE(pumpUntil([&] { return !topPopup().empty(); })) << "no popup after the failed poll";
    EXPECT_EQ(topPopup(), SelectCharacterMC::kErrorPopupName);
    EXPECT_TRUE(mHandOffs.empty());
    mBackend.setFault("/multiplayer/0/game-sessions/pin/" + mPin, Kiv::Backend::Fault());
}

} // namespace
} // namespace Kiv::Solvane
