#pragma once
// The state-machine node: each state is a sub-graph with enter and exit
// callbacks and ordered transitions whose conditions the graph's builder
// supplies. Up to five transitions may fire in one evaluation (a chain of
// states passed through at once); the change is blended from the old
// state(s) to the new one with an eased cross-fade.
#include "KivRasterizer/Animation/AnimGraph.h"

#include <cstdint>
#include <vector>

namespace Kiv::Rasterizer {

class AnimStateMachineNode;
struct AnimState;
struct AnimTransition;

struct AnimTransitionContext {
    AnimNodeContext mNode;
    AnimStateMachineNode* mpMachine;
    const AnimState* mpState;           // the state left, or the one entered for an enter callback
    const AnimTransition* mpTransition; // the one tested; null outside a test
};

// Called with the callback's bound data.
using AnimStateCallbackFunction = void (*)(void* data, const AnimTransitionContext& context);
// Called with the transition record, whose first bytes are the bound data;
// true fires the transition.
using AnimConditionFunction = bool (*)(const AnimTransition* transition, const AnimTransitionContext& context);

struct AnimStateCallback {
    uint8_t mData[16];
    AnimStateCallbackFunction mpFunction; // null: none
};

struct AnimTransition {
    uint8_t mData[16];
    AnimConditionFunction mpCondition;
    uint32_t mEasing;
    float mDuration; // seconds
    int32_t mTarget; // a negative target stops the search with no change
};

struct AnimState {
    AnimNode* mpNode; // the builder's
    uint32_t mNameHash = 0; // FNV-1a of the state's name
    AnimStateCallback mEnter;
    AnimStateCallback mExit;
    std::vector<AnimTransition> mTransitions;
};

// Types 0 to 6: linear, cubic in, out and in-out, quadratic in, out and
// in-out; other types are linear.
float animEasing(uint32_t type, float start, float change, float t);

struct AnimCrossFade {
    struct Entry {
        uint32_t mState;
        uint32_t mEasing;
        float mStart;
        float mChange;
        float mT;    // 0 to 1
        float mRate; // 1 / duration; infinite completes at the next blend
    };

    int32_t mCurrent = -1;
    std::vector<Entry> mEntries;

    static float weightOf(const Entry& entry) { return animEasing(entry.mEasing, entry.mStart, entry.mChange, entry.mT); }
    // Makes `state` current, fading every other entry out from where it
    // stands; false when it already was.
    bool switchTo(int32_t state, uint32_t easing, float duration);
};

class AnimStateMachineNode : public AnimNode {
public:
    static constexpr uint32_t kMaxHops = 5;

    void setStates(std::vector<AnimState> states) { mStates = std::move(states); }
    void setInitialState(int32_t state) { mInitial = state; }
    int32_t initialState() const { return mInitial; }
    std::vector<AnimState>& states() { return mStates; }
    int32_t currentState() const { return mFade.mCurrent; }
    float elapsed() const { return mElapsed; }
    const AnimCrossFade& crossFade() const { return mFade; }

    void reset(const AnimNodeContext& context) override;
    void evaluate(const AnimNodeContext& context) override;
    AnimClipInstance* currentInstance() override;
    // Runs the chain of fired transitions (callbacks and node resets) and
    // answers the last one, or null.
    const AnimTransition* findTransition(const AnimNodeContext& context);
    void blend(const AnimNodeContext& context);

private:
    AnimState* stateAt(int32_t index);
    void call(const AnimStateCallback& callback, const AnimNodeContext& context, const AnimState* state);

    int32_t mInitial = 0;
    std::vector<AnimState> mStates;
    float mElapsed = 0.0f;
    AnimCrossFade mFade;
    bool mbWarned = false;
};

} // namespace Kiv::Rasterizer
