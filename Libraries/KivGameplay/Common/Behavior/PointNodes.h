#pragma once
// Leaf tasks that choose the context's point of interest around the target,
// or test it. A point of (0, 0, 0) means none, so a task that ends up there
// fails. Random choices use the C library generator.
//   PickPointNearTargetNode   a point on (or, on the navigation mesh, within)
//                             half the radius around the target
//   PositionAroundTargetNode  a position in an arc around the target, or on
//                             the line from the owner through it
//   InterestInRangeNode       the point of interest lies within the radius
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

class PickPointNearTargetNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    PickPointNearTargetNode* setRadius(const TypedValue32& radius);
    // Evaluated with the others; it has no effect.
    PickPointNearTargetNode* setSecondValue(const TypedValue32& value);
    PickPointNearTargetNode* setUseNavMesh(uint8_t use);

    TypedValue32 mRadius = makeFloatValue(0.0f);
    TypedValue32 mSecondValue = makeFloatValue(0.0f);
    TypedValue32 mRange = makeFloatValue(0.0f);
    uint8_t mbUseNavMesh = 1;
};

class PositionAroundTargetNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    virtual PositionAroundTargetNode* setMinDistance(const TypedValue32& distance);
    virtual PositionAroundTargetNode* setMeshTolerance(const TypedValue32& tolerance);
    // Degrees.
    PositionAroundTargetNode* setArc(const TypedValue32& arc);
    PositionAroundTargetNode* setMaxDistance(const TypedValue32& distance);
    PositionAroundTargetNode* setUseNavMesh(uint8_t use);
    PositionAroundTargetNode* enableRandomFallback();
    PositionAroundTargetNode* skipVisibilityCheck();

    TypedValue32 mArc = makeFloatValue(75.0f);
    TypedValue32 mMaxDistance = makeFloatValue(0.0f);
    TypedValue32 mMinDistance = makeFloatValue(0.0f);
    TypedValue32 mRange = makeFloatValue(0.0f);
    TypedValue32 mMeshTolerance = makeFloatValue(2.0f);
    uint8_t mbUseNavMesh = 1;
    uint8_t mbOwnerSide = 0;
    uint8_t mbStraightLine = 0;
    uint8_t mbSkipVisibilityCheck = 0;
    uint8_t mbRandomOnFailure = 0;
    uint8_t mbTargetOnFailure = 0;
};

// The same, on the owner's side of the target: setting the minimum distance
// also sets the owner-side flag.
class PositionAroundTargetOwnerSideNode : public PositionAroundTargetNode {
public:
    PositionAroundTargetNode* setMinDistance(const TypedValue32& distance) override;
};

class InterestInRangeNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    virtual InterestInRangeNode* setRadius(float radius);

    float mRadius = 0.0f;
};

} // namespace Kiv::Gameplay
