/*
 * Moves between states and mixes their sub-graphs by eased weights. Each evaluation adds the frame
 * time to the elapsed time, walks the transitions that fire (running callbacks and node resets on
 * the way), gives the last one to the cross-fade, then steps and blends the fade entries. The
 * cross-fade holds the current state index, which starts at -1, so a reset must come before the
 * first evaluation. Weights are not stored: they are worked out from an entry's easing, start,
 * change and progress whenever they are needed.
 */
#include "KivRasterizer/Animation/AnimStateMachine.h"

#include "KivBase/Log/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv::Rasterizer {

float animEasing(uint32_t type, float s, float c, float t)
{
    switch (type) {
    case 1:
        return s + c * t * t * t;
    case 2: {
        const float u = t - 1.0f;
        return s + c * (u * u * u + 1.0f);
    }
    case 3: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return s + (c / 2.0f) * u * u * u;
        }
        const float u = 2.0f * t - 2.0f;
        return s + (c / 2.0f) * (u * u * u + 2.0f);
    }
    case 4:
        return s + c * t * t;
    case 5:
        return s - c * t * (t - 2.0f);
    case 6: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return s + (c / 2.0f) * u * u;
        }
        // Meets the first half at t = 0.5, where the bracket is 1 and the result s + c/2. At t =
        // 0.75 it is 1.75, giving s + 0.875c, and at t = 1 it is 2, giving s + c.
        return s + (c / 2.0f) * ((2.0f * t - 3.0f) * (1.0f - 2.0f * t) + 1.0f);
    }
    default:
        return s + c * t;
    }
}

namespace {

float rateOf(float duration)
{
    // A zero, negative or NaN duration gives infinity, which blend takes as finished at its next
    // step.
    return duration > 0.0f ? 1.0f / duration : std::numeric_limits<float>::infinity();
}

} // namespace

bool AnimCrossFade::switchTo(int32_t state, uint32_t easing, float duration)
{
    if (state == mCurrent)
        return false;
    const int32_t previous = mCurrent;
    mCurrent = state;
    if (mEntries.empty()) {
        const float rate = rateOf(duration);
        // With no fade running, the old state holds the full weight and falls from 1 to 0 while
        // the new one rises. A previous index of -1 survives the cast to unsigned and back, and
        // blend then skips it because stateAt finds no state.
        mEntries.push_back(Entry{static_cast<uint32_t>(previous), easing, 1.0f, -1.0f, 0.0f, rate});
        mEntries.push_back(Entry{static_cast<uint32_t>(state), easing, 0.0f, 1.0f, 0.0f, rate});
        return true;
    }
    Entry* target = nullptr;
    for (Entry& entry : mEntries) {
        if (entry.mState == static_cast<uint32_t>(state))
            target = &entry;
    }
    // Going back to a state that is still fading shortens the fade by the weight it already has:
    // at weight 0.75, a 1 second fade takes 0.25 seconds.
    if (target)
        duration *= 1.0f - weightOf(*target);
    const float rate = rateOf(duration);
    for (Entry& entry : mEntries) {
        // The weight must be read before the entry is overwritten, since it depends on the old
        // easing and progress. Change is minus start, so the entry ends at exactly 0.
        const float start = weightOf(entry);
        entry = Entry{entry.mState, easing, start, -start, 0.0f, rate};
    }
    if (!target) {
        // Growing the vector may move the entries, so the pointer is taken after the push.
        mEntries.push_back(Entry{});
        target = &mEntries.back();
    }
    *target = Entry{static_cast<uint32_t>(state), easing, 0.0f, 1.0f, 0.0f, rate};
    return true;
}

AnimState* AnimStateMachineNode::stateAt(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < mStates.size() ? &mStates[index] : nullptr;
}

void AnimStateMachineNode::call(const AnimStateCallback& callback, const AnimNodeContext& context,
                                const AnimState* state)
{
    if (!callback.mpFunction)
        return;
    const AnimTransitionContext transition{context, this, state, nullptr};
    callback.mpFunction(const_cast<uint8_t*>(callback.mData), transition);
}

void AnimStateMachineNode::reset(const AnimNodeContext& context)
{
    // Before the first reset the index is -1, so no exit callback runs. Otherwise exit comes
    // before the fade is cleared, and the initial state's node is reset before its enter callback.
    if (AnimState* current = stateAt(mFade.mCurrent))
        call(current->mExit, context, current);
    mFade.mEntries.clear();
    mFade.mCurrent = mInitial;
    mElapsed = 0.0f;
    if (AnimState* initial = stateAt(mInitial)) {
        if (initial->mpNode)
            initial->mpNode->reset(context);
        call(initial->mEnter, context, initial);
    }
}

void AnimStateMachineNode::evaluate(const AnimNodeContext& context)
{
    if (!stateAt(mFade.mCurrent)) {
        if (!mbWarned)
            KIV_LOG(Kiv::Base::kLogWarning, "Animation: a state machine was evaluated before its reset");
        // Stays set for the node's lifetime, so the warning is logged once and not every frame.
        mbWarned = true;
        return;
    }
    mElapsed += context.mDt;
    const AnimTransition* fired = findTransition(context);
    // A chain that came back to the current state makes switchTo answer false, and no new fade
    // starts.
    if (fired && mFade.switchTo(fired->mTarget, fired->mEasing, fired->mDuration))
        mElapsed = 0.0f;
    blend(context);
}

AnimClipInstance* AnimStateMachineNode::currentInstance()
{
    AnimState* current = stateAt(mFade.mCurrent);
    return current && current->mpNode ? current->mpNode->currentInstance() : nullptr;
}

// Follows transitions from state to state without touching the fade. If 0 to 1 and then 1 to 2
// fire and nothing fires from 2, it returns the second transition, so evaluate fades from 0
// straight to 2 although state 1 was entered and left.
const AnimTransition* AnimStateMachineNode::findTransition(const AnimNodeContext& context)
{
    const int32_t first = mFade.mCurrent;
    int32_t at = first;
    const AnimTransition* fired = nullptr;
    for (uint32_t hop = 1; hop <= kMaxHops; ++hop) {
        AnimState* state = stateAt(at);
        if (!state)
            return fired;
        const AnimTransition* next = nullptr;
        for (const AnimTransition& transition : state->mTransitions) {
            const AnimTransitionContext test{context, this, state, &transition};
            // The first transition in list order that fires wins, and one without a condition
            // cannot fire.
            if (transition.mpCondition && transition.mpCondition(&transition, test)) {
                next = &transition;
                break;
            }
        }
        if (!next)
            return fired;
        AnimState* target = stateAt(next->mTarget);
        if (!target)
            return nullptr;
        call(state->mExit, context, state);
        // Cleared on each hop, so the enter callback and the next state's conditions see no time
        // carried over from the state left.
        mElapsed = 0.0f;
        if (target->mpNode)
            target->mpNode->reset(context);
        call(target->mEnter, context, target);
        // Returning to the starting state or using up the hops ends the walk; without this, states
        // whose conditions hold in a circle would run on.
        if (next->mTarget == first || hop == kMaxHops)
            return next;
        at = next->mTarget;
        fired = next;
    }
    return fired;
}

void AnimStateMachineNode::blend(const AnimNodeContext& context)
{
    AnimState* current = stateAt(mFade.mCurrent);
    auto evaluateCurrent = [&]() {
        if (current && current->mpNode)
            current->mpNode->evaluate(context);
    };
    std::vector<AnimCrossFade::Entry>& entries = mFade.mEntries;
    if (entries.empty()) {
        evaluateCurrent();
        return;
    }
    float sum = 0.0f;
    // Walking backwards lets a finished entry be replaced by the last one, which has already been
    // stepped in this pass.
    for (size_t i = entries.size(); i-- > 0;) {
        AnimCrossFade::Entry& entry = entries[i];
        // Infinity is tested apart because infinity times a frame time of 0 is NaN.
        entry.mT = std::isinf(entry.mRate) ? 1.0f : std::min(entry.mT + entry.mRate * context.mDt, 1.0f);
        sum += AnimCrossFade::weightOf(entry);
        if (entry.mT >= 1.0f) {
            entry = entries.back();
            entries.pop_back();
        }
    }
    // Entries share one rate and start together, so they finish in the same step; the current
    // state then runs alone with the weight passed in. The negated test also catches a NaN sum and
    // keeps the division below from dividing by 0.
    if (entries.empty() || !(sum > 0.0f)) {
        evaluateCurrent();
        return;
    }
    for (const AnimCrossFade::Entry& entry : entries) {
        AnimState* state = stateAt(static_cast<int32_t>(entry.mState));
        if (!state || !state->mpNode)
            continue;
        AnimNodeContext faded = context;
        // Dividing by the sum keeps the shares adding up to the node's own weight: with a node
        // weight of 1, weights of 0.2 and 0.6 become 0.25 and 0.75.
        faded.mWeight = context.mWeight * AnimCrossFade::weightOf(entry) / sum;
        state->mpNode->evaluate(faded);
    }
}

} // namespace Kiv::Rasterizer
