// What the splash waits on: the session driver's sign-in end without the
// game service, consent or network, the progression model's readiness with
// its event, and the platform error texts.
#include "Client/App/ClientEventKeys.h"
#include "Client/Models/ClientSessionInfo.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/ProgressionModel.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/PostedTasks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

struct Heard {
    std::vector<std::string> mEvents;
    static void started(void* self, const ClientSessionInfo*) { static_cast<Heard*>(self)->mEvents.push_back("started"); }
    static void failed(void* self, uint32_t code, const char* text)
    {
        static_cast<Heard*>(self)->mEvents.push_back("failed " + std::to_string(code) + " " + text);
    }
    static void exited(void* self) { static_cast<Heard*>(self)->mEvents.push_back("splash exit"); }
    static void ready(void* self) { static_cast<Heard*>(self)->mEvents.push_back("progression ready"); }
    static void ended(void* self) { static_cast<Heard*>(self)->mEvents.push_back("ended"); }
};

class SessionModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Composite::initialize(nullptr);
        SessionDriver::create();
        Kiv::Base::EventBus& bus = Kiv::Base::gClientEventBus;
        bus.subscribe(&mHeard, kEventSessionStart, &Heard::started);
        bus.subscribe(&mHeard, kEventSessionFailed, &Heard::failed);
        bus.subscribe(&mHeard, kEventSplashExit, &Heard::exited);
        bus.subscribe(&mHeard, kEventProgressionReady, &Heard::ready);
        bus.subscribe(&mHeard, kEventSignInEnded, &Heard::ended);
    }
    void TearDown() override
    {
        Kiv::Base::gClientEventBus.unsubscribeAll(&mHeard);
        ConsentModel::destroy(ConsentModel::DataCollection);
        SessionDriver::destroy();
        ProgressionModel::destroy();
        Kiv::Composite::shutdown();
    }
    Heard mHeard;
};

// Without the game service, the consent or the network the full flow fails
// at the consent gate at once, and the splash exits; the state stays.
// Without a scheduler the ended flow waits for the driver's end.
TEST_F(SessionModels, AFullSignInWithoutConsentOrNetworkExitsTheSplash)
{
    mHeard.mEvents.clear();
    SessionDriver::get()->setState(SessionDriver::kPlatformIdentity);
    SessionDriver::startFullSignIn();
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"splash exit", "ended"}));
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kPlatformIdentity);
    EXPECT_EQ(SessionDriver::get()->flow(), nullptr);
    EXPECT_EQ(SessionDriver::get()->retiredFlowCount(), 1u);
    SessionDriver::destroy();
    EXPECT_EQ(SessionDriver::get(), nullptr);
}

// The two queries over the sign-in state, and the keys the driver and the
// models share: fixed numbers, not the hashes of the names they carry.
TEST_F(SessionModels, TheSignInStateAnswersBothQueriesAndTheSessionKeysAreTheSharedNumbers)
{
    struct Case {
        int32_t mState;
        bool mbIdentity;
        bool mbSession;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SessionDriver::get()->setState(c.mState);
        EXPECT_EQ(SessionDriver::hasPlatformIdentity(), c.mbIdentity) << c.mState;
        EXPECT_EQ(SessionDriver::hasBackendSession(), c.mbSession) << c.mState;
    }
    SessionDriver::get()->setState(SessionDriver::kBackendSession);
    SessionDriver::destroy();
    EXPECT_FALSE(SessionDriver::hasPlatformIdentity()) << "no driver";
    EXPECT_FALSE(SessionDriver::hasBackendSession()) << "no driver";
    SessionDriver::create();
    EXPECT_EQ(SessionDriver::get()->state(), SessionDriver::kNotSignedIn) << "a new driver starts signed out";

    const std::pair<uint32_t, uint32_t> keys[] = {
        {kEventSessionStart, 0x0759c858u},     {kEventSessionFailed, 0x4168fa0eu},
        {kEventSignInEnded, 0x9ce4d4d5u},      {kEventSlotConflict, 0xd2c799b1u},
        {kEventProgressionReady, 0x60b96bbeu}, {kEventConnectivityUpdated, 0xf6f3573cu},
    };
    for (const auto& [key, number] : keys)
        EXPECT_EQ(key, number);
    EXPECT_NE(kEventSessionStart, Kiv::Base::hashFnv1a("clientevent_onSessionStarted"));
    EXPECT_EQ(kEventSaveGameState, 0xbda9e97eu) << "a key that is the hash of its name";
}

TEST_F(SessionModels, TheProgressionIsReadyAboveLoadStateThreeAndSaysSoOnce)
{
    EXPECT_FALSE(ProgressionModel::isReady());
    ProgressionModel::setLoadState(9); // no model: nothing
    EXPECT_TRUE(mHeard.mEvents.empty());
    ProgressionModel::create();
    EXPECT_TRUE(ProgressionModel::isReady());
    ProgressionModel::setLoadState(0);
    EXPECT_FALSE(ProgressionModel::isReady());
    ProgressionModel::setLoadState(3);
    EXPECT_FALSE(ProgressionModel::isReady());
    ProgressionModel::setLoadState(4);
    ProgressionModel::setLoadState(5);
    EXPECT_TRUE(ProgressionModel::isReady());
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"progression ready"}));
}

} // namespace
} // namespace Kiv::Solvane
