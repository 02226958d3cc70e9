/*
 * Holds ability requests for an actor until they can be played, run out of time or give way to
 * others. request builds a record and either tries it once or puts it in the queue; update walks
 * the queue from the front and passes copies to tryPlay, which leads to play and from there to the
 * handler or, without one, to ActionPlayAbility. While play runs, mbPlaying makes request and
 * update return at once, so neither nests. The records live in one heap block that the queue owns
 * and frees when the last record is removed.
 */
#include "Common/Behaviors/AI/AbilityRequestQueue.h"

#include "KivBase/Memory/Memory.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

bool isDead(const CActor* actor) { return (getWorldFlags(actor) & kActorFlagDead) != 0; }

// Whether a queued ability of the actor is still counting down.
bool queuedAbilityPending(const CActor* actor)
{
    if (CQueuedAbility::sTypeIndex == kNoTypeIndex)
        return false;
    for (Component* child = actor->firstChild(); child; child = child->nextSibling())
        if (isOfType(child, CQueuedAbility::sTypeIndex) && static_cast<CQueuedAbility*>(child)->mDelay > 0.0f)
            return true;
    return false;
}

// Mode 1 and 2 points beyond the range are pulled in along the line from
// the actor; a negative range counts as 0.
void clampToRange(Vector3& point, const Vector3& from, float range)
{
    // Written as a negated comparison so that a NaN range also becomes 0.
    if (!(range > 0.0f))
        range = 0.0f;
    const Vector3 offset{point.x - from.x, point.y - from.y, point.z - from.z};
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    if (!(distance > range))
        return;
    // Stands in as the direction when the offset is too short to divide by. Otherwise, with the
    // actor at the origin and a range of 5, a point at (20, 0, 0) becomes (5, 0, 0).
    Vector3 direction{1.0f, 0.0f, 0.0f};
    if (distance >= AbilityRequestQueue::kEpsilon)
        direction = {offset.x / distance, offset.y / distance, offset.z / distance};
    point = {from.x + direction.x * range, from.y + direction.y * range, from.z + direction.z * range};
}

} // namespace

AbilityRequestQueue::~AbilityRequestQueue() { clear(); }

void AbilityRequestQueue::clear()
{
    Kiv::Base::memFree(mpRecords);
    mpRecords = nullptr;
    mCount = 0;
    mCapacity = 0;
}

void AbilityRequestQueue::remove(uint32_t index)
{
    if (index >= mCount)
        return;
    // Closes the gap and keeps the order of the rest, which update relies on when it discards from
    // the front.
    std::memmove(static_cast<void*>(mpRecords + index), mpRecords + index + 1,
                 sizeof(Record) * (mCount - index - 1));
    --mCount;
    if (mCount == 0)
        clear();
}

bool AbilityRequestQueue::append(const Record& record)
{
    if (mCount == mCapacity) {
        // Capacity grows 1, 2, 4, 8. If the allocation fails, the old block and its records stay
        // as they were.
        const uint32_t capacity = mCapacity ? mCapacity * 2 : 1;
        auto* grown = static_cast<Record*>(Kiv::Base::memAlloc(sizeof(Record) * capacity));
        if (!grown)
            return false;
        if (mCount)
            std::memcpy(static_cast<void*>(grown), mpRecords, sizeof(Record) * mCount);
        Kiv::Base::memFree(mpRecords);
        mpRecords = grown;
        mCapacity = capacity;
    }
    std::memcpy(static_cast<void*>(mpRecords + mCount), &record, sizeof(Record));
    ++mCount;
    return true;
}

void AbilityRequestQueue::request(uint32_t abilityHash, CActor* target, const Vector3& point, uint32_t mode,
                                  uint64_t extra, uint32_t extra2, bool immediate)
{
    // A play of our own that comes back as a request is not queued again.
    if (!mpActor || mbPlaying || isDead(mpActor))
        return;
    auto* set = findChild<CAbilitySet>(mpActor);
    CAbility* ability = set ? set->findAbility(abilityHash) : nullptr;
    if (!ability || !ability->mpDefinition)
        return;
    Record record;
    record.mTime = getWorldTime();
    // Stores the id the ability itself reports; the duplicate test and the later lookup in tryPlay
    // use this one.
    record.mAbilityId = ability->getId();
    if (target)
        record.mTarget.set(target);
    record.mPoint = point;
    record.mMode = mode;
    record.mExtra = extra;
    record.mTimeout = ability->mpDefinition->mInputBufferTime;
    record.mExtra2 = extra2;

    // An immediate request gets a single attempt on the local record and never enters the queue,
    // whatever the outcome.
    if (immediate) {
        bool played = false;
        bool drop = false;
        tryPlay(record, played, drop);
        return;
    }
    for (uint32_t i = 0; i < mCount; ++i) {
        // A repeated request takes over the old record's place in the queue, with a fresh time,
        // target and point, so an ability does not wait twice.
        if (mpRecords[i].mAbilityId == record.mAbilityId) {
            mpRecords[i] = record;
            update();
            return;
        }
    }
    // Records that can play or have expired leave first, so fewer waiting ones have to be pushed
    // out below.
    update();
    const uint32_t maximum = mMaxCount ? mMaxCount : 1;
    // Makes room for one more from the front: with a maximum of 2 and two records waiting, the
    // first goes. A maximum of 0 counts as 1.
    while (mCount >= maximum && mCount > 0)
        remove(0);
    append(record);
    update();
}

void AbilityRequestQueue::update()
{
    if (!mpActor || mbPlaying)
        return;
    if (isDead(mpActor)) {
        clear();
        return;
    }
    if (queuedAbilityPending(mpActor))
        return;
    // By index, the count read again after every attempt: a play may change
    // the queue under the walk.
    for (uint32_t i = 0; i < mCount;) {
        bool played = false;
        bool drop = false;
        // Works on a copy, because a play can shift the records or free their block while tryPlay
        // is still using this one.
        Record record = mpRecords[i];
        tryPlay(record, played, drop);
        // The play may have taken records out (nothing comes in while it
        // runs): when this one went, go on with the one now at its place.
        if (i >= mCount)
            break;
        if (mpRecords[i].mAbilityId != record.mAbilityId || mpRecords[i].mTime != record.mTime)
            continue;
        // Keeps the point as tryPlay may have clamped it, so a record that goes on waiting starts
        // its next attempt from there.
        mpRecords[i].mPoint = record.mPoint;
        if (played) {
            // Removes the played record and those ahead of it: a play at index 2 takes out three.
            // The walk then restarts at the front with what came after.
            for (uint32_t n = i + 1; n > 0 && mCount > 0; --n)
                remove(0);
            i = 0;
        } else if (drop) {
            remove(i);
        } else {
            ++i;
        }
    }
}

void AbilityRequestQueue::tryPlay(Record& record, bool& played, bool& drop)
{
    played = false;
    drop = false;
    if (!mpActor)
        return;
    // A record without a positive timeout of its own uses the queue's default. The test is strict,
    // so a record exactly at its limit still gets a try.
    const float timeout = record.mTimeout > 0.0f ? record.mTimeout : mDefaultTimeout;
    if (getWorldTime() - record.mTime > timeout) {
        drop = true;
        return;
    }
    auto* set = findChild<CAbilitySet>(mpActor);
    CAbility* ability = set ? set->findAbility(record.mAbilityId) : nullptr;
    if (!ability) {
        drop = true;
        return;
    }
    // Not ready yet means neither played nor dropped: the record stays, and the walk moves on, so
    // a later request can play before it.
    if (ability->isRunning() || !set->canActivate(record.mAbilityId, 0))
        return;
    switch (record.mMode) {
    case 1:
    case 2:
        clampToRange(record.mPoint, mpActor->getPosition(), ability->getRange());
        break;
    case 3:
        break;
    default:
        // A mode other than 1, 2 or 3 can never play, so the record is dropped.
        drop = true;
        return;
    }
    played = play(record);
}

bool AbilityRequestQueue::callHandler(const Record& record)
{
    if (!mHandler.mpFunction || !mpActor)
        return false;
    Kiv::Gameplay::WeakHandle target = record.mTarget;
    return mHandler.mpFunction(mHandler.mpContext, mpActor, componentAs<CActor>(target.resolve()), record.mAbilityId,
                               record.mMode, record.mExtra, record.mExtra2, record.mPoint);
}

bool AbilityRequestQueue::play(Record& record)
{
    mbPlaying = 1;
    bool played = false;
    // A handler replaces the built-in action entirely, and its return value alone decides whether
    // the record counts as played.
    if (mHandler.mpFunction) {
        played = callHandler(record);
    } else {
        Kiv::Gameplay::WeakHandle handle = record.mTarget;
        CActor* target = componentAs<CActor>(handle.resolve());
        ActionPlayAbility action(ActorReference(mpActor), target ? ActorReference(target) : ActorReference::fromGuid(0),
                                 record.mPoint, int32_t(record.mAbilityId), int8_t(record.mMode));
        action.mbPositionFlag = uint8_t(record.mExtra2 != 0);
        // The player whose controller holds the queue asked for the play.
        action.mSourceActorGuid = getWorldId(mpActor);
        action.execute(false);
        // The outcome is read back from this local action, so only what execute has set by the
        // time it returns counts.
        played = action.mbPlayed != 0;
    }
    mbPlaying = 0;
    return played;
}

} // namespace Kiv::Solvane
