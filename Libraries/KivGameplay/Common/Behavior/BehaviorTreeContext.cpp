/*
 * Prepares what a behaviour tree reads during one evaluation and turns node parameters into 32-bit
 * words. beginTick drops the old target, refreshes self and refills the perceived actors; endTick
 * prunes the transient entries afterwards. The three eval functions share evaluate, which chooses
 * by the value's kind. bind has to come before beginTick, because perception needs a self handle
 * that resolves.
 */
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"

#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptMemoryResolver.h"
#include "KivGameplay/Common/World/ActorQuery.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Admits live actors whose world state flags have bit 0 or bit 9 set.
const ComponentQuery gPerceptionFilter = [] {
    ComponentQuery query;
    query.mFlags = kQueryMaskAny;
    query.mMask = 0x201;
    query.mValue = 0x201;
    return query;
}();

// A missing memory or key reads as 0, so a caller cannot tell an absent variable from one that
// holds 0.
ValueWord readVariable(BehaviorMemory* memory, uint32_t key)
{
    ValueWord word{0, 0};
    const void* value = memory ? memory->find(key, false) : nullptr;
    if (value)
        std::memcpy(&word.mBits, value, sizeof(word.mBits));
    return word;
}

// The owner argument reaches only the kind 5 callback. Kind 3 receives context.owner(), resolved
// again here, so passing another actor changes nothing for it. A null callback yields 0.
ValueWord evaluate(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner)
{
    switch (value.kind()) {
    case kValueNone:
        return {0, 0};
    case kValueConstant:
        return {value.constant(), 0};
    case kValueCallbackPlain:
        if (auto function = value.callbackAs<TypedValue32::PlainFn>())
            return function();
        return {0, 0};
    case kValueCallbackContextExtra:
        if (auto function = value.callbackAs<BehaviorTreeContext::TreeFn>())
            return function(context, owner);
        return {0, 0};
    case kValueCallbackOwner:
        if (auto function = value.callbackAs<TypedValue32::OwnerFn>())
            return function(context.owner());
        return {0, 0};
    case kValueCallbackContext:
        if (auto function = value.callbackAs<BehaviorTreeContext::TreeContextFn>())
            return function(context);
        return {0, 0};
    case kValueVariable:
        return readVariable(resolveScriptMemory(context, value.variableScope()), value.variableHash());
    default:
        Kiv::Base::setErrorText("Inconsistency");
        return {0, 0};
    }
}

} // namespace

void BehaviorTreeContext::bind(CActor* owner, BehaviorTree* tree)
{
    mSelf.capture(owner);
    mpTree = tree;
}

void BehaviorTreeContext::beginTick()
{
    mTarget.clear();
    mPointOfInterest = Kiv::Math::Vector3::kZero;
    // Captures self again from the live actor, so the snapshot is current. This must precede
    // perceive, which resolves self to relate the other actors to it.
    mSelf.capture(mSelf.resolve());
    perceive();
}

void BehaviorTreeContext::perceive()
{
    // Cleared before the early returns, so a missing owner leaves an empty list and not the actors
    // of the previous evaluation.
    mPerceived.clear();
    CActor* self = mSelf.resolve();
    if (!self)
        return;
    const uint32_t maximum = getComponentTypeUsed(CActor::sTypeIndex);
    if (maximum == 0)
        return;
    // The buffer only grows. The same maximum limits the query below, so the buffer has room for
    // as many actors as the query may report.
    if (mCollected.size() < maximum)
        mCollected.resize(maximum);

    ActorQuery query;
    query.setTeamRelations(true, true, false, self);
    query.includeStateFlag14();
    const uint32_t count = collectActorsMatching(query, mCollected.data(), maximum, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        CActor* actor = mCollected[i];
        if (!gPerceptionFilter.matches(actor))
            continue;
        ActorSnapshot& snapshot = mPerceived.emplace_back();
        snapshot.capture(actor);
    }
}

void BehaviorTreeContext::endTick()
{
    // An entry that was not refreshed is overwritten by the last one, and i stays put so that the
    // moved entry is tested too. With A and C refreshed but not B, C moves to index 1, is tested
    // there, and A, C remain. Order is not kept in general.
    for (size_t i = 0; i < mTransient.size();) {
        if (mTransient[i].mbRefreshed) {
            mTransient[i].mbRefreshed = 0;
            ++i;
            continue;
        }
        mTransient[i] = mTransient.back();
        mTransient.pop_back();
    }
}

float BehaviorTreeContext::evalFloat(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner)
{
    return evaluate(value, context, owner).asFloat();
}

int32_t BehaviorTreeContext::evalInt(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner)
{
    return evaluate(value, context, owner).asInt();
}

uint32_t BehaviorTreeContext::evalId(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner)
{
    return evaluate(value, context, owner).mBits;
}

// The typed value stores any 8-byte callback; evaluate reads it back as the
// shape it was stored as.

void BehaviorTreeContext::setCallback(TypedValue32& value, TreeFn function)
{
    // The kind must match the function's signature, because evaluate chooses the type it reads
    // back from the kind alone.
    value.setCallbackAs(kValueCallbackContextExtra, function);
}

void BehaviorTreeContext::setCallback(TypedValue32& value, TreeContextFn function)
{
    value.setCallbackAs(kValueCallbackContext, function);
}

} // namespace Kiv::Gameplay
