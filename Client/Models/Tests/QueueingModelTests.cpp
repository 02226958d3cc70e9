// The queueing model against the test server's multiplayer service over
// HTTPS after a full sign-in: ticket polling on the scheduler's clock, the
// outcome of every request kind (events, analytics keys, what the match
// keeps), the game session's players, resource locks, and the model's
// absence.
#include "Client/App/ClientEventKeys.h"
#include "Client/Models/ClientAuthenticator.h"
#include "Client/Models/OnlineActivity.h"
#include "Client/Models/QueueingModel.h"
#include "Client/Models/Tests/SignInRig.h"
#include "Client/Models/TitleConfig.h"
#include "KivBase/Events/EventBus.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivPlatform2/Modules/Auth/GameApiEndpoint.h"
#include "KivPlatform2/Modules/TovanMultiplayer/PlatformModule_Multiplayer.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "Testing/LogCapture.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cfloat>
#include <functional>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Lines = std::vector<std::string>;
using Kiv::Platform::PlatformError;
namespace MP = Kiv::Platform::TovanMultiplayer;

// Every event of the model as one line, in publishing order.
struct Heard {
    // Subscribes a separate object for each event apart from the analytics one, which uses this
    // object itself. The handlers get the subscriber back as an untyped pointer, so each event
    // must be paired with a handler that casts to the type subscribed here: Named for the two
    // tables, Heard for analytics, Back for the rest.
    Heard()
    {
        auto& bus = Kiv::Base::gClientEventBus;
        const struct {
            uint32_t mKey;
            const char* mpName;
        } plain[] = {{kEventMatchAllocated, "allocated"},
                     {kEventMatchStateUpdated, "state updated"},
                     {kEventMatchTicketDeleted, "ticket deleted"},
                     {kEventLockResourceSuccess, "locked"},
                     {kEventLockResourceFailure, "lock failed"},
                     {kEventResourceAlreadyLocked, "already locked"},
                     {kEventGetLockedResourcesFailure, "lock list failed"}};
        // One subscriber object per event: the bus keys handlers by it.
        for (const auto& entry : plain) {
            // Held by pointer because the bus keeps the raw address: growing the vector moves the
            // unique_ptrs but not the Named objects they own.
            mPlain.push_back(std::make_unique<Named>(Named{this, entry.mpName}));
            bus.subscribe(mPlain.back().get(), entry.mKey, &Heard::onPlain);
        }
        const struct {
            uint32_t mKey;
            const char* mpName;
        } coded[] = {{kEventMatchStateFailed, "state failed"},
                     {kEventMatchTicketCreateFailed, "ticket create failed"},
                     {kEventMatchTicketDeleteFailed, "ticket delete failed"},
                     {kEventMatchTicketPollFailed, "ticket poll failed"}};
        for (const auto& entry : coded) {
            mPlain.push_back(std::make_unique<Named>(Named{this, entry.mpName}));
            bus.subscribe(mPlain.back().get(), entry.mKey, &Heard::onCode);
        }
        bus.subscribe(this, kEventAnalyticsRecoverableError, &Heard::onAnalytics);
        bus.subscribe(&mTicketCreated, kEventMatchTicketCreated, &Heard::onTicketCreated);
        bus.subscribe(&mTicketStatus, kEventMatchTicketStatus, &Heard::onTicketStatus);
        bus.subscribe(&mAllocateFailed, kEventMatchAllocateFailed, &Heard::onAllocateFailed);
        bus.subscribe(&mLockList, kEventGetLockedResourcesSuccess, &Heard::onLockList);
        bus.subscribe(&mStart, kEventStartOnlineGameRequested, &Heard::onStart);
        // The Back handlers reach mLines through mpHeard, so an event arriving before this
        // assignment would go through a null pointer.
        mTicketCreated.mpHeard = mTicketStatus.mpHeard = mAllocateFailed.mpHeard = mLockList.mpHeard = mStart.mpHeard =
            this;
    }
    // The global bus outlives this object, so every address subscribed in the constructor has to
    // be withdrawn here. A new Back member needs an entry in the list below too. The casts give
    // the list's elements one common type.
    ~Heard()
    {
        auto& bus = Kiv::Base::gClientEventBus;
        for (const auto& named : mPlain)
            bus.unsubscribeAll(named.get());
        for (void* subscriber : {static_cast<void*>(this), static_cast<void*>(&mTicketCreated),
                                 static_cast<void*>(&mTicketStatus), static_cast<void*>(&mAllocateFailed),
                                 static_cast<void*>(&mLockList), static_cast<void*>(&mStart)})
            bus.unsubscribeAll(subscriber);
    }
    // Hands over the lines and leaves the list empty, so comparing the result with a full list
    // also shows that nothing else was published since the last take.
    Lines take()
    {
        Lines lines;
        lines.swap(mLines);
        return lines;
    }
    // Looks without removing: a line found here is still there for the next take, and an older
    // line that was never taken matches as well.
    bool contains(const std::string& line) const
    {
        for (const std::string& heard : mLines)
            if (heard == line)
                return true;
        return false;
    }

    // The subscriber for events told apart by name only. It carries the name, so one handler can
    // serve a whole table of events.
    struct Named {
        Heard* mpHeard;
        const char* mpName;
    };
    // Serves only as a distinct address for the bus and a way back to the Heard. Each handler that
    // uses it formats its own event's payload.
    struct Back {
        Heard* mpHeard = nullptr;
    };
    static void onPlain(void* self)
    {
        auto* named = static_cast<Named*>(self);
        named->mpHeard->mLines.push_back(named->mpName);
    }
    // Appends the number after a space, as in "ticket create failed 500".
    static void onCode(void* self, int32_t code)
    {
        auto* named = static_cast<Named*>(self);
        named->mpHeard->mLines.push_back(std::string(named->mpName) + " " + std::to_string(code));
    }
    static void onAnalytics(void* self, const char* key)
    {
        static_cast<Heard*>(self)->mLines.push_back(std::string("analytics ") + key);
    }
    static void onTicketCreated(void* self, const char* id)
    {
        static_cast<Back*>(self)->mpHeard->mLines.push_back(std::string("ticket created ") + id);
    }
    static void onTicketStatus(void* self, const MatchTicket* ticket)
    {
        static_cast<Back*>(self)->mpHeard->mLines.push_back("ticket status " + ticket->mId + " state " +
                                                            std::to_string(ticket->mState));
    }
    // An error without a service code leaves the code's place empty, so the line then has two
    // spaces in a row: "allocate failed  28".
    static void onAllocateFailed(void* self, const PlatformError* error)
    {
        static_cast<Back*>(self)->mpHeard->mLines.push_back("allocate failed " + error->mCode + " " +
                                                            std::to_string(error->mErrorCode));
    }
    // Joins the ids with commas and no spaces: 9 and 12 give "lock list [9,12]", an empty array
    // "lock list []".
    static void onLockList(void* self, const Kiv::Base::Array<uint32_t>* ids)
    {
        std::string line = "lock list [";
        for (uint32_t i = 0; i < ids->count(); ++i)
            line += (i ? "," : "") + std::to_string((*ids)[i]);
        static_cast<Back*>(self)->mpHeard->mLines.push_back(line + "]");
    }
    // The hero's hash is printed in decimal, so 0xc0ffee appears as 12648430. The expectations
    // build the same text with std::to_string.
    static void onStart(void* self, const MatchInfo* match)
    {
        static_cast<Back*>(self)->mpHeard->mLines.push_back(
            "start " + match->mGameMode + " " + match->mHost + ":" + std::to_string(match->mPort) + " pin " +
            match->mGameSessionPin + " hero " + std::to_string(match->mHeroHash));
    }

    // Holds the subscribers of both tables, plain and coded. They must live until the destructor
    // has unsubscribed them.
    std::vector<std::unique_ptr<Named>> mPlain;
    Back mTicketCreated, mTicketStatus, mAllocateFailed, mLockList, mStart;
    Lines mLines;
};

class QueueingOnline : public Testing::SignInRig {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function returns from that function only, so the
        // failure is asked for after each step. Without the checks the set-up would go on with a
        // sign-in that did not succeed.
        SignInRig::SetUp();
        if (HasFatalFailure())
            return;
        startMultiplayerSignedIn();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(MP::registerModule());
        // The scheduler has to exist before the model, whose create schedules the ticket poll on
        // it.
        Kiv::Composite::Scheduler::create();
        OnlineActivity::clear();
        QueueingModel::create();
        mpHeard = std::make_unique<Heard>();
        // Drops the requests of the sign-in, so that the tests see just what the model sends.
        mBackend.clearLog();
    }
    void TearDown() override
    {
        // Runs against the order of SetUp. The listener goes first, so nothing published during
        // the teardown is recorded, and the model goes while the scheduler still exists, because
        // its destroy cancels the scheduled poll.
        mpHeard.reset();
        QueueingModel::destroy();
        Kiv::Composite::Scheduler::destroy();
        TitleConfig::destroy();
        OnlineActivity::clear();
        SignInRig::TearDown();
    }

    // The multiplayer requests the server saw, as "METHOD path".
    Lines multiplayerCalls() const
    {
        Lines calls;
        // The server also logs requests outside the multiplayer service; the path's middle part
        // tells them apart. The order of arrival is kept, which the tests rely on when they
        // compare a GET followed by a DELETE.
        for (const std::string& path : serverPaths())
            if (path.find("/multiplayer/") != std::string::npos)
                calls.push_back(path);
        return calls;
    }
    // The body of the server's last logged request on that path.
    rapidjson::Document lastBody(const std::string& path) const
    {
        // Each log line is a JSON document whose "body" is itself JSON in a string, hence the
        // second parse. Later matches overwrite earlier ones. With no match the result stays a
        // null value, so callers check IsObject before reading members.
        rapidjson::Document body;
        for (const std::string& line : mBackend.requestLog()) {
            rapidjson::Document document;
            document.Parse(line.c_str());
            if (document.IsObject() && document.HasMember("path") && path == document["path"].GetString())
                body.Parse(document["body"].GetString());
        }
        return body;
    }
    // One scheduler tick of that many seconds, then the platform a while.
    void tick(double seconds)
    {
        // Pumping after the tick lets replies arrive between ticks. Tests that need a reply to
        // stay untaken call Scheduler::tick directly instead.
        Kiv::Composite::Scheduler::tick(seconds);
        pumpFor(20);
    }
    // Pumps the platform until the line is there. The line is not consumed, so one left over from
    // earlier satisfies the wait at once.
    bool heard(const std::string& line)
    {
        return pumpUntil([&] { return mpHeard->contains(line); });
    }
    // Asks for a run and waits until its ticket is queued, then answers the ticket's id. It
    // returns a value, so it can't use a fatal assertion: if the wait fails, the id may be empty,
    // and callers that depend on it check.
    std::string queued()
    {
        QueueingModel::findRun(0);
        EXPECT_TRUE(pumpUntil([&] { return QueueingModel::getTicket()->mState == MatchTicket::kQueued; }));
        return QueueingModel::getTicket()->mId;
    }
    // Makes the server answer that path with the given status and body. The tests lift it again by
    // setting a default Fault on the same path.
    void fault(const std::string& path, int status, const std::string& body)
    {
        Kiv::Backend::Fault fault;
        fault.mStatus = status;
        fault.mBody = body;
        fault.mbHasBody = true;
        mBackend.setFault(path, fault);
    }

    std::unique_ptr<Heard> mpHeard;
};

// Creating a ticket uses this path as it is; polling and deleting add "/" and the ticket's id, so
// a fault set on one path leaves the other alone.
const char* kTicketRoute = "/multiplayer/0/matchmaking-ticket";
const char* kMode = QueueingModel::kChapterLoaderMode;

TEST_F(QueueingOnline, APolledTicketOnTheSchedulersClock)
{
    // The values in force before any title data is read by this test.
    EXPECT_EQ(*QueueingModel::getQueueName(), "krvo_mm_queue");
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mPollInterval, 1.5f);
    EXPECT_EQ(QueueingModel::getTicketTimeout(), 30);

    // Idle: ticks send nothing and the elapsed time stays.
    for (int i = 0; i < 10; ++i)
        Kiv::Composite::Scheduler::tick(0.5);
    // Ten ticks of 0.5 are 5 s, more than three intervals, yet no time is counted without a
    // ticket.
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mElapsed, 0.0f);

    const std::string id = queued();
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(OnlineActivity::isActive());
    EXPECT_EQ(mpHeard->take(), (Lines{"ticket created " + id}));
    const rapidjson::Document body = lastBody(kTicketRoute);
    ASSERT_TRUE(body.IsObject());
    EXPECT_STREQ(body["queueName"].GetString(), "krvo_mm_queue");
    EXPECT_STREQ(body["gameMode"].GetString(), kMode);
    EXPECT_EQ(body["timeoutInSeconds"].GetInt(), 30);
    mBackend.clearLog();

    // 1.5 s exactly is not past the interval; the next tick is.
    const std::string poll = "GET " + std::string(kTicketRoute) + "/" + id;
    // 0.25 has an exact binary form, so six ticks add up to exactly 1.5 and the comparison at the
    // limit doesn't hang on rounding.
    for (int i = 0; i < 6; ++i)
        tick(0.25);
    // Gives a poll sent too early the time to show up in the server's log.
    pumpFor(200);
    EXPECT_TRUE(multiplayerCalls().empty());
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mElapsed, 1.5f);
    tick(0.25);
    EXPECT_TRUE(pumpUntil([&] { return multiplayerCalls() == Lines{poll}; }));
    EXPECT_TRUE(heard("ticket status " + id + " state 1"));
    // The count starts again from 0 after a poll. The overshoot is dropped: at 1.75 against 1.5
    // the remaining 0.25 is not carried into the next interval.
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mElapsed, 0.0f);

    // A reply that has not come back does not hold the next poll: the
    // platform is not pumped between the two intervals.
    mBackend.clearLog();
    // 14 ticks of 0.25 are 3.5 s: the seventh reaches 1.75 and polls, the count restarts, and the
    // fourteenth does the same. Two polls are therefore out before the first reply is taken.
    for (int i = 0; i < 14; ++i)
        Kiv::Composite::Scheduler::tick(0.25);
    ASSERT_TRUE(pumpUntil([&] { return multiplayerCalls().size() >= 2; }));
    EXPECT_EQ(multiplayerCalls(), (Lines{poll, poll}));

    // A configured 3,000 ms: the first tick past 3 s polls.
    ASSERT_NE(TitleConfig::get(), nullptr);
    // The configured value is in milliseconds and the interval in seconds: 3000 becomes 3.0. It
    // takes effect with refreshConfig.
    TitleConfig::get()->readTitleData({{"networkConfig", R"({"ticketPollingFrequencyMs": 3000})"}});
    QueueingModel::refreshConfig();
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mPollInterval, 3.0f);
    pumpFor(50);
    mBackend.clearLog();
    // The count stands at 0 since the fourteenth tick above. Six ticks of 0.5 make exactly 3.0,
    // which does not poll yet; the seventh makes 3.5 and does.
    for (int i = 0; i < 6; ++i)
        tick(0.5);
    pumpFor(200);
    EXPECT_TRUE(multiplayerCalls().empty());
    EXPECT_FLOAT_EQ(QueueingModel::getTicket()->mElapsed, 3.0f);
    tick(0.5);
    EXPECT_TRUE(pumpUntil([&] { return multiplayerCalls() == Lines{poll}; }));
}

TEST_F(QueueingOnline, CancellingSendsOnlyWhileQueued)
{
    // Idle: nothing.
    QueueingModel::cancelTicket();
    pumpFor(100);
    EXPECT_TRUE(multiplayerCalls().empty());

    const std::string id = queued();
    mBackend.clearLog();
    // The model goes idle and forgets the id within the call, before the server has answered: the
    // three checks that follow run without any pumping. Only the event waits for the reply.
    QueueingModel::cancelTicket();
    EXPECT_FALSE(OnlineActivity::isActive());
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
    EXPECT_TRUE(QueueingModel::getTicket()->mId.empty());
    EXPECT_TRUE(heard("ticket deleted"));
    EXPECT_EQ(multiplayerCalls(), (Lines{"DELETE " + std::string(kTicketRoute) + "/" + id}));

    // Allocated (a server waiting for a hero): nothing.
    QueueingModel::requestAllocation(MatchInfo());
    ASSERT_TRUE(heard("allocated"));
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kAllocated));
    mBackend.clearLog();
    // An allocated ticket is not a queued one: its id is the game session's, and cancelling leaves
    // both the state and the server's log as they were.
    QueueingModel::cancelTicket();
    pumpFor(100);
    EXPECT_TRUE(multiplayerCalls().empty());
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kAllocated));
}

TEST_F(QueueingOnline, APollsReplyAfterTheCancelLeavesTheTicketDeleted)
{
    const std::string id = queued();
    ASSERT_FALSE(id.empty());
    QueueingModel::cancelTicket();
    ASSERT_TRUE(heard("ticket deleted"));
    // The answer of a poll that was on its way when the player cancelled.
    ASSERT_NE(QueueingModel::listener(), nullptr);
    // Handed straight to the listener, which makes the late arrival certain instead of a matter of
    // timing. If it set the state back to queued, the ticks below would poll a ticket that no
    // longer exists.
    QueueingModel::listener()->onMatchTicketStatus(Kiv::Base::String(id.c_str()), Kiv::Platform::TicketState::kQueued);
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
    EXPECT_TRUE(QueueingModel::getTicket()->mId.empty());
    mBackend.clearLog();
    // 8 ticks of 0.5 are 4 s, past the 1.5 s interval twice over, so a ticket brought back to life
    // would be polled here.
    for (int i = 0; i < 8; ++i)
        tick(0.5);
    pumpFor(200);
    EXPECT_TRUE(multiplayerCalls().empty()) << "a deleted ticket was polled";
}

// A cancel while a poll is on its way: the poll and the delete travel
// apart, so a delete sent at once could reach the backend first and the
// poll would find no ticket (a failure logged for a ticket the player gave
// up). The delete follows the poll's reply.
TEST_F(QueueingOnline, ACancelWhileAPollIsOnItsWayDeletesAfterItsReply)
{
    const std::string id = queued();
    ASSERT_FALSE(id.empty());
    mBackend.clearLog();
    const std::string ticket = std::string(kTicketRoute) + "/" + id;
    for (int i = 0; i < 7; ++i)
        Kiv::Composite::Scheduler::tick(0.25); // past the interval: a poll goes out, its reply not taken
    // The local state changes at once, as in any cancel; only the request to the server is held
    // back.
    QueueingModel::cancelTicket();
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
    EXPECT_FALSE(OnlineActivity::isActive());
    // Until the poll's reply is taken, the backend sees the poll alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The thread slept without pumping, so the server could answer but the client could not take
    // the reply. A delete sent at once would have shown up in the log by now.
    EXPECT_EQ(multiplayerCalls(), (Lines{"GET " + ticket}));
    // Waiting here pumps the platform, which takes the poll's reply and so lets the delete go out.
    ASSERT_TRUE(heard("ticket deleted"));
    EXPECT_EQ(multiplayerCalls(), (Lines{"GET " + ticket, "DELETE " + ticket}));
    // A status of 200 for both requests shows that the poll still found its ticket. In the
    // opposite order the GET would have come after the DELETE.
    for (const std::string& line : mBackend.requestLog()) {
        rapidjson::Document document;
        document.Parse(line.c_str());
        ASSERT_TRUE(document.IsObject() && document.HasMember("status")) << line;
        EXPECT_EQ(document["status"].GetInt(), 200) << line;
    }
    mBackend.clearLog();
    for (int i = 0; i < 8; ++i)
        tick(0.5);
    pumpFor(200);
    EXPECT_TRUE(multiplayerCalls().empty()) << "a deleted ticket was polled";
}

TEST_F(QueueingOnline, ATicketTimeoutOfZeroLetsTheModuleChoose)
{
    ASSERT_NE(TitleConfig::get(), nullptr);
    TitleConfig::get()->readTitleData(
        {{"matchmakingConfig", R"({"default": {"ticketTimeout": 0, "queueName": "q2"}})"}});
    QueueingModel::refreshConfig();
    // The model keeps the 0 as configured and passes it on. The 60 seconds appear only in the
    // request's body, so they are filled in below the model.
    EXPECT_EQ(QueueingModel::getTicketTimeout(), 0);
    queued();
    const rapidjson::Document body = lastBody(kTicketRoute);
    ASSERT_TRUE(body.IsObject());
    EXPECT_EQ(body["timeoutInSeconds"].GetInt(), 60);
    EXPECT_STREQ(body["queueName"].GetString(), "q2");
}

TEST_F(QueueingOnline, HostingARun)
{
    // With a hero chosen the match starts at once.
    MatchInfo info;
    // A hero other than 0 decides the outcome: the allocation goes straight on to the start event
    // and "allocated" is not published.
    info.mHeroHash = 0xc0ffee;
    info.mMatchVisible = 1;
    QueueingModel::requestAllocation(info);
    // Waits for any line at all, then compares the full list, so an extra or different event fails
    // the comparison and does not end in a time-out.
    ASSERT_TRUE(pumpUntil([&] { return !mpHeard->mLines.empty(); }));
    const MatchInfo* match = QueueingModel::getMatchInfo();
    ASSERT_FALSE(match->mGameSessionPin.empty());
    EXPECT_EQ(mpHeard->take(), (Lines{"start " + std::string(kMode) + " 127.0.0.1:7777 pin " +
                                      match->mGameSessionPin + " hero " + std::to_string(0xc0ffee)}));
    // Once the match has started the ticket has done its work and is idle again, while the
    // server's address and the PIN stay in the match.
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
    EXPECT_TRUE(QueueingModel::hasGameServer());
    EXPECT_TRUE(QueueingModel::hasSessionPin());
    const rapidjson::Document body = lastBody("/multiplayer/0/allocate");
    ASSERT_TRUE(body.IsObject());
    EXPECT_STREQ(body["gameServerVersion"].GetString(), "1");
    EXPECT_TRUE(body["assignShareablePin"].GetBool());
    EXPECT_STREQ(body["gameMode"].GetString(), kMode) << "an empty game mode";

    // Without one the server waits; the game session id is the ticket's.
    QueueingModel::reset();
    // Clearing the first match matters for what follows: the second allocation must not pass on
    // the data of the first.
    EXPECT_FALSE(QueueingModel::hasGameServer());
    QueueingModel::requestAllocation(MatchInfo());
    ASSERT_TRUE(heard("allocated"));
    EXPECT_EQ(mpHeard->take(), (Lines{"allocated"}));
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kAllocated));
    EXPECT_EQ(QueueingModel::getTicket()->mId, QueueingModel::getMatchInfo()->mGameSessionId);
    // The hero comes later.
    MatchInfo later;
    // Only the hero is filled in. The host, port and PIN in the expected line come from the
    // allocated match, so startMatch has to merge the hero into it and not replace it with this
    // mostly empty one.
    later.mHeroHash = 7;
    QueueingModel::startMatch(later);
    EXPECT_TRUE(ClientNetworkPing::isPaused());
    EXPECT_EQ(mpHeard->take(), (Lines{"start " + std::string(kMode) + " 127.0.0.1:7777 pin " +
                                      QueueingModel::getMatchInfo()->mGameSessionPin + " hero 7"}));
}

// A failure of each request kind: its screen event, then its analytics key,
// and what the model keeps.
TEST_F(QueueingOnline, WhatEachFailureTells)
{
    // One failure to provoke: the fault to set, the call that runs into it, and the complete list
    // of events in order. An empty mPath means that no fault is set.
    struct Row {
        const char* mpName;
        std::string mPath;
        int mStatus;
        std::string mBody;
        std::function<void()> mCall;
        Lines mHeard;
    };
    // The same error number is written in two ways: -1 in the event's line, and as an unsigned
    // 32-bit value in the analytics key, where -1 becomes 2^32 - 1 = 4294967295.
    const std::string badData = "bad_data_4294967295";
    // The request starts out with an old host, port and PIN, so the checks after the failure show
    // that they were cleared and not just never set.
    const auto allocate = [] {
        MatchInfo info;
        info.mHeroHash = 5;
        info.mGameSessionPin = "OLD";
        info.mHost = "old-host";
        info.mPort = 1;
        QueueingModel::requestAllocation(info);
    };
    // The body "7" is valid JSON with status 200 but no object, so it has to fail in reading the
    // answer. The unknown PIN needs no fault, since the server itself answers 404.
    const Row rows[] = {
        {"an allocation that is not an object", "/multiplayer/0/allocate", 200, "7", allocate,
         {"allocate failed bad_data -1", "analytics platform_allocate_failed_" + badData}},
        {"a refused allocation", "/multiplayer/0/allocate", 503, R"({"error": {"message": "m", "code": "busy"}})",
         allocate, {"allocate failed busy 503", "analytics platform_allocate_failed_busy_503"}},
        {"a refused ticket", kTicketRoute, 500, R"({"error": {"message": "m", "code": "down"}})",
         [] { QueueingModel::findRun(0); },
         {"ticket create failed 500", "analytics platform_create_matchticket_failed_down_500"}},
        {"an unknown PIN", "", 0, "", [] { QueueingModel::requestMatchInfoByPin("ZZZZZZ"); },
         {"state failed 404", "analytics platform_sessioninfo_failed_not_found_404"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        if (!row.mPath.empty())
            fault(row.mPath, row.mStatus, row.mBody);
        // Each row starts from an empty model, and the take after it discards whatever the row
        // before or the reset published.
        QueueingModel::reset();
        mpHeard->take();
        row.mCall();
        // Waits for the number of lines, then compares them all: the order counts, and the
        // screen's event must come before the analytics key.
        ASSERT_TRUE(pumpUntil([&] { return mpHeard->mLines.size() >= row.mHeard.size(); }));
        EXPECT_EQ(mpHeard->take(), row.mHeard);
        const MatchInfo* match = QueueingModel::getMatchInfo();
        EXPECT_TRUE(match->mHost.empty());
        EXPECT_EQ(match->mPort, 0);
        EXPECT_TRUE(match->mGameSessionPin.empty());
        EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
        if (!row.mPath.empty())
            mBackend.setFault(row.mPath, Kiv::Backend::Fault());
    }
    // The hero does not survive a failed allocation.
    EXPECT_EQ(QueueingModel::getMatchInfo()->mHeroHash, 0u);
}

TEST_F(QueueingOnline, AFailedPollDeletesTheTicketFirst)
{
    const std::string id = queued();
    mpHeard->take();
    const std::string path = std::string(kTicketRoute) + "/" + id;
    // The fault sits on this ticket's own path, so creating the ticket above was not touched by
    // it.
    fault(path, 500, R"({"error": {"message": "m", "code": "lost"}})");
    mBackend.clearLog();
    for (int i = 0; i < 7; ++i)
        tick(0.25);
    ASSERT_TRUE(heard("analytics platform_get_matchticket_failed_lost_500"));
    // By the time the analytics key has been published, the delete is already at the server, right
    // behind the failed poll.
    EXPECT_EQ(multiplayerCalls(), (Lines{"GET " + path, "DELETE " + path}));
    const Lines lines = mpHeard->take();
    // At least two, because the outcome of the delete may add a line of its own behind them.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ticket poll failed 500");
    EXPECT_EQ(lines[1], "analytics platform_get_matchticket_failed_lost_500");
    EXPECT_FALSE(OnlineActivity::isActive());
    EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
    EXPECT_TRUE(QueueingModel::getTicket()->mId.empty());
    // Idle now: no more polls.
    mBackend.clearLog();
    for (int i = 0; i < 10; ++i)
        tick(0.25);
    // Only polls are ruled out here; a delete still on its way when the log was cleared may turn
    // up.
    for (const std::string& call : multiplayerCalls())
        EXPECT_EQ(call.rfind("GET", 0), std::string::npos) << call;
}

// Replies that break on the way reach the model as the request's failure.
TEST_F(QueueingOnline, ADroppedOrTruncatedReplyIsTheRequestsFailure)
{
    // Two ways to break a reply: mbDrop and mbTruncated go into the server's fault unchanged, one
    // at a time.
    struct Row {
        const char* mpName;
        bool mbDrop;
        bool mbTruncated;
    };
    const Row rows[] = {{"dropped", true, false}, {"truncated", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        Kiv::Backend::Fault fault;
        fault.mbDrop = row.mbDrop;
        fault.mbTruncated = row.mbTruncated;
        mBackend.setFault(kTicketRoute, fault);
        mpHeard->take();
        QueueingModel::findRun(0);
        ASSERT_TRUE(pumpUntil([&] { return mpHeard->mLines.size() >= 2; }));
        const Lines lines = mpHeard->take();
        ASSERT_EQ(lines.size(), 2u);
        // rfind with position 0 matches at the start only, so these are prefix checks. The error
        // numbers behind the prefixes are left open; the line is in the message if a check fails.
        EXPECT_EQ(lines[0].rfind("ticket create failed ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("analytics platform_create_matchticket_failed_", 0), 0u) << lines[1];
        EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
        mBackend.setFault(kTicketRoute, Kiv::Backend::Fault());
    }
}

// Answers that come after the request's time-out reach the model as the
// request's failure: its screen event, then its analytics key, and the match
// emptied where a failure empties it. The requests travel on "game_api",
// whose 30 s are shortened here to 1 s against a server that answers after
// 2 s (the same path through the transfer's time-out).
TEST_F(QueueingOnline, AnAnswerPastTheTimeoutIsTheRequestsFailure)
{
    const Kiv::Platform::PlatformEndpointRef gameApi = Kiv::Platform::findEndpoint("game_api");
    ASSERT_TRUE(gameApi);
    // The first check ties the endpoint to the constant, the second ties the constant's value to
    // 30, so changing either one shows up here.
    EXPECT_EQ(gameApi.timeout(), Kiv::Platform::Auth::kGameApiTimeoutSeconds);
    EXPECT_EQ(gameApi.timeout(), 30);
    // Restores the time-out in its destructor, so it also comes back when a fatal assertion leaves
    // the test early. The endpoint is found by name and would otherwise keep the 1 s for the tests
    // after this one.
    struct ShortTimeout {
        explicit ShortTimeout(const Kiv::Platform::PlatformEndpointRef& endpoint) : mEndpoint(endpoint)
        {
            mEndpoint.setTimeout(1);
        }
        ~ShortTimeout() { mEndpoint.setTimeout(Kiv::Platform::Auth::kGameApiTimeoutSeconds); }
        Kiv::Platform::PlatformEndpointRef mEndpoint;
    } shortTimeout(gameApi);

    // A hosted session, so its PIN can be looked up.
    QueueingModel::requestAllocation(MatchInfo());
    ASSERT_TRUE(heard("allocated"));
    // A copy, since the reset at the start of each row empties the match that the PIN is read
    // from. The rows capture this copy by reference.
    const std::string pin = QueueingModel::getMatchInfo()->mGameSessionPin;
    ASSERT_FALSE(pin.empty());

    // A late answer to provoke. The two flags choose what is checked afterwards: that the ticket
    // is idle and has no id, or that the match has been emptied.
    struct Row {
        const char* mpName;
        // Prepares the model; answers the path whose answer comes late.
        std::function<std::string()> mSetUp;
        std::function<void()> mCall;
        Lines mHeard;
        bool mbTicketRow;
        bool mbMatchEmptied;
    };
    const auto allocate = [] {
        MatchInfo info;
        info.mHeroHash = 5;
        info.mGameSessionPin = "OLD";
        info.mHost = "old-host";
        info.mPort = 1;
        QueueingModel::requestAllocation(info);
    };
    // A hero chosen before the lookup, which its failure forgets.
    const auto withHero = [] {
        MatchInfo info;
        info.mHeroHash = 5;
        QueueingModel::startMatch(info);
    };
    // A transfer that timed out carries no service code, and the transfer's
    // own error (28) as its number.
    const std::string timedOut = "_28";
    const Row rows[] = {
        {"a late allocation", [] { return std::string("/multiplayer/0/allocate"); }, allocate,
         {"allocate failed  28", "analytics platform_allocate_failed_" + timedOut}, false, true},
        {"a late ticket", [] { return std::string(kTicketRoute); }, [] { QueueingModel::findRun(0); },
         {"ticket create failed 28", "analytics platform_create_matchticket_failed_" + timedOut}, true, false},
        {"a late poll",
         [this] { return std::string(kTicketRoute) + "/" + queued(); },
         [this] {
             // 7 ticks of 0.25 make 1.75 s, past the 1.5 s interval, so the last of them sends the
             // poll.
             for (int i = 0; i < 7; ++i)
                 tick(0.25);
         },
         {"ticket poll failed 28", "analytics platform_get_matchticket_failed_" + timedOut}, true, false},
        {"a late session lookup",
         [&pin, &withHero] {
             // Starting the match publishes a "start" line, which the take before the call drops
             // again.
             withHero();
             return "/multiplayer/0/game-sessions/pin/" + pin;
         },
         [&pin] { QueueingModel::requestMatchInfoByPin(pin); },
         {"state failed 28", "analytics platform_sessioninfo_failed_" + timedOut}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        QueueingModel::reset();
        // The order matters: the reset clears the row before, the set-up may publish events and
        // send requests of its own, the take drops those events, and only then does the delay
        // begin to apply.
        const std::string path = row.mSetUp();
        mpHeard->take();
        Kiv::Backend::Fault late;
        // 2000 ms against the time-out of 1 s: the client gives up about a second before the
        // answer is sent.
        late.mDelayMs = 2000;
        mBackend.setFault(path, late);
        row.mCall();
        ASSERT_TRUE(pumpUntil([&] { return mpHeard->mLines.size() >= row.mHeard.size(); }));
        const Lines lines = mpHeard->take();
        // More lines than expected are allowed, as a failed poll also deletes its ticket and that
        // may be heard in the same wait. Only the first lines, as many as the row lists, are
        // compared.
        ASSERT_GE(lines.size(), row.mHeard.size());
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + std::ptrdiff_t(row.mHeard.size())), row.mHeard);
        if (row.mbTicketRow) {
            EXPECT_EQ(QueueingModel::getTicket()->mState, uint32_t(MatchTicket::kIdle));
            EXPECT_TRUE(QueueingModel::getTicket()->mId.empty());
        }
        if (row.mbMatchEmptied) {
            const MatchInfo* match = QueueingModel::getMatchInfo();
            EXPECT_TRUE(match->mHost.empty());
            EXPECT_EQ(match->mPort, 0);
            EXPECT_TRUE(match->mGameSessionPin.empty());
            EXPECT_EQ(match->mHeroHash, 0u);
        }
        mBackend.setFault(path, Kiv::Backend::Fault());
        // The late answers (and a deleted ticket's) are over before the next row.
        pumpFor(2500);
        mpHeard->take();
    }
    EXPECT_FALSE(OnlineActivity::isActive());
}

// Drop-in by PIN and the session's locks, with a second player's bearer.
TEST_F(QueueingOnline, SessionAndLocks)
{
    // Nothing to refresh without a PIN.
    QueueingModel::refreshMatchInfo();
    pumpFor(100);
    EXPECT_TRUE(multiplayerCalls().empty());

    // A hosted session to join, its PIN looked up with a hero chosen.
    QueueingModel::requestAllocation(MatchInfo());
    ASSERT_TRUE(heard("allocated"));
    const std::string pin = QueueingModel::getMatchInfo()->mGameSessionPin;
    // Both values are copied before the reset below empties the match; the session's id is needed
    // later for the lock paths.
    const std::string session = QueueingModel::getMatchInfo()->mGameSessionId;
    QueueingModel::reset();
    MatchInfo hero;
    hero.mHeroHash = 0x51;
    QueueingModel::startMatch(hero);
    // Drops the "start" line of the hero's choice, so that the waits below see only what the
    // lookup causes.
    mpHeard->take();
    // This is JSON inside a JSON string. The raw literals keep the backslashes, so the body below
    // carries the quotes escaped and the model has to parse the state a second time. Its three
    // elements bring a repeated symbol, a number too large for a float and an alias that is not a
    // string.
    const std::string state = R"([{\"HeroSymbol\": 17, \"Health\": 80, \"MaxHealth\": 100, \"PlayerAlias\": \"Ada\"},)"
                              R"( {\"HeroSymbol\": 17, \"PlayerAlias\": \"Twin\"},)"
                              R"( {\"HeroSymbol\": 23, \"Health\": 1.5e300, \"PlayerAlias\": 4}])";
    // The answer is made up, but the session's id in it is the real one, because the lock requests
    // that follow go to the server's own session. The game mode is left empty to see it replaced
    // by kMode.
    fault("/multiplayer/0/game-sessions/pin/" + pin, 200,
          R"({"id": ")" + session + R"(", "gameMode": "", "host": "10.1.1.1", "port": 7800, "queueName": "q",)"
              R"( "shortExternalId": "SX", "externalId": "ext", "state": ")" + state +
              R"(", "matchingAttributes": {"xPlayEnabled": false}})");
    mBackend.clearLog();
    QueueingModel::requestMatchInfoByPin(pin);
    ASSERT_TRUE(heard("state updated"));
    const MatchInfo* match = QueueingModel::getMatchInfo();
    EXPECT_EQ(match->mHeroHash, 0x51u) << "the hero is kept";
    EXPECT_EQ(match->mHost, "10.1.1.1");
    EXPECT_EQ(match->mPort, 7800);
    EXPECT_EQ(match->mGameSessionId, session);
    // The PIN is the one that was asked for; the "SX" in the answer does not take its place.
    EXPECT_EQ(match->mGameSessionPin, pin);
    EXPECT_EQ(match->mGameMode, kMode);
    EXPECT_EQ(match->mCrossPlay, 0);
    const MatchPlayers* players = QueueingModel::getPlayers();
    // Three elements but two players: the second entry for 17 is passed over.
    ASSERT_EQ(players->size(), 2u);
    EXPECT_EQ(players->at(17).mAlias, "Ada") << "the first of a symbol";
    EXPECT_FLOAT_EQ(players->at(17).mHealth, 80.0f);
    EXPECT_FLOAT_EQ(players->at(17).mMaxHealth, 100.0f);
    // An alias given as the number 4 reads as empty, and the player is kept all the same.
    EXPECT_EQ(players->at(23).mAlias, "");
    // 1.5e300 fits a double but not a float, whose largest value is about 3.4e38. Converting it
    // directly would be undefined in C++, so the value is held at FLT_MAX.
    EXPECT_EQ(players->at(23).mHealth, FLT_MAX) << "past f32 saturates";
    EXPECT_LE(players->load_factor(), 1.0f);
    // The lookup asks for the session's locks.
    ASSERT_TRUE(heard("lock list []"));
    mBackend.setFault("/multiplayer/0/game-sessions/pin/" + pin, Kiv::Backend::Fault());

    // A lock: the list first, then the lock; the list's answer replaces the
    // local append.
    mBackend.clearLog();
    mpHeard->take();
    QueueingModel::attemptLockResource(9);
    const std::string locks = "/multiplayer/0/game-sessions/" + session + "/resource-lock";
    ASSERT_TRUE(heard("locked"));
    ASSERT_TRUE(pumpUntil([&] { return multiplayerCalls().size() >= 2; }));
    // The list is asked for before the lock, so its answer does not contain 9 yet.
    EXPECT_EQ(multiplayerCalls(), (Lines{"GET " + locks, "POST " + locks + "/9"}));
    EXPECT_TRUE(mpHeard->contains("lock list []"));
    // 9 was appended locally, then the answer to the GET, an empty list, replaced it. A count of 0
    // is therefore right although the lock succeeded.
    EXPECT_EQ(QueueingModel::getLockedResources()->count(), 0u);

    // Held already in the list: the exact error line and nothing sent.
    QueueingModel::listener()->onGetLockedResourcesSuccess([] {
        Kiv::Base::Array<uint32_t> ids;
        ids.add(9u);
        return ids;
    }());
    mBackend.clearLog();
    {
        Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
        QueueingModel::attemptLockResource(9);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError,
                                 "[QueueingModel::attemptLockResource] Attempted to lock a locked resource!"),
                  1u);
    }
    pumpFor(100);
    EXPECT_TRUE(multiplayerCalls().empty());

    // Another player's bearer holds 12.
    requestAsPlayer("device-2", "P2");
    ASSERT_FALSE(HasFatalFailure());
    // Goes to the module directly and not through the model, while the second player's bearer is
    // in use.
    MP::lockResource(session, 12);
    ASSERT_TRUE(heard("locked"));
    mpHeard->take();
    // Back to the first player before the attempt, so that the request for 12 comes from someone
    // other than its holder.
    requestAsOwnPlayer();
    QueueingModel::attemptLockResource(12);
    EXPECT_TRUE(heard("already locked"));
}

TEST(QueueingModelState, TheSessionStateIsBounded)
{
    // The symbols run from 1 to 1000, so a symbol equals its element's place in the array. That is
    // what lets the last checks tell from 64 and 65 where the reading stops.
    std::string thousand = "[";
    for (int i = 0; i < 1000; ++i)
        thousand += (i ? "," : "") + std::string(R"({"HeroSymbol": )") + std::to_string(i + 1) + "}";
    thousand += "]";
    // 100,000 opening brackets and not one closed. A parser that calls itself for each level would
    // need as many stack frames, so the text must be refused without going that deep.
    std::string deep(100000, '[');
    struct Case {
        const char* mpName;
        std::string mText;
        size_t mPlayers;
    };
    // The last row has four objects whose symbols are negative, 2^32, fractional and a string. All
    // four read as 0 and fall together into one player, and the bare 3 is no object and adds none,
    // hence 1.
    const Case cases[] = {
        {"empty", "", 0},
        {"not JSON", "players: 2", 0},
        {"an object", R"({"HeroSymbol": 3})", 0},
        {"a truncated array", R"([{"HeroSymbol": 3})", 0},
        {"deeply nested", deep, 0},
        {"1,000 elements", thousand, QueueingModel::kMaxStatePlayers},
        {"one symbol twice", R"([{"HeroSymbol": 3, "PlayerAlias": "a"}, {"HeroSymbol": 3}])", 1},
        {"symbols that are no u32 read as 0",
         R"([{"HeroSymbol": -1}, {"HeroSymbol": 4294967296}, {"HeroSymbol": 2.5}, {"HeroSymbol": "7"}, 3])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        MatchPlayers players;
        // A player from before, under a symbol that the small cases don't use. The sizes only come
        // out right if he is removed, even when the text can't be read.
        players[99] = MatchPlayerState();
        QueueingModel::readSessionState(c.mText, players);
        EXPECT_EQ(players.size(), c.mPlayers);
    }
    MatchPlayers players;
    QueueingModel::readSessionState(R"([{"HeroSymbol": 3, "PlayerAlias": "a"}, {"HeroSymbol": 3}])", players);
    EXPECT_EQ(players.at(3).mAlias, "a");
    // The same map is used again, so the new text replaces the players of the old one.
    QueueingModel::readSessionState(thousand, players);
    EXPECT_EQ(players.count(64), 1u);
    EXPECT_EQ(players.count(65), 0u) << "the 65th element is not read";
}

TEST(QueueingModelState, EveryOperationIsNeutralWithoutTheModel)
{
    // Calls the model's operations while it does not exist. Those that send or change something
    // must do nothing, the questions answer false, and the pointers are null, so callers have to
    // check them.
    const auto neutral = [] {
        OnlineActivity::clear();
        QueueingModel::findRun(3);
        QueueingModel::cancelTicket();
        QueueingModel::requestAllocation(MatchInfo());
        QueueingModel::startMatch(MatchInfo());
        QueueingModel::requestMatchInfoByPin("AB12");
        QueueingModel::refreshMatchInfo();
        QueueingModel::attemptLockResource(1);
        QueueingModel::reset();
        QueueingModel::clearLockedResources();
        QueueingModel::refreshConfig();
        // 5 s would be past the poll interval if there were a ticket to poll.
        QueueingModel::pollTicket(5.0f);
        EXPECT_FALSE(QueueingModel::exists());
        EXPECT_FALSE(QueueingModel::hasGameServer());
        EXPECT_FALSE(QueueingModel::hasSessionPin());
        EXPECT_EQ(QueueingModel::getMatchInfo(), nullptr);
        EXPECT_EQ(QueueingModel::getPlayers(), nullptr);
        EXPECT_EQ(QueueingModel::getLockedResources(), nullptr);
        EXPECT_EQ(QueueingModel::getTicket(), nullptr);
        EXPECT_EQ(QueueingModel::listener(), nullptr);
        EXPECT_FALSE(OnlineActivity::isActive());
    };
    // Listens through both rounds, so a single event published without the model would show up at
    // the end.
    Heard heard;
    // The first round runs before this test creates the scheduler, the second after the model has
    // come and gone with the scheduler still there.
    neutral();
    Kiv::Composite::Scheduler::create();
    QueueingModel::create();
    EXPECT_TRUE(QueueingModel::exists());
    EXPECT_EQ(Kiv::Composite::Scheduler::getPendingCount(), 1u) << "the poll is scheduled";
    QueueingModel::destroy();
    EXPECT_EQ(Kiv::Composite::Scheduler::getPendingCount(), 0u) << "and cancelled";
    // A poll left behind by the destroyed model would fire in this tick.
    Kiv::Composite::Scheduler::tick(10.0);
    neutral();
    EXPECT_TRUE(heard.mLines.empty());
    Kiv::Composite::Scheduler::destroy();
}

} // namespace
} // namespace Kiv::Solvane
