/*
 * Carries positions and the target from one task to a later one through the context's memory,
 * under the key each node holds. A missing owner or a failed recall makes a node fail, and each
 * node finishes within one tick.
 */
#include "KivGameplay/Common/Behavior/MemoryNodes.h"

#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CActor.h"

namespace Kiv::Gameplay {

BehaviorStatus RememberPositionNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    CActor* owner = context.owner();
    if (!owner)
        return BehaviorStatus::Failure;
    TaskSupport::rememberPoint(context.mMemory, mKey, owner->getPosition());
    return BehaviorStatus::Success;
}

BehaviorStatus RecallPositionNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    Kiv::Math::Vector3 point;
    if (!TaskSupport::recallPoint(context.mMemory, mKey, &point))
        return BehaviorStatus::Failure;
    // Reached only after a successful recall, so a failure leaves the earlier point of interest in
    // place.
    context.mPointOfInterest = point;
    return BehaviorStatus::Success;
}

BehaviorStatus RememberPointNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    TaskSupport::rememberPoint(context.mMemory, mKey, context.mPointOfInterest);
    return BehaviorStatus::Success;
}

BehaviorStatus RememberTargetNode::update(BehaviorTreeContext& context, BehaviorTreeNode*&)
{
    // Starts empty, so a target that no longer resolves overwrites the key with an empty handle
    // instead of leaving an older actor there.
    WeakHandle handle;
    if (context.mTarget.resolve())
        handle = context.mTarget.mActor;
    TaskSupport::rememberHandle(context.mMemory, mKey, handle);
    return BehaviorStatus::Success;
}

} // namespace Kiv::Gameplay
