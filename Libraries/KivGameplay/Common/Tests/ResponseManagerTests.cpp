// The responder and the response manager over a small response document:
// queueing, retries, important responses, follow-ups, remembered and
// transient facts, the random roll and the delegate's preparation.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"
#include "KivGameplay/Common/Tests/RecordingResponseDelegate.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/DialogueDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Global because the completion callback is a free function whose one user pointer already carries
// the name. Entries keep the order of the calls.
std::vector<std::string> gCompletions;

void recordCompletion(void* user, bool value)
{
    gCompletions.push_back(std::string(static_cast<const char*>(user)) + (value ? " 1" : " 0"));
}

// The const_cast just fits the name into the user pointer; recordCompletion reads it and does not
// write. The name is not copied here, so it must outlive the last callback, which string literals
// do.
ResponseCompletion completion(const char* name) { return ResponseCompletion{&recordCompletion, const_cast<char*>(name)}; }

// Members are initialised in declaration order before the constructor body runs, so mScene is
// ready when responder() spawns actors from it.
class ResponseManagerTest : public ::testing::Test {
protected:
    ResponseManagerTest()
    {
        gCompletions.clear();
        ResponseRuleSystem* system = ResponseRuleSystem::create();
        mbLoaded = system && system->loadDocument("dialogue.response", Kiv::Testing::kDialogueDocument,
                                                  std::strlen(Kiv::Testing::kDialogueDocument));
        mpManager = static_cast<CResponseManager*>(spawnComponent(CResponseManager::sTypeIndex, nullptr));
        if (mpManager)
            mpManager->setDelegate(&mDelegate);
        // The responders are made after the manager. Nothing here hands it to them, yet the first
        // test expects mpHero to refer to it already.
        mpHero = responder("Hero");
        mpBoss = responder("Boss");
    }
    ~ResponseManagerTest() override
    {
        // The roll source is static, so one left in place by a test would carry over into the
        // next.
        CResponseManager::setRollSource(nullptr);
        ResponseRuleSystem::destroy();
    }

    // Fatal assertions cannot be used in a constructor, so it stores its results and they are
    // checked here. A failure skips the test body, which may therefore use the pointers without
    // null checks.
    void SetUp() override { ASSERT_TRUE(mScene.loaded() && mbLoaded && mpManager && mpHero && mpBoss); }

    // Spawns a new actor on each call, so several responders can share a name. Returns null when
    // the actor or the component could not be made.
    CResponder* responder(const char* who)
    {
        CActor* actor = mScene.spawnStandard("Speaker");
        auto* made = actor ? static_cast<CResponder*>(createComponent(actor, CResponder::sTypeIndex)) : nullptr;
        if (made)
            made->init(hashFnv1a(who));
        return made;
    }
    // Frames of dt seconds, each with the end-of-frame clearing.
    void frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            mpManager->update(dt);
            CResponseManager::onLateUpdate(mpManager);
        }
    }
    bool fire(CResponder* responder, const char* conceptName, const char* done = nullptr)
    {
        return responder->fireResponse(hashFnv1a(conceptName), ResponsePreQuery{},
                                       done ? completion(done) : ResponseCompletion{});
    }
    // Goes straight to the manager, so no responder is involved as the speaker.
    bool raise(const char* conceptName)
    {
        return mpManager->dispatchConcept(hashFnv1a(conceptName), ResponsePreQuery{}, ResponseCompletion{});
    }

    Kiv::Testing::ActorScene mScene{{{"Speaker", 0.5f, {}, {}, ""}}};
    Testing::RecordingResponseDelegate mDelegate;
    bool mbLoaded = false;
    CResponseManager* mpManager = nullptr;
    CResponder* mpHero = nullptr;
    CResponder* mpBoss = nullptr;
};

} // namespace

TEST_F(ResponseManagerTest, ChosenResponsePlaysAtTheNextUpdate)
{
    EXPECT_EQ(mpHero->getManager(), mpManager);
    EXPECT_TRUE(fire(mpHero, "Pickup", "pickup"));
    EXPECT_EQ(mpManager->queuedCount(), 1u);
    EXPECT_TRUE(mDelegate.mPlayed.empty());
    frames(1, 0.1f);
    EXPECT_EQ(mDelegate.mPlayed, (std::vector<std::string>{"sound SFX/Pickup 0.50"}));
    EXPECT_EQ(mpManager->queuedCount(), 0u);
    EXPECT_EQ(mpManager->timeSinceLastResponse(), 0.0f);
    // The next frame, with nothing busy, the completion hears that nothing
    // was played by the last dispatch.
    frames(1, 0.1f);
    EXPECT_EQ(gCompletions, (std::vector<std::string>{"pickup 1"}));
    // A concept no rule knows, and a speaker no rule names.
    EXPECT_FALSE(fire(mpHero, "Nothing"));
    EXPECT_FALSE(fire(mpBoss, "Pickup"));
}

TEST_F(ResponseManagerTest, ResponderWithoutManagerDispatchesNothing)
{
    CResponder* lonely = responder("Hero");
    ASSERT_NE(lonely, nullptr);
    // Clears the link of this second "Hero" alone; mpHero keeps its own.
    lonely->mpManager.reset();
    EXPECT_FALSE(fire(lonely, "Pickup"));
    EXPECT_EQ(mpManager->queuedCount(), 0u);
}

TEST_F(ResponseManagerTest, BusyConceptIsRetriedEveryFrequencyUntilItPlays)
{
    mDelegate.mbBusy = true;
    // False although the concept is not lost: while the delegate is busy it goes to the retry list
    // instead of the queue.
    EXPECT_FALSE(fire(mpBoss, "Taunt"));
    EXPECT_FALSE(fire(mpBoss, "Taunt"));
    EXPECT_EQ(mpManager->queuedCount(), 0u);
    EXPECT_EQ(mpManager->retryCount(), 1u); // raised twice, one entry
    // The countdown starts at 0.5 s and fires below 0: after three frames it is at -0.25. It then
    // restarts from the full 0.5 s without carrying the overshoot over, so the next attempt comes
    // at 1.5 s and not at 1.25 s.
    frames(3, 0.25f);                        // a retry at 0.75 s, still busy
    EXPECT_EQ(mpManager->retryCount(), 1u);
    EXPECT_EQ(mpManager->queuedCount(), 0u);
    mDelegate.mbBusy = false;
    frames(2, 0.25f); // 1.25 s: the countdown is at 0, not below
    EXPECT_EQ(mpManager->retryCount(), 1u);
    // A successful retry is queued and played within the same frame, so no further update is
    // needed before the check.
    frames(1, 0.25f); // the retry at 1.5 s plays
    EXPECT_EQ(mpManager->retryCount(), 0u);
    EXPECT_EQ(mDelegate.mPlayed, (std::vector<std::string>{"vo VO/Boss/Taunt \"Come closer.\""}));
}

TEST_F(ResponseManagerTest, RetryEndsWithItsDuration)
{
    mDelegate.mbBusy = true;
    EXPECT_FALSE(raise("Taunt"));
    EXPECT_EQ(mpManager->retryCount(), 1u);
    frames(8, 0.25f); // 2 s: still within the duration
    EXPECT_EQ(mpManager->retryCount(), 1u);
    // At 2.25 s the entry is gone. The failed attempts in between did not extend its duration.
    frames(1, 0.25f);
    EXPECT_EQ(mpManager->retryCount(), 0u);
    mDelegate.mbBusy = false;
    // Four idle frames exceed the retry interval, so an entry that had survived would play here.
    frames(4, 0.25f);
    EXPECT_TRUE(mDelegate.mPlayed.empty());
    // A busy concept without an event entry is simply not queued.
    mDelegate.mbBusy = true;
    EXPECT_FALSE(fire(mpHero, "Pickup"));
    EXPECT_EQ(mpManager->retryCount(), 0u);
}

TEST_F(ResponseManagerTest, ImportantResponsesDropQueuedOrdinaryOnes)
{
    EXPECT_TRUE(fire(mpHero, "Pickup"));
    EXPECT_EQ(mpManager->queuedCount(), 1u);
    // Not important and the queue not empty: not queued.
    EXPECT_FALSE(fire(mpHero, "Pickup"));
    // An important response removes an ordinary one from the head of the queue, then takes its
    // place: the count stays at 1.
    EXPECT_TRUE(raise("Alarm"));
    EXPECT_EQ(mpManager->queuedCount(), 1u); // the pickup was dropped
    EXPECT_TRUE(raise("Alarm"));
    EXPECT_EQ(mpManager->queuedCount(), 2u); // an important head stays
    frames(2, 0.1f);
    EXPECT_EQ(mDelegate.mPlayed, (std::vector<std::string>{"vo VO/Announcer/Alarm \"Intruders!\"",
                                                            "vo VO/Announcer/Alarm \"Intruders!\""}));
}

TEST_F(ResponseManagerTest, FullQueueDropsFurtherImportantResponses)
{
    // Being busy does not keep important responses out of the queue, unlike "Taunt", which goes to
    // the retry list.
    mDelegate.mbBusy = true;
    for (uint32_t i = 0; i < CResponseManager::kQueueSize; ++i)
        EXPECT_TRUE(raise("Alarm"));
    EXPECT_EQ(mpManager->queuedCount(), 16u);
    // The seventeenth is dropped, yet the call still returns true, so the result alone does not
    // prove that a response was queued.
    EXPECT_TRUE(raise("Alarm"));
    EXPECT_EQ(mpManager->queuedCount(), 16u);
    // Busy: nothing plays and the clock since the last response restarts.
    frames(1, 0.5f);
    EXPECT_EQ(mpManager->timeSinceLastResponse(), 0.0f);
    mpManager->clearQueue();
    EXPECT_EQ(mpManager->queuedCount(), 0u);
}

TEST_F(ResponseManagerTest, DelayedFollowUpWithoutItsSpeakerCompletesWithZero)
{
    EXPECT_TRUE(fire(mpHero, "Call", "call"));
    frames(1, 0.25f); // plays; the follow-up waits 0.5 s
    EXPECT_EQ(mpManager->delayedCount(), 1u);
    frames(1, 0.25f);
    EXPECT_EQ(gCompletions, (std::vector<std::string>{"call 1"}));
    EXPECT_EQ(mpManager->delayedCount(), 1u);
    // The delay runs out during these frames. With no speaker to be found, the follow-up is
    // discarded instead of waiting on.
    frames(2, 0.25f); // past its delay: no "Ghost" responder
    EXPECT_EQ(mpManager->delayedCount(), 0u);
    // One fire leads to two calls: 1 for the response itself and 0 for the follow-up that failed.
    // The user pointer must therefore stay valid after the first call.
    EXPECT_EQ(gCompletions, (std::vector<std::string>{"call 1", "call 0"}));
    EXPECT_EQ(mDelegate.mPlayed.size(), 1u);
}

TEST_F(ResponseManagerTest, RememberedFactsExpireOrStay)
{
    struct Visitor : ResponseMemoryVisitor {
        void visitFloat(const RememberedFact& fact, float value, float timeLeft) override
        {
            // Writes whether the key is "Noted", the value cut to an integer and the time left, so
            // "0 3 -1.000000" is another key with value 3.
            seen.push_back(std::to_string(fact.mKey == hashFnv1a("Noted")) + " " + std::to_string(int(value)) +
                           " " + std::to_string(timeLeft));
        }
        void visitInt(const RememberedFact&, const int32_t* value, float) override
        {
            seen.push_back("int " + std::to_string(*value));
        }
        std::vector<std::string> seen;
    };
    EXPECT_FALSE(raise("Note")); // no response, but its facts are remembered
    mpManager->rememberInt(hashFnv1a("Count"), 4);
    // The first value wins: the entry keeps 4, and no second one is added. With the two facts from
    // "Note" that makes three.
    mpManager->rememberInt(hashFnv1a("Count"), 5); // already remembered
    ASSERT_EQ(mpManager->memory().size(), 3u);
    frames(3, 0.5f);
    EXPECT_EQ(mpManager->memory().size(), 3u);
    frames(1, 0.5f); // 2 s
    Visitor visitor;
    // A time left of -1 marks a fact that stays: it still reads exactly -1 after four frames, so
    // it is not counted down.
    mpManager->visitMemory(visitor);
    // The last entry took the expired one's place.
    EXPECT_EQ(visitor.seen, (std::vector<std::string>{"int 4", "0 3 -1.000000"}));
}

TEST_F(ResponseManagerTest, TransientFactsReachOneQuery)
{
    const uint32_t mood = hashFnv1a("Mood");
    mpManager->setTransientFactString(mood, hashFnv1a("Calm"));
    EXPECT_TRUE(raise("Check"));
    // These frames also play the queued response, so an occupied queue cannot be what turns the
    // next raise down.
    frames(2, 0.1f);
    EXPECT_FALSE(raise("Check"));
    // World facts stay for every query.
    mpManager->setWorldFactString(mood, hashFnv1a("Calm"));
    EXPECT_TRUE(raise("Check"));
    frames(2, 0.1f);
    EXPECT_TRUE(raise("Check"));
}

TEST_F(ResponseManagerTest, RandomRollStaysWithinItsRange)
{
    // A fixed seed makes the draws repeatable with the same C library.
    std::srand(20261217);
    // Both start at the opposite end of the range, so they reach 0 and 100 through actual draws.
    // With 101 equally likely values, 5000 draws practically cannot miss either end.
    uint32_t low = 100;
    uint32_t high = 0;
    for (int i = 0; i < 5000; ++i) {
        const uint32_t roll = CResponseManager::drawRoll();
        ASSERT_LE(roll, 100u);
        low = std::min(low, roll);
        high = std::max(high, roll);
    }
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 100u);
    // The query sees the roll under its own key.
    ResponseCriterion lucky;
    lucky.mFact = CResponseManager::kRandomRoll;
    lucky.mKind = kCriterionNumber;
    lucky.mOp = kOpGreater;
    lucky.mValue = 50.0f;
    // Added to the live database after the document was loaded; the outcome of "Roll" then follows
    // the roll source set below.
    ResponseRuleSystem::instance()->database().putCriterion("Lucky", lucky);
    // A source may return more than 100: 161 is one full cycle of the 101 possible rolls plus 60,
    // and the resulting roll has to exceed 50.
    CResponseManager::setRollSource([] { return 101 + 60; });
    EXPECT_TRUE(raise("Roll"));
    // Empties the queue, so the refusal that follows comes from the roll of 10 and not from a
    // waiting response.
    frames(1, 0.1f);
    CResponseManager::setRollSource([] { return 10; });
    EXPECT_FALSE(raise("Roll"));
    // Merely converted to unsigned, -1 would be 4294967295, so this checks that negative values
    // are brought into the range too.
    CResponseManager::setRollSource([] { return -1; });
    EXPECT_LE(CResponseManager::drawRoll(), 100u);
}

TEST_F(ResponseManagerTest, DelegatePreparesOncePerFrame)
{
    // No rule knows this concept, but the dispatch still has the delegate prepare; the second one
    // in the same frame reuses that.
    raise("Nothing");
    raise("Nothing");
    EXPECT_EQ(mDelegate.mPrepared, 1);
    frames(1, 0.1f);
    raise("Nothing");
    EXPECT_EQ(mDelegate.mPrepared, 2);
    // The pre-query callback gets the delegate's extra value.
    uint64_t seen = 0;
    // The lambda captures nothing and gets its target through the user pointer, so seen must live
    // until the dispatch returns.
    ResponsePreQuery preQuery{[](void* user, CResponseManager&, uint64_t extra) { *static_cast<uint64_t*>(user) = extra; },
                              &seen};
    CResponseManager::onLateUpdate(mpManager);
    mpManager->dispatchConcept(hashFnv1a("Nothing"), preQuery, ResponseCompletion{});
    // seen began at 0, so 1 shows that the callback ran although the concept matches no rule.
    EXPECT_EQ(seen, 1u);
}
