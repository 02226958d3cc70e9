#pragma once
// The level's front end of the dialogue responses. It owns the world's facts
// (merged into every query), the transient facts (merged into the next query
// only) and the remembered facts (with a time left, -1 for ever); it turns a
// concept into a query of the response rules, queues the chosen responses
// (16 at most) and hands them one at a time to its delegate. Concepts raised
// while the delegate is busy are retried as the rules' event entries say;
// follow-ups with a delay wait in a list. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"
#include "KivGameplay/Common/Session/InteractionSet.h"
#include "KivGameplay/Common/Session/ResponseFacts.h"
#include "KivGameplay/Common/Session/ResponseSelection.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

// A remembered fact. Types: 0 a float, 1 an integer, 2 a name hash.
struct RememberedFact {
    static constexpr uint32_t kFloat = 0;
    static constexpr uint32_t kInt = 1;
    static constexpr uint32_t kHash = 2;

    uint32_t mKey = 0;
    uint32_t mType = kFloat;
    uint32_t mValue = 0; // the bits of the value
    float mTimeLeft = -1.0f;
};

class ResponseMemoryVisitor {
public:
    virtual ~ResponseMemoryVisitor() = default;
    virtual void visitFloat(const RememberedFact& fact, float value, float timeLeft) = 0;
    virtual void visitInt(const RememberedFact& fact, const int32_t* value, float timeLeft) = 0;
};

class CResponseManager : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kQueueSize = 16;
    // The facts every query gets.
    static constexpr uint32_t kTimeSinceLastResponse = 0x3c7b284d;
    static constexpr uint32_t kRandomRoll = 0xec65c985;
    static_assert(kTimeSinceLastResponse == Kiv::Base::hashFnv1a("timeSinceLastResponse"));

    // The source of RandomRoll (its answer modulo 101); null restores the C
    // library's rand.
    using RollSource = int (*)();
    static void setRollSource(RollSource source);
    static uint32_t drawRoll();

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // The first live manager of the world, or null.
    static CResponseManager* findLive();

    void setDelegate(ResponseManagerDelegate* delegate) { mpDelegate = delegate; }
    ResponseManagerDelegate* getDelegate() const { return mpDelegate; }

    // dispatch with a query holding only the concept.
    bool dispatchConcept(uint32_t conceptHash, const ResponsePreQuery& preQuery, const ResponseCompletion& completion);
    // Asks the rules with the criteria (their event and speaker as given)
    // and the manager's facts. True when a response was queued, or dropped
    // because the queue was full of important ones; false when none was
    // chosen or it could not play now (then the conceptHash may be retried).
    // A conceptHash of 0 (a follow-up) may always play.
    bool dispatch(uint32_t conceptHash, ResponseFactSet& criteria, const ResponsePreQuery& preQuery,
                  const ResponseCompletion& completion, uint64_t extra);

    // Fact setters, each replacing the key's value.
    void setWorldFactInt(uint32_t key, int32_t value) { mWorldFacts.setInteger(key, value, true); }
    void setWorldFactBool(uint32_t key, bool value) { mWorldFacts.setBool(key, value, true); }
    void setWorldFactFloat(uint32_t key, float value) { mWorldFacts.setNumber(key, true, value); }
    void setWorldFactString(uint32_t key, uint32_t valueHash) { mWorldFacts.setString(key, valueHash, true); }
    void setTransientFactInt(uint32_t key, int32_t value) { mTransientFacts.setInteger(key, value, true); }
    void setTransientFactFloat(uint32_t key, float value) { mTransientFacts.setNumber(key, true, value); }
    void setTransientFactString(uint32_t key, uint32_t valueHash)
    {
        mTransientFacts.setString(key, valueHash, true);
    }

    // Remembers a fact for ever; nothing when the key is remembered already.
    void rememberFloat(uint32_t key, float value);
    void rememberInt(uint32_t key, int32_t value);
    // Each remembered float and integer fact, in order (others are skipped).
    void visitMemory(ResponseMemoryVisitor& visitor) const;
    const std::vector<RememberedFact>& memory() const { return mMemory; }

    // The interactions the chosen responses offered, and who hears of them.
    InteractionSet& history() { return mHistory; }
    void setHistoryListener(InteractionListener* listener) { mHistory.setListener(listener); }
    // Makes the interaction available (once), the listener told.
    void activateInteraction(uint32_t id) { mHistory.add(id); }

    // Drops every queued response (newest first) and every waiting follow-up.
    void clearQueue();
    uint32_t queuedCount() const { return mQueueCount; }
    uint32_t retryCount() const { return static_cast<uint32_t>(mRetries.size()); }
    uint32_t delayedCount() const { return static_cast<uint32_t>(mDelayed.size()); }
    float timeSinceLastResponse() const { return mTimeSinceLastResponse; }

    // One frame of dt seconds: retries, memory, the completion of what
    // played, waiting follow-ups, then the head of the queue.
    void update(float dt);
    // Phase 4: update with the frame's game delta. Phase 5: the delegate's
    // preparation runs again at the next dispatch.
    static void onUpdate(Component* component);
    static void onLateUpdate(Component* component);

private:
    struct Delayed {
        uint32_t mConcept = 0;
        uint32_t mWho = 0;
        float mDelay = 0.0f;
        ResponseCompletion mCompletion;
        uint8_t mbImportant = 0;
    };
    struct Queued {
        Response mResponse;
        uint8_t mbImportant = 0;
        ResponseFactSet mCriteria;
        ResponseCompletion mCompletion;
    };
    struct Retry {
        uint32_t mConcept = 0;
        float mFrequency = 0.0f;
        float mDuration = 0.0f;
        float mCountdown = 0.0f;
        float mTimeLeft = 0.0f;
    };

    bool dispatchFollowUp(uint32_t conceptHash, uint32_t who, const ResponseCompletion& completion);
    // A follow-up with a delay waits; another is dispatched now and decides
    // mbLastPlayed.
    void scheduleFollowUp(const ResponseFollowup& followup, const ResponseCompletion& completion, uint8_t important);
    void remember(const std::vector<ContextFact>& facts);
    void addRemembered(uint32_t key, uint32_t type, uint32_t value, float timeLeft, bool replace);
    void play(const Queued& entry);
    void popQueue();

    ResponseFactSet mWorldFacts;
    ResponseFactSet mTransientFacts;
    std::vector<RememberedFact> mMemory;
    std::vector<Delayed> mDelayed;
    ResponseManagerDelegate* mpDelegate = nullptr;
    uint8_t mbDelegateReady = 0;
    Queued mQueue[kQueueSize];
    uint32_t mQueueCount = 0;
    uint32_t mQueueHead = 0;
    float mTimeSinceLastResponse = 0.0f;
    ResponseCompletion mpfnOnDone;
    InteractionSet mHistory;
    uint8_t mbLastPlayed = 0;
    std::vector<Retry> mRetries;
};

} // namespace Kiv::Gameplay
