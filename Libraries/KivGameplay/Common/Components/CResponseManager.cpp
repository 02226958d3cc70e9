/*
 * Merges world, transient and remembered facts into a query, lets the rule database choose a
 * response and puts it in a ring buffer, whose head update plays once the delegate is not busy.
 * Callers, retries and follow-ups all reach the queue through dispatch. A follow-up without a
 * delay dispatches again from inside dispatch or update, so the lists can change during a walk. An
 * unimportant response enters only an empty queue and an important one throws out an unimportant
 * head, so the queue holds either one unimportant response or important ones alone.
 */
#include "KivGameplay/Common/Components/CResponseManager.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ResponseRuleSystem.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace Kiv::Gameplay {

uint32_t CResponseManager::sTypeIndex = kNoTypeIndex;

namespace {

CResponseManager::RollSource gRollSource = nullptr;

ResponseDatabase* database()
{
    ResponseRuleSystem* system = ResponseRuleSystem::instance();
    return system ? &system->database() : nullptr;
}

} // namespace

void CResponseManager::setRollSource(RollSource source) { gRollSource = source; }

uint32_t CResponseManager::drawRoll()
{
    const int drawn = gRollSource ? gRollSource() : std::rand();
    // Gives 0 to 100 inclusive: a draw of 250 becomes 48. The cast comes first so that a negative
    // draw cannot give a negative roll.
    return static_cast<uint32_t>(drawn) % 101u;
}

CResponseManager* CResponseManager::findLive()
{
    if (sTypeIndex == kNoTypeIndex)
        return nullptr;
    Component* found = nullptr;
    if (enumerateComponents(&found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CResponseManager>(found);
}

bool CResponseManager::dispatchConcept(uint32_t conceptHash, const ResponsePreQuery& preQuery,
                                       const ResponseCompletion& completion)
{
    ResponseFactSet criteria;
    criteria.mEvent = conceptHash;
    return dispatch(conceptHash, criteria, preQuery, completion, 0);
}

bool CResponseManager::dispatch(uint32_t conceptHash, ResponseFactSet& criteria, const ResponsePreQuery& preQuery,
                                const ResponseCompletion& completion, uint64_t extra)
{
    // Runs at the first dispatch after onLateUpdate cleared the flag, and its answer replaces the
    // caller's extra. Later dispatches of the frame keep the extra they were given.
    if (!mbDelegateReady && mpDelegate) {
        extra = mpDelegate->prepare(*this, criteria, ResponseCallbacks{preQuery, completion}, extra);
        mbDelegateReady = 1;
    }
    // Called before the manager's facts are merged, so world or transient facts the callback sets
    // on the manager still reach this query.
    preQuery(*this, extra);

    criteria.setNumber(kTimeSinceLastResponse, true, mTimeSinceLastResponse);
    criteria.setInteger(kRandomRoll, static_cast<int32_t>(drawRoll()), true);
    criteria.include(mWorldFacts, 0, true);
    criteria.include(mTransientFacts, 0, false);
    // Spent by this query whatever comes of it, even when there is no database or no response is
    // chosen.
    mTransientFacts.clearFacts();
    for (const RememberedFact& fact : mMemory) {
        if (fact.mType == RememberedFact::kFloat)
            criteria.setNumber(fact.mKey, false, std::bit_cast<float>(fact.mValue));
        else if (fact.mType == RememberedFact::kInt)
            criteria.setInteger(fact.mKey, static_cast<int32_t>(fact.mValue), false);
        else if (fact.mType == RememberedFact::kHash)
            criteria.setString(fact.mKey, fact.mValue, false);
    }

    ResponseDatabase* rules = database();
    if (!rules)
        return false;
    ResponseSelection selection = rules->select(criteria);

    // The rules without a response: their follow-ups and facts.
    for (const Response& fired : selection.mFired) {
        // Cleared for each fired rule; scheduleFollowUp sets it again when the rule's follow-up
        // has no delay and its dispatch succeeds.
        mbLastPlayed = 0;
        scheduleFollowUp(fired.mFollowup, ResponseCompletion{}, fired.mbImportant);
        remember(fired.mContext);
    }
    if (!selection.mbHasChosen)
        return false;

    Response& chosen = selection.mChosen;
    const uint8_t important = chosen.mbImportant;
    if (important) {
        // Looking at the head is enough, because unimportant and important responses never share
        // the queue.
        if (mQueueCount > 0 && !mQueue[mQueueHead].mbImportant) {
            while (mQueueCount > 0)
                popQueue();
        }
        if (!mDelayed.empty() && !mDelayed.front().mbImportant)
            mDelayed.clear();
        // A full queue holds important responses alone at this point, since an unimportant head
        // has just been emptied out.
        if (mQueueCount == kQueueSize)
            return true;
    } else {
        // Follow-ups come with a concept of 0 and skip the busy test; any other concept needs a
        // delegate that is idle. Both still need an empty queue.
        const bool canPlayNow = conceptHash == 0 || (mpDelegate && !mpDelegate->isBusy(*this));
        if (mQueueCount > 0 || !canPlayNow) {
            // One retry entry per concept: raising it again while it waits neither adds a second
            // entry nor restarts its countdown.
            const bool known = std::any_of(mRetries.begin(), mRetries.end(),
                                           [conceptHash](const Retry& retry) { return retry.mConcept == conceptHash; });
            const ResponseEventRetry* entry = known ? nullptr : rules->findEventRetry(conceptHash);
            if (entry)
                mRetries.push_back(
                    {conceptHash, entry->mFrequency, entry->mDuration, entry->mFrequency, entry->mDuration});
            return false;
        }
    }

    // Must come before the move below, which takes the contents of the chosen response.
    if (!chosen.mInteractions.empty())
        mHistory.addFromResponse(chosen);
    // First free slot of the ring: with the head at 14 and 3 queued, (14 + 3) % 16 is slot 1.
    Queued& slot = mQueue[(mQueueHead + mQueueCount) % kQueueSize];
    slot.mResponse = std::move(chosen);
    slot.mbImportant = important;
    slot.mCriteria.mEvent = criteria.mEvent;
    slot.mCriteria.mWho = criteria.mWho;
    slot.mCriteria.mFacts = criteria.mFacts;
    slot.mCriteria.mLinks.clear();
    slot.mCompletion = completion;
    ++mQueueCount;
    return true;
}

bool CResponseManager::dispatchFollowUp(uint32_t conceptHash, uint32_t who, const ResponseCompletion& completion)
{
    // A follow-up addressed to a speaker fails when no live responder has that hash; 0 addresses
    // nobody and skips the check.
    if (who != 0 && !findResponderOf(who))
        return false;
    ResponseFactSet criteria;
    criteria.mEvent = conceptHash;
    criteria.mWho = who;
    // The event travels in the criteria while the concept argument is 0, which lets the follow-up
    // past the busy test in dispatch.
    return dispatch(0, criteria, ResponsePreQuery{}, completion, 0);
}

void CResponseManager::scheduleFollowUp(const ResponseFollowup& followup, const ResponseCompletion& completion,
                                        uint8_t important)
{
    if (followup.mEvent == 0)
        return;
    if (followup.mDelay > 0.0f) {
        if (mDelayed.capacity() == 0)
            mDelayed.reserve(10);
        mDelayed.push_back({followup.mEvent, followup.mWho, followup.mDelay, completion, important});
        return;
    }
    // Re-enters dispatch at once, so the queue and the lists may have changed when this returns.
    mbLastPlayed = dispatchFollowUp(followup.mEvent, followup.mWho, completion) ? 1 : 0;
}

void CResponseManager::addRemembered(uint32_t key, uint32_t type, uint32_t value, float timeLeft, bool replace)
{
    for (RememberedFact& fact : mMemory) {
        if (fact.mKey != key)
            continue;
        if (replace) {
            fact.mTimeLeft = timeLeft;
            if (fact.mType == RememberedFact::kFloat || fact.mType == RememberedFact::kInt ||
                fact.mType == RememberedFact::kHash)
                fact.mValue = value;
        }
        return;
    }
    if (mMemory.capacity() == 0)
        mMemory.reserve(10);
    mMemory.push_back({key, type, value, timeLeft});
}

void CResponseManager::remember(const std::vector<ContextFact>& facts)
{
    for (const ContextFact& fact : facts) {
        // Anything but a string is remembered as a float, its bits taken over unchanged.
        const uint32_t type = fact.mKind == kResponseFactString ? RememberedFact::kHash : RememberedFact::kFloat;
        // A lifetime of 0 or below never expires.
        addRemembered(fact.mName, type, fact.mValue, fact.mLifetime > 0.0f ? fact.mLifetime : -1.0f, true);
    }
}

void CResponseManager::rememberFloat(uint32_t key, float value)
{
    addRemembered(key, RememberedFact::kFloat, std::bit_cast<uint32_t>(value), -1.0f, false);
}

void CResponseManager::rememberInt(uint32_t key, int32_t value)
{
    addRemembered(key, RememberedFact::kInt, static_cast<uint32_t>(value), -1.0f, false);
}

void CResponseManager::visitMemory(ResponseMemoryVisitor& visitor) const
{
    for (const RememberedFact& fact : mMemory) {
        if (fact.mType == RememberedFact::kInt) {
            const int32_t value = static_cast<int32_t>(fact.mValue);
            // The pointer is to a local copy: it is valid during the call only, and writing
            // through it would not reach the memory.
            visitor.visitInt(fact, &value, fact.mTimeLeft);
        } else if (fact.mType == RememberedFact::kFloat) {
            visitor.visitFloat(fact, std::bit_cast<float>(fact.mValue), fact.mTimeLeft);
        }
    }
}

void CResponseManager::popQueue()
{
    if (mQueueCount == 0)
        return;
    // Overwriting the slot releases the response, facts and completion now instead of when the
    // ring next reaches it.
    mQueue[mQueueHead] = Queued{};
    mQueueHead = (mQueueHead + 1) % kQueueSize;
    --mQueueCount;
}

void CResponseManager::clearQueue()
{
    while (mQueueCount > 0) {
        mQueue[(mQueueHead + mQueueCount - 1) % kQueueSize] = Queued{};
        --mQueueCount;
    }
    mDelayed.clear();
}

void CResponseManager::play(const Queued& entry)
{
    // Without a delegate nothing is played, yet update still removes the entry and handles its
    // completion, follow-up and facts.
    if (!mpDelegate)
        return;
    const Response& response = entry.mResponse;
    const uint8_t kind = response.lineKind();
    const ResponseLineView view(response, kind);
    switch (kind) {
    case kLineReserved: {
        const char* text = view.resource();
        // A null or empty resource is passed on as event 0.
        mpDelegate->playEvent(*this, text && *text ? Kiv::Base::hashFnv1a(text) : 0);
        break;
    }
    case kLineScene:
        mpDelegate->playScene(*this, view.resource(), response.mLineIndex);
        break;
    case kLineSound:
        mpDelegate->playSound(*this, view.resource(), view.soundVolume(), response.mLineIndex);
        break;
    case kLineVo:
        mpDelegate->playVoice(*this, view.resource(), view.caption(), view.voVolume(), response.mLineIndex);
        break;
    default:
        break;
    }
}

void CResponseManager::update(float dt)
{
    mTimeSinceLastResponse += dt;

    // Retries: each dispatch may add entries behind the walk.
    for (size_t i = 0; i < mRetries.size();) {
        Retry& retry = mRetries[i];
        // With a frequency of 0.5, a duration of 1 and frames of 0.25, the countdown goes 0.25, 0,
        // -0.25: the third frame tries again and, if that fails, the fifth removes the entry as
        // its time left reaches -0.25.
        retry.mCountdown -= dt;
        retry.mTimeLeft -= dt;
        bool remove = retry.mTimeLeft < 0.0f;
        if (retry.mCountdown < 0.0f) {
            retry.mCountdown = retry.mFrequency;
            // Copied because the dispatch may grow mRetries and leave the reference dangling; the
            // time left is read again by index for the same reason.
            const uint32_t conceptHash = retry.mConcept;
            const bool played = dispatchConcept(conceptHash, ResponsePreQuery{}, ResponseCompletion{});
            remove = played || mRetries[i].mTimeLeft < 0.0f;
        }
        if (remove)
            mRetries.erase(mRetries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }

    // Memory: facts with a time left run out.
    for (size_t i = 0; i < mMemory.size();) {
        RememberedFact& fact = mMemory[i];
        if (fact.mTimeLeft > 0.0f) {
            fact.mTimeLeft -= dt;
            if (fact.mTimeLeft <= 0.0f) {
                // The last fact fills the gap and the index stays put, so the moved fact is aged
                // in this frame too. Facts with a negative time left are not counted down.
                fact = mMemory.back();
                mMemory.pop_back();
                continue;
            }
        }
        ++i;
    }

    // Must run ahead of the queue step below, which overwrites mpfnOnDone with the next response's
    // completion.
    if (mpfnOnDone && (!mpDelegate || !mpDelegate->isBusy(*this))) {
        const ResponseCompletion done = mpfnOnDone;
        // Emptied before the call so that one response's completion is not called again by the
        // next update.
        mpfnOnDone = ResponseCompletion{};
        done(mbLastPlayed == 0);
    }

    // Waiting follow-ups; a dispatch may add entries or empty the list.
    const size_t waiting = mDelayed.size();
    // The first bound leaves entries added during the walk for the next frame; the second stops
    // the walk if an important response clears the list.
    for (size_t i = 0; i < waiting && i < mDelayed.size(); ++i) {
        mDelayed[i].mDelay -= dt;
        if (mDelayed[i].mDelay >= 0.0f)
            continue;
        // A copy, since the dispatch may reallocate or clear mDelayed while the entry's completion
        // is still needed.
        const Delayed entry = mDelayed[i];
        if (!dispatchFollowUp(entry.mConcept, entry.mWho, entry.mCompletion))
            entry.mCompletion(false);
    }
    // Removal waits until the walk is over so that indices do not shift under it. Entries added
    // meanwhile have a delay above 0 and stay.
    for (size_t i = 0; i < mDelayed.size();) {
        if (mDelayed[i].mDelay < 0.0f) {
            mDelayed[i] = mDelayed.back();
            mDelayed.pop_back();
        } else {
            ++i;
        }
    }

    if (mQueueCount == 0)
        return;
    if (mpDelegate && mpDelegate->isBusy(*this)) {
        mTimeSinceLastResponse = 0.0f;
        return;
    }
    // Taken out of the ring because popQueue resets the slot, while the completion, follow-up and
    // context are still needed afterwards.
    Queued entry = std::move(mQueue[mQueueHead]);
    play(entry);
    // Must precede scheduleFollowUp: an unimportant follow-up without a delay is refused while
    // anything is queued. What it queues is played by a later update, as each update plays one
    // response at most.
    popQueue();
    mpfnOnDone = entry.mCompletion;
    scheduleFollowUp(entry.mResponse.followup(), entry.mCompletion, entry.mbImportant);
    remember(entry.mResponse.mContext);
    mTimeSinceLastResponse = 0.0f;
}

void CResponseManager::onUpdate(Component* component)
{
    static_cast<CResponseManager*>(component)->update(getFrameDelta());
}

void CResponseManager::onLateUpdate(Component* component)
{
    static_cast<CResponseManager*>(component)->mbDelegateReady = 0;
}

} // namespace Kiv::Gameplay
