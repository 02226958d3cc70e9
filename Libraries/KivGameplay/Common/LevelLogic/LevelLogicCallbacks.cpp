#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/Blocks/KeptRunContext.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CActorSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTimer.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"
#include "KivGameplay/Common/LevelLogic/SuspendedRunPool.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

using LevelEventFn = void (*)(LevelLogicCallback* node, const LevelEventArgs& args);

constexpr uint64_t kDeadFlag = 0x800;
constexpr uint64_t kPlayerFlag = 0x1;

void invokeLevelEvent(LocalEventHandler* handler, Component*, uint32_t*, void* argument)
{
    auto* node = static_cast<LevelLogicCallback*>(handler->target());
    const uint64_t word = handler->word();
    LevelEventFn function;
    std::memcpy(&function, &word, sizeof(function));
    static const LevelEventArgs kEmpty;
    function(node, argument ? *static_cast<const LevelEventArgs*>(argument) : kEmpty);
}

void runWithArgs(LevelLogicCallback* node, const LevelEventArgs& args) { node->run(args); }

// The arguments of one actor (an empty handle for null).
LevelEventArgs argsOf(CActor* first, CActor* second)
{
    LevelEventArgs args;
    args.mActorA.set(first);
    args.mActorB.set(second);
    return args;
}

// The context of a node's run, kept per thread and nesting depth, with an
// empty selection; the caller prepares the rest.
class NodeRunContext {
public:
    LevelLogicRunContext& get()
    {
        LevelLogicRunContext& context = mKept.get();
        context.mSelection.clear();
        return context;
    }

private:
    KeptRunContext<LevelLogicRunContext> mKept;
};

// A fresh context of the owner for evaluating a node's values.
void prepareValueContext(LevelLogicRunContext& context, CLevelLogic* owner, const LevelEventArgs& args)
{
    context.mpOwner = owner;
    context.mArgs = args;
    context.prepareFresh();
}

// Minimum + (maximum - minimum) x r x 2^-31.
float drawInterval(float minimum, float maximum)
{
    const int r = Kiv::Base::drawRandom();
    return minimum + (maximum - minimum) * static_cast<float>(r) * 0x1p-31f;
}

CTimer* createTimer(CLevelLogic* owner, WeakHandle& handle)
{
    CTimer* timer =
        CTimer::sTypeIndex == kNoTypeIndex ? nullptr : componentAs<CTimer>(createComponent(owner, CTimer::sTypeIndex));
    if (timer)
        handle.set(timer);
    else
        handle.reset();
    return timer;
}

void destroyTimer(WeakHandle& handle)
{
    if (Component* timer = handle.resolve())
        timer->destroy(0);
    handle.reset();
}

CTimer* liveTimer(WeakHandle& handle) { return componentAs<CTimer>(handle.resolve()); }

} // namespace

// ---- Base --------------------------------------------------------------

LevelLogicCallback::~LevelLogicCallback()
{
    releaseAll();
    mBlocks.clear();
}

void LevelLogicCallback::subscribeLevelEvent(CLevelLogic* owner, uint32_t eventHash, LevelEventFn handler)
{
    if (!owner)
        return;
    uint64_t word;
    std::memcpy(&word, &handler, sizeof(word));
    owner->mEvents.subscribe(eventHash, LocalEventHandler::make(this, word, &invokeLevelEvent));
}

bool LevelLogicCallback::step(LevelLogicRunContext& context)
{
    // A run of this node may start another one (a block firing the node's
    // own event): the flag is put back as it was.
    const uint8_t wasRunning = mbRunning;
    mbRunning = 1;
    const uint32_t result = BlockList::run(mBlocks, context);
    mbRunning = wasRunning;
    if (mbCancelRequested || result == kBlockAbort) {
        context.rewind();
        BlockList::cancel(mBlocks, context);
        return true;
    }
    return result != kBlockSuspend;
}

void LevelLogicCallback::run(const LevelEventArgs& args)
{
    NodeRunContext run;
    LevelLogicRunContext& context = run.get();
    prepareValueContext(context, mpOwner, args);
    if (step(context))
        return;
    SuspendedRun* record = SuspendedRunPool::instance().take();
    if (!record) {
        // Nowhere to keep it: the run is over.
        context.rewind();
        BlockList::cancel(mBlocks, context);
        return;
    }
    LevelLogicRunContext& saved = record->mContext;
    saved.mpOwner = context.mpOwner;
    saved.mArgs = context.mArgs;
    saved.mSelection.copyFrom(context.mSelection);
    saved.mCursor = context.mCursor;
    saved.mMark = context.mMark;
    std::memcpy(saved.mFrames, context.mFrames, context.mMark);
    record->mpNext = nullptr;
    if (mpSuspendedTail)
        mpSuspendedTail->mpNext = record;
    else
        mpSuspendedHead = record;
    mpSuspendedTail = record;
    ++mSuspendedCount;
}

void LevelLogicCallback::resumeSuspended()
{
    SuspendedRun* previous = nullptr;
    for (SuspendedRun* record = mpSuspendedHead; record;) {
        SuspendedRun* next = record->mpNext;
        record->mContext.rewind();
        if (step(record->mContext))
            unlink(record, previous);
        else
            previous = record;
        record = next;
    }
}

void LevelLogicCallback::cancelAll()
{
    if (mbRunning) {
        mbCancelRequested = 1;
        return;
    }
    for (SuspendedRun* record = mpSuspendedHead; record; record = record->mpNext) {
        record->mContext.rewind();
        BlockList::cancel(mBlocks, record->mContext);
    }
    releaseAll();
}

void LevelLogicCallback::unlink(SuspendedRun* record, SuspendedRun* previous)
{
    if (previous)
        previous->mpNext = record->mpNext;
    else
        mpSuspendedHead = record->mpNext;
    if (mpSuspendedTail == record)
        mpSuspendedTail = previous;
    --mSuspendedCount;
    SuspendedRunPool::instance().give(record);
}

void LevelLogicCallback::releaseAll()
{
    SuspendedRunPool& pool = SuspendedRunPool::instance();
    for (SuspendedRun* record = mpSuspendedHead; record;) {
        SuspendedRun* next = record->mpNext;
        pool.give(record);
        record = next;
    }
    mpSuspendedHead = nullptr;
    mpSuspendedTail = nullptr;
    mSuspendedCount = 0;
}

// ---- Level events ------------------------------------------------------

void LevelLogicCallback_LevelEvent::attach(CLevelLogic* owner) { subscribeLevelEvent(owner, mEventHash, &runWithArgs); }

LevelLogicCallback_Start::LevelLogicCallback_Start(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnApply)
{
}
LevelLogicCallback_LevelReady::LevelLogicCallback_LevelReady(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnLevelReady)
{
}
LevelLogicCallback_PlayerConnected::LevelLogicCallback_PlayerConnected(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnPlayerConnected)
{
}
LevelLogicCallback_VolumeEnter::LevelLogicCallback_VolumeEnter(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnVolumeEnter)
{
}
LevelLogicCallback_VolumeExit::LevelLogicCallback_VolumeExit(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnVolumeExit)
{
}
LevelLogicCallback_VolumeInside::LevelLogicCallback_VolumeInside(CLevelLogic* owner)
    : LevelLogicCallback_LevelEvent(owner, LevelEvents::kOnVolumeInside)
{
}

// ---- Game events -------------------------------------------------------

namespace {

void onActorDeath(void* subscriber, CActor* victim, CActor* killer, int32_t, float, const void*)
{
    auto* node = static_cast<LevelLogicCallback_ActorDeath*>(subscriber);
    if (node->mbDeadMustBePlayer && !(getWorldFlags(victim) & kPlayerFlag))
        return;
    if (killer && node->mbKillerMustBePlayer && !(getWorldFlags(killer) & kPlayerFlag))
        return;
    node->run(argsOf(victim, killer));
}

void onHeroReady(void* subscriber, CActor* hero)
{
    static_cast<LevelLogicCallback_HeroReady*>(subscriber)->run(argsOf(hero, nullptr));
}

void onPrePlayerLeave(void* subscriber, const char*, const uint64_t* actorId, uint8_t)
{
    CActor* actor = actorId ? findActorByGuid(*actorId) : nullptr;
    static_cast<LevelLogicCallback_PrePlayerLeave*>(subscriber)->run(argsOf(actor, nullptr));
}

void onTrackedActorDeath(void* subscriber, CActor* victim, CActor*, int32_t, float, const void*)
{
    auto* node = static_cast<LevelLogicCallback_AllTrackedActorsDead*>(subscriber);
    CActorSet* set = findTrackedActorSet(node->mSet, node->mSetHash);
    if (!set || !victim)
        return;
    const uint64_t victimId = getWorldId(victim);
    bool member = false;
    const uint32_t count = set->getCount();
    // One pass over every member, from where the last living one was found.
    const uint32_t start = node->mScanStart < count ? node->mScanStart : 0;
    for (uint32_t step = 0, i = start; step < count; ++step, i = i + 1 < count ? i + 1 : 0) {
        CActor* actor = set->get(i);
        if (!actor)
            continue;
        if (getWorldId(actor) == victimId) {
            member = true;
        } else if (!(getWorldFlags(actor) & kDeadFlag)) {
            node->mScanStart = i;
            return;
        }
    }
    if (member)
        node->run(LevelEventArgs{});
}

} // namespace

LevelLogicCallback_ActorDeath::~LevelLogicCallback_ActorDeath() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void LevelLogicCallback_ActorDeath::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnActorDeath, &onActorDeath, 0, "LevelLogicCallback_ActorDeath",
                                       "gameEvent_onActorDeath");
}

LevelLogicCallback_HeroReady::~LevelLogicCallback_HeroReady() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void LevelLogicCallback_HeroReady::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnHeroReady, &onHeroReady, 0, "LevelLogicCallback_HeroReady",
                                       "gameEvent_onHeroReady");
}

LevelLogicCallback_PrePlayerLeave::~LevelLogicCallback_PrePlayerLeave()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

void LevelLogicCallback_PrePlayerLeave::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnPrePlayerLeave, &onPrePlayerLeave, 0,
                                       "LevelLogicCallback_PrePlayerLeave", "gameEvent_onPrePlayerLeave");
}

LevelLogicCallback_AllTrackedActorsDead::~LevelLogicCallback_AllTrackedActorsDead()
{
    Kiv::Base::gGameEventBus.unsubscribeAll(this);
}

void LevelLogicCallback_AllTrackedActorsDead::attach(CLevelLogic*)
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventOnActorDeath, &onTrackedActorDeath, 0,
                                       "LevelLogicCallback_AllTrackedActorsDead", "gameEvent_onActorDeath");
}

CActorSet* findTrackedActorSet(WeakHandle& cache, uint32_t setHash)
{
    if (CActorSet* set = componentAs<CActorSet>(cache.resolve()))
        return set;
    cache.reset();
    CLevel* level = CLevel::findLive();
    if (!level || CActorSet::sTypeIndex == kNoTypeIndex)
        return nullptr;
    ComponentQuery query;
    query.mFlags = kQueryType | kQueryTag | kQueryParent | kQueryChildren;
    query.mTypeIndex = CActorSet::sTypeIndex;
    query.mTag = setHash;
    query.mpParent = level;
    CActorSet* set = componentAs<CActorSet>(query.first());
    if (set)
        cache.set(set);
    return set;
}

// ---- Timer -------------------------------------------------------------

namespace {

void onTimerFired(TimerCallback* callback, CTimer*, float, float)
{
    static_cast<LevelLogicCallback_Timer*>(callback->mpTarget)->fire();
}

} // namespace

LevelLogicCallback_Timer::LevelLogicCallback_Timer(CLevelLogic* owner, TypedValue32&& interval, uint32_t startHash,
                                                   uint32_t stopHash, bool startOnEventOnly)
    : LevelLogicCallback(owner), mInterval(std::move(interval)), mStartHash(startHash), mStopHash(stopHash),
      mbStartOnEventOnly(startOnEventOnly ? 1 : 0)
{
}

LevelLogicCallback_Timer::LevelLogicCallback_Timer(CLevelLogic* owner, uint32_t startHash, uint32_t stopHash,
                                                   bool startOnEventOnly, float minimum, float maximum)
    : LevelLogicCallback(owner), mRandomMinimum(minimum), mRandomMaximum(maximum), mbRandom(1), mStartHash(startHash),
      mStopHash(stopHash), mbStartOnEventOnly(startOnEventOnly ? 1 : 0)
{
}

LevelLogicCallback_Timer::~LevelLogicCallback_Timer() { stopTimer(); }

void LevelLogicCallback_Timer::attach(CLevelLogic* owner)
{
    if (!(mbStartOnEventOnly && mStartHash != 0))
        subscribeLevelEvent(owner, LevelEvents::kOnApply, &onStart);
    if (mStartHash != 0)
        subscribeLevelEvent(owner, mStartHash, &onStart);
    if (mStopHash != 0)
        subscribeLevelEvent(owner, mStopHash, &onStop);
}

CTimer* LevelLogicCallback_Timer::timer() { return liveTimer(mTimer); }

void LevelLogicCallback_Timer::onStart(LevelLogicCallback* node, const LevelEventArgs& args)
{
    static_cast<LevelLogicCallback_Timer*>(node)->start(args);
}

void LevelLogicCallback_Timer::onStop(LevelLogicCallback* node, const LevelEventArgs&)
{
    static_cast<LevelLogicCallback_Timer*>(node)->stopTimer();
}

float LevelLogicCallback_Timer::nextInterval() const
{
    return mbRandom ? drawInterval(mRandomMinimum, mRandomMaximum) : mEvaluatedInterval;
}

void LevelLogicCallback_Timer::start(const LevelEventArgs& args)
{
    stopTimer();
    LevelLogicRunContext context;
    prepareValueContext(context, mpOwner, args);
    mFireCount = 0;
    mEvaluatedLimit = mLimit.kind() == kValueNone ? -1 : evaluateInt(mLimit, context);
    mEvaluatedInterval = mbRandom ? drawInterval(mRandomMinimum, mRandomMaximum) : evaluateFloat(mInterval, context);
    // A full timer pool leaves the node without timer: it never fires.
    if (CTimer* timer = createTimer(mpOwner, mTimer))
        timer->start(TimerCallback{this, 0, &onTimerFired}, mInitialDelay + mEvaluatedInterval);
}

void LevelLogicCallback_Timer::fire()
{
    CTimer* current = timer();
    if (!current)
        return;
    if (mEvaluatedLimit >= 0 && mFireCount >= mEvaluatedLimit) {
        stopTimer();
        return;
    }
    ++mFireCount;
    current->setDuration(nextInterval());
    run(LevelEventArgs{});
}

void LevelLogicCallback_Timer::stopTimer() { destroyTimer(mTimer); }

// ---- Actor set in range ------------------------------------------------

LevelLogicCallback_ActorSetInRange::LevelLogicCallback_ActorSetInRange(CLevelLogic* owner, uint32_t setHash,
                                                                       uint32_t locatorHash)
    : LevelLogicCallback(owner), mPollInterval(makeFloatValue(0.1f)), mSetHash(setHash), mLocatorHash(locatorHash)
{
}

LevelLogicCallback_ActorSetInRange::~LevelLogicCallback_ActorSetInRange() { stopTimer(); }

void LevelLogicCallback_ActorSetInRange::attach(CLevelLogic* owner)
{
    subscribeLevelEvent(owner, LevelEvents::kOnApply, &onApply);
}

void LevelLogicCallback_ActorSetInRange::onApply(LevelLogicCallback* base, const LevelEventArgs& args)
{
    auto* node = static_cast<LevelLogicCallback_ActorSetInRange*>(base);
    LevelLogicRunContext context;
    prepareValueContext(context, node->mpOwner, args);
    const float interval = evaluateFloat(node->mPollInterval, context);
    node->stopTimer();
    createTimer(node->mpOwner, node->mTimer);
    node->check();
    if (CTimer* timer = liveTimer(node->mTimer))
        timer->start(TimerCallback{node, 0, &pollInRange}, interval);
}

void LevelLogicCallback_ActorSetInRange::pollInRange(TimerCallback* callback, CTimer* timer, float, float)
{
    timer->restart();
    static_cast<LevelLogicCallback_ActorSetInRange*>(callback->mpTarget)->check();
}

void LevelLogicCallback_ActorSetInRange::check()
{
    CActorSet* set = findTrackedActorSet(mSet, mSetHash);
    if (!set)
        return;
    Kiv::Math::Vector3 center{0.0f, 0.0f, 0.0f};
    CLevel* level = CLevel::findLive();
    if (const CLocatorSet* locators = level ? findChild<CLocatorSet>(level) : nullptr) {
        Kiv::Math::Matrix4 transform;
        locators->getTransform(mLocatorHash, transform, false);
        center = {transform.m[12], transform.m[13], transform.m[14]};
    }
    const float radiusSquared = mRadius * mRadius;
    const uint32_t count = set->getCount();
    for (uint32_t i = 0; i < count; ++i) {
        CActor* actor = set->get(i);
        if (!actor)
            continue;
        const Kiv::Math::Vector3 position = actor->getPosition();
        const float dx = position.x - center.x;
        const float dy = position.y - center.y;
        const float dz = position.z - center.z;
        if (radiusSquared < dx * dx + dy * dy + dz * dz)
            return;
        if (mbFirstMemberOnly)
            break;
    }
    run(LevelEventArgs{});
    stopTimer();
}

void LevelLogicCallback_ActorSetInRange::stopTimer() { destroyTimer(mTimer); }

} // namespace Kiv::Gameplay
