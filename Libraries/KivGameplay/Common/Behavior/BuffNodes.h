#pragma once
// Leaf tasks that apply and cancel buffs and raise level-logic events. The
// buff tasks succeed without effect when their recipient is gone; all of
// them answer Success otherwise.
//   ApplyBuffNode        applies a buff to the owner (or the target)
//   CancelBuffNode       cancels a buff on the owner (or the target)
//   RaiseLevelEventNode  fires an event on every level logic of the world
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Unset parameters apply: duration -1 (unlimited), one stack, position
// (0, 0, 0), further integers 0, no instigator.
class ApplyBuffNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // The buff id := the constant FNV-1a hash of the name.
    ApplyBuffNode* setBuff(const char* name);

    uint8_t mbOnTarget = 0;            // the target receives the buff instead of the owner
    uint8_t mbAtPointOfInterest = 0;   // position := the point of interest
    uint8_t mbAtTargetPosition = 0;    // position := the live target's position (wins)
    uint8_t mbInstigatorOwner = 0;
    uint8_t mbInstigatorTarget = 0;
    TypedValue32 mBuffId;      // id
    TypedValue32 mDuration;    // float
    TypedValue32 mStackCount;  // integer
    TypedValue32 mPositionX;   // float
    TypedValue32 mPositionY;   // float
    TypedValue32 mPositionZ;   // float
    TypedValue32 mFirstInt;    // signed
    TypedValue32 mSecondInt;   // signed
    TypedValue32 mThirdInt;    // id
    TypedValue32 mFourthInt;   // id
};

class CancelBuffNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // The buff id := the constant FNV-1a hash of the name.
    CancelBuffNode* setName(const char* name);

    TypedValue32 mBuffId; // id
    uint8_t mbOnTarget = 0;
};

// The event's argument record (LevelEventArgs) holds the owner, the live
// target and the CTeam of the owner's team (empty handles when absent).
class RaiseLevelEventNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // The event id := the constant FNV-1a hash of the name.
    RaiseLevelEventNode* setName(const char* name);

    TypedValue32 mEventId; // id
};

} // namespace Kiv::Gameplay
