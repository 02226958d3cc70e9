#pragma once
// The blackboard a behaviour tree evaluates against: the owner's snapshot,
// the current target and point of interest (both rebuilt every
// evaluation), the actors perceived around the owner, a small keyed memory
// kept between evaluations, and the frame's delta time. Also evaluates the
// typed values of node parameters against itself.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Behavior/ActorSnapshot.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class BehaviorTree;
class CActor;

class BehaviorTreeContext {
public:
    // Callback shapes of typed values evaluated here: kind 5 receives the
    // context and the owner actor, kind 4 the context, kind 3 the owner
    // (TypedValue32::OwnerFn), kind 2 nothing (TypedValue32::PlainFn).
    using TreeFn = ValueWord (*)(BehaviorTreeContext& context, CActor* owner);
    using TreeContextFn = ValueWord (*)(BehaviorTreeContext& context);

    // A record kept while something refreshes it every evaluation.
    struct TransientEntry {
        uint8_t mKind;
        uint8_t mbRefreshed;
        WeakHandle mFirst;
        WeakHandle mSecond;
    };

    // Empty arrays and snapshots, delta time 0, empty memory.
    BehaviorTreeContext() = default;
    BehaviorTreeContext(const BehaviorTreeContext&) = delete;
    BehaviorTreeContext& operator=(const BehaviorTreeContext&) = delete;

    // Captures the owner as self and keeps the tree.
    void bind(CActor* owner, BehaviorTree* tree);
    // Start of an evaluation: target and point of interest cleared, self
    // captured again, the perceived actors rebuilt.
    void beginTick();
    // End of an evaluation: transient entries that were refreshed stay (the
    // flag cleared), the others go.
    void endTick();

    // The owner while the self handle resolves (a stale one is reset).
    CActor* owner() { return mSelf.resolve(); }

    // A typed value evaluated here: kind 0 is 0, kind 1 the constant, 2 to 5
    // the callbacks, 6 a variable of a script memory (resolveScriptMemory);
    // any other kind is an inconsistency and 0.
    static float evalFloat(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner);
    static int32_t evalInt(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner);
    static uint32_t evalId(const TypedValue32& value, BehaviorTreeContext& context, CActor* owner);

    // Stores a callback of this context's shapes in a typed value (kind 5
    // for TreeFn, kind 4 for TreeContextFn).
    static void setCallback(TypedValue32& value, TreeFn function);
    static void setCallback(TypedValue32& value, TreeContextFn function);

    std::vector<ActorSnapshot> mPerceived;
    BehaviorTree* mpTree = nullptr;
    ActorSnapshot mSelf;
    float mDeltaTime = 0.0f;
    ActorSnapshot mTarget;
    Kiv::Math::Vector3 mPointOfInterest = Kiv::Math::Vector3::kZero; // (0, 0, 0): none
    ScriptMemoryTable mMemory;
    std::vector<TransientEntry> mTransient;

private:
    void perceive();

    std::vector<CActor*> mCollected; // work buffer of perceive, capacity kept
};

} // namespace Kiv::Gameplay
