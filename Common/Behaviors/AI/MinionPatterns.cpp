/*
 * Assembles small subtrees that select a target, turn to it or walk to a point near it. Each is
 * wrapped in a SucceederNode, so a parent sequence goes on to its next child whether or not the
 * subtree found anything to do. Inside, a sequence runs selection first, because the facing and
 * positioning that follow work on the selected target.
 */
#include "Common/Behaviors/AI/MinionPatterns.h"

#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

void addSurroundStep(BehaviorTreeBuilder& builder, float a, float b, float distance, float spacing)
{
    open<SucceederNode>(builder);
    openRealTimeGate(builder, a, b);
    open<SequenceNode>(builder);
    auto* point = add<BehaviorTreePickSurroundPoint>(builder);
    point->mRingDistance = distance;
    point->mSpacing = spacing;
    point->mMinimumStep = 0.0f;
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addFaceOnce(BehaviorTreeBuilder& builder)
{
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 100.0f);
    add<FaceTargetNode>(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addApproachAround(BehaviorTreeBuilder& builder, float t, float near, float spread, std::optional<float> range,
                       std::optional<float> arc)
{
    open<SucceederNode>(builder);
    openCooldown(builder, false, t, t);
    open<SelectorNode>(builder);

    // Contact is tested first, and its success ends the selector, so no walk starts. With `near`
    // at 2, an enemy at 1.5 is only faced; one at 6 fails this query, and the next branch selects
    // again within 100.
    open<SequenceNode>(builder);
    addEnemies(builder, near);
    add<FaceTargetNode>(builder);
    close(builder);

    open<SequenceNode>(builder);
    addEnemies(builder, 100.0f);
    PositionAroundTargetNode* point = add<PositionAroundTargetOwnerSideNode>(builder);
    point->setMaxDistance(constant(spread));
    // The owner-side node takes its side from this setter: always called.
    point->setMinDistance(constant(range.value_or(0.0f)));
    if (arc)
        point->setArc(constant(*arc));
    addMove(builder);
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
