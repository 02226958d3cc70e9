// The Nibbot swarm and the dual-sword robot.
#include "Common/Behaviors/AI/GameBehaviorNodes.h"
#include "Common/Behaviors/AI/MinionPatterns.h"
#include "Common/Behaviors/AI/MinionTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

// Builds the trees of a swarm melee unit and a dual-sword robot. The first is a sequence whose
// strike is optional, so its surround step follows either way. The second is a selector that goes
// from the reboot test to attacks to movement, so an attack that succeeds skips the movement for
// that pass.
void buildNibbotsTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SequenceNode>(builder);
    open<SucceederNode>(builder);
    open<SequenceNode>(builder);
    addCanUse(builder, "Attack_Melee");
    addUnmarkedEnemies(builder, 3.5f);
    addPointAtTarget(builder);
    // The usability test above is the strike's only one.
    addPlayOnTarget(builder, "Attack_Melee", false);
    close(builder);
    close(builder);
    addSurroundStep(builder, 0.3f, 0.4f, 1.0f, 0.5f);
}

void buildGCDualSwordTree(BehaviorTreeBuilder& builder, const char*)
{
    root<SelectorNode>(builder);

    // Rebooting: nothing else runs.
    open<SequenceNode>(builder);
    addHolds(builder, "GC_DualSword_Rebooting");
    close(builder);

    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    // Guards the two melee plays but not the ranged one, which sits outside this sequence and can
    // still be tried while the buff is held.
    addNotHolds(builder, "Buff_Engaged");
    openRealTimeGate(builder, 1.7f, 1.9f);
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 4.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "primary");
    close(builder);
    open<SequenceNode>(builder);
    addEnemies(builder, 6.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "secondary");
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    openRealTimeGate(builder, 3.7f, 4.9f);
    open<SequenceNode>(builder);
    // The minimum of 3 leaves closer enemies to the melee plays: one at 2 is never picked here,
    // one at 5 suits both "secondary" and this.
    addEnemies(builder, 20.0f, 3.0f);
    addPointAtTarget(builder);
    addPlayOnTarget(builder, "ranged");
    close(builder);
    close(builder);
    close(builder);

    open<SequenceNode>(builder);
    // Equal bounds make the interval a fixed 0.2.
    openRealTimeGate(builder, 0.2f, 0.2f);
    open<SequenceNode>(builder);
    addEnemies(builder, 80.0f);
    auto* point = add<BehaviorTreePickSurroundPoint>(builder);
    point->mRingDistance = 2.0f;
    point->mSpacing = 0.7f;
    point->mMinimumStep = 0.0f;
    addMove(builder);
    close(builder);
    close(builder);
    close(builder);
}

} // namespace Kiv::Solvane
